#pragma once

#include "store/GroupEntity.h"
#include "store/ObjectContext.h"

#include <QUuid>

// Groups of a notebook in the sync's tests, made and found by name.
namespace syncedGroups {

// A new group named `name` at `order`, with an identifier, not yet saved.
inline GroupEntity *add(ObjectContext &context, const QString &name, int order = 0)
{
    GroupEntity *group = context.insertGroup();
    group->setId(QUuid::createUuid());
    group->setName(name);
    group->setOrder(order);
    return group;
}

inline QList<GroupEntity *> all(ObjectContext &context)
{
    return context.fetchAs<GroupEntity>(FetchRequest::all<GroupEntity>(GroupEntity::Order));
}

// The groups' names in their order.
inline QStringList names(ObjectContext &context)
{
    QStringList names;
    for (const GroupEntity *group : all(context))
        names.append(group->name());
    return names;
}

// The group named `name`, or null.
inline GroupEntity *named(ObjectContext &context, const QString &name)
{
    for (GroupEntity *group : all(context)) {
        if (group->name() == name)
            return group;
    }
    return nullptr;
}

} // namespace syncedGroups
