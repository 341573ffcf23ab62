#pragma once

#include "common/Result.h"
#include "common/SqliteDatabase.h"
#include "store/PictureParts.h"
#include "store/StoredValues.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

struct EntitySchema;
class ManagedObject;

// The store file: an SQLite database holding one table per record type and a side table
// per record type for its pictures. Opening checks the file before anything is written to
// it and refuses a damaged file or one from a newer Kithbook, leaving it exactly as it was.
class SqliteStore
{
public:
    // The newest layout this program reads and writes (kept in `PRAGMA user_version`).
    static constexpr int kSchemaVersion = 5;

    explicit SqliteStore(QString path);
    ~SqliteStore();
    SqliteStore(const SqliteStore &) = delete;
    SqliteStore &operator=(const SqliteStore &) = delete;

    // Opens the file, creating it (and its folder) when it does not exist, and brings its
    // layout up to date.
    Result<> open();
    // Lets go of a store whose records could not be read, leaving the file and its log as
    // they were.
    void closeRefused() { m_db.closeLeavingLog(); }

    const QString &path() const { return m_path; }

    // How long a save waits for another program's lock on the file before it fails (and
    // keeps its changes for the next save).
    static constexpr std::chrono::milliseconds kDefaultBusyTimeout{2000};
    // A test that holds the lock on purpose sets a shorter wait, so its failing saves fail at once.
    void setBusyTimeout(std::chrono::milliseconds timeout);
    // The store's own identifier, part of every record's URI.
    const QString &identifier() const { return m_identifier; }

    using RowReader = std::function<void(qint64 row, qint64 groupRow, StoredValues &&values)>;
    // Calls `reader` for every row of the record type, in row order, with the column
    // values in schema order (`groupRow` is 0 where there is none), kept in `pool`.
    Result<> readRows(const EntitySchema &schema, StoredValuesPool &pool, const RowReader &reader);
    // One row as it is stored; none when there is no such row.
    struct Row
    {
        StoredValues values;
        qint64 groupRow = 0;
    };
    Result<std::optional<Row>> readRow(const EntitySchema &schema, qint64 row, StoredValuesPool &pool);
    // The stored value of an attribute that is read on first access (isReadOnFirstAccess);
    // absent when there is no such row.
    Result<QVariant> readValue(const EntitySchema &schema, qint64 row, int attribute);
    Result<StoredPictureBytes> readPictures(const EntitySchema &schema, qint64 row, PictureParts parts)
    {
        return readPictures(m_db, schema, row, parts);
    }
    // The same over another connection to a store file (a decoding thread's own).
    static Result<StoredPictureBytes> readPictures(SqliteDatabase &db, const EntitySchema &schema, qint64 row,
                                                   PictureParts parts);
    // Runs `work`, which only reads, with all its reads in one read transaction.
    void readTogether(const std::function<void()> &work) { m_db.readTogether(work); }
    // Runs `reader` over the store's own connection: for what others write beside the
    // records with a save's `alsoWrite` (the sync's kept values), read where they are.
    Result<> readBeside(const std::function<Result<>(SqliteDatabase &)> &reader) { return reader(m_db); }

    // What else a save writes in its transaction, after the records (so new ones have their
    // row numbers): the sync's record of the change it applies.
    using AlsoWrite = std::function<Result<>(SqliteDatabase &)>;

    // Writes the changes in one transaction: rows of `inserted` get their row numbers,
    // `updated` are rewritten, `deleted` removed, then `alsoWrite` runs. On failure nothing
    // is written.
    Result<> write(const std::vector<ManagedObject *> &inserted, const std::vector<ManagedObject *> &updated,
                   const std::vector<ManagedObject *> &deleted, const AlsoWrite &alsoWrite = {},
                   SqliteDatabase::Durability durability = SqliteDatabase::Durability::OnDisk);

    // What the last failure was: the file is damaged, or it will not pass by trying again
    // (damage, a full disk, a file that can't be written).
    bool lastFailureWasDamage() const;
    bool lastFailureLasts() const;
    bool lastFailureWasFullDisk() const;

    // Runs SQLite's quick check of the file at `path` over a read-only connection of its
    // own, so it can run on any thread. Fails when the check finds damage.
    static Result<> quickCheck(const QString &path);

private:
    Result<> selectRows(const EntitySchema &schema, qint64 onlyRow, StoredValuesPool &pool, const RowReader &reader);
    Result<> checkFile();
    Result<> examine();
    Result<> checkLayout();
    Result<> migrate(int fromVersion);
    Result<> insertRow(ManagedObject &object);
    Result<> updateRow(const ManagedObject &object);
    Result<> deleteRow(const ManagedObject &object);
    Result<> writePictures(const ManagedObject &object);

    QString m_path;
    QString m_identifier;
    int m_lastFailureCode = 0;
    std::chrono::milliseconds m_busyTimeout = kDefaultBusyTimeout;
    SqliteDatabase m_db;
};
