/*
 * Writes a card's values onto a stored friend by first turning the friend itself into a FriendCard
 * and then comparing the two cards field by field. Setters run just for the differences. Nothing
 * is saved here: the changes, and a group that may be inserted on the way, wait in the objects and
 * their context for the caller to save.
 */
#include "sync/FriendUpdate.h"

#include "common/AttributedText.h"
#include "common/Clock.h"
#include "platform/addressbook/FriendCards.h"
#include "store/ContactEntity.h"
#include "store/GroupEntity.h"
#include "store/ObjectContext.h"

namespace {

// Matches the exact name, so "Family" and "family" are two groups, and inserts a new group at the
// end of the order when none matches.
GroupEntity *groupNamed(ObjectContext &context, const QString &name, const QDateTime &now)
{
    // A card without a group gives null, which the caller hands to setGroup.
    if (name.isEmpty())
        return nullptr;
    qint64 nextOrder = 0;
    for (GroupEntity *group : context.fetchAs<GroupEntity>(FetchRequest::all<GroupEntity>())) {
        if (group->name() == name)
            return group;
        // One past the highest order seen: groups at 0, 1 and 4 give 5, and with no groups at all
        // the first one gets 0.
        nextOrder = std::max<qint64>(nextOrder, group->order() + 1);
    }
    GroupEntity *group = context.insertGroup();
    group->setId(QUuid::createUuid());
    group->setCreatedAt(now);
    group->setName(name);
    group->setOrder(nextOrder);
    return group;
}

template <class Value, class Setter>
void update(const Value &now, const Value &wanted, Setter set)
{
    // An empty wanted value counts as a difference too, so a field the card lacks is cleared.
    if (now != wanted)
        set(wanted);
}

} // namespace

void applyFriendCard(ContactEntity &contact, const FriendCard &card, ObjectContext &context,
                     const ThumbnailMaker &thumbnailOf, const QDateTime &time)
{
    // Taken once, before the first setter, so the comparisons below are against the friend as it
    // was.
    const FriendCard now = friendCards::friendCard(contact, {});
    // An id the friend already has is kept, even when the card carries another one.
    if (contact.id().isNull() && !card.id.isNull())
        contact.setId(card.id);
    update(now.name, card.name, [&](const QString &v) { contact.setName(v); });
    update(now.nickname, card.nickname, [&](const QString &v) { contact.setNickname(v); });
    update(now.phone, card.phone, [&](const QString &v) { contact.setPhone(v); });
    update(now.email, card.email, [&](const QString &v) { contact.setEmail(v); });
    update(now.occupation, card.occupation, [&](const QString &v) { contact.setOccupation(v); });
    update(now.addressLine1, card.addressLine1, [&](const QString &v) { contact.setAddressLine1(v); });
    update(now.addressLine2, card.addressLine2, [&](const QString &v) { contact.setAddressLine2(v); });
    update(now.city, card.city, [&](const QString &v) { contact.setCity(v); });
    update(now.state, card.state, [&](const QString &v) { contact.setState(v); });
    update(now.postalCode, card.postalCode, [&](const QString &v) { contact.setPostalCode(v); });
    update(now.country, card.country, [&](const QString &v) { contact.setCountry(v); });
    update(now.spouse, card.spouse, [&](const QString &v) { contact.setSpouse(v); });
    update(now.kids, card.kids, [&](const QString &v) { contact.setKids(v); });
    update(now.parents, card.parents, [&](const QString &v) { contact.setParents(v); });
    // The optional is read only when it is set; a card without a birthday stores a null QDateTime.
    // The hour and minute are zero, as a birthday is a day and not a moment.
    if (now.birthday != card.birthday) {
        contact.setBirthday(card.birthday ? dateFromComponents(card.birthday->date().year(), card.birthday->month,
                                                               card.birthday->day, 0, 0)
                                          : QDateTime());
    }
    // The styled text is used only when its archive can be read and its plain text equals the
    // note. If the note became "Likes coffee" while the archive still says "Likes tea", the plain
    // note wins and the styling goes. An empty note clears the field whatever the archive holds.
    if (now.note != card.note || now.extras.styledNote != card.extras.styledNote) {
        const Result<AttributedText> styled = AttributedText::unarchived(card.extras.styledNote);
        if (card.note.isEmpty())
            contact.setNotes(std::nullopt);
        else
            contact.setNotes(styled.ok() && styled->text() == card.note ? *styled : AttributedText(card.note));
    }
    // The thumbnail is derived from the photo, so the two are set together; an empty photo clears
    // both without calling thumbnailOf.
    if (now.photo != card.photo) {
        contact.setProfileImageData(card.photo);
        contact.setThumbnailImageData(card.photo.isEmpty() ? QByteArray() : thumbnailOf(card.photo));
    }
    // Comparing the names first keeps groupNamed, which may insert a group, from running when the
    // group is the same.
    if (now.groupName != card.groupName)
        contact.setGroup(groupNamed(context, card.groupName, time));
    const KithbookExtras &extras = card.extras;
    update(now.extras.hobbies, extras.hobbies, [&](const QString &v) { contact.setHobbies(v); });
    update(now.extras.giftIdeas, extras.giftIdeas, [&](const QString &v) { contact.setGiftIdeas(v); });
    update(now.extras.dietaryRestrictions, extras.dietaryRestrictions,
           [&](const QString &v) { contact.setDietaryRestrictions(v); });
    update(now.extras.favFood, extras.favFood, [&](const QString &v) { contact.setFavFood(v); });
    update(now.extras.favDrink, extras.favDrink, [&](const QString &v) { contact.setFavDrink(v); });
    update(now.extras.religion, extras.religion, [&](const QString &v) { contact.setReligion(v); });
    update(now.extras.boundaries, extras.boundaries, [&](const QString &v) { contact.setBoundaries(v); });
    update(now.extras.pets, extras.pets, [&](const QString &v) { contact.setPets(v); });
    update(now.extras.venmo, extras.venmo, [&](const QString &v) { contact.setVenmo(v); });
    update(now.extras.contactPreference, extras.contactPreference,
           [&](const QString &v) { contact.setContactPreference(v); });
    update(now.extras.reminderFrequency, extras.reminderFrequency, [&](int v) { contact.setReminderFrequency(v); });
}
