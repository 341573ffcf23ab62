/*
 * Supplies the group's column table and changes its member list when ContactEntity::setGroup asks
 * for it.
 */
#include "store/GroupEntity.h"

#include "common/Uuid.h"

namespace {
// Same order as the Attribute enum: groupColor is entry 5, as is GroupColor.
constexpr AttributeSpec kAttributes[] = {
    {"createdAt", ValueKind::Timestamp}, {"name", ValueKind::Text},     {"id", ValueKind::Uuid},
    {"groupName", ValueKind::Text},      {"order", ValueKind::Integer}, {"groupColor", ValueKind::Text},
};
} // namespace

std::span<const AttributeSpec> GroupEntity::attributes()
{
    return kAttributes;
}

GroupEntity::GroupEntity(ObjectContext *context, qint64 rowId, quint64 sequence, StoredValues &&values)
    : ManagedObject(groupSchema(), context, rowId, sequence, std::move(values))
{
}

void GroupEntity::addMember(ContactEntity *contact)
{
    m_members.append(contact);
    emit membersChanged();
}

// Only the list changes here; the friend's own pointer is setGroup's task.
void GroupEntity::removeMember(ContactEntity *contact)
{
    m_members.removeOne(contact);
    emit membersChanged();
}
