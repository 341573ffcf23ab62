/*
 * Loads a contact's note into a copy, edits the copy, and writes it back and saves the context
 * only in save().
 */
#include "notes/EditNoteViewModel.h"

EditNoteViewModel::EditNoteViewModel(QObject *parent) : ViewModel(parent)
{
}

EditNoteViewModel::EditNoteViewModel(ObjectContext &context, ContactEntity *contact, QObject *parent)
    : ViewModel(context, parent)
{
    setContact(contact);
    ready();
}

void EditNoteViewModel::setContact(ContactEntity *contact)
{
    m_contact = contact;
    m_notes = contact ? contact->notes().value_or(AttributedText()) : AttributedText();
    emit notesChanged();
}

void EditNoteViewModel::setNotes(const QVariant &notes)
{
    const AttributedText next = notes.value<AttributedText>();
    // An equal value emits nothing, so a bound editor that writes back what it was given causes no
    // further round.
    if (next == m_notes)
        return;
    m_notes = next;
    emit notesChanged();
}

void EditNoteViewModel::clearNote()
{
    setNotes(QVariant::fromValue(AttributedText()));
}

bool EditNoteViewModel::save()
{
    // Also the case once the contact object is destroyed, as QPointer then reads null.
    if (!m_contact)
        return true;
    m_contact->setNotes(m_notes);
    return saveContext(QStringLiteral("Unresolved error "), QStringLiteral(", {}"));
}
