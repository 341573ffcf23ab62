/*
 * Builds the two record schemas on first use and finds attributes by their exact, case-sensitive
 * name.
 */
#include "store/EntitySchema.h"

#include "store/ContactEntity.h"
#include "store/GroupEntity.h"

int EntitySchema::indexOf(QStringView name) const
{
    // The position found is also the record's Attribute value: for a contact, "nickname" gives 3,
    // which is ContactEntity::Nickname.
    for (size_t i = 0; i < attributes.size(); ++i)
        if (name == QLatin1String(attributes[i].name))
            return int(i);
    return -1;
}

const EntitySchema &groupSchema()
{
    static const EntitySchema schema{EntityKind::Group, "GroupEntity", "group_entity", "group_picture",
                                     GroupEntity::attributes()};
    return schema;
}

const EntitySchema &contactSchema()
{
    static const EntitySchema schema{EntityKind::Contact, "ContactEntity", "contact_entity", "contact_picture",
                                     ContactEntity::attributes()};
    return schema;
}
