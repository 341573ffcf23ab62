/*
 * Presents one friend: names, cards, address, notes and the offered actions are worked out from
 * the current contact at each call, while the values changed on another device are held in m_kept.
 * A change of the contact is passed on as profileChanged; a write of the context reads m_kept
 * again. Using or keeping such a value and deleting the friend go the other way, changing the
 * context and then saving it. The kept values need the context, so they are not read before
 * ready().
 */
#include "friends/ContactProfileViewModel.h"

#include "common/Clock.h"
#include "platform/addressbook/FriendCards.h"
#include "friends/FriendText.h"
#include "friends/KeptValueText.h"
#include "media/StoredPhoto.h"
#include "sync/FriendUpdate.h"
#include "sync/KeptValues.h"
#include "common/Log.h"
#include "friends/ZodiacSign.h"
#include "platform/HandOffAddresses.h"
#include "reminders/DeleteFriend.h"
#include "reminders/ReminderFrequency.h"

#include <QLocale>

namespace {
// View models made without a clock keep this one's address, so it has to outlive them.
const SystemClock kSystemClock;

QVariantMap action(const char *kind, const QString &label)
{
    return {{QStringLiteral("action"), QLatin1String(kind)}, {QStringLiteral("label"), label}};
}

// `sign` stays empty for every card but the birthday's, so all cards have the same four keys.
QVariantMap card(const char *kind, const QString &title, const QString &value, const QString &sign = {})
{
    return {{QStringLiteral("kind"), QLatin1String(kind)},
            {QStringLiteral("title"), title},
            {QStringLiteral("value"), value},
            {QStringLiteral("sign"), sign}};
}
} // namespace

ContactProfileViewModel::ContactProfileViewModel(QObject *parent) : ViewModel(parent), m_clock(&kSystemClock)
{
}

// The contact is set before ready() so that the kept values are read once, in ready(), and already
// for this friend.
ContactProfileViewModel::ContactProfileViewModel(ObjectContext &context, ContactEntity *contact,
                                                 NotificationService *reminders, const Clock &clock, QObject *parent)
    : ViewModel(context, parent), m_reminders(reminders), m_clock(&clock)
{
    setContact(contact);
    ready();
}

void ContactProfileViewModel::ready()
{
    // The sync keeps values beside the friend in its own saves, the buttons here drop them.
    m_isReady = true;
    connect(m_context, &ObjectContext::didWrite, this, &ContactProfileViewModel::readKeptValues);
    // Values kept before the connection was made bring no signal, so they are fetched here.
    readKeptValues();
}

void ContactProfileViewModel::setContact(ContactEntity *contact)
{
    if (contact == m_contact)
        return;
    // Without this the former friend's changes would still be announced as changes of this
    // profile.
    if (m_contact)
        disconnect(m_contact, nullptr, this, nullptr);
    m_contact = contact;
    if (m_contact)
        connect(m_contact, &ManagedObject::changed, this, &ContactProfileViewModel::profileChanged);
    // Emitted after the pointer is replaced, so listeners that read back at once get the new
    // friend.
    emit profileChanged();
    if (m_isReady)
        readKeptValues();
}

// Starts from an empty list, so no friend, an unsaved or deleted friend and a failed read all
// clear the notes; the failure is also logged. dropKeptValue leaves m_kept alone and relies on
// this being run again after the write.
void ContactProfileViewModel::readKeptValues()
{
    QList<FieldConflict> kept;
    if (m_contact && m_contact->hasPermanentIdentity() && !m_contact->isDeleted()) {
        const Result<QList<FieldConflict>> read = keptValues::read(*m_context, m_contact->rowId());
        if (read.ok())
            kept = *read;
        else
            logLine(QStringLiteral("Couldn't read the values changed on another device: ") + read.error());
    }
    // didWrite also comes for writes that have nothing to do with this friend; an equal list is
    // not announced.
    if (kept == m_kept)
        return;
    m_kept = kept;
    emit keptValuesChanged();
}

