#pragma once

#include "store/PersistenceController.h"

#include <QFile>
#include <chrono>
#include <sqlite3.h>

// Another program holding the store's write lock, so saves really fail while it lives. The
// store gives up at once rather than wait out its busy timeout for a lock that stays; the
// controller must outlive the lock.
class StoreLock
{
public:
    explicit StoreLock(PersistenceController &persistence) : m_store(persistence.container().store())
    {
        m_store.setBusyTimeout(std::chrono::milliseconds(0));
        sqlite3_open(QFile::encodeName(m_store.path()).constData(), &m_db);
        sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    }
    ~StoreLock()
    {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
        m_store.setBusyTimeout(SqliteStore::kDefaultBusyTimeout);
    }
    StoreLock(const StoreLock &) = delete;
    StoreLock &operator=(const StoreLock &) = delete;

private:
    SqliteStore &m_store;
    sqlite3 *m_db = nullptr;
};
