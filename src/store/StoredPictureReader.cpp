/*
 * Fetches the large or thumbnail bytes of one record's picture from the SQLite store file, on
 * whichever thread calls it. A read first gets the calling thread's connection, reused while path,
 * device and inode still match, then passes it to SqliteStore::readPictures; a failure of either
 * step goes back to the caller. The threads share no connection, so there is no lock.
 */
#include "store/StoredPictureReader.h"

#include "common/SqliteDatabase.h"
#include "store/EntitySchema.h"
#include "store/SqliteStore.h"
#include "store/StoredPictureAddress.h"

#include <QFile>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

// This thread's connection, and which file it is open on.
struct ThreadConnection
{
    QString path;
    dev_t device = 0;
    ino_t inode = 0;
    std::unique_ptr<SqliteDatabase> db;
};

Result<SqliteDatabase *> connectionTo(const QString &storePath)
{
    thread_local ThreadConnection connection;
    struct stat file = {};
    if (::stat(QFile::encodeName(storePath).constData(), &file) != 0)
        return Failure{QStringLiteral("The store file is gone")};
    // A file renamed into place keeps the path but not the inode, and an open connection would go
    // on reading the old file.
    if (connection.db && connection.path == storePath && connection.device == file.st_dev
        && connection.inode == file.st_ino)
        return connection.db.get();

    auto db = std::make_unique<SqliteDatabase>([](int, const QString &detail) { return detail; });
    if (Result<> opened = db->open(storePath, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, 1000); !opened.ok())
        return opened.failure();
    // Read through a mapping of the file, as the store's own connection does.
    if (Result<> mapped = db->exec("PRAGMA mmap_size=268435456"); !mapped.ok())
        return mapped.failure();
    // Kept only once opening and mapping have both succeeded, so after a failure the next call
    // tries again.
    connection = {storePath, file.st_dev, file.st_ino, std::move(db)};
    return connection.db.get();
}

} // namespace

Result<QByteArray> storedPictureReader::read(const QString &storePath, const StoredPictureAddress &address)
{
    const Result<SqliteDatabase *> db = connectionTo(storePath);
    if (!db.ok())
        return db.failure();
    const Result<StoredPictureBytes> read = SqliteStore::readPictures(
        *db.value(), *address.schema, address.row, address.thumbnail ? PictureParts::Thumbnail : PictureParts::Large);
    if (!read.ok())
        return read.failure();
    return address.thumbnail ? read->thumbnail : read->large;
}