// With the title "Phone" and the value "12", `note` is "Changed on another device: 12" and
// `keepName` is "Keep my phone". An empty value means the other device cleared the field, and
// `note` is then the lead alone.
QVariantList ContactProfileViewModel::keptValueNotes() const
{
    QVariantList notes;
    for (const FieldConflict &kept : m_kept) {
        const QString title = keptValueText::title(kept.field);
        const QString value = keptValueText::value(kept.field, kept.theirs);
        const QString lead = value.isEmpty() ? tr("Removed on another device") : tr("Changed on another device:");
        notes.append(QVariantMap{
            {QStringLiteral("field"), kept.field},
            {QStringLiteral("title"), title},
            {QStringLiteral("lead"), lead},
            {QStringLiteral("value"), value},
            {QStringLiteral("note"), value.isEmpty() ? lead : lead + u' ' + value},
            {QStringLiteral("useName"), tr("Use %1 from another device").arg(title.toLower())},
            {QStringLiteral("keepName"), tr("Keep my %1").arg(title.toLower())},
        });
    }
    return notes;
}

// A field with no kept value, or no friend, counts as success because there is nothing to do.
// Otherwise the result is that of the save.
bool ContactProfileViewModel::useKeptValue(const QString &field)
{
    const auto kept =
        std::find_if(m_kept.cbegin(), m_kept.cend(), [&](const FieldConflict &k) { return k.field == field; });
    if (!m_contact || kept == m_kept.cend())
        return true;
    // Set as the sync sets a card's fields: the group found by its name, the photo with its thumbnail.
    FriendCard card = friendCards::friendCard(*m_contact, {});
    // The card is filled from the friend as it is now and only this field is replaced, so the
    // other fields go back with their present values.
    setFieldValue(card, field, kept->theirs);
    applyFriendCard(*m_contact, card, *m_context, storedphoto::friendThumbnail, m_clock->now());
    // The save comes last, so the changed friend and the dropped value go into the same
    // saveContext call.
    return dropKeptValue(field);
}

// The friend already holds the user's own value, so dropping the other one is all it takes.
bool ContactProfileViewModel::keepOwnValue(const QString &field)
{
    return dropKeptValue(field);
}

bool ContactProfileViewModel::dropKeptValue(const QString &field)
{
    KeptValueWrites dropped;
    dropped.drop(m_contact, field);
    return saveContext(QStringLiteral("Unresolved error "), QStringLiteral(", {}"), dropped);
}

QString ContactProfileViewModel::name() const
{
    return m_contact ? m_contact->name() : QString();
}

// The quotes are added only around a real nickname, so an empty one doesn't show as a bare pair of
// quotes.
QString ContactProfileViewModel::nickname() const
{
    return m_contact && !m_contact->nickname().isEmpty() ? QStringLiteral("\"%1\"").arg(m_contact->nickname())
                                                         : QString();
}

bool ContactProfileViewModel::hasPhoto() const
{
    return m_contact && !m_contact->profileImageData().isEmpty();
}

QVariantList ContactProfileViewModel::familyLineList() const
{
    QVariantList lines;
    if (!m_contact)
        return lines;
    for (const FamilyLine &line : familyLines(*m_contact)) {
        lines.append(
            QVariantMap{{QStringLiteral("member"), familyMemberKey(line.member)}, {QStringLiteral("text"), line.text}});
    }
    return lines;
}

// Any non-empty phone offers a message, but the two calls also need an address made from it, so a
// phone may bring "message" alone. Email doesn't depend on the phone.
QVariantList ContactProfileViewModel::actions() const
{
    QVariantList actions;
    if (!m_contact)
        return actions;
    const QString phone = m_contact->phone();
    if (!phone.isEmpty()) {
        actions.append(action("message", tr("Message")));
        if (!handoff::callAddress(phone).isEmpty())
            actions.append(action("call", tr("Call")));
        if (!handoff::videoCallAddress(phone).isEmpty())
            actions.append(action("videoCall", tr("FaceTime")));
    }
    if (!handoff::mailAddress(m_contact->email()).isEmpty())
        actions.append(action("email", tr("Email")));
    return actions;
}

