#pragma once

#include <QFile>
#include <QStringList>
#include <QTest>
#include <csignal>
#include <functional>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

// A second connection to a store file, as another program would hold it.
class RawDatabase
{
public:
    explicit RawDatabase(const QString &path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr);
    }
    ~RawDatabase() { sqlite3_close(m_db); }
    RawDatabase(const RawDatabase &) = delete;
    RawDatabase &operator=(const RawDatabase &) = delete;
    int exec(const char *sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }
    QStringList column(const char *sql)
    {
        QStringList values;
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW)
            values.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))));
        sqlite3_finalize(statement);
        return values;
    }

private:
    sqlite3 *m_db = nullptr;
};

// The store and its write-ahead log as a crash leaves them: `change` is written to the log
// by another connection, which is then left without a checkpoint.
inline void crashWithPendingLog(const QString &path, const char *change)
{
    const QString crashed = path + QStringLiteral(".crashed");
    {
        RawDatabase writer(path);
        QCOMPARE(writer.exec("PRAGMA wal_autocheckpoint = 0"), SQLITE_OK);
        QCOMPARE(writer.exec(change), SQLITE_OK);
        QVERIFY(QFile::copy(path, crashed));
        QVERIFY(QFile::copy(path + QStringLiteral("-wal"), crashed + QStringLiteral("-wal")));
    }
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
    QVERIFY(QFile::rename(crashed, path));
    QVERIFY(QFile::rename(crashed + QStringLiteral("-wal"), path + QStringLiteral("-wal")));
}

// Runs `work` in a child process, which `work` may kill (SIGKILL, as a crash or a power cut
// would stop the program). True when the child was killed; false when it ran to the end.
// The child touches no thread of the parent's and runs no clean-up when it is done.
inline bool killedInChild(const std::function<void()> &work)
{
    const pid_t child = fork();
    if (child == 0) {
        work();
        _exit(0);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return false;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}
