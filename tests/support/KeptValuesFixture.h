#pragma once

#include "store/ContactEntity.h"
#include "common/SqliteDatabase.h"
#include "sync/KeptValues.h"

#include <sqlite3.h>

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

// The values kept beside the friend at `row`, as the file at `storePath` holds them: read
// over a connection of the test's own, not the store's.
inline Result<QList<FieldConflict>> readKeptAt(const QString &storePath, qint64 row)
{
    SqliteDatabase db([](int, const QString &detail) { return detail; });
    if (Result<> opened = db.open(storePath, SQLITE_OPEN_READONLY, 5000); !opened.ok())
        return opened.failure();
    return keptValues::read(db, row);
}

inline QList<FieldConflict> keptAt(const QString &storePath, qint64 row)
{
    const Result<QList<FieldConflict>> kept = readKeptAt(storePath, row);
    if (!kept.ok())
        qFatal("kept values not read: %s", qPrintable(kept.error()));
    return *kept;
}

} // namespace keptValuesFixture
