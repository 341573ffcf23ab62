/*
 * Keeps a draft of one friend apart from the stored entity. ready() fills the draft, the setters
 * and applyImport() change only the draft, and done() copies it through writeAttributes() into the
 * entity, saves, and only then schedules reminders. The wheels' month and day are separate from
 * the birthday and reach it through updateBirthday(). m_pickedImage and m_pickedJpeg form a pair
 * that decides which photo bytes are written. m_unsavedNewContact and m_saveFailed carry a failed
 * save over to the next done() or cancel().
 */
#include "friends/CreateNewMemberViewModel.h"

#include "common/Clock.h"
#include "common/Log.h"
#include "friends/BirthdayEntry.h"
#include "friends/FriendTextFields.h"
#include "media/PictureOps.h"
#include "media/StoredPhoto.h"
#include "platform/addressbook/KithbookProperties.h"
#include "platform/notifications/NotificationCenter.h"
#include "reminders/DeleteFriend.h"
#include "reminders/ReminderFrequency.h"

#include <QBuffer>
#include <QImageReader>

namespace {
// The view model keeps only a pointer to its clock, so this default has static lifetime; a clock
// passed to the other constructor must likewise outlive the model.
const SystemClock kSystemClock;

// The photo as the form's circle shows it, at most this many points across.
constexpr qreal kPreviewPoints = 120;

// Whether imported photo bytes are stored as they are: a JPEG that decodes upright at its
// full size needs no reducing, and encoding it again would only lose quality (a friend
// exported and imported again keeps the very photo it had).
bool isKeptAsItIs(const QByteArray &bytes, const QImage &decoded)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    // Size alone is not enough: a square 600 x 600 JPEG marked as rotated decodes to the same
    // size, yet its bytes are not upright. A 3000 x 2000 file decoded to fewer pixels fails the
    // size test and is encoded again.
    return reader.format() == "jpeg" && reader.size() == decoded.size()
        && reader.transformation() == QImageIOHandler::TransformationNone;
}

// `image` filling a circle `kPreviewPoints` across, transparent outside it: a stored photo
// is a JPEG, whose corners outside the cropped circle are black.
QImage circlePreview(const QImage &image)
{
    const qreal scale = displayScale();
    // At a display scale of 2 this gives 240 pixels; the device pixel ratio set below makes them
    // draw as 120 points instead of 240.
    const int pixels = qRound(kPreviewPoints * scale);
    QImage circle = storedphoto::circle(image, QSize(pixels, pixels));
    circle.setDevicePixelRatio(scale);
    return circle;
}

// Text is stored as typed, and an empty field as empty text, never as absent.
QString storedText(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}
} // namespace

CreateNewMemberViewModel::CreateNewMemberViewModel(QObject *parent)
    : ViewModel(parent), m_clock(&kSystemClock), m_months(birthdayEntry::monthNames()), m_prompt([this] {
          // m_reminders is read when the prompt calls this, not when the prompt is built: it is
          // still null during construction and may be replaced or destroyed later.
          if (m_reminders)
              m_reminders->requestPermission();
      })
{
    // Every key exists from the start, so a QML binding to a field finds empty text instead of
    // undefined.
    for (const FriendTextField &field : friendTextFields())
        m_fields.insert(QLatin1String(field.key), QStringLiteral(""));
}

CreateNewMemberViewModel::CreateNewMemberViewModel(ObjectContext &context, NotificationService *reminders,
                                                   const Clock &clock, ContactEntity *contact, GroupEntity *group,
                                                   QObject *parent)
    : CreateNewMemberViewModel(parent)
{
    m_context = &context;
    m_contact = contact;
    m_group = group;
    m_clock = &clock;
    setReminders(reminders);
    // Comes last because it reads m_clock and m_contact. A virtual call from a constructor runs
    // this class's own version, not one of a derived class.
    ready();
}

CreateNewMemberViewModel::~CreateNewMemberViewModel() = default;

void CreateNewMemberViewModel::setReminders(NotificationService *reminders)
{
    if (m_reminders == reminders)
        return;
    m_reminders = reminders;
    // The prompt must follow the service in use; without one it gets a null center.
    m_prompt.setCenter(reminders ? &reminders->center() : nullptr);
    emit setupChanged();
}

QString CreateNewMemberViewModel::viewTitle() const
{
    return isEditing() ? tr("Edit Friend") : tr("Add Friend");
}

