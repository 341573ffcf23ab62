/*
 * Keeps one SQLite connection together with the statements prepared on it, and turns SQLite's
 * result codes into failures worded by the owner. prepare() compiles a text once and lends it out
 * as a SqliteStatement, which binds values, steps and reads columns, then resets the statement
 * when it is destroyed. The database owns the compiled statements, so handles must be gone before
 * close(). Transactions, the backup copy and log syncing build on these calls. Checkpoints can run
 * on a pool thread, which shares only a small state object with the connection.
 */
#include "common/SqliteDatabase.h"

#include <QFile>
#include <QThreadPool>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <unistd.h>

SqliteStatement::SqliteStatement(sqlite3_stmt *statement, const SqliteDatabase *database)
    : m_statement(statement), m_database(database)
{
}

// The source is left with a null statement, so only the new handle resets it on destruction.
SqliteStatement::SqliteStatement(SqliteStatement &&other) noexcept
    : m_statement(std::exchange(other.m_statement, nullptr)), m_database(other.m_database)
{
}

SqliteStatement::~SqliteStatement()
{
    if (m_statement)
        reset();
}

void SqliteStatement::reset()
{
    // Resetting also ends the statement's read, so a query abandoned halfway does not keep a read
    // transaction open.
    sqlite3_reset(m_statement);
    // sqlite3_reset keeps bound values, so they have to be cleared separately.
    sqlite3_clear_bindings(m_statement);
}

void SqliteStatement::bindNull(int index)
{
    sqlite3_bind_null(m_statement, index);
}

void SqliteStatement::bind(int index, qint64 value)
{
    sqlite3_bind_int64(m_statement, index, value);
}

