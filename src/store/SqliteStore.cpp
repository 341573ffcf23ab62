#include "SqliteStore.h"

#include "ContactEntity.h"
#include "EntitySchema.h"
#include "GroupEntity.h"
#include "ManagedObject.h"
#include "StoreMigrations.h"
#include "Uuid.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <sqlite3.h>

namespace {

// "Kthk": marks a file as a Kithbook store so that another program's database is refused.
constexpr int kApplicationId = 0x4B74686B;
const char *const kPictureColumns[2] = {"large", "thumbnail"};

QString quoted(const char *name)
{
    return QLatin1Char('"') + QLatin1String(name) + QLatin1Char('"');
}

bool hasGroupColumn(const EntitySchema &schema)
{
    return schema.kind == EntityKind::Contact;
}

QString plainReason(int code)
{
    switch (code & 0xff) {
    case SQLITE_NOTADB:
        return QStringLiteral("The file is not a Kithbook store, or it is damaged.");
    case SQLITE_CORRUPT:
        return QStringLiteral("The store file is damaged.");
    case SQLITE_FULL:
        return QStringLiteral("There is not enough free space on this device.");
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("Kithbook is not allowed to change the store file.");
    case SQLITE_CANTOPEN:
        return QStringLiteral("The store file can't be opened.");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("The store file is in use by another program.");
    case SQLITE_IOERR:
        return QStringLiteral("The store file couldn't be read or written.");
    case SQLITE_CONSTRAINT:
        return QStringLiteral("The change doesn't fit the records already stored.");
    default:
        return QStringLiteral("The store reported a problem.");
    }
}

void bindValue(sqlite3_stmt *statement, int index, ValueKind kind, const QVariant &value)
{
    switch (kind) {
    case ValueKind::Text: {
        const auto &text = *static_cast<const QString *>(value.constData());
        if (text.isNull())
            sqlite3_bind_null(statement, index);
        else
            sqlite3_bind_text16(statement, index, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
        break;
    }
    case ValueKind::Timestamp:
        if (value.isNull())
            sqlite3_bind_null(statement, index);
        else
            sqlite3_bind_int64(statement, index, *static_cast<const qint64 *>(value.constData()));
        break;
    case ValueKind::Uuid: {
        const auto &uuid = *static_cast<const QUuid *>(value.constData());
        if (uuid.isNull()) {
            sqlite3_bind_null(statement, index);
        } else {
            const QByteArray text = uuidText(uuid).toLatin1();
            sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
        break;
    }
    case ValueKind::Integer:
        sqlite3_bind_int64(statement, index, *static_cast<const qint64 *>(value.constData()));
        break;
    case ValueKind::Bytes:
    case ValueKind::Archive: {
        const auto &bytes = *static_cast<const QByteArray *>(value.constData());
        if (bytes.isNull())
            sqlite3_bind_null(statement, index);
        else if (bytes.isEmpty())
            sqlite3_bind_zeroblob(statement, index, 0);
        else
            sqlite3_bind_blob64(statement, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

QByteArray columnBytes(sqlite3_stmt *statement, int column)
{
    if (sqlite3_column_type(statement, column) == SQLITE_NULL)
        return {};
    const void *data = sqlite3_column_blob(statement, column);
    const int size = sqlite3_column_bytes(statement, column);
    return QByteArray(data ? static_cast<const char *>(data) : "", size);
}

QVariant columnValue(sqlite3_stmt *statement, int column, ValueKind kind)
{
    switch (kind) {
    case ValueKind::Text: {
        // The store keeps text in UTF-16, so this is a copy, not a conversion. Only NULL
        // gives no pointer; empty text gives an empty one.
        const auto *text = static_cast<const QChar *>(sqlite3_column_text16(statement, column));
        if (!text)
            return QVariant(QString());
        const int size = sqlite3_column_bytes16(statement, column) / 2;
        return QVariant(size == 0 ? QStringLiteral("") : QString(text, size));
    }
    case ValueKind::Timestamp:
        if (sqlite3_column_type(statement, column) == SQLITE_NULL)
            return QVariant();
        return QVariant(qint64(sqlite3_column_int64(statement, column)));
    case ValueKind::Uuid: {
        const auto *text = static_cast<const QChar *>(sqlite3_column_text16(statement, column));
        if (!text)
            return QVariant(QUuid());
        return QVariant(parseUuid(QStringView(text, sqlite3_column_bytes16(statement, column) / 2)).value_or(QUuid()));
    }
    case ValueKind::Integer:
        return QVariant(qint64(sqlite3_column_int64(statement, column)));
    case ValueKind::Bytes:
    case ValueKind::Archive:
        return QVariant(columnBytes(statement, column));
    }
    return {};
}

} // namespace

// Resets a cached statement when it goes out of scope, so the next use starts clean.
class SqliteStore::Statement
{
public:
    explicit Statement(sqlite3_stmt *statement) : m_statement(statement) {}
    ~Statement()
    {
        if (m_statement) {
            sqlite3_reset(m_statement);
            sqlite3_clear_bindings(m_statement);
        }
    }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    sqlite3_stmt *get() const { return m_statement; }
    explicit operator bool() const { return m_statement != nullptr; }

private:
    sqlite3_stmt *m_statement;
};

SqliteStore::SqliteStore(QString path) : m_path(std::move(path)) {}

SqliteStore::~SqliteStore()
{
    for (sqlite3_stmt *statement : std::as_const(m_statements))
        sqlite3_finalize(statement);
    if (m_db)
        sqlite3_close(m_db);
}

QString SqliteStore::lastError(int code) const
{
    const QString detail = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(code));
    return plainReason(code) + QStringLiteral(" (") + detail + QLatin1Char(')');
}

sqlite3_stmt *SqliteStore::prepared(const QString &sql, QString *error)
{
    if (sqlite3_stmt *statement = m_statements.value(sql))
        return statement;
    sqlite3_stmt *statement = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int code = sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &statement,
                                        nullptr);
    if (code != SQLITE_OK) {
        *error = lastError(code);
        return nullptr;
    }
    m_statements.insert(sql, statement);
    return statement;
}

QString SqliteStore::exec(const char *sql)
{
    const int code = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
    return code == SQLITE_OK ? QString() : lastError(code);
}

QString SqliteStore::open()
{
    const QFileInfo file(m_path);
    if (!QDir().mkpath(file.absolutePath()))
        return QStringLiteral("Kithbook can't create the folder %1 for its store.").arg(file.absolutePath());
    if (file.exists() && !file.isFile())
        return QStringLiteral("The store's place is taken by something that is not a file.");

    const QString damage = checkFile();
    if (!damage.isEmpty())
        return damage;

    // One connection, used from the main thread only, so SQLite's own locking is not needed.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (file.exists() ? 0 : SQLITE_OPEN_CREATE);
    int code = sqlite3_open_v2(QFile::encodeName(m_path).constData(), &m_db, flags, nullptr);
    if (code != SQLITE_OK) {
        const QString error = lastError(code);
        sqlite3_close(m_db);
        m_db = nullptr;
        return error;
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, 2000);

    // Read what the file is before anything is written to it.
    int version = 0;
    int applicationId = 0;
    int tables = 0;
    {
        QString error;
        for (auto [sql, out] : {std::pair{"PRAGMA user_version", &version}, std::pair{"PRAGMA application_id", &applicationId},
                                std::pair{"SELECT count(*) FROM sqlite_master", &tables}}) {
            Statement query(prepared(QString::fromLatin1(sql), &error));
            if (!query)
                return error;
            code = sqlite3_step(query.get());
            if (code != SQLITE_ROW)
                return lastError(code);
            *out = sqlite3_column_int(query.get(), 0);
        }
    }
    const bool newFile = version == 0 && applicationId == 0 && tables == 0;
    if (!newFile && applicationId != kApplicationId)
        return QStringLiteral("The file is not a Kithbook store.");
    if (version > kSchemaVersion)
        return QStringLiteral("This store was written by a newer version of Kithbook (store version %1; this version "
                              "reads up to %2). Update Kithbook to open it.")
            .arg(version)
            .arg(kSchemaVersion);

    for (const char *setting : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", "PRAGMA foreign_keys=ON"}) {
        const QString error = exec(setting);
        if (!error.isEmpty())
            return error;
    }
    const QString migrationError = migrate(version);
    if (!migrationError.isEmpty())
        return migrationError;

    QString error;
    Statement identifier(prepared(QStringLiteral("SELECT value FROM store_metadata WHERE key = 'storeIdentifier'"), &error));
    if (!identifier)
        return error;
    code = sqlite3_step(identifier.get());
    if (code != SQLITE_ROW)
        return code == SQLITE_DONE ? QStringLiteral("The store file is damaged (it has no identifier).") : lastError(code);
    m_identifier = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(identifier.get(), 0)));
    return {};
}

// Looks at the file's header without opening it as a database, to catch a file cut short
// (for example by a full disk or an interrupted copy), which SQLite would only notice on
// reading the missing pages.
QString SqliteStore::checkFile()
{
    QFile file(m_path);
    if (!file.exists() || file.size() == 0)
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("The store file can't be read (%1).").arg(file.errorString());
    const QByteArray header = file.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArrayView("SQLite format 3\0", 16)))
        return QStringLiteral("The file is not a Kithbook store, or it is damaged.");

