/*
 * Holds a friend's column table and the two parts that are more than plain stored values: the
 * group link and the note. setGroup keeps both ends of the link in step, while attachToGroup
 * writes the same two ends silently during loading. The note has a decoded copy beside its stored
 * bytes: notes() fills it, setNotes() writes both, and storedValuesReplaced() discards it.
 */
#include "store/ContactEntity.h"

#include "store/GroupEntity.h"
#include "common/Log.h"
#include "common/Uuid.h"

namespace {
// The order must match the Attribute enum: notes is entry 7, as is Notes. A row inserted in one of
// them only would shift the later attributes onto the wrong columns.
constexpr AttributeSpec kAttributes[] = {
    {"contactCardData", ValueKind::Bytes},
    {"email", ValueKind::Text},
    {"name", ValueKind::Text},
    {"nickname", ValueKind::Text},
    {"phone", ValueKind::Text},
    {"spouse", ValueKind::Text},
    {"kids", ValueKind::Text},
    {"notes", ValueKind::Archive},
    {"order", ValueKind::Integer},
    {"birthday", ValueKind::Timestamp},
    {"occupation", ValueKind::Text},
    {"hobbies", ValueKind::Text},
    {"contactPreference", ValueKind::Text},
    {"religion", ValueKind::Text},
    {"giftIdeas", ValueKind::Text},
    {"favDrink", ValueKind::Text},
    {"favFood", ValueKind::Text},
    {"boundaries", ValueKind::Text},
    {"dietaryRestrictions", ValueKind::Text},
    {"venmo", ValueKind::Text},
    {"addressLine1", ValueKind::Text},
    {"addressLine2", ValueKind::Text},
    {"city", ValueKind::Text},
    {"state", ValueKind::Text},
    {"postalCode", ValueKind::Text},
    {"country", ValueKind::Text},
    {"reminderFrequency", ValueKind::Integer},
    {"id", ValueKind::Uuid},
    {"pets", ValueKind::Text},
    {"parents", ValueKind::Text},
};
} // namespace

std::span<const AttributeSpec> ContactEntity::attributes()
{
    return kAttributes;
}

ContactEntity::ContactEntity(ObjectContext *context, qint64 rowId, quint64 sequence, StoredValues &&values)
    : ManagedObject(contactSchema(), context, rowId, sequence, std::move(values))
{
}

void ContactEntity::setGroup(GroupEntity *group)
{
    if (group == m_group)
        return;
    // Leaves the old group first, so the friend is never in two member lists. The groups involved
    // have signalled membersChanged by the time didChange runs.
    if (m_group)
        m_group->removeMember(this);
    m_group = group;
    if (m_group)
        m_group->addMember(this);
    didChange();
}

// Doesn't leave an earlier group, so the friend must not be in one yet.
void ContactEntity::attachToGroup(GroupEntity *group)
{
    m_group = group;
    if (group)
        group->m_members.append(this);
}

// The note is stored archived and decoded on first use, so loading thousands of friends
// does not parse thousands of notes. A note this version cannot read shows as no note; its
// stored bytes stay as they are until the user writes a new one.
std::optional<AttributedText> ContactEntity::notes() const
{
    if (!m_notesDecoded) {
        // Set before decoding, so an unreadable note is logged once and not on each read.
        m_notesDecoded = true;
        const QByteArray archived = bytes(Notes);
        if (!archived.isNull()) {
            Result<AttributedText> note = AttributedText::unarchived(archived);
            if (note.ok())
                m_notes = std::move(note).value();
            else
                logLine(QStringLiteral("Couldn't read the note of %1: %2").arg(name(), note.failure().message));
        }
    }
    return m_notes;
}

void ContactEntity::storedValuesReplaced()
{
    m_notesDecoded = false;
    m_notes.reset();
}

void ContactEntity::setNotes(const std::optional<AttributedText> &value)
{
    // The decoded copy is updated before setValue, so a reader told of the change already gets the
    // new note.
    m_notes = value;
    m_notesDecoded = true;
    setValue(Notes, value ? value->archived() : QByteArray());
}

QString ContactEntity::notesText() const
{
    const std::optional<AttributedText> value = notes();
    return value ? value->text() : QString();
}
