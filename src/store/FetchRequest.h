#pragma once

#include "store/ContactEntity.h"
#include "store/EntitySchema.h"
#include "store/GroupEntity.h"

#include <QUuid>

// What to fetch from a context: one record type, an optional predicate and an optional
// ascending sort key, both named through the record types:
//     FetchRequest::all<GroupEntity>(GroupEntity::Name)
//     FetchRequest::friendsInGroup(group, ContactEntity::Name)
// Fetches run over the context's records, so they see unsaved changes.
struct FetchRequest
{
    enum class Predicate {
        None,
        GroupEquals, // friends whose `group` is `group` (absent: friends without a group)
        IdEquals,    // records whose `id` is `id`
    };
    static constexpr int kStoreOrder = -1;

    const EntitySchema *entity = nullptr;
    Predicate predicate = Predicate::None;
    GroupEntity *group = nullptr;
    QUuid id;
    // Attribute to sort by, ascending; kStoreOrder keeps the store's own order. Text
    // compares by UTF-16 code unit (case-sensitive, not localised), absent values come
    // first, and equal keys keep the store's own order.
    int sortAttribute = kStoreOrder;

    template <class Entity>
    static FetchRequest all(int sortKey = kStoreOrder)
    {
        return {&Entity::entitySchema(), Predicate::None, nullptr, {}, sortKey};
    }
    static FetchRequest friendsInGroup(GroupEntity *group, int sortKey = kStoreOrder)
    {
        return {&ContactEntity::entitySchema(), Predicate::GroupEquals, group, {}, sortKey};
    }
    template <class Entity>
    static FetchRequest withId(const QUuid &id)
    {
        return {&Entity::entitySchema(), Predicate::IdEquals, nullptr, id, kStoreOrder};
    }
};
