#pragma once

#include "common/AttributedText.h"
#include "ui/ViewModel.h"
#include "friends/NotificationPrompt.h"
#include "platform/addressbook/ImportContact.h"
#include "reminders/NotificationService.h"
#include "store/ContactEntity.h"
#include "store/GroupEntity.h"

#include <QDateTime>
#include <QImage>
#include <QPointer>
#include <QQmlPropertyMap>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <memory>

class Clock;

// The friend editor's state and actions. It copies the friend's attributes when it opens
// and writes them back only at "Done", then schedules the friend's reminders; "Cancel"
// writes nothing. A save that fails keeps the form open with everything entered and says
// why in `saveError`; reminders follow only a save that worked, and "Cancel" then puts the
// friend back as stored. Without `contact` it makes a new friend in `group`.
class CreateNewMemberViewModel : public ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ContactEntity *contact MEMBER m_contact NOTIFY setupChanged)
    Q_PROPERTY(GroupEntity *group MEMBER m_group NOTIFY setupChanged)
    Q_PROPERTY(NotificationService *reminders READ reminders WRITE setReminders NOTIFY setupChanged)
    Q_PROPERTY(bool isEditing READ isEditing NOTIFY setupChanged)
    Q_PROPERTY(QString viewTitle READ viewTitle NOTIFY setupChanged)
    // The text fields by the editor's names (memberName, nickname, ..., country); QML reads
    // and writes them as `fields.memberName`.
    Q_PROPERTY(QQmlPropertyMap *fields READ fields CONSTANT)
    Q_PROPERTY(QVariant notes READ notes WRITE setNotes NOTIFY notesChanged)
    Q_PROPERTY(bool hasNoteText READ hasNoteText NOTIFY notesChanged)
    Q_PROPERTY(
        bool isNoteEditorVisible READ isNoteEditorVisible WRITE setNoteEditorVisible NOTIFY noteEditorVisibleChanged)
    // The photo picked while the form is open as the form shows it (at most 120 points), or
    // a null picture. Until one is picked, a stored photo is shown by the image provider,
    // off the GUI thread (`showsStoredPhoto`).
    Q_PROPERTY(QImage photoPreview READ photoPreview NOTIFY photoChanged)
    Q_PROPERTY(bool showsStoredPhoto READ showsStoredPhoto NOTIFY photoChanged)
    Q_PROPERTY(bool hasPhoto READ hasPhoto NOTIFY photoChanged)
    Q_PROPERTY(QDateTime birthday READ birthday NOTIFY birthdayChanged)
    Q_PROPERTY(QString birthdayText READ birthdayText NOTIFY birthdayChanged)
    Q_PROPERTY(bool isDatePickerVisible READ isDatePickerVisible NOTIFY birthdayChanged)
    Q_PROPERTY(int selectedMonthIndex READ selectedMonthIndex WRITE setSelectedMonthIndex NOTIFY wheelsChanged)
    Q_PROPERTY(int selectedDay READ selectedDay WRITE setSelectedDay NOTIFY wheelsChanged)
    Q_PROPERTY(QStringList months READ months CONSTANT)
    Q_PROPERTY(QList<int> days READ days CONSTANT)
    // The keep-in-touch interval as its position in `frequencyNames` (its raw value).
    Q_PROPERTY(int selectedFrequency READ selectedFrequency WRITE setSelectedFrequency NOTIFY selectedFrequencyChanged)
    Q_PROPERTY(QStringList frequencyNames READ frequencyNames CONSTANT)
    Q_PROPERTY(NotificationPrompt *prompt READ prompt CONSTANT)

