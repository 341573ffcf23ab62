#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

struct EntitySchema;
class ManagedObject;
struct sqlite3;
struct sqlite3_stmt;

// The store file: an SQLite database holding one table per record type and a side table
// per record type for its pictures. Opening checks the file before anything is written to
// it and refuses a damaged file or one from a newer Kithbook, leaving it exactly as it was.
class SqliteStore
{
public:
    // The newest layout this program reads and writes (kept in `PRAGMA user_version`).
    static constexpr int kSchemaVersion = 1;

    explicit SqliteStore(QString path);
    ~SqliteStore();
    SqliteStore(const SqliteStore &) = delete;
    SqliteStore &operator=(const SqliteStore &) = delete;

    // Opens the file, creating it (and its folder) when it does not exist, and brings its
    // layout up to date. Returns an empty text on success, else what went wrong.
    QString open();

    const QString &path() const { return m_path; }
    // The store's own identifier, part of every record's URI.
    const QString &identifier() const { return m_identifier; }

    using RowReader = std::function<void(qint64 row, qint64 groupRow, QList<QVariant> &&values)>;
    // Calls `reader` for every row of the record type, in row order, with the column
    // values in schema order (`groupRow` is 0 where there is none).
    QString readRows(const EntitySchema &schema, const RowReader &reader);
    bool readPictures(const EntitySchema &schema, qint64 row, QByteArray &large, QByteArray &thumbnail, QString *error);

    // Writes the changes in one transaction: rows of `inserted` get their row numbers,
    // `updated` are rewritten, `deleted` removed. On failure nothing is written.
    QString write(const std::vector<ManagedObject *> &inserted, const std::vector<ManagedObject *> &updated,
                  const std::vector<ManagedObject *> &deleted);

private:
    class Statement;
    sqlite3_stmt *prepared(const QString &sql, QString *error);
    QString exec(const char *sql);
    QString lastError(int code) const;
    QString checkFile();
    QString migrate(int fromVersion);
    QString insertRow(ManagedObject &object);
    QString updateRow(const ManagedObject &object);
    QString deleteRow(const ManagedObject &object);
    QString writePictures(const ManagedObject &object);

    QString m_path;
    QString m_identifier;
    sqlite3 *m_db = nullptr;
    QHash<QString, sqlite3_stmt *> m_statements;
};
