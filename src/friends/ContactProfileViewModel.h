#pragma once

#include "ui/ViewModel.h"
#include "store/ContactEntity.h"
#include "sync/CardMerge.h"

#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "reminders/NotificationService.h"

class Clock;

// A friend's profile as the page draws it: photo, name, family, the actions that can be
// handed off, the detail cards, the address and the note. Nothing is copied: every
// property reads the friend as it is now, and `profileChanged` follows every change of it.
class ContactProfileViewModel : public ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ContactEntity *contact READ contact WRITE setContact NOTIFY profileChanged REQUIRED)
    Q_PROPERTY(NotificationService *reminders MEMBER m_reminders)
    Q_PROPERTY(QString name READ name NOTIFY profileChanged)
    Q_PROPERTY(QString nickname READ nickname NOTIFY profileChanged)
    Q_PROPERTY(bool hasPhoto READ hasPhoto NOTIFY profileChanged)
    Q_PROPERTY(QVariantList familyLines READ familyLineList NOTIFY profileChanged)
    Q_PROPERTY(QVariantList actions READ actions NOTIFY profileChanged)
    Q_PROPERTY(QVariantList cards READ cards NOTIFY profileChanged)
    Q_PROPERTY(QString fullAddress READ fullAddressText NOTIFY profileChanged)
    Q_PROPERTY(QStringList addressLines READ addressLineList NOTIFY profileChanged)
    Q_PROPERTY(bool showsAddressCard READ showsAddressCard NOTIFY profileChanged)
    Q_PROPERTY(bool hasNote READ hasNote NOTIFY profileChanged)
    Q_PROPERTY(QVariant notes READ notes NOTIFY profileChanged)
    Q_PROPERTY(QStringList messageRecipients READ messageRecipients NOTIFY profileChanged)
    Q_PROPERTY(bool isDeleted READ isDeleted NOTIFY profileChanged)
    // "Share": the name of the friend's card file, and what the last share came to.
    Q_PROPERTY(QString shareFileName READ shareFileName NOTIFY profileChanged)
    Q_PROPERTY(QString shareStatus READ shareStatus NOTIFY shareStatusChanged)
    Q_PROPERTY(bool shareFailed READ shareFailed NOTIFY shareStatusChanged)
    // Fields another device changed while this one did too; this device's values stayed.
    Q_PROPERTY(QVariantList keptValues READ keptValueNotes NOTIFY keptValuesChanged)

public:
    explicit ContactProfileViewModel(QObject *parent = nullptr);
    // "Now" (for a shared card's revision, a group "Use This" makes) comes from `clock`.
    ContactProfileViewModel(ObjectContext &context, ContactEntity *contact, NotificationService *reminders,
                            const Clock &clock, QObject *parent = nullptr);

    ContactEntity *contact() const { return m_contact; }
    void setContact(ContactEntity *contact);

    QString name() const;
    QString nickname() const;
    bool hasPhoto() const;
    // Each {member: "spouse" | "kids" | "parents" | "pets", text}.
    QVariantList familyLineList() const;
    // Each {action: "message" | "call" | "videoCall" | "email", label}; an action whose
    // address cannot be formed is left out.
    QVariantList actions() const;
    // Each {kind: "birthday" | "occupation" | "hobbies" | "giftIdeas" | "dietary" |
    // "reminder", title, value, sign}; the birthday card alone has a sign.
    QVariantList cards() const;
    QString fullAddressText() const;
    QStringList addressLineList() const;
    bool showsAddressCard() const;
    bool hasNote() const;
    // The note as the read-only note view shows it.
    QVariant notes() const;
    // The composer's one recipient: the phone text exactly as stored.
    QStringList messageRecipients() const;
    bool isDeleted() const { return m_contact && m_contact->isDeleted(); }

    // "Yes" in the delete confirmation: withdraws the friend's reminders, deletes the
    // friend and saves. False when the save failed (`saveError` says why; the deletion
    // stays pending for the next save).
    Q_INVOKABLE bool deleteFriend();

    QString shareFileName() const;
    QString shareStatus() const { return m_shareStatus; }
    bool shareFailed() const { return m_shareFailed; }
    // "Share": writes the friend's vCard to `file` (a file the save dialog chose), which is
    // replaced only once the card is written whole. False when it could not be written
    // (`shareStatus` says why).
    Q_INVOKABLE bool shareTo(const QUrl &file);

    // Each {field, title, lead, value, note, useName, keepName}: the field's name, the note
    // under it ("Changed on another device: …") whole and as its lead and the value, and what
    // a screen reader calls its two buttons.
    QVariantList keptValueNotes() const;
    // "Use This": the friend takes the other device's value of `field`, which is then no
    // longer kept, and is saved (and so synced). "Keep Mine": the value kept goes, the
    // friend's stays. False when the save failed (`saveError` says why; nothing is lost).
    Q_INVOKABLE bool useKeptValue(const QString &field);
    Q_INVOKABLE bool keepOwnValue(const QString &field);

signals:
    void profileChanged();
    void shareStatusChanged();
    void keptValuesChanged();

protected:
    void ready() override;

private:
    void setShareStatus(const QString &status, bool failed);
    void readKeptValues();
    bool dropKeptValue(const QString &field);

    QList<FieldConflict> m_kept;
    bool m_isReady = false;

    QString m_shareStatus;
    bool m_shareFailed = false;
    QPointer<ContactEntity> m_contact;
    NotificationService *m_reminders = nullptr;
    const Clock *m_clock = nullptr;
};
