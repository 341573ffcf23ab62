#pragma once

#include "store/ContactEntity.h"
#include "sync/KeptValues.h"

// Values another device gave a friend's fields, kept as a sync keeps them, and read back.
namespace keptValuesFixture {

// The writes of a merge of `contact` whose only conflicts are `conflicts`, every other
// field agreeing.
inline KeptValueWrites keeping(const ContactEntity *contact, const QList<FieldConflict> &conflicts)
{
    MergedCard merged;
    merged.conflicts = conflicts;
    KeptValueWrites writes;
    writes.merged(contact, merged, FriendCard());
    return writes;
}

// The values kept beside the friend at `row` in the store at `storePath`.
inline QList<FieldConflict> keptAt(const QString &storePath, qint64 row)
{
    const Result<QList<FieldConflict>> kept = keptValues::read(storePath, row);
    if (!kept.ok())
        qFatal("kept values not read: %s", qPrintable(kept.error()));
    return *kept;
}

} // namespace keptValuesFixture
