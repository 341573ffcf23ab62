/*
 * Keeps, for a friend's field, the value another device gave it when both sides had changed it,
 * and reads such values back as conflicts. Merging and dropping only queue writes in memory; the
 * call operator later runs the queue in order on the database it is handed, so the last write
 * queued for a field decides what is kept.
 */
#include "sync/KeptValues.h"

#include "common/SqliteDatabase.h"
#include "store/ManagedObject.h"
#include "store/ObjectContext.h"

#include <QDataStream>
#include <QHash>
#include <QIODevice>
#include <algorithm>

namespace {

// A value in a form that reads back the same whatever Qt the next launch has.
QByteArray archived(const QVariant &value)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << value;
    return bytes;
}

QVariant unarchived(const QByteArray &bytes)
{
    QDataStream in(bytes);
    // Must stay equal to the version set in archived(), or rows already stored may be misread.
    in.setVersion(QDataStream::Qt_6_4);
    QVariant value;
    in >> value;
    return value;
}

} // namespace

Result<QList<FieldConflict>> keptValues::read(SqliteDatabase &db, qint64 owner)
{
    Result<SqliteStatement> query = db.prepare("SELECT field, theirs FROM kept_value WHERE owner = ?");
    if (!query.ok())
        return query.failure();
    query->bind(1, owner);
    QHash<QString, QVariant> kept;
    if (Result<> read = query->eachRow([&] { kept.insert(query->text(0), unarchived(query->bytes(1))); }); !read.ok())
        return read.failure();
    QList<FieldConflict> ordered;
    // The query sets no order, so the list follows mergedFields(); a stored field missing from
    // there is left out.
    for (const QString &field : mergedFields()) {
        if (const auto found = kept.constFind(field); found != kept.cend())
            ordered.append({field, *found});
    }
    return ordered;
}

Result<QList<FieldConflict>> keptValues::read(ObjectContext &context, qint64 owner)
{
    QList<FieldConflict> kept;
    const Result<> read = context.readBeside([&](SqliteDatabase &db) -> Result<> {
        Result<QList<FieldConflict>> values = keptValues::read(db, owner);
        if (!values.ok())
            return values.failure();
        kept = std::move(values).value();
        return {};
    });
    if (!read.ok())
        return read.failure();
    return kept;
}

void KeptValueWrites::merged(const ManagedObject *contact, const MergedCard &merged, const FriendCard &remote)
{
    for (const QString &field : mergedFields()) {
        const auto conflict = std::find_if(merged.conflicts.cbegin(), merged.conflicts.cend(),
                                           [&](const FieldConflict &c) { return c.field == field; });
        // With no conflict and differing values, say "A" merged and "B" remote, nothing is queued
        // and a value kept earlier stays.
        if (conflict != merged.conflicts.cend())
            m_writes.push_back({contact, field, conflict->theirs});
        else if (fieldValue(merged.card, field) == fieldValue(remote, field))
            m_writes.push_back({contact, field, std::nullopt});
    }
}

void KeptValueWrites::drop(const ManagedObject *contact, const QString &field)
{
    m_writes.push_back({contact, field, std::nullopt});
}

Result<> KeptValueWrites::operator()(SqliteDatabase &db) const
{
    if (m_writes.empty())
        return {};
    Result<SqliteStatement> keep =
        db.prepare("INSERT OR REPLACE INTO kept_value(owner, field, theirs) VALUES(?, ?, ?)");
    if (!keep.ok())
        return keep.failure();
    Result<SqliteStatement> drop = db.prepare("DELETE FROM kept_value WHERE owner = ? AND field = ?");
    if (!drop.ok())
        return drop.failure();
    for (const Write &write : m_writes) {
        // Only an absent value deletes: a null QVariant is still a value and is stored.
        SqliteStatement &statement = write.theirs ? *keep : *drop;
        // Both statements serve many writes, and SQLite refuses new bindings until a statement
        // that has run is reset.
        statement.reset();
        // The queued pointer is followed only here, so the object must live until then.
        statement.bind(1, write.contact->rowId());
        statement.bind(2, write.field);
        if (write.theirs)
            statement.bind(3, archived(*write.theirs));
        // Earlier writes are not undone here; that is left to the caller's transaction.
        if (Result<> done = statement.run(); !done.ok())
            return done;
    }
    return {};
}
