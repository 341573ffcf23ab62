#pragma once

#include <QFile>
#include <QString>
#include <sqlite3.h>

// Another program holding the store's write lock, so saves really fail while it lives.
class StoreLock
{
public:
    explicit StoreLock(const QString &path)
    {
        sqlite3_open(QFile::encodeName(path).constData(), &m_db);
        sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    }
    ~StoreLock()
    {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }
    StoreLock(const StoreLock &) = delete;
    StoreLock &operator=(const StoreLock &) = delete;

private:
    sqlite3 *m_db = nullptr;
};