QString CreateNewMemberViewModel::text(const char *key) const
{
    // An unknown key gives a null string here, not an error, so a misspelled key goes unnoticed.
    return m_fields.value(QLatin1String(key)).toString();
}

void CreateNewMemberViewModel::setText(const char *key, const QString &value)
{
    m_fields.insert(QLatin1String(key), value);
}

void CreateNewMemberViewModel::ready()
{
    const QDate today = m_clock->now().toLocalTime().date();
    // QDate counts months from 1 and the wheel from 0, so 5 March gives index 2 and day 5. A new
    // friend's wheels start here while the birthday itself stays unset.
    m_monthIndex = today.month() - 1;
    m_day = today.day();
    if (!m_contact)
        return;
    const ContactEntity &contact = *m_contact;
    for (const FriendTextField &field : friendTextFields())
        m_fields.insert(QLatin1String(field.key), storedText((contact.*field.read)()));
    m_notes = contact.notes().value_or(AttributedText());
    m_noteEditorVisible = !m_notes.text().isEmpty();
    m_birthday = contact.birthday();
    // Members are assigned directly, not through the setters: setSelectedFrequency() could bring
    // up the notification prompt just because a friend was opened. A stored value that matches no
    // interval is shown as never.
    m_frequency = ReminderFrequencies::fromRawValue(contact.reminderFrequency()).value_or(ReminderFrequency::never);
    // Only the header is read here. A photo whose header doesn't read shows the placeholder
    // and stays stored as it is.
    m_showsStoredPhoto = !uprightSize(contact.profileImageData()).isEmpty();
    emit notesChanged();
    emit noteEditorVisibleChanged();
    emit birthdayChanged();
    emit selectedFrequencyChanged();
    emit photoChanged();
}

void CreateNewMemberViewModel::setNotes(const QVariant &notes)
{
    // A variant that can't be converted to AttributedText counts as an empty note, so it clears
    // the current one.
    const AttributedText note = notes.canConvert<AttributedText>() ? notes.value<AttributedText>() : AttributedText();
    if (note == m_notes)
        return;
    m_notes = note;
    emit notesChanged();
}

void CreateNewMemberViewModel::setNoteEditorVisible(bool visible)
{
    if (visible == m_noteEditorVisible)
        return;
    m_noteEditorVisible = visible;
    emit noteEditorVisibleChanged();
}

void CreateNewMemberViewModel::clearNote()
{
    setNotes(QVariant::fromValue(AttributedText()));
}

void CreateNewMemberViewModel::setPickedImage(const QImage &image)
{
    if (image.isNull())
        return;
    m_pickedImage = image;
    // Bytes left from an earlier import would otherwise win over the new picture, since
    // writeAttributes() prefers m_pickedJpeg whenever it is not empty.
    m_pickedJpeg.clear();
    m_photoPreview = circlePreview(downscaledImage(image, kPreviewPoints));
    m_showsStoredPhoto = false;
    emit photoChanged();
}

void CreateNewMemberViewModel::importContact(const QVariant &entry)
{
    // The type must match exactly; a merely convertible variant is ignored. The leading :: below
    // picks the free function, which this method's name hides.
    if (entry.metaType() == QMetaType::fromType<AddressBookEntry>())
        applyImport(::importContact(entry.value<AddressBookEntry>()));
}

