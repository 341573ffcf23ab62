#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// A prepared statement borrowed from its database's cache. It is reset and its values
// unbound when the handle goes away, so the next use starts clean.
class SqliteStatement
{
public:
    explicit SqliteStatement(sqlite3_stmt *statement, const class SqliteDatabase *database);
    SqliteStatement(SqliteStatement &&other) noexcept;
    SqliteStatement &operator=(SqliteStatement &&) = delete;
    SqliteStatement(const SqliteStatement &) = delete;
    ~SqliteStatement();

    // Values are numbered from 1. A null QString or QByteArray is bound as NULL; an empty
    // (not null) QByteArray as an empty blob.
    void bindNull(int index);
    void bind(int index, qint64 value);
    void bind(int index, int value) { bind(index, qint64(value)); }
    void bind(int index, const QString &text);
    void bind(int index, const QByteArray &bytes);

    // One step: true when it produced a row, false when the statement is done.
    Result<bool> step();
    // Steps to the end, for statements that return no rows.
    Result<> run()
    {
        return eachRow([] {});
    }
    // Steps through every row, calling `onRow` on each; stops at the first failure.
    template <class OnRow>
    Result<> eachRow(OnRow &&onRow)
    {
        for (;;) {
            const Result<bool> row = step();
            if (!row.ok())
                return row.failure();
            if (!row.value())
                return {};
            onRow();
        }
    }
    // Ready for the next use with new values (as when the handle goes away).
    void reset();

    // Columns of the current row, numbered from 0.
    bool isNull(int column) const;
    qint64 int64(int column) const;
    int integer(int column) const { return int(int64(column)); }
    QString text(int column) const;                                             // null for NULL
    QByteArray bytes(int column) const { return bytesOf(m_statement, column); } // null for NULL
    static QByteArray bytesOf(sqlite3_stmt *statement, int column);

    // For the store's loader, which reads columns straight into its own value types.
    sqlite3_stmt *handle() const { return m_statement; }

private:
    sqlite3_stmt *m_statement;
    const SqliteDatabase *m_database;
};

// One SQLite connection, used from one thread, with its statements prepared once and kept.
// Every failure comes back as a Failure worded by the owner's `describe`, which is given
// SQLite's extended result code and its own description of the problem.
class SqliteDatabase
{
public:
    using Describe = std::function<QString(int code, const QString &detail)>;

    explicit SqliteDatabase(Describe describe);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase &) = delete;
    SqliteDatabase &operator=(const SqliteDatabase &) = delete;

    // `flags` are sqlite3_open_v2's; waits up to `busyTimeoutMs` for another connection's lock.
    Result<> open(const QString &path, int flags, int busyTimeoutMs);
    // How long a statement waits for another connection's lock from now on.
    void setBusyTimeout(int busyTimeoutMs);
    void close();
    // Lets go of the file without folding its write-ahead log into it, as closing otherwise
    // does: a file that was only read stays byte for byte as it was, log and all.
    void closeLeavingLog();

    Result<SqliteStatement> prepare(const QByteArray &sql);
    Result<SqliteStatement> prepare(const char *sql) { return prepare(QByteArray::fromRawData(sql, qstrlen(sql))); }
    Result<SqliteStatement> prepare(const QString &sql) { return prepare(sql.toUtf8()); }
    // Runs one or more statements that take no values.
    Result<> exec(const char *sql);
    Result<> exec(const QString &sql) { return exec(sql.toUtf8().constData()); }
    // How a commit meets the disk. OnDisk returns once the change is on the disk, as the
    // connection's `synchronous` setting has it. InLog returns once it is written to the
    // write-ahead log: a crash of the program cannot lose it, a power cut may, until the log
    // reaches the disk with the next OnDisk commit, a checkpoint or syncLog().
    enum class Durability { OnDisk, InLog };

    // Runs `work` in one write transaction: all of it, or on failure none of it.
    Result<> inTransaction(const std::function<Result<>()> &work, Durability durability = Durability::OnDisk);
    // Brings what InLog commits wrote to the write-ahead log of the database at `path` onto
    // the disk. Any thread may call it, as it uses no connection: the waiting can be done
    // off the thread that committed.
    static Result<> syncLog(const QString &path);
    // Runs `work`, which only reads, in one read transaction: one view of the file, its lock
    // taken once rather than for every statement, as reading thousands of rows one by one
    // wants. Within a transaction already begun, `work` simply runs in it.
    void readTogether(const std::function<void()> &work);
    // The first column of the first row of a query that takes no values, as an integer.
    Result<qint64> integerOf(const char *sql);

    // Copies the whole database into `target` with SQLite's online backup, a few pages at a
    // time, so that others may go on writing meanwhile (the copy starts over when they do).
    Result<> copyInto(SqliteDatabase &target);

    // From now on a write-ahead log that a commit grows past `pages` is checkpointed on a
    // thread of the global pool, over a connection of its own, not within the commit.
    void checkpointInBackground(int pages);

    qint64 lastInsertRowId() const;
    // Rows changed by the last statement run.
    int changes() const;
    // The failure SQLite's result `code` stands for, worded by the owner.
    Failure failure(int code) const;

private:
    struct BackgroundCheckpoint;

    Describe m_describe;
    sqlite3 *m_db = nullptr;
    std::shared_ptr<BackgroundCheckpoint> m_checkpoint;
    QHash<QByteArray, sqlite3_stmt *> m_statements;
};