void SqliteStatement::bind(int index, const QString &text)
{
    // The length is in bytes, two for each UTF-16 unit: "abc" passes 6. SQLITE_TRANSIENT makes
    // SQLite take its own copy, so the caller's string may go away before the step.
    if (text.isNull())
        sqlite3_bind_null(m_statement, index);
    else
        sqlite3_bind_text16(m_statement, index, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
}

void SqliteStatement::bind(int index, const QByteArray &bytes)
{
    if (bytes.isNull())
        sqlite3_bind_null(m_statement, index);
    else if (bytes.isEmpty())
        sqlite3_bind_zeroblob(m_statement, index, 0);
    else
        sqlite3_bind_blob64(m_statement, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
}

Result<bool> SqliteStatement::step()
{
    const int code = sqlite3_step(m_statement);
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE)
        return false;
    return m_database->failure(code);
}

bool SqliteStatement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

qint64 SqliteStatement::int64(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

QString SqliteStatement::text(int column) const
{
    // SQLite's pointer lasts only until the next step or reset, so the characters are copied out.
    // The text is fetched before its size, because fetching may convert it to UTF-16; 6 bytes then
    // give 3 characters.
    const auto *text = static_cast<const QChar *>(sqlite3_column_text16(m_statement, column));
    if (!text)
        return {};
    return QString(text, sqlite3_column_bytes16(m_statement, column) / 2);
}

QByteArray SqliteStatement::bytesOf(sqlite3_stmt *statement, int column)
{
    if (sqlite3_column_type(statement, column) == SQLITE_NULL)
        return {};
    const void *data = sqlite3_column_blob(statement, column);
    const int size = sqlite3_column_bytes(statement, column);
    // SQLite returns a null pointer for a zero-length blob. The "" keeps the result empty but not
    // null, so it stays distinct from NULL.
    return QByteArray(data ? static_cast<const char *>(data) : "", size);
}

SqliteDatabase::SqliteDatabase(Describe describe) : m_describe(std::move(describe))
{
}

SqliteDatabase::~SqliteDatabase()
{
    close();
}

Result<> SqliteDatabase::open(const QString &path, int flags, int busyTimeoutMs)
{
    close();
    const int code = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr);
    if (code != SQLITE_OK) {
        // The message is read from the connection, so it must be taken before close() drops it. A
        // failed open can still leave a handle that needs closing.
        const Failure failed = failure(code);
        close();
        return failed;
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, busyTimeoutMs);
    // Double quotes name columns, never text: without this, SQLite reads a column that is
    // missing as the text of its name instead of failing.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    return {};
}

void SqliteDatabase::setBusyTimeout(int busyTimeoutMs)
{
    if (m_db)
        sqlite3_busy_timeout(m_db, busyTimeoutMs);
}

void SqliteDatabase::close()
{
    // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
    // ones.
    for (sqlite3_stmt *statement : std::as_const(m_statements))
        sqlite3_finalize(statement);
    m_statements.clear();
    if (m_db)
        sqlite3_close(m_db);
    m_db = nullptr;
}

void SqliteDatabase::closeLeavingLog()
{
    if (m_db)
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    close();
}

Result<SqliteStatement> SqliteDatabase::prepare(const QByteArray &sql)
{
    // The cache is keyed by the exact SQL bytes. Two live handles for the same text would share
    // one statement and its position, so finish with one before preparing that text again.
    if (sqlite3_stmt *statement = m_statements.value(sql))
        return SqliteStatement(statement, this);
    sqlite3_stmt *statement = nullptr;
    const int code =
        sqlite3_prepare_v3(m_db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (code != SQLITE_OK)
        return failure(code);
    // The key may borrow a literal's bytes; the cache keeps a copy of its own.
    m_statements.insert(QByteArray(sql.constData(), sql.size()), statement);
    return SqliteStatement(statement, this);
}

Result<> SqliteDatabase::exec(const char *sql)
{
    const int code = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK)
        return failure(code);
    return {};
}

Result<> SqliteDatabase::inTransaction(const std::function<Result<>()> &work, Durability durability)
{
    // In write-ahead-log mode, NORMAL leaves out the commit's sync of the log.
    std::optional<qint64> synchronous;
    if (durability == Durability::InLog) {
        const Result<qint64> setting = integerOf("PRAGMA synchronous");
        if (!setting.ok())
            return setting.failure();
        // SQLite numbers the levels 0 off, 1 normal, 2 full, 3 extra. A setting of 2 is lowered to
        // 1 and put back at the end; 0 or 1 is left alone. Both changes lie outside the
        // transaction, since SQLite does not allow them within one.
        if (*setting > 1) {
            if (Result<> normal = exec("PRAGMA synchronous=NORMAL"); !normal.ok())
                return normal;
            synchronous = *setting;
        }
    }
    // IMMEDIATE takes the write lock now, so waiting for another writer happens before the work
    // starts. If it fails, the work never runs.
    Result<> result = exec("BEGIN IMMEDIATE");
    if (result.ok()) {
        result = work();
        if (result.ok())
            result = exec("COMMIT");
        // Covers a failed commit too, which can leave the transaction open. The first failure is
        // already held in the result, so the rollback's own outcome is ignored.
        if (!result.ok())
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    // The commit stands whatever this answers.
    if (synchronous)
        static_cast<void>(exec(QByteArray("PRAGMA synchronous=" + QByteArray::number(*synchronous)).constData()));
    return result;
}

Result<> SqliteDatabase::syncLog(const QString &path)
{
    QFile log(path + QStringLiteral("-wal"));
    if (!log.exists())
        return {}; // folded into the database and removed: on the disk already
    if (!log.open(QIODevice::ReadOnly))
        return Failure{log.errorString()};
    // Syncing applies to the file's data, whoever wrote it, so a read-only descriptor is enough.
    if (::fdatasync(log.handle()) != 0)
        return Failure{QString::fromLocal8Bit(std::strerror(errno))};
    return {};
}

void SqliteDatabase::readTogether(const std::function<void()> &work)
{
    // Autocommit is off inside a transaction, so nothing is begun or committed there. If BEGIN
    // fails, the work still runs, each statement reading for itself.
    const bool begun =
        sqlite3_get_autocommit(m_db) && sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    work();
    if (begun && sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

Result<qint64> SqliteDatabase::integerOf(const char *sql)
{
    Result<SqliteStatement> query = prepare(sql);
    if (!query.ok())
        return query.failure();
    const Result<bool> row = query->step();
    if (!row.ok())
        return row.failure();
    // No row, or a NULL in the column, reads as 0.
    return row.value() ? query->int64(0) : 0;
}

Result<> SqliteDatabase::copyInto(SqliteDatabase &target)
{
    sqlite3_backup *backup = sqlite3_backup_init(target.m_db, "main", m_db, "main");
    // SQLite records a failed start on the destination connection, so the message comes from the
    // target.
    if (!backup)
        return target.failure(sqlite3_extended_errcode(target.m_db));
    int code = SQLITE_OK;
    // A database of 1000 pages takes three steps of 256 and a last one of 232, which returns
    // SQLITE_DONE. A lock met on the way means a 20 ms pause and another try.
    do {
        code = sqlite3_backup_step(backup, 256);
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
            sqlite3_sleep(20);
    } while (code == SQLITE_OK || code == SQLITE_BUSY || code == SQLITE_LOCKED);
    sqlite3_backup_finish(backup);
    if (code != SQLITE_DONE)
        return failure(code);
    return {};
}

int SqliteDatabase::changes() const
{
    return sqlite3_changes(m_db);
}

qint64 SqliteDatabase::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

Failure SqliteDatabase::failure(int code) const
{
    const QString detail = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(code));
    // SQLite says "full" only for the file and its log; a full disk met while making room for
    // the shared index beside them comes back as a plain I/O error.
    const int error = m_db ? sqlite3_system_errno(m_db) : 0;
    // The low byte of an extended code is its primary code: 778, a write error, gives 10,
    // SQLITE_IOERR.
    if ((code & 0xff) == SQLITE_IOERR && (error == ENOSPC || error == EDQUOT))
        code = SQLITE_FULL;
    return {m_describe(code, detail)};
}

// The state a pool task shares with the connection that started it, so that either may go
// first.
struct SqliteDatabase::BackgroundCheckpoint : std::enable_shared_from_this<BackgroundCheckpoint>
{
    QByteArray path;
    int pages = 0;
    // Set on the committing thread and cleared on the pool's, so a connection has at most one
    // checkpoint task queued or running.
    std::atomic<bool> running = false;

    static int committed(void *context, sqlite3 *, const char *, int frames)
    {
        auto *self = static_cast<BackgroundCheckpoint *>(context);
        // The size is tested first, so the flag is raised only when a task really starts. The task
        // holds a shared pointer, which keeps this state alive if the connection goes first.
        if (frames >= self->pages && !self->running.exchange(true))
            QThreadPool::globalInstance()->start([checkpoint = self->shared_from_this()] { checkpoint->run(); });
        return SQLITE_OK;
    }

    void run()
    {
        sqlite3 *db = nullptr;
        // Passive: it copies what no reader still needs and never waits for anyone.
        // A new connection learns that the file has a log only once it reads: until then a
        // checkpoint finds nothing to copy.
        if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK
            && sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr) == SQLITE_OK)
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        // Reached after a failed open as well; closing a null handle does nothing.
        sqlite3_close(db);
        running = false;
    }
};

void SqliteDatabase::checkpointInBackground(int pages)
{
    // A new one for each connection: a task still running keeps the one it was started with.
    m_checkpoint = std::make_shared<BackgroundCheckpoint>();
    m_checkpoint->path = sqlite3_db_filename(m_db, "main");
    m_checkpoint->pages = pages;
    // This replaces SQLite's automatic checkpoint, which uses the same hook. The hook holds a bare
    // pointer, kept valid by m_checkpoint.
    sqlite3_wal_hook(m_db, &BackgroundCheckpoint::committed, m_checkpoint.get());
}