void CreateNewMemberViewModel::applyImport(const ImportedContact &imported)
{
    const auto replace = [this](const char *key, const std::optional<QString> &value) {
        if (value)
            setText(key, *value);
    };
    // The name, like the notes, spouse and kids further down, is replaced even when the entry's is
    // empty. Values passed through replace() overwrite the form only when the entry has them.
    setText("memberName", imported.memberName);
    replace("memberEmail", imported.memberEmail);
    replace("memberPhone", imported.memberPhone);
    replace("nickname", imported.nickname);
    replace("occupation", imported.occupation);
    // An address is taken as a whole: its empty parts clear the form's, so an old postal code
    // can't end up beside a new city.
    if (imported.address) {
        setText("addressLine1", imported.address->addressLine1);
        setText("addressLine2", imported.address->addressLine2);
        setText("city", imported.address->city);
        setText("state", imported.address->state);
        setText("postalCode", imported.address->postalCode);
        setText("country", imported.address->country);
    }
    if (imported.imageData) {
        // Decoded only as far as the stored photo needs (see writeAttributes). A photo that
        // does not decode is left out: the form keeps the photo it has.
        const QImage photo = decodeUpright(*imported.imageData, storedphoto::kFriendPhoto.points, displayScale()).image;
        if (!photo.isNull()) {
            m_pickedImage = photo;
            // Either the original bytes or nothing, so bytes from an earlier import never stay
            // paired with this picture.
            m_pickedJpeg = isKeptAsItIs(*imported.imageData, photo) ? *imported.imageData : QByteArray();
            m_photoPreview = circlePreview(downscaledImage(photo, kPreviewPoints));
            m_showsStoredPhoto = false;
            emit photoChanged();
        }
    }
    setNotes(QVariant::fromValue(imported.notes));
    setText("spouse", imported.spouse);
    setText("kids", imported.kids);
    if (imported.parents)
        setText("parents", *imported.parents);
    if (imported.extras) {
        for (const KithbookTextProperty &property : kithbookTextProperties())
            setText(property.editorKey, (*imported.extras).*property.field);
        // Set directly: an imported interval is no choice of the user's to ask about.
        if (const auto frequency = ReminderFrequencies::fromRawValue(qint16(imported.extras->reminderFrequency))) {
            m_frequency = *frequency;
            emit selectedFrequencyChanged();
        }
    }
    if (imported.birthday) {
        setBirthday(*imported.birthday);
        const QDate date = imported.birthday->date();
        // The wheels are set directly because their setters, while the wheels are visible, would
        // rebuild the birthday just imported from a half-moved pair of month and day.
        m_monthIndex = date.month() - 1;
        m_day = date.day();
        emit wheelsChanged();
        m_prompt.showIfNeeded(NotificationPrompt::BirthdayReminder);
    }
}

QString CreateNewMemberViewModel::birthdayText() const
{
    return m_birthday.isValid() ? birthdayEntry::birthdayText(m_birthday) : QString();
}

QList<int> CreateNewMemberViewModel::days() const
{
    return birthdayEntry::dayNumbers();
}

void CreateNewMemberViewModel::setBirthday(const QDateTime &birthday)
{
    // Validity is compared as well, so going between a set and an unset birthday always counts as
    // a change.
    if (birthday == m_birthday && birthday.isValid() == m_birthday.isValid())
        return;
    m_birthday = birthday;
    emit birthdayChanged();
}

void CreateNewMemberViewModel::updateBirthday()
{
    // When the wheels give no valid date, the previous birthday stays.
    const QDateTime birthday = birthdayEntry::birthdayFromWheels(*m_clock, m_monthIndex, m_day);
    if (birthday.isValid())
        setBirthday(birthday);
}

void CreateNewMemberViewModel::setSelectedMonthIndex(int index)
{
    // Out-of-range indexes are dropped, not clamped. While the wheels are hidden a change moves
    // only the wheel, never the birthday.
    if (index < 0 || index > 11 || index == m_monthIndex)
        return;
    m_monthIndex = index;
    emit wheelsChanged();
    if (m_datePickerVisible)
        updateBirthday();
}

void CreateNewMemberViewModel::setSelectedDay(int day)
{
    // The range doesn't depend on the month: 31 is accepted with February too, and
    // updateBirthday() deals with the combination.
    if (day < 1 || day > 31 || day == m_day)
        return;
    m_day = day;
    emit wheelsChanged();
    if (m_datePickerVisible)
        updateBirthday();
}

void CreateNewMemberViewModel::showDatePicker()
{
    if (m_datePickerVisible)
        return;
    // A birthday of 14 March puts the wheels at index 2 and day 14. Only without a birthday does
    // updateBirthday() run below, so merely opening the wheels doesn't rewrite an existing one.
    const QDate shown = (m_birthday.isValid() ? m_birthday : m_clock->now()).toLocalTime().date();
    m_monthIndex = shown.month() - 1;
    m_day = shown.day();
    emit wheelsChanged();
    m_datePickerVisible = true;
    if (!m_birthday.isValid())
        updateBirthday();
    emit birthdayChanged();
}

void CreateNewMemberViewModel::confirmBirthday()
{
    updateBirthday();
    m_datePickerVisible = false;
    // Emitted even if the date is the same, because isDatePickerVisible also notifies through this
    // signal.
    emit birthdayChanged();
    m_prompt.showIfNeeded(NotificationPrompt::BirthdayReminder);
}

void CreateNewMemberViewModel::clearBirthday()
{
    m_datePickerVisible = false;
    m_birthday = QDateTime();
    emit birthdayChanged();
}

