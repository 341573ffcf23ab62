#pragma once

#include "platform/addressbook/FriendCard.h"

#include <QByteArray>
#include <QDateTime>
#include <functional>

class ContactEntity;
class ObjectContext;

// Makes the photo's small copy for lists (the screens' picture code, given from outside the
// logic).
using ThumbnailMaker = std::function<QByteArray(const QByteArray &photo)>;

// Gives `contact` the fields of `card`, as the sync applies a card from the server: every
// field the card has a value for or not, the group found by its name (made when there is
// none, as made at `time`), the photo with its thumbnail. Only values that differ are set, so a friend whose
// card brings nothing new is not changed.
void applyFriendCard(ContactEntity &contact, const FriendCard &card, ObjectContext &context,
                     const ThumbnailMaker &thumbnailOf, const QDateTime &time);