public:
    explicit CreateNewMemberViewModel(QObject *parent = nullptr);
    // The editor for `contact`, or for a new friend in `group` when `contact` is null.
    // Reminders go through `reminders` (none: no reminders); "now" comes from `clock`.
    CreateNewMemberViewModel(ObjectContext &context, NotificationService *reminders, const Clock &clock,
                             ContactEntity *contact, GroupEntity *group, QObject *parent = nullptr);
    ~CreateNewMemberViewModel() override;

    NotificationService *reminders() const { return m_reminders; }
    void setReminders(NotificationService *reminders);
    bool isEditing() const { return m_contact != nullptr; }
    QString viewTitle() const;
    QQmlPropertyMap *fields() { return &m_fields; }
    QString text(const char *key) const;
    void setText(const char *key, const QString &value);

    QVariant notes() const { return QVariant::fromValue(m_notes); }
    void setNotes(const QVariant &notes);
    bool hasNoteText() const { return !m_notes.text().isEmpty(); }
    bool isNoteEditorVisible() const { return m_noteEditorVisible; }
    void setNoteEditorVisible(bool visible);

    QImage photoPreview() const { return m_photoPreview; }
    bool showsStoredPhoto() const { return m_showsStoredPhoto; }
    bool hasPhoto() const { return m_showsStoredPhoto || !m_photoPreview.isNull(); }

    QDateTime birthday() const { return m_birthday; }
    QString birthdayText() const;
    bool isDatePickerVisible() const { return m_datePickerVisible; }
    int selectedMonthIndex() const { return m_monthIndex; }
    void setSelectedMonthIndex(int index);
    int selectedDay() const { return m_day; }
    void setSelectedDay(int day);
    QStringList months() const { return m_months; }
    QList<int> days() const;

    int selectedFrequency() const { return int(m_frequency); }
    void setSelectedFrequency(int rawValue);
    QStringList frequencyNames() const;
    NotificationPrompt *prompt() { return &m_prompt; }

    // A picture chosen and cropped in the picker; the stored photo changes at "Done".
    Q_INVOKABLE void setPickedImage(const QImage &image);
    // The entry chosen in the contact picker (a variant holding an AddressBookEntry) fills the
    // form as applyImport says; anything else changes nothing.
    Q_INVOKABLE void importContact(const QVariant &entry);
    // Puts an imported entry into the form: the fields it carries replace the form's, the
    // photo as it is (not cropped; one that doesn't decode removes the form's photo), and a
    // birthday becomes the form's, the wheels move to it, and the birthday prompt comes up
    // unless notifications are allowed. Nothing is stored until "Done".
    void applyImport(const ImportedContact &imported);
    // The birthday row: shows the wheels, at the birthday's month and day when there is one
    // (the birthday stays as it is until a wheel moves), otherwise at today's, which then
    // become the birthday.
    Q_INVOKABLE void showDatePicker();
    // "OK" beside the wheels: the wheels' date becomes the birthday, the wheels go, and the
    // birthday prompt comes up unless notifications are allowed.
    Q_INVOKABLE void confirmBirthday();
    Q_INVOKABLE void clearBirthday();
    // The note's "Delete" confirmed: the note becomes empty; its editor stays.
    Q_INVOKABLE void clearNote();

    // "Done": writes the friend, saves, then schedules its reminders. False when the save
    // failed (see `saveError`); the form stays open then.
    Q_INVOKABLE bool done();
    // "Yes" of the delete confirmation. False when the save failed; the deletion stays
    // pending and the form open. True without a friend.
    Q_INVOKABLE bool deleteContact();
    // "Cancel". After a failed save nothing of it remains: a new friend is dropped, an
    // edited one is put back as stored.
    Q_INVOKABLE void cancel();

    // The friend written by the last "Done" (the new one in create mode).
    ContactEntity *savedContact() const { return m_savedContact; }

signals:
    void setupChanged();
    void notesChanged();
    void noteEditorVisibleChanged();
    void photoChanged();
    void birthdayChanged();
    void wheelsChanged();
    void selectedFrequencyChanged();

protected:
    // Copies the friend's attributes into the form.
    void ready() override;

private:
    void writeAttributes(ContactEntity &contact) const;
    void scheduleReminders(const ContactEntity &contact, bool created);
    void updateBirthday();
    void setBirthday(const QDateTime &birthday);

    QPointer<ContactEntity> m_contact;
    QPointer<GroupEntity> m_group;
    QPointer<ContactEntity> m_unsavedNewContact; // made by a "Done" whose save failed
    QPointer<ContactEntity> m_savedContact;
    QPointer<NotificationService> m_reminders;
    const Clock *m_clock = nullptr;

    QQmlPropertyMap m_fields;
    AttributedText m_notes;
    bool m_noteEditorVisible = false;
    QImage m_pickedImage; // null unless a picture was picked while the form is open
    // The imported photo's own bytes when they need no reducing (see isKeptAsItIs).
    QByteArray m_pickedJpeg;
    QImage m_photoPreview;
    bool m_showsStoredPhoto = false;
    QDateTime m_birthday;
    bool m_datePickerVisible = false;
    int m_monthIndex = 0;
    int m_day = 1;
    QStringList m_months;
    ReminderFrequency m_frequency = ReminderFrequency::never;
    NotificationPrompt m_prompt;
    bool m_saveFailed = false;
};
