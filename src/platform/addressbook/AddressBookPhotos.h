#pragma once

#include "platform/addressbook/PhotoReference.h"

#include <QList>
#include <QString>
#include <QUrl>

// The photos of the address books being listed, for the image provider that shows them
// (`image://addressbook/<book>/<entry>`): the photos are read and decoded on its workers,
// only for the rows on screen. An address book publishes the photos of its entries when
// they arrive and withdraws them when it lets them go; an address that outlives them shows
// no picture.
namespace addressBookPhotos {

// Publishes the photos of a book's entries, one per entry in the entries' order, and
// returns the key their addresses carry.
quint64 publish(QList<PhotoReference> photos);
void withdraw(quint64 key);

// The address of entry `index`'s photo in the book published under `key`.
QUrl address(quint64 key, qsizetype index);

// The photo an address's id ("<book>/<entry>") names; null when it names none.
PhotoReference find(const QString &id);

} // namespace addressBookPhotos