    const auto *bytes = reinterpret_cast<const uchar *>(header.constData());
    const quint32 rawPageSize = qFromBigEndian<quint16>(bytes + 16);
    const qint64 pageSize = rawPageSize == 1 ? 65536 : rawPageSize;
    const quint32 changeCounter = qFromBigEndian<quint32>(bytes + 24);
    const quint32 pageCount = qFromBigEndian<quint32>(bytes + 28);
    const quint32 versionValidFor = qFromBigEndian<quint32>(bytes + 92);
    // With a write-ahead log present the main file may legitimately lag behind its header
    // until the log is replayed.
    const QFileInfo log(m_path + QStringLiteral("-wal"));
    const bool logPending = log.exists() && log.size() > 0;
    if (changeCounter == versionValidFor && !logPending && file.size() < pageSize * qint64(pageCount))
        return QStringLiteral("The store file is damaged: it is shorter than it should be (%1 of %2 bytes).")
            .arg(file.size())
            .arg(pageSize * qint64(pageCount));
    return {};
}

QString SqliteStore::migrate(int fromVersion)
{
    const QList<const char *> steps = storeMigrations();
    // Text is kept in UTF-16, Qt's own form, so reading it needs no conversion. The
    // encoding can only be chosen while the file is still empty.
    if (fromVersion == 0) {
        const QString error = exec("PRAGMA encoding = 'UTF-16le'");
        if (!error.isEmpty())
            return error;
    }
    for (int version = fromVersion + 1; version <= kSchemaVersion; ++version) {
        QString error = exec("BEGIN IMMEDIATE");
        if (error.isEmpty())
            error = exec(steps[version - 1]);
        if (error.isEmpty() && version == 1) {
            Statement identifier(
                prepared(QStringLiteral("INSERT INTO store_metadata(key, value) VALUES('storeIdentifier', ?)"), &error));
            if (identifier) {
                const QByteArray text = uuidText(QUuid::createUuid()).toLatin1();
                sqlite3_bind_text(identifier.get(), 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                const int code = sqlite3_step(identifier.get());
                if (code != SQLITE_DONE)
                    error = lastError(code);
            }
        }
        if (error.isEmpty())
            error = exec(QStringLiteral("PRAGMA application_id = %1; PRAGMA user_version = %2")
                             .arg(kApplicationId)
                             .arg(version)
                             .toLatin1()
                             .constData());
        if (error.isEmpty())
            error = exec("COMMIT");
        if (!error.isEmpty()) {
            exec("ROLLBACK");
            return QStringLiteral("The store couldn't be brought up to date: ") + error;
        }
    }
    return {};
}

QString SqliteStore::readRows(const EntitySchema &schema, const RowReader &reader)
{
    QString sql = QStringLiteral("SELECT row");
    for (const AttributeSpec &attribute : schema.attributes)
        sql += QStringLiteral(", ") + quoted(attribute.name);
    if (hasGroupColumn(schema))
        sql += QStringLiteral(", \"group\"");
    sql += QStringLiteral(" FROM ") + QLatin1String(schema.table) + QStringLiteral(" ORDER BY row");

    QString error;
    Statement query(prepared(sql, &error));
    if (!query)
        return error;
    const int count = int(schema.attributes.size());
    int code;
    while ((code = sqlite3_step(query.get())) == SQLITE_ROW) {
        QList<QVariant> values;
        values.reserve(count);
        for (int i = 0; i < count; ++i)
            values.append(columnValue(query.get(), i + 1, schema.attributes[size_t(i)].kind));
        const qint64 groupRow = hasGroupColumn(schema) ? sqlite3_column_int64(query.get(), count + 1) : 0;
        reader(sqlite3_column_int64(query.get(), 0), groupRow, std::move(values));
    }
    return code == SQLITE_DONE ? QString() : lastError(code);
}

bool SqliteStore::readPictures(const EntitySchema &schema, qint64 row, QByteArray &large, QByteArray &thumbnail,
                               QString *error)
{
    Statement query(prepared(QStringLiteral("SELECT large, thumbnail FROM %1 WHERE owner = ?").arg(QLatin1String(schema.pictureTable)),
                             error));
    if (!query)
        return false;
    sqlite3_bind_int64(query.get(), 1, row);
    const int code = sqlite3_step(query.get());
    if (code == SQLITE_ROW) {
        large = columnBytes(query.get(), 0);
        thumbnail = columnBytes(query.get(), 1);
        return true;
    }
    if (code == SQLITE_DONE) {
        large = thumbnail = QByteArray();
        return true;
    }
    *error = lastError(code);
    return false;
}

QString SqliteStore::write(const std::vector<ManagedObject *> &inserted, const std::vector<ManagedObject *> &updated,
                           const std::vector<ManagedObject *> &deleted)
{
    QString error = exec("BEGIN IMMEDIATE");
    if (!error.isEmpty())
        return error;
    for (ManagedObject *object : inserted) {
        if (error.isEmpty())
            error = insertRow(*object);
        if (error.isEmpty())
            error = writePictures(*object);
    }
    for (ManagedObject *object : updated) {
        if (error.isEmpty())
            error = updateRow(*object);
        if (error.isEmpty())
            error = writePictures(*object);
    }
    for (ManagedObject *object : deleted)
        if (error.isEmpty())
            error = deleteRow(*object);
    if (error.isEmpty())
        error = exec("COMMIT");
    if (!error.isEmpty())
        exec("ROLLBACK");
    return error;
}

namespace {
qint64 groupRowOf(const ManagedObject &object)
{
    const GroupEntity *group = static_cast<const ContactEntity &>(object).group();
    return group ? group->rowId() : 0;
}

void bindAttributes(sqlite3_stmt *statement, const ManagedObject &object)
{
    const EntitySchema &schema = object.schema();
    int index = 1;
    for (size_t i = 0; i < schema.attributes.size(); ++i)
        bindValue(statement, index++, schema.attributes[i].kind, object.value(int(i)));
    if (hasGroupColumn(schema)) {
        if (const qint64 groupRow = groupRowOf(object))
            sqlite3_bind_int64(statement, index, groupRow);
        else
            sqlite3_bind_null(statement, index);
    }
}

int boundColumnCount(const EntitySchema &schema)
{
    return int(schema.attributes.size()) + (hasGroupColumn(schema) ? 1 : 0);
}
} // namespace

QString SqliteStore::insertRow(ManagedObject &object)
{
    const EntitySchema &schema = object.schema();
    QStringList columns;
    for (const AttributeSpec &attribute : schema.attributes)
        columns.append(quoted(attribute.name));
    if (hasGroupColumn(schema))
        columns.append(QStringLiteral("\"group\""));
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(QLatin1String(schema.table), columns.join(QStringLiteral(", ")),
                                 QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    QString error;
    Statement statement(prepared(sql, &error));
    if (!statement)
        return error;
    bindAttributes(statement.get(), object);
    const int code = sqlite3_step(statement.get());
    if (code != SQLITE_DONE)
        return lastError(code);
    object.m_rowId = sqlite3_last_insert_rowid(m_db);
    return {};
}

QString SqliteStore::updateRow(const ManagedObject &object)
{
    const EntitySchema &schema = object.schema();
    QStringList assignments;
    for (const AttributeSpec &attribute : schema.attributes)
        assignments.append(quoted(attribute.name) + QStringLiteral(" = ?"));
    if (hasGroupColumn(schema))
        assignments.append(QStringLiteral("\"group\" = ?"));
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE row = ?")
                            .arg(QLatin1String(schema.table), assignments.join(QStringLiteral(", ")));
    QString error;
    Statement statement(prepared(sql, &error));
    if (!statement)
        return error;
    bindAttributes(statement.get(), object);
    sqlite3_bind_int64(statement.get(), boundColumnCount(schema) + 1, object.rowId());
    const int code = sqlite3_step(statement.get());
    return code == SQLITE_DONE ? QString() : lastError(code);
}

QString SqliteStore::deleteRow(const ManagedObject &object)
{
    QString error;
    Statement statement(prepared(QStringLiteral("DELETE FROM %1 WHERE row = ?").arg(QLatin1String(object.schema().table)), &error));
    if (!statement)
        return error;
    sqlite3_bind_int64(statement.get(), 1, object.rowId());
    const int code = sqlite3_step(statement.get());
    return code == SQLITE_DONE ? QString() : lastError(code);
}

// Writes only the pictures that changed, so a picture never read from the store is never
// overwritten with nothing.
QString SqliteStore::writePictures(const ManagedObject &object)
{
    const QString table = QLatin1String(object.schema().pictureTable);
    for (int which = 0; which < 2; ++which) {
        if (!object.m_pictureChanged[which])
            continue;
        QString error;
        Statement row(prepared(QStringLiteral("INSERT INTO %1(owner) VALUES(?) ON CONFLICT(owner) DO NOTHING").arg(table), &error));
        if (!row)
            return error;
        sqlite3_bind_int64(row.get(), 1, object.rowId());
        int code = sqlite3_step(row.get());
        if (code != SQLITE_DONE)
            return lastError(code);
        Statement update(prepared(
            QStringLiteral("UPDATE %1 SET %2 = ? WHERE owner = ?").arg(table, QLatin1String(kPictureColumns[which])), &error));
        if (!update)
            return error;
        bindValue(update.get(), 1, ValueKind::Bytes, QVariant(object.m_pictures[which]));
        sqlite3_bind_int64(update.get(), 2, object.rowId());
        code = sqlite3_step(update.get());
        if (code != SQLITE_DONE)
            return lastError(code);
    }
    return {};
}
