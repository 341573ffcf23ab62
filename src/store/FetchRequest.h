#pragma once

#include <QString>
#include <QUuid>

class GroupEntity;

// What to fetch from a context: one record type, an optional predicate and an optional
// ascending sort key. Fetches run over the context's records, so they see unsaved changes.
struct FetchRequest
{
    enum class Predicate {
        None,
        GroupEquals, // friends whose `group` is `group` (absent: friends without a group)
        IdEquals,    // records whose `id` is `id`
    };

    QString entityName;
    Predicate predicate = Predicate::None;
    GroupEntity *group = nullptr;
    QUuid id;
    // Attribute to sort by, ascending; empty keeps the store's own order. Text compares
    // by UTF-16 code unit (case-sensitive, not localised), absent values come first, and
    // equal keys keep the store's own order.
    QString sortKey;

    static FetchRequest all(const QString &entityName, const QString &sortKey = {})
    {
        return {entityName, Predicate::None, nullptr, {}, sortKey};
    }
    static FetchRequest friendsInGroup(GroupEntity *group, const QString &sortKey = {})
    {
        return {QStringLiteral("ContactEntity"), Predicate::GroupEquals, group, {}, sortKey};
    }
    static FetchRequest withId(const QString &entityName, const QUuid &id)
    {
        return {entityName, Predicate::IdEquals, nullptr, id, {}};
    }
};