void CreateNewMemberViewModel::setSelectedFrequency(int rawValue)
{
    const std::optional<ReminderFrequency> frequency = ReminderFrequencies::fromRawValue(qint16(rawValue));
    // The cast to qint16 wraps, so 65537 would pass as 1; comparing it with the original number
    // rejects such values.
    if (!frequency || rawValue != qint16(rawValue) || *frequency == m_frequency)
        return;
    m_frequency = *frequency;
    emit selectedFrequencyChanged();
    if (m_frequency != ReminderFrequency::never)
        m_prompt.showIfNeeded(NotificationPrompt::ContactReminder);
}

QStringList CreateNewMemberViewModel::frequencyNames() const
{
    QStringList names;
    for (ReminderFrequency frequency : ReminderFrequencies::allCases)
        names.append(ReminderFrequencies::displayName(frequency));
    return names;
}

void CreateNewMemberViewModel::writeAttributes(ContactEntity &contact) const
{
    for (const FriendTextField &field : friendTextFields())
        (contact.*field.write)(storedText(text(field.key)));
    contact.setNotes(m_notes);
    contact.setReminderFrequency(ReminderFrequencies::rawValue(m_frequency));
    contact.setBirthday(m_birthday);
    // Only a newly picked picture is encoded: the stored photo would lose a little
    // quality with every "Done" otherwise.
    if (!m_pickedImage.isNull()) {
        // Imported bytes that needed no reducing go in unchanged; otherwise the picture is
        // encoded. The thumbnail is made from the same picture either way, so the two stay in
        // step.
        const QByteArray photo =
            m_pickedJpeg.isEmpty() ? storedphoto::jpeg(m_pickedImage, storedphoto::kFriendPhoto) : m_pickedJpeg;
        const QByteArray thumbnail = storedphoto::jpeg(m_pickedImage, storedphoto::kFriendThumbnail);
        contact.setProfileImageData(photo);
        contact.setThumbnailImageData(thumbnail);
    }
}

bool CreateNewMemberViewModel::done()
{
    // Three cases: the friend being edited, the new friend left by a failed "Done", or none yet.
    // Reusing the second keeps a retry from inserting the same friend twice.
    ContactEntity *contact = m_contact ? m_contact.data() : m_unsavedNewContact.data();
    const bool created = !m_contact;
    if (!contact) {
        contact = m_context->insertContact();
        contact->setId(QUuid::createUuid());
        contact->setGroup(m_group);
        m_unsavedNewContact = contact;
    }
    writeAttributes(*contact);
    if (!saveContext(QStringLiteral("Error saving context: "))) {
        m_saveFailed = true;
        return false;
    }
    m_unsavedNewContact = nullptr;
    m_saveFailed = false;
    // The picture is stored now; dropping it keeps a later "Done" from encoding it again.
    m_pickedImage = QImage();
    m_pickedJpeg.clear();
    m_savedContact = contact;
    scheduleReminders(*contact, created);
    return true;
}

void CreateNewMemberViewModel::scheduleReminders(const ContactEntity &contact, bool created)
{
    if (!m_reminders)
        return;
    // A new friend has no earlier reminders to withdraw, hence the check of created. Removal comes
    // before the contact reminder is scheduled, so it can't take away the one just added.
    if (contact.birthday().isValid())
        m_reminders->scheduleBirthdayReminders(contact);
    else if (!created)
        m_reminders->removeReminders(contact);
    m_reminders->scheduleContactReminder(contact);
}

bool CreateNewMemberViewModel::deleteContact()
{
    if (!m_contact)
        return true;
    // The friend's reminders are handled along with the deletion, before the save, whose result
    // alone decides the return value.
    deleteFriend(*m_context, *m_contact, m_reminders);
    return saveContext(QStringLiteral("Unresolved error "), QStringLiteral(", {}"));
}

void CreateNewMemberViewModel::cancel()
{
    // A friend inserted by a failed "Done" is still in the context, and a later save there would
    // store it.
    if (m_unsavedNewContact)
        m_context->remove(m_unsavedNewContact);
    m_unsavedNewContact = nullptr;
    // Without a failed save the entity was never written to by this form, so there is nothing to
    // discard. If discarding fails, that is only logged and cancelling goes on.
    if (m_saveFailed && m_contact) {
        const Result<> discarded = m_context->discardChanges(m_contact);
        if (!discarded.ok())
            logLine(QStringLiteral("Couldn't undo the friend's changes: ") + discarded.error());
    }
    m_saveFailed = false;
}
