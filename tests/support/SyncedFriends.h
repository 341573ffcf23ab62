#pragma once

#include "store/ContactEntity.h"
#include "store/ObjectContext.h"

#include <QUuid>

// Friends of a notebook in the sync's tests, made and found by name.
namespace syncedFriends {

// A new friend named `name`, with an identifier (and so a card of its own), not yet saved.
inline ContactEntity *add(ObjectContext &context, const QString &name)
{
    ContactEntity *contact = context.insertContact();
    contact->setId(QUuid::createUuid());
    contact->setName(name);
    return contact;
}

// The friend named `name`, or null.
inline ContactEntity *named(ObjectContext &context, const QString &name)
{
    for (ContactEntity *contact : context.fetchAs<ContactEntity>(FetchRequest::all<ContactEntity>())) {
        if (contact->name() == name)
            return contact;
    }
    return nullptr;
}

} // namespace syncedFriends
