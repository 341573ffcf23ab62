#pragma once

#include <QString>
#include <span>

// How a record's stored attributes map onto columns. Each record type lists its column
// attributes in declaration order; loading, saving and sorting walk these lists, so an
// attribute is named in exactly one place. Pictures live in a side table and are read on
// first access, as are archives; the friend's group is a foreign-key column handled by the friend itself.
enum class ValueKind {
    Text,      // QString; a null string is absent
    Timestamp, // qint64 milliseconds since the epoch, made a QDateTime on access; null is absent
    Uuid,      // QUuid as canonical text; null is absent
    Integer,   // qint64, never absent (0 when unset)
    Bytes,     // QByteArray; null is absent
    Archive,   // QByteArray holding an archived value (attributed text); null is absent
};

// Archives (notes) are large and seldom shown, so like pictures they are not read with
// their record but on first access.
inline bool isReadOnFirstAccess(ValueKind kind)
{
    return kind == ValueKind::Archive;
}

struct AttributeSpec
{
    const char *name; // attribute and column name
    ValueKind kind;
};

enum class EntityKind { Group, Contact };

struct EntitySchema
{
    EntityKind kind;
    const char *entityName;   // "GroupEntity", "ContactEntity"
    const char *table;        // main table
    const char *pictureTable; // side table holding the two pictures
    std::span<const AttributeSpec> attributes;

    // Index of the attribute called `name`, or -1.
    int indexOf(QStringView name) const;
};

const EntitySchema &groupSchema();
const EntitySchema &contactSchema();
