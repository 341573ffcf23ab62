/*
 * Turns a card back into a friend's fields. Text is parsed into an entry, the entry goes through
 * importContact() so that both paths follow the same rules, and the result is copied into a
 * FriendCard. What the import drops or holds in another form is taken from the entry itself.
 */
#include "platform/addressbook/FriendCardReading.h"

#include "common/AttributedText.h"
#include "platform/addressbook/ImportContact.h"
#include "platform/addressbook/VCardReader.h"

#include <QBuffer>

FriendCard friendCardFromEntry(const AddressBookEntry &entry)
{
    const ImportedContact imported = importContact(entry);
    FriendCard card;
    QString uid = entry.uid;
    // "urn:uuid:" is 9 characters long. A UID that is no UUID after this gives a null id.
    if (uid.startsWith(QLatin1String("urn:uuid:"), Qt::CaseInsensitive))
        uid.remove(0, 9);
    card.id = QUuid::fromString(uid);
    // The import joins given and family name with a space, so an entry with neither yields a lone
    // space; trimming exposes that and lets the formatted name step in.
    card.name = imported.memberName.trimmed();
    if (card.name.isEmpty())
        card.name = entry.formattedName;
    card.nickname = imported.nickname.value_or(QString());
    card.phone = imported.memberPhone.value_or(QString());
    card.email = imported.memberEmail.value_or(QString());
    card.occupation = imported.occupation.value_or(QString());
    if (imported.address) {
        card.addressLine1 = imported.address->addressLine1;
        card.addressLine2 = imported.address->addressLine2;
        card.city = imported.address->city;
        card.state = imported.address->state;
        card.postalCode = imported.address->postalCode;
        card.country = imported.address->country;
    }
    card.spouse = imported.spouse;
    card.kids = imported.kids;
    card.parents = imported.parents.value_or(QString());
    // Taken from the entry because the import's birthday is a full date, in which a missing year
    // is already filled in.
    card.birthday = entry.birthday;
    card.note = entry.note;
    card.photo = imported.imageData.value_or(QByteArray());
    // value(0) gives an empty name when the card has no categories.
    card.groupName = entry.categories.value(0);
    card.extras = imported.extras.value_or(KithbookExtras{});
    if (const Result<AttributedText> styled = AttributedText::unarchived(card.extras.styledNote);
        !styled.ok() || styled->text() != entry.note)
        card.extras.styledNote.clear();
    return card;
}

std::optional<FriendCard> friendCardFromText(const QByteArray &text)
{
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    VCardReader reader(buffer, nullptr);
    AddressBookEntry entry;
    // Only the first card is read; others in the text are ignored.
    if (!reader.next(entry))
        return std::nullopt;
    return friendCardFromEntry(entry);
}
