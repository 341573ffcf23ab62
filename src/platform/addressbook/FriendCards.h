#pragma once

#include "common/Result.h"
#include "platform/addressbook/FriendCard.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <optional>

class ContactEntity;

namespace friendCards {

// A stored birthday as a card holds it: the local date, without its year when it is
// BirthdayComponents::kYearlessYear, the year an import gives a birthday that has none.
std::optional<BirthdayComponents> birthdayComponents(const QDateTime &birthday);

// The friend as a vCard holds it, revised at `revision`. The photo is read without being
// kept in memory.
FriendCard friendCard(const ContactEntity &contact, const QDateTime &revision);

// The name of a file that holds one friend's card: the name, without characters that file
// systems refuse, and ".vcf"; "Friend.vcf" for a friend without a name.
QString fileName(const ContactEntity &contact);

// Writes one friend's card to `path`, which is replaced only once the card is written whole.
Result<> writeCard(const ContactEntity &contact, const QString &path, const QDateTime &revision);

} // namespace friendCards
