#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cerrno>
#include <sqlite3.h>

// While it lives, the device under one store file has no room left for SQLite's shared index
// beside it: making room fails as the system does, with ENOSPC (which SQLite reports as a
// plain I/O error). Everything else goes to the real file system.
class FullDisk
{
public:
    explicit FullDisk(const QString &storePath) : m_path(QFile::encodeName(storePath))
    {
        s_self = this;
        m_real = sqlite3_vfs_find(nullptr);
        m_vfs = *m_real;
        m_vfs.zName = "kithbook-full-disk";
        m_vfs.xOpen = &FullDisk::open;
        m_vfs.xGetLastError = &FullDisk::lastError;
        sqlite3_vfs_register(&m_vfs, 1);
    }
    ~FullDisk()
    {
        sqlite3_vfs_unregister(&m_vfs);
        s_self = nullptr;
    }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

private:
    // The real file, with the real methods but for the shared index.
    static int open(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
    {
        const int opened = s_self->m_real->xOpen(s_self->m_real, name, file, flags, outFlags);
        if (opened == SQLITE_OK && file->pMethods && name && s_self->m_path == name && file->pMethods->iVersion >= 2) {
            s_self->m_methods = *file->pMethods;
            s_self->m_methods.xShmMap = &FullDisk::shmMap;
            file->pMethods = &s_self->m_methods;
        }
        return opened;
    }
    static int shmMap(sqlite3_file *, int, int, int, void volatile **) { return SQLITE_IOERR_SHMSIZE; }
    static int lastError(sqlite3_vfs *, int, char *) { return ENOSPC; }

    static inline FullDisk *s_self = nullptr;
    QByteArray m_path;
    sqlite3_vfs *m_real = nullptr;
    sqlite3_vfs m_vfs{};
    sqlite3_io_methods m_methods{};
};
