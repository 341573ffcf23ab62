#include "store/SqliteStore.h"

#include "store/ContactEntity.h"
#include "store/EntitySchema.h"
#include "store/GroupEntity.h"
#include "store/ManagedObject.h"
#include "store/StoreMigrations.h"
#include "common/Uuid.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <sqlite3.h>

namespace {

// "Kthk": marks a file as a Kithbook store so that another program's database is refused.
constexpr int kApplicationId = 0x4B74686B;
const char *const kPictureColumns[2] = {"large", "thumbnail"};
// The size of write-ahead log at which it is copied back into the file (SQLite's own).
constexpr int kCheckpointPages = 1000;

// The quotes let a name that is also an SQL keyword, such as group, stand as a column. The name
// goes in as it is, so it has to come from a schema and not from typed text.
QString quoted(const char *name)
{
    return QLatin1Char('"') + QLatin1String(name) + QLatin1Char('"');
}

// The group column is not among the schema's attributes. Code that lists or binds columns asks
// here and adds it after the last attribute.
bool hasGroupColumn(const EntitySchema &schema)
{
    return schema.kind == EntityKind::Contact;
}

QString plainReason(int code)
{
    // Extended codes carry the general one in their low byte: SQLITE_IOERR_READ is 266, and 266 &
    // 0xff is 10, which is SQLITE_IOERR. Without the mask such codes would fall to the default
    // text.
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

// `sql` with `key` as its one parameter, standing on its first row; none when it has no row.
Result<std::optional<SqliteStatement>> firstRow(SqliteDatabase &db, const QString &sql, qint64 key)
{
    Result<SqliteStatement> query = db.prepare(sql);
    if (!query.ok())
        return query.failure();
    query->bind(1, key);
    const Result<bool> found = query->step();
    if (!found.ok())
        return found.failure();
    // An empty optional keeps "no such row" apart from a failed query, so callers can give an
    // empty value for the one and an error for the other.
    if (!found.value())
        return std::optional<SqliteStatement>();
    return std::optional<SqliteStatement>(std::move(query).value());
}

// The casts read the variant's storage directly and convert nothing, so the variant must hold
// exactly the type of its kind: QString, qint64, QUuid or QByteArray. A qint64 column given a
// variant holding an int would be read wrongly.
void bindValue(SqliteStatement &statement, int index, ValueKind kind, const QVariant &value)
{
    switch (kind) {
    case ValueKind::Text:
        statement.bind(index, *static_cast<const QString *>(value.constData()));
        break;
    case ValueKind::Timestamp:
        // A missing timestamp has no qint64 to point at, so it is caught before the cast and
        // stored as NULL, which stays distinct from a time of 0.
        if (value.isNull())
            statement.bindNull(index);
        else
            statement.bind(index, *static_cast<const qint64 *>(value.constData()));
        break;
    case ValueKind::Uuid: {
        const auto &uuid = *static_cast<const QUuid *>(value.constData());
        statement.bind(index, uuid.isNull() ? QString() : uuidText(uuid));
        break;
    }
    case ValueKind::Integer:
        statement.bind(index, *static_cast<const qint64 *>(value.constData()));
        break;
    case ValueKind::Bytes:
    case ValueKind::Archive:
        statement.bind(index, *static_cast<const QByteArray *>(value.constData()));
        break;
    }
}

QString describeFailure(int code, const QString &detail)
{
    return plainReason(code) + QStringLiteral(" (") + detail + QLatin1Char(')');
}

} // namespace

// Each failure the database object reports passes through this lambda, which notes the code before
// wording it. The lastFailure methods read that note, so ask them right after a call has failed.
// Failures worded directly in this class, such as those of checkFile(), don't change it. The
// lambda holds this, so the store must stay at its address.
SqliteStore::SqliteStore(QString path)
    : m_path(std::move(path)), m_db([this](int code, const QString &detail) {
          m_lastFailureCode = code;
          return describeFailure(code, detail);
      })
{
}

// Compares the general code only, so SQLITE_CORRUPT_INDEX, 779, counts as damage too: 779 & 0xff
// is 11, SQLITE_CORRUPT.
bool SqliteStore::lastFailureWasDamage() const
{
    const int primary = m_lastFailureCode & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Failures that trying again soon is not expected to cure. A busy or locked file is not among
// them, because the other connection may let go of it.
bool SqliteStore::lastFailureLasts() const
{
    const int primary = m_lastFailureCode & 0xff;
    return lastFailureWasDamage() || primary == SQLITE_FULL || primary == SQLITE_IOERR || primary == SQLITE_READONLY
        || primary == SQLITE_PERM;
}

bool SqliteStore::lastFailureWasFullDisk() const
{
    return (m_lastFailureCode & 0xff) == SQLITE_FULL;
}

// Touches no member of a store: it opens its own read-only connection and words failures with
// describeFailure() directly. That is why it can run on a worker thread beside the main connection
// without changing the failure code noted there.
Result<> SqliteStore::quickCheck(const QString &path)
{
    SqliteDatabase db(describeFailure);
    if (Result<> opened = db.open(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, 5000); !opened.ok())
        return opened;
    // The argument 1 ends the check at the first problem, as one is enough to call the file
    // damaged. An intact file gives a single row with the text ok.
    Result<SqliteStatement> check = db.prepare("PRAGMA quick_check(1)");
    if (!check.ok())
        return check.failure();
    const Result<bool> row = check->step();
    if (!row.ok())
        return row.failure();
    if (row.value() && check->text(0) == QLatin1String("ok"))
        return {};
    return Failure{QStringLiteral("The store file is damaged (%1).").arg(row.value() ? check->text(0) : QString())};
}

SqliteStore::~SqliteStore() = default;

// The value is also kept because examine() and open() each make a new connection and pass it on;
// setting it on the current one alone would lose it at the next opening.
void SqliteStore::setBusyTimeout(std::chrono::milliseconds timeout)
{
    m_busyTimeout = timeout;
    m_db.setBusyTimeout(int(timeout.count()));
}

Result<> SqliteStore::open()
{
    const QFileInfo file(m_path);
    if (!QDir().mkpath(file.absolutePath()))
        return Failure{QStringLiteral("Kithbook can't create the folder %1 for its store.").arg(file.absolutePath())};
    if (file.exists() && !file.isFile())
        return Failure{QStringLiteral("The store's place is taken by something that is not a file.")};

    if (Result<> intact = checkFile(); !intact.ok())
        return intact;
    // A file that is there is examined read-only first, so that one that is refused is
    // never written to, not even by the checkpoint SQLite makes when it is closed.
    const bool newFile = !file.exists() || file.size() == 0;
    if (!newFile)
        if (Result<> fits = examine(); !fits.ok())
            return fits;

    // One connection, used from the main thread only, so SQLite's own locking is not needed.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (file.exists() ? 0 : SQLITE_OPEN_CREATE);
    if (Result<> opened = m_db.open(m_path, flags, int(m_busyTimeout.count())); !opened.ok())
        return opened;
    // Should anything still fail, the file is left with no connection open on it.
    const Result<> ready = [&]() -> Result<> {
        const Result<qint64> version = m_db.integerOf("PRAGMA user_version");
        if (!version.ok())
            return version.failure();

        // Reads go through a mapping of the first 256 MB of the file rather than a read call per
        // page: a photo spans several pages, and an export or a scroll through photos reads
        // thousands. Past the mapping, and wherever mapping fails, SQLite reads as before.
        for (const char *setting : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA foreign_keys=ON",
                                    "PRAGMA mmap_size=268435456"})
            if (Result<> set = m_db.exec(setting); !set.ok())
                return set;
        // Copying the log back into the file (SQLite does it within the commit that grows the
        // log past its size) takes far longer than a frame when a sync or an import wrote
        // thousands of photos: it is done aside.
        m_db.checkpointInBackground(kCheckpointPages);
        if (Result<> migrated = migrate(int(version.value())); !migrated.ok())
            return migrated;
        if (Result<> layout = checkLayout(); !layout.ok())
            return layout;

        Result<SqliteStatement> identifier =
            m_db.prepare("SELECT value FROM store_metadata WHERE key = 'storeIdentifier'");
        if (!identifier.ok())
            return identifier.failure();
        const Result<bool> row = identifier->step();
        if (!row.ok())
            return row.failure();
        if (!row.value())
            return Failure{QStringLiteral("The store file is damaged (it has no identifier).")};
        m_identifier = identifier->text(0);
        return {};
    }();
    if (!ready.ok())
        m_db.closeLeavingLog();
    return ready;
}

// What the file is, read before anything is written to it: a Kithbook store of a version
// this program reads, with the tables and columns that version promises.
Result<> SqliteStore::examine()
{
    // A rollback journal left by a program stopped in the middle of a change is SQLite's to
    // play back before the file can be read, which a read-only connection cannot do.
    const bool journalLeft = QFileInfo(m_path + QStringLiteral("-journal")).size() > 0;
    const int access = journalLeft ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    if (Result<> opened = m_db.open(m_path, access | SQLITE_OPEN_NOMUTEX, int(m_busyTimeout.count())); !opened.ok())
        return opened;
    // The checks sit in a lambda so that each way out of them passes the one close below, and
    // open() can then make its own connection.
    const auto examined = [this]() -> Result<> {
        const Result<qint64> version = m_db.integerOf("PRAGMA user_version");
        const Result<qint64> applicationId = m_db.integerOf("PRAGMA application_id");
        const Result<qint64> tables = m_db.integerOf("SELECT count(*) FROM sqlite_master");
        for (const Result<qint64> *read : {&version, &applicationId, &tables})
            if (!read->ok())
                return read->failure();
        // A database with no version, no mark and no tables is let through and filled by
        // migrate(). One with version 0, no mark and three tables belongs to something else and is
        // refused by the next test.
        const bool empty = version.value() == 0 && applicationId.value() == 0 && tables.value() == 0;
        if (!empty && applicationId.value() != kApplicationId)
            return Failure{QStringLiteral("The file is not a Kithbook store.")};
        // Migration only goes upward. If kSchemaVersion were 5, a store of version 6 would be
        // refused here, one of version 5 would have its layout checked, and one of version 4 would
        // go on to migrate().
        if (version.value() > kSchemaVersion)
            return Failure{
                QStringLiteral("This store was written by a newer version of Kithbook (store version %1; this "
                               "version reads up to %2). Update Kithbook to open it.")
                    .arg(version.value())
                    .arg(kSchemaVersion)};
        // Older layouts are checked once they are brought up to date.
        return version.value() == kSchemaVersion ? checkLayout() : Result<>();
    }();
    m_db.closeLeavingLog();
    return examined;
}

// Every table and column that loading and saving name is there, and nothing else is.
Result<> SqliteStore::checkLayout()
{
    struct Table
    {
        QString name;
        QStringList columns;
    };
    QList<Table> expected{
        {QStringLiteral("store_metadata"), {QStringLiteral("key"), QStringLiteral("value")}},
        {QStringLiteral("card_sync"),
         {QStringLiteral("owner"), QStringLiteral("href"), QStringLiteral("etag"), QStringLiteral("hash"),
          QStringLiteral("card")}},
        {QStringLiteral("card_removed"), {QStringLiteral("href"), QStringLiteral("etag")}},
        {QStringLiteral("group_card_sync"),
         {QStringLiteral("owner"), QStringLiteral("href"), QStringLiteral("etag"), QStringLiteral("hash"),
          QStringLiteral("card")}},
        {QStringLiteral("group_card_removed"), {QStringLiteral("href"), QStringLiteral("etag")}},
        {QStringLiteral("sync_state"), {QStringLiteral("key"), QStringLiteral("value")}},
        {QStringLiteral("kept_value"), {QStringLiteral("owner"), QStringLiteral("field"), QStringLiteral("theirs")}},
    };
    for (const EntitySchema *schema : {&groupSchema(), &contactSchema()}) {
        QStringList columns{QStringLiteral("row")};
        for (const AttributeSpec &attribute : schema->attributes)
            columns.append(QLatin1String(attribute.name));
        if (hasGroupColumn(*schema))
            columns.append(QStringLiteral("group"));
        expected.append({QLatin1String(schema->table), columns});
        expected.append(
            {QLatin1String(schema->pictureTable),
             {QStringLiteral("owner"), QLatin1String(kPictureColumns[0]), QLatin1String(kPictureColumns[1])}});
    }
    Result<SqliteStatement> query = m_db.prepare("SELECT name FROM pragma_table_info(?1)");
    if (!query.ok())
        return query.failure();
    for (Table &table : expected) {
        query->reset();
        query->bind(1, table.name);
        QStringList found;
        if (Result<> read = query->eachRow([&] { found.append(query->text(0)); }); !read.ok())
            return read;
        found.sort();
        table.columns.sort();
        if (found != table.columns)
            return Failure{
                QStringLiteral("The store file is damaged: its table %1 does not have the columns this version "
                               "of Kithbook keeps there.")
                    .arg(table.name)};
    }
    return {};
}

// Looks at the file's header without opening it as a database, to catch a file cut short
// (for example by a full disk or an interrupted copy), which SQLite would only notice on
// reading the missing pages.
Result<> SqliteStore::checkFile()
{
    QFile file(m_path);
    // A missing or empty file is no damage here; open() goes on to fill it as a new store.
    if (!file.exists() || file.size() == 0)
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return Failure{QStringLiteral("The store file can't be read (%1).").arg(file.errorString())};
    const QByteArray header = file.read(100);
    // The length 16 takes in the zero byte that ends SQLite's signature, which a plain string
    // comparison would leave out.
    if (header.size() < 100 || !header.startsWith(QByteArrayView("SQLite format 3\0", 16)))
        return Failure{QStringLiteral("The file is not a Kithbook store, or it is damaged.")};

    const auto *bytes = reinterpret_cast<const uchar *>(header.constData());
    const quint32 rawPageSize = qFromBigEndian<quint16>(bytes + 16);
    // 65536 doesn't fit into the two bytes of this field, so the file format writes it as 1.
    const qint64 pageSize = rawPageSize == 1 ? 65536 : rawPageSize;
    const quint32 changeCounter = qFromBigEndian<quint32>(bytes + 24);
    const quint32 pageCount = qFromBigEndian<quint32>(bytes + 28);
    const quint32 versionValidFor = qFromBigEndian<quint32>(bytes + 92);
    // With a write-ahead log or a rollback journal present the main file may legitimately
    // disagree with its header until the log is replayed or the journal played back.
    const bool logPending = QFileInfo(m_path + QStringLiteral("-wal")).size() > 0
        || QFileInfo(m_path + QStringLiteral("-journal")).size() > 0;
    // The page count can be relied on only when the two counters agree; a writer that doesn't
    // maintain it leaves them different. With 10 pages of 4096 bytes the file needs 40960 bytes,
    // so one of 36864 is refused. A longer file passes.
    if (changeCounter == versionValidFor && !logPending && file.size() < pageSize * qint64(pageCount))
        return Failure{QStringLiteral("The store file is damaged: it is shorter than it should be (%1 of %2 bytes).")
                           .arg(file.size())
                           .arg(pageSize * qint64(pageCount))};
    return {};
}

// Each step has a transaction of its own that also sets the version, so a run stopped between
// steps goes on from the last finished one at the next opening. From version 3 to 5 it runs
// steps[3] and then steps[4]; the list needs an entry for each version up to kSchemaVersion.
Result<> SqliteStore::migrate(int fromVersion)
{
    const QList<const char *> steps = storeMigrations();
    // Text is kept in UTF-16, Qt's own form, so reading it needs no conversion. The
    // encoding can only be chosen while the file is still empty.
    if (fromVersion == 0)
        if (Result<> encoding = m_db.exec("PRAGMA encoding = 'UTF-16le'"); !encoding.ok())
            return encoding;
    for (int version = fromVersion + 1; version <= kSchemaVersion; ++version) {
        const Result<> migrated = m_db.inTransaction([&]() -> Result<> {
            if (Result<> step = m_db.exec(steps[version - 1]); !step.ok())
                return step;
            // The identifier is made once, when the store is created, and later steps leave it
            // alone. The first step must have created store_metadata by now.
            if (version == 1) {
                Result<SqliteStatement> identifier =
                    m_db.prepare("INSERT INTO store_metadata(key, value) VALUES('storeIdentifier', ?)");
                if (!identifier.ok())
                    return identifier.failure();
                identifier->bind(1, uuidText(QUuid::createUuid()));
                if (Result<> inserted = identifier->run(); !inserted.ok())
                    return inserted;
            }
            return m_db.exec(QStringLiteral("PRAGMA application_id = %1; PRAGMA user_version = %2")
                                 .arg(kApplicationId)
                                 .arg(version));
        });
        if (!migrated.ok())
            return Failure{QStringLiteral("The store couldn't be brought up to date: ") + migrated.error()};
    }
    return {};
}

// Row 0 asks selectRows() for all rows, which works because SQLite numbers the rows of a new table
// from 1.
Result<> SqliteStore::readRows(const EntitySchema &schema, StoredValuesPool &pool, const RowReader &reader)
{
    return selectRows(schema, 0, pool, reader);
}

Result<std::optional<SqliteStore::Row>> SqliteStore::readRow(const EntitySchema &schema, qint64 row,
                                                             StoredValuesPool &pool)
{
    // Stays empty when no row matches, so a record that is gone is a successful read with no
    // value, not a failure.
    std::optional<Row> found;
    const Result<> read = selectRows(schema, row, pool, [&](qint64, qint64 groupRow, StoredValues &&values) {
        found = Row{std::move(values), groupRow};
    });
    if (!read.ok())
        return read.failure();
    return found;
}

// Every row of the record type (`onlyRow` 0), or the one row `onlyRow`.
Result<> SqliteStore::selectRows(const EntitySchema &schema, qint64 onlyRow, StoredValuesPool &pool,
                                 const RowReader &reader)
{
    // The result columns are row at 0, the attributes from 1 on, and the group last. With three
    // attributes selected, they are columns 1 to 3 and the group is column 4, which is count + 1
    // below.
    QString sql = QStringLiteral("SELECT row");
    int count = 0;
    for (const AttributeSpec &attribute : schema.attributes) {
        // Values read on first access are left out to keep loading light; readValue() fetches an
        // archive when it is wanted. StoredValues is given the full attribute list, so it has to
        // pass over the same kinds, or the values after them would shift.
        if (isReadOnFirstAccess(attribute.kind))
            continue;
        sql += QStringLiteral(", ") + quoted(attribute.name);
        ++count;
    }
    if (hasGroupColumn(schema))
        sql += QStringLiteral(", \"group\"");
    sql += QStringLiteral(" FROM ") + QLatin1String(schema.table);
    sql += onlyRow ? QStringLiteral(" WHERE row = ?") : QStringLiteral(" ORDER BY row");

    Result<SqliteStatement> query = m_db.prepare(sql);
    if (!query.ok())
        return query.failure();
    if (onlyRow)
        query->bind(1, onlyRow);
    return query->eachRow([&] {
        StoredValues values(query->handle(), 1, schema.attributes, pool);
        // SQLite gives a NULL integer column as 0, which stands for no group here, just as
        // bindAttributes() stores NULL for group row 0.
        const qint64 groupRow = hasGroupColumn(schema) ? query->int64(count + 1) : 0;
        reader(query->int64(0), groupRow, std::move(values));
    });
}

Result<QVariant> SqliteStore::readValue(const EntitySchema &schema, qint64 row, int attribute)
{
    const AttributeSpec &spec = schema.attributes[size_t(attribute)];
    // Only archives are fetched this way, and the result is always a QByteArray, the type
    // bindValue() expects when it writes an archive back. A missing row gives an empty one.
    Q_ASSERT(spec.kind == ValueKind::Archive);
    Result<std::optional<SqliteStatement>> found = firstRow(
        m_db, QStringLiteral("SELECT %1 FROM %2 WHERE row = ?").arg(quoted(spec.name), QLatin1String(schema.table)),
        row);
    if (!found.ok())
        return found.failure();
    return QVariant(found.value() ? found.value()->bytes(0) : QByteArray());
}

Result<StoredPictureBytes> SqliteStore::readPictures(SqliteDatabase &db, const EntitySchema &schema, qint64 row,
                                                     PictureParts parts)
{
    static constexpr const char *kColumns[] = {"large, thumbnail", "large", "thumbnail"};
    Result<std::optional<SqliteStatement>> found =
        firstRow(db,
                 QStringLiteral("SELECT %1 FROM %2 WHERE owner = ?")
                     .arg(QLatin1String(kColumns[int(parts)]), QLatin1String(schema.pictureTable)),
                 row);
    if (!found.ok())
        return found.failure();
    StoredPictureBytes pictures;
    if (!found.value())
        return pictures;
    const SqliteStatement &stored = *found.value();
    switch (parts) {
    case PictureParts::Both:
        pictures.large = stored.bytes(0);
        pictures.thumbnail = stored.bytes(1);
        break;
    case PictureParts::Large:
        pictures.large = stored.bytes(0);
        break;
    case PictureParts::Thumbnail:
        pictures.thumbnail = stored.bytes(0);
        break;
    }
    return pictures;
}

Result<> SqliteStore::write(const std::vector<ManagedObject *> &inserted, const std::vector<ManagedObject *> &updated,
                            const std::vector<ManagedObject *> &deleted, const AlsoWrite &alsoWrite,
                            SqliteDatabase::Durability durability)
{
    return m_db.inTransaction(
        [&]() -> Result<> {
            for (ManagedObject *object : inserted) {
                if (Result<> written = insertRow(*object); !written.ok())
                    return written;
                if (Result<> written = writePictures(*object); !written.ok())
                    return written;
            }
            for (ManagedObject *object : updated) {
                if (Result<> written = updateRow(*object); !written.ok())
                    return written;
                if (Result<> written = writePictures(*object); !written.ok())
                    return written;
            }
            for (ManagedObject *object : deleted)
                if (Result<> written = deleteRow(*object); !written.ok())
                    return written;
            return alsoWrite ? alsoWrite(m_db) : Result<>();
        },
        durability);
}

namespace {
// The cast is valid for contacts only, so callers check hasGroupColumn() first. The result 0 means
// the contact has no group.
qint64 groupRowOf(const ManagedObject &object)
{
    const GroupEntity *group = static_cast<const ContactEntity &>(object).group();
    return group ? group->rowId() : 0;
}

// Binds the values of the columns writtenColumns names, from 1 on, and gives the next index.
int bindAttributes(SqliteStatement &statement, const ManagedObject &object)
{
    const EntitySchema &schema = object.schema();
    // This must skip the same attributes, in the same order, as writtenColumns(), or values would
    // land in the wrong columns. For a contact with three attributes, the second unread, the first
    // gets index 1, the third 2 and the group 3, and 4 is returned.
    int index = 1;
    for (size_t i = 0; i < schema.attributes.size(); ++i)
        if (!object.isUnread(int(i)))
            bindValue(statement, index++, schema.attributes[i].kind, object.value(int(i)));
    if (hasGroupColumn(schema)) {
        if (const qint64 groupRow = groupRowOf(object))
            statement.bind(index, groupRow);
        else
            statement.bindNull(index);
        ++index;
    }
    return index;
}

// The columns a write of the record sets: all but those never read from the store (a value
// that was never read has not changed, and one that could not be read must not be lost).
QStringList writtenColumns(const ManagedObject &object)
{
    const EntitySchema &schema = object.schema();
    QStringList columns;
    for (size_t i = 0; i < schema.attributes.size(); ++i)
        if (!object.isUnread(int(i)))
            columns.append(quoted(schema.attributes[i].name));
    if (hasGroupColumn(schema))
        columns.append(QStringLiteral("\"group\""));
    return columns;
}
} // namespace

Result<> SqliteStore::insertRow(ManagedObject &object)
{
    const EntitySchema &schema = object.schema();
    // The row column is not named, so SQLite picks the number, and columns of unread attributes
    // get their defaults. The list of question marks is made as long as the list of columns.
    const QStringList columns = writtenColumns(object);
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(QLatin1String(schema.table), columns.join(QStringLiteral(", ")),
                                 QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    Result<SqliteStatement> statement = m_db.prepare(sql);
    if (!statement.ok())
        return statement.failure();
    bindAttributes(statement.value(), object);
    if (Result<> inserted = statement->run(); !inserted.ok())
        return inserted;
    // Has to be read before writePictures() runs, since its own insert would replace SQLite's last
    // row number.
    object.m_rowId = m_db.lastInsertRowId();
    return {};
}

Result<> SqliteStore::updateRow(const ManagedObject &object)
{
    const EntitySchema &schema = object.schema();
    QStringList assignments = writtenColumns(object);
    for (QString &assignment : assignments)
        assignment += QStringLiteral(" = ?");
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE row = ?")
                            .arg(QLatin1String(schema.table), assignments.join(QStringLiteral(", ")));
    Result<SqliteStatement> statement = m_db.prepare(sql);
    if (!statement.ok())
        return statement.failure();
    // The arguments are evaluated before the bind itself, so the attributes fill the SET part and
    // the returned index is that of the question mark after WHERE: with three assignments, the row
    // number goes to index 4.
    statement->bind(bindAttributes(statement.value(), object), object.rowId());
    return statement->run();
}

Result<> SqliteStore::deleteRow(const ManagedObject &object)
{
    Result<SqliteStatement> statement =
        m_db.prepare(QStringLiteral("DELETE FROM %1 WHERE row = ?").arg(QLatin1String(object.schema().table)));
    if (!statement.ok())
        return statement.failure();
    // SQLite treats a DELETE that matches no row as a success, so a record already gone from the
    // table causes no error here.
    statement->bind(1, object.rowId());
    return statement->run();
}

// Writes only the pictures that changed, so a picture never read from the store is never
// overwritten with nothing.
Result<> SqliteStore::writePictures(const ManagedObject &object)
{
    const QString table = QLatin1String(object.schema().pictureTable);
    for (int which = 0; which < 2; ++which) {
        if (!object.m_pictureChanged[which])
            continue;
        // Makes sure there is a row for the update below. An existing row is left alone, because
        // replacing it would drop the other picture, which may never have been read.
        Result<SqliteStatement> row =
            m_db.prepare(QStringLiteral("INSERT INTO %1(owner) VALUES(?) ON CONFLICT(owner) DO NOTHING").arg(table));
        if (!row.ok())
            return row.failure();
        row->bind(1, object.rowId());
        if (Result<> made = row->run(); !made.ok())
            return made;
        Result<SqliteStatement> update = m_db.prepare(
            QStringLiteral("UPDATE %1 SET %2 = ? WHERE owner = ?").arg(table, QLatin1String(kPictureColumns[which])));
        if (!update.ok())
            return update.failure();
        // The changed marks are not cleared here: the transaction can still fail after this point,
        // and the pictures would then have to be written again.
        update->bind(1, object.m_pictures[which]);
        update->bind(2, object.rowId());
        if (Result<> written = update->run(); !written.ok())
            return written;
    }
    return {};
}