QVariantList ContactProfileViewModel::cards() const
{
    QVariantList cards;
    if (!m_contact)
        return cards;
    const QDateTime birthday = m_contact->birthday();
    // The date is taken in local time: a birthday stored as 4 June 22:30 UTC shows as "Jun 5" two
    // hours east of UTC.
    if (birthday.isValid())
        cards.append(card("birthday", tr("Birthday"),
                          QLocale().toString(birthday.toLocalTime().date(), QStringLiteral("MMM d")),
                          zodiacSign(birthday)));
    if (!m_contact->occupation().isEmpty())
        cards.append(card("occupation", tr("Occupation"), m_contact->occupation()));
    if (!m_contact->hobbies().isEmpty())
        cards.append(card("hobbies", tr("Hobbies"), m_contact->hobbies()));
    if (!m_contact->giftIdeas().isEmpty())
        cards.append(card("giftIdeas", tr("Gift Ideas"), m_contact->giftIdeas()));
    if (!m_contact->dietaryRestrictions().isEmpty())
        cards.append(card("dietary", tr("Dietary"), m_contact->dietaryRestrictions()));
    // 0 stands for no reminder and gives no card. Another value that fromRawValue doesn't know
    // still gives one, with an empty text.
    if (m_contact->reminderFrequency() != 0) {
        const auto frequency = ReminderFrequencies::fromRawValue(m_contact->reminderFrequency());
        cards.append(
            card("reminder", tr("Reminder"), frequency ? ReminderFrequencies::displayName(*frequency) : QString()));
    }
    return cards;
}

QString ContactProfileViewModel::fullAddressText() const
{
    return m_contact ? fullAddress(*m_contact) : QString();
}

QStringList ContactProfileViewModel::addressLineList() const
{
    return m_contact ? addressLines(*m_contact) : QStringList();
}

// Decided by whether the address text yields a maps address, not by whether the text is empty.
bool ContactProfileViewModel::showsAddressCard() const
{
    return !handoff::mapsAddress(fullAddressText()).isEmpty();
}

bool ContactProfileViewModel::hasNote() const
{
    return m_contact && !m_contact->notesText().isEmpty();
}

// The variant holds an AttributedText even without a friend or notes, so readers meet one type.
QVariant ContactProfileViewModel::notes() const
{
    return QVariant::fromValue(m_contact ? m_contact->notes().value_or(AttributedText()) : AttributedText());
}

QStringList ContactProfileViewModel::messageRecipients() const
{
    return m_contact ? QStringList{m_contact->phone()} : QStringList();
}

// With no friend there is nothing to delete, which counts as success. The `::` is needed because
// this method hides the free function of the same name.
bool ContactProfileViewModel::deleteFriend()
{
    if (!m_contact)
        return true;
    ::deleteFriend(*m_context, *m_contact, m_reminders);
    return saveContext(QStringLiteral("Unresolved error "), QStringLiteral(", {}"));
}

QString ContactProfileViewModel::shareFileName() const
{
    return m_contact ? friendCards::fileName(*m_contact) : QString();
}

// Returns true only once the card is written. Each outcome sets a status to show, except a missing
// friend, which returns false silently.
bool ContactProfileViewModel::shareTo(const QUrl &file)
{
    if (!m_contact)
        return false;
    const QString name = QStringLiteral("“%1”").arg(file.fileName());
    // Checked before writing because toLocalFile() gives an empty path for an address that isn't a
    // local file.
    if (!file.isLocalFile()) {
        setShareStatus(tr("Kithbook can only save the card to a file on this device."), true);
        return false;
    }
    const Result<> written = friendCards::writeCard(*m_contact, file.toLocalFile(), m_clock->now());
    if (!written.ok()) {
        setShareStatus(tr("%1 can't be written (%2).").arg(name, written.error()), true);
        return false;
    }
    setShareStatus(tr("%1's card saved as %2.").arg(m_contact->name(), name), false);
    return true;
}

// Text and failure flag are both set before the one signal, so a listener never sees a new text
// with the old flag.
void ContactProfileViewModel::setShareStatus(const QString &status, bool failed)
{
    m_shareStatus = status;
    m_shareFailed = failed;
    emit shareStatusChanged();
}
