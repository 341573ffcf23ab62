#pragma once

#include "common/Result.h"
#include "sync/CardMerge.h"

#include <QList>
#include <QString>
#include <optional>
#include <vector>

class ManagedObject;
class ObjectContext;
class SqliteDatabase;

namespace keptValues {
// The values another device gave fields of the friend at row `owner` while this device
// changed them too, in the order of mergedFields().
Result<QList<FieldConflict>> read(SqliteDatabase &db, qint64 owner);
// The same over the store's own connection, as the screens read them.
Result<QList<FieldConflict>> read(ObjectContext &context, qint64 owner);
} // namespace keptValues

// Changes of the kept values, written in the same transaction as the change of the friend
// they come with (ObjectContext::save(writes)). Friends are named by their objects, whose
// rows are known by the time this is written.
class KeptValueWrites
{
public:
    // After `contact` was merged with the server's card `remote` into `merged`: each
    // conflict replaces the field's kept value, and a field on which both sides now agree
    // has none.
    void merged(const ManagedObject *contact, const MergedCard &merged, const FriendCard &remote);
    void drop(const ManagedObject *contact, const QString &field);

    Result<> operator()(SqliteDatabase &db) const;

private:
    struct Write
    {
        const ManagedObject *contact;
        QString field;
        std::optional<QVariant> theirs; // none: the field's kept value goes
    };
    std::vector<Write> m_writes;
};
