#pragma once

#include "common/AttributedText.h"
#include "ui/ViewModel.h"
#include "store/ContactEntity.h"

#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The note sheet's working copy of a friend's note. Nothing reaches the friend until
// `save`; clearing only empties the copy.
class EditNoteViewModel : public ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ContactEntity *contact READ contact WRITE setContact NOTIFY notesChanged)
    Q_PROPERTY(QVariant notes READ notes WRITE setNotes NOTIFY notesChanged)
    Q_PROPERTY(bool showsClearButton READ showsClearButton NOTIFY notesChanged)

public:
    explicit EditNoteViewModel(QObject *parent = nullptr);
    EditNoteViewModel(ObjectContext &context, ContactEntity *contact, QObject *parent = nullptr);

    ContactEntity *contact() const { return m_contact; }
    // Takes the friend's note as the working copy (empty without one).
    void setContact(ContactEntity *contact);
    QVariant notes() const { return QVariant::fromValue(m_notes); }
    void setNotes(const QVariant &notes);
    const AttributedText &workingCopy() const { return m_notes; }
    // White space alone is text.
    bool showsClearButton() const { return !m_notes.text().isEmpty(); }

    // "Delete" in the clear confirmation: the copy becomes empty; nothing is stored.
    Q_INVOKABLE void clearNote();
    // Stores the copy on the friend and saves. False when the save failed (`saveError`
    // says why; the sheet stays open with the note). Without a friend nothing happens.
    Q_INVOKABLE bool save();

signals:
    void notesChanged();

private:
    QPointer<ContactEntity> m_contact;
    AttributedText m_notes;
};
