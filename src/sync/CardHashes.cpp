#include "sync/CardHashes.h"

#include "store/ContactEntity.h"
#include "store/GroupEntity.h"

QByteArray CardHashes::of(const ContactEntity &contact, const std::function<QByteArray()> &make)
{
    // Generations are never reused, not even by another record: a friend moved to a new
    // group, or a group made again at the same address, never matches an old entry.
    const quint64 friendGeneration = contact.valuesGeneration();
    const quint64 groupGeneration = contact.group() ? contact.group()->valuesGeneration() : 0;
    Entry &entry = m_byRow[contact.rowId()];
    if (entry.hash.isEmpty() || entry.friendGeneration != friendGeneration || entry.groupGeneration != groupGeneration)
        entry = {friendGeneration, groupGeneration, make()};
    return entry.hash;
}

QByteArray CardHashes::ofGroup(const GroupEntity &group, const std::function<QByteArray()> &make)
{
    // A member's generation names the member as well as its values: one joining or
    // leaving changes the list.
    QList<Member> members;
    members.reserve(group.members().size());
    for (const ContactEntity *member : group.members())
        members.append({member->valuesGeneration(), member->hasPermanentIdentity()});
    GroupEntry &entry = m_groupsByRow[group.rowId()];
    if (entry.hash.isEmpty() || entry.generation != group.valuesGeneration() || entry.members != members)
        entry = {group.valuesGeneration(), std::move(members), make()};
    return entry.hash;
}
