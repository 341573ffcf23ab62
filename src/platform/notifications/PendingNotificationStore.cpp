/*
 * Keeps scheduled requests and unread taps in an SQLite file, and hands due requests out under
 * time-limited claims. A request is written with write() and commit(), taken by claimDue(), and
 * then either moved on to its next time or deleted by finishDelivery(); putBack() undoes that last
 * step. Each claim carries a random token that later updates must match, so a request replaced or
 * claimed anew in the meantime is left alone. Due times are compared by local wall clock, claim
 * expiries by milliseconds since the epoch. open() comes first, and replaces a file that is
 * damaged or not readable by this program with a new one.
 */
#include "platform/notifications/PendingNotificationStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <sqlite3.h>

namespace {

// "Kthn": marks the file as Kithbook's notifications file.
constexpr int kApplicationId = 0x4B74686E;
// Compared with the file's user_version: an equal one is used as it is, a higher one is set aside,
// and a lower one goes through createSchema(), whose IF NOT EXISTS leaves tables already there
// unaltered.
constexpr int kSchemaVersion = 1;
// The size of write-ahead log at which it is copied back into the file (SQLite's own).
constexpr int kCheckpointPages = 1000;

// A row is claimed while claim_token is not NULL. The needsRescheduling flag starts at 1, so a
// new, empty file asks for its requests to be written again; OR IGNORE keeps the value of a flag
// that is already there.
const char *const kSchema = R"(
CREATE TABLE IF NOT EXISTS requests (
    identifier TEXT PRIMARY KEY NOT NULL,
    title TEXT NOT NULL, body TEXT NOT NULL, sound INTEGER NOT NULL, user_info TEXT NOT NULL,
    year INTEGER NOT NULL, month INTEGER NOT NULL, day INTEGER NOT NULL,
    hour INTEGER NOT NULL, minute INTEGER NOT NULL,
    recur_from INTEGER NOT NULL,
    anchor_year INTEGER NOT NULL, anchor_month INTEGER NOT NULL, anchor_day INTEGER NOT NULL,
    anchor_hour INTEGER NOT NULL, anchor_minute INTEGER NOT NULL,
    advance_years INTEGER NOT NULL, advance_months INTEGER NOT NULL, advance_days INTEGER NOT NULL,
    due INTEGER NOT NULL,
    claim_token INTEGER, claim_expiry INTEGER
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS requests_by_due ON requests(due);
CREATE INDEX IF NOT EXISTS claims_by_expiry ON requests(claim_expiry) WHERE claim_token IS NOT NULL;
CREATE TABLE IF NOT EXISTS responses (
    seq INTEGER PRIMARY KEY AUTOINCREMENT,
    identifier TEXT NOT NULL, title TEXT NOT NULL, body TEXT NOT NULL, sound INTEGER NOT NULL,
    user_info TEXT NOT NULL, action TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS metadata (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;
INSERT OR IGNORE INTO metadata(key, value) VALUES('needsRescheduling', 1);
)";

// Columns 0 to 18 of every request read, in this order; `due` follows when written.
#define REQUEST_COLUMNS                                                                                                \
    "identifier, title, body, sound, user_info, year, month, day, hour, minute, recur_from, anchor_year, "             \
    "anchor_month, anchor_day, anchor_hour, anchor_minute, advance_years, advance_months, advance_days"

// Replacing a row also empties its claim columns, as they are not listed here. Whoever had claimed
// the old request then no longer matches the row, and can't delete or move the new one.
const char *const kInsertRequest =
    "INSERT OR REPLACE INTO requests(" REQUEST_COLUMNS ", due) "
    "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20)";
// With OR IGNORE, a request added under the same identifier in the meantime wins over the one
// being restored.
const char *const kRestoreClaimed =
    "INSERT OR IGNORE INTO requests(" REQUEST_COLUMNS ", due, claim_token, claim_expiry) "
    "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, "
    "?21, ?22)";
// Matches the row just as kReschedule left it: at the time it was moved to, and unclaimed.
const char *const kRemoveMovedOn = "DELETE FROM requests WHERE identifier = ?1 AND due = ?2 AND claim_token IS NULL";
const char *const kRemoveRequest = "DELETE FROM requests WHERE identifier = ?1";
// Claimed requests are listed too, since they stay in the table until their delivery is finished.
const char *const kListRequests = "SELECT " REQUEST_COLUMNS " FROM requests ORDER BY due, identifier";
// ?1 is a wall-clock key and ?2 is in milliseconds since the epoch. A claim whose expiry has been
// reached counts as none, so requests taken by a process that died come up again.
const char *const kAnyDue =
    "SELECT 1 FROM requests WHERE due <= ?1 AND (claim_token IS NULL OR claim_expiry <= ?2) LIMIT 1";
const char *const kSelectDue = "SELECT " REQUEST_COLUMNS " FROM requests "
                               "WHERE due <= ?1 AND (claim_token IS NULL OR claim_expiry <= ?2) ORDER BY due LIMIT ?3";
const char *const kClaim = "UPDATE requests SET claim_token = ?2, claim_expiry = ?3 WHERE identifier = ?1";
// The recur_from and advance columns are left out because CalendarTrigger::next() carries them
// over unchanged. Clearing the claim makes the request available for its next time.
const char *const kReschedule = "UPDATE requests SET year = ?3, month = ?4, day = ?5, hour = ?6, minute = ?7, "
                                "anchor_year = ?8, anchor_month = ?9, anchor_day = ?10, anchor_hour = ?11, "
                                "anchor_minute = ?12, due = ?13, claim_token = NULL, claim_expiry = NULL "
                                "WHERE identifier = ?1 AND claim_token = ?2";
const char *const kRemoveClaimed = "DELETE FROM requests WHERE identifier = ?1 AND claim_token = ?2";
const char *const kFirstUnclaimed = "SELECT due FROM requests WHERE claim_token IS NULL ORDER BY due LIMIT 1";
const char *const kFirstLapse = "SELECT min(claim_expiry) FROM requests WHERE claim_token IS NOT NULL";
const char *const kInsertResponse =
    "INSERT INTO responses(identifier, title, body, sound, user_info, action) VALUES(?1, ?2, ?3, ?4, ?5, ?6)";
const char *const kListResponses =
    "SELECT identifier, title, body, sound, user_info, action FROM responses ORDER BY seq";
const char *const kClearResponses = "DELETE FROM responses";
const char *const kReadFlag = "SELECT value FROM metadata WHERE key = 'needsRescheduling'";
const char *const kWriteFlag = "INSERT OR REPLACE INTO metadata(key, value) VALUES('needsRescheduling', ?1)";

// The local wall-clock minute as one ordered number, yyyyMMddhhmm. Requests are due by the
// wall clock of wherever the device is, so a change of time zone moves them with it.
qint64 wallClockKey(const DateComponents &c)
{
    // 5 March 2024, 09:07 gives 202403050907, which needs 64 bits. The fields have to be within
    // their ranges, or the numbers would no longer sort in order of time.
    return (((qint64(c.year) * 100 + c.month) * 100 + c.day) * 100 + c.hour) * 100 + c.minute;
}

QDateTime momentOfKey(qint64 key)
{
    // Takes the digits apart again: for 202403050907, dividing by 100000000 leaves 2024, and
    // dividing by 1000000 leaves 202403, whose last two digits are month 3.
    return DateComponents{int(key / 100000000), int(key / 1000000 % 100), int(key / 10000 % 100), int(key / 100 % 100),
                          int(key % 100)}
        .date();
}

// `text` as a JSON string, quotes included.
void appendJsonString(QString &json, const QString &text)
{
    json += QLatin1Char('"');
    for (const QChar c : text) {
        if (c == u'"' || c == u'\\') {
            json += QLatin1Char('\\');
            json += c;
        } else if (c.unicode() < 0x20) {
            json += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        } else {
            json += c;
        }
    }
    json += QLatin1Char('"');
}

// The user info as a JSON object. Every request has text values only, written straight
// out (thousands are written when every friend's reminders are scheduled again); anything
// else goes through Qt's JSON writer.
QString userInfoText(const QVariantMap &userInfo)
{
    QString json;
    json.reserve(128);
    json += QLatin1Char('{');
    for (auto entry = userInfo.cbegin(); entry != userInfo.cend(); ++entry) {
        // One value that isn't a string drops the text built so far, and the whole map is written
        // by Qt instead.
        if (entry->metaType().id() != QMetaType::QString)
            return QString::fromUtf8(
                QJsonDocument(QJsonObject::fromVariantMap(userInfo)).toJson(QJsonDocument::Compact));
        // More than the opening brace means that an entry has already been written.
        if (json.size() > 1)
            json += QLatin1Char(',');
        appendJsonString(json, entry.key());
        json += QLatin1Char(':');
        // The cast relies on the type check above: the variant's data is known to be a QString
        // here.
        appendJsonString(json, *static_cast<const QString *>(entry->constData()));
    }
    json += QLatin1Char('}');
    return json;
}

// Text that doesn't parse as a JSON object gives an empty map, so the request is still read,
// without its user info.
QVariantMap userInfoOf(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object().toVariantMap();
}

// Columns 0 to 4: identifier, title, body, sound, user info.
void bindContent(SqliteStatement &statement, const QString &identifier, const NotificationContent &content)
{
    // SQLite counts parameters from 1 but result columns from 0, so column n is bound as parameter
    // n + 1 here and in bindRequest().
    statement.bind(1, identifier);
    statement.bind(2, content.title);
    statement.bind(3, content.body);
    statement.bind(4, int(content.sound));
    statement.bind(5, userInfoText(content.userInfo));
}

// Fills five parameters in a row from `first`. The order has to match both the column lists and
// columnComponents().
void bindComponents(SqliteStatement &statement, int first, const DateComponents &c)
{
    for (int value : {c.year, c.month, c.day, c.hour, c.minute})
        statement.bind(first++, value);
}

// Columns 0 to 19 of a request as written: `?1` to `?20`.
void bindRequest(SqliteStatement &statement, const NotificationRequest &request)
{
    const CalendarTrigger &trigger = request.trigger;
    bindContent(statement, request.identifier, request.content);
    bindComponents(statement, 6, trigger.dateComponents);
    statement.bind(11, int(trigger.recurrence.from));
    bindComponents(statement, 12, trigger.recurrence.anchor);
    statement.bind(17, trigger.recurrence.advance.years);
    statement.bind(18, trigger.recurrence.advance.months);
    statement.bind(19, trigger.recurrence.advance.days);
    // `due` repeats the trigger's date fields in a form that can be indexed. The two must be
    // written together, as finishOne() does as well, or a request would come due at another time
    // than it states.
    statement.bind(20, wallClockKey(trigger.dateComponents));
}

DateComponents columnComponents(const SqliteStatement &statement, int first)
{
    return {statement.integer(first), statement.integer(first + 1), statement.integer(first + 2),
            statement.integer(first + 3), statement.integer(first + 4)};
}

// Serves requests and responses alike, as both queries select these five columns first and in the
// same order.
NotificationContent columnContent(const SqliteStatement &statement)
{
    const int sound = statement.integer(3);
    return {statement.text(1), statement.text(2),
            sound == int(NotificationContent::Sound::Default) ? NotificationContent::Sound::Default
                                                              : NotificationContent::Sound::None,
            userInfoOf(statement.text(4))};
}

NotificationRequest columnRequest(const SqliteStatement &statement)
{
    NotificationRequest request{statement.text(0), columnContent(statement), {}};
    request.trigger.dateComponents = columnComponents(statement, 5);
    const int from = statement.integer(10);
    Recurrence &recurrence = request.trigger.recurrence;
    // A number that matches neither recurring case is read as Nowhere, so such a request is
    // delivered once and then deleted.
    recurrence.from = from == int(Recurrence::From::ScheduledDate) ? Recurrence::From::ScheduledDate
        : from == int(Recurrence::From::DeliveryDay)               ? Recurrence::From::DeliveryDay
                                                                   : Recurrence::From::Nowhere;
    recurrence.anchor = columnComponents(statement, 11);
    recurrence.advance = {statement.integer(16), statement.integer(17), statement.integer(18)};
    return request;
}

// Runs `read` for every row of `query`.
template <class Read>
Result<> forEachRow(SqliteStatement &query, Read read)
{
    return query.eachRow([&] { read(query); });
}

bool isDamage(int code)
{
    // Extended result codes keep the primary code in their low byte: 267, a form of
    // SQLITE_CORRUPT, gives 11, which is SQLITE_CORRUPT itself.
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

} // namespace

PendingNotificationStore::PendingNotificationStore(QString path)
    : m_path(std::move(path)), m_db([this](int code, const QString &detail) {
          // open() looks at this mark after a failure. Other errors, such as a locked file or a
          // full disk, don't set it, so they don't cause the file to be replaced.
          if (isDamage(code))
              m_damaged = true;
          return QStringLiteral("The notifications file couldn't be used (%1).").arg(detail);
      })
{
}

PendingNotificationStore::~PendingNotificationStore() = default;

// A damaged file is replaced once: startOver() calls openFile() rather than open(), so a second
// failure is reported instead of setting aside file after file.
PendingNotificationStore::Opened PendingNotificationStore::open()
{
    Opened opened{openFile(), {}};
    if (!opened.result.ok() && m_damaged)
        return startOver();
    return opened;
}

PendingNotificationStore::Opened PendingNotificationStore::startOver()
{
    Opened opened{Result<>(), setAside()};
    // While the damaged file is still in place, opening again would only meet it once more, so
    // this ends in a failure.
    if (opened.setAsidePath.isEmpty())
        opened.result = Failure{QStringLiteral("The damaged notifications file %1 couldn't be set aside.").arg(m_path)};
    else
        opened.result = openFile();
    return opened;
}

Result<> PendingNotificationStore::openFile()
{
    // Also used to open again after damage, so the state of the earlier connection is dropped
    // first; a transaction left open there ended with it.
    m_db.close();
    m_damaged = false;
    m_writing = false;
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(folder))
        return Failure{QStringLiteral("Kithbook can't create the folder %1.").arg(folder)};

    // The app and the notifier take turns; neither holds the file for more than a moment.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    // SQLITE_OPEN_NOMUTEX leaves out SQLite's own lock on the connection, so two threads must not
    // use it at the same time.
    if (Result<> opened = m_db.open(m_path, flags, 5000); !opened.ok())
        return opened;

    // SQLite can open a file without reading it, so one that is no database may first fail here.
    // These reads come before the settings below, which could otherwise change a file that belongs
    // to another program.
    const Result<qint64> applicationId = m_db.integerOf("PRAGMA application_id");
    const Result<qint64> version = m_db.integerOf("PRAGMA user_version");
    const Result<qint64> tables = m_db.integerOf("SELECT count(*) FROM sqlite_master");
    for (const Result<qint64> *read : {&applicationId, &version, &tables})
        if (!read->ok())
            return read->failure();
    // Not ours, or from a newer Kithbook: everything in it can be made again from the store.
    if ((tables.value() > 0 && applicationId.value() != kApplicationId) || version.value() > kSchemaVersion) {
        // Set by hand, as SQLite itself found no error; without it open() would return the failure
        // rather than set the file aside. A new file passes the check above because it has no
        // tables and version 0.
        m_damaged = true;
        return Failure{QStringLiteral("The notifications file is not one this Kithbook can read.")};
    }
    // A cache that holds tens of thousands of requests, so rescheduling them all is not
    // slowed by reading pages back; it grows only as far as it is used.
    for (const char *setting : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", "PRAGMA cache_size=-16384"})
        if (Result<> set = m_db.exec(setting); !set.ok())
            return set;
    // Copying a large log back into the file (after every friend's reminders were written)
    // takes far longer than a frame; it is done aside.
    m_db.checkpointInBackground(kCheckpointPages);
    if (version.value() == kSchemaVersion)
        return {};
    // Text kept in UTF-16, Qt's own form, so nothing is converted on the way in or out. The
    // encoding can only be chosen while the file is still empty (and is ignored otherwise).
    if (Result<> encoding = m_db.exec("PRAGMA encoding = 'UTF-16le'"); !encoding.ok())
        return encoding;
    return createSchema();
}

Result<> PendingNotificationStore::createSchema()
{
    // Tables and marks are written in one transaction. If the marks were missing from a file that
    // has tables, the next openFile() would take it for another program's and set it aside.
    return m_db.inTransaction([this]() -> Result<> {
        if (Result<> created = m_db.exec(kSchema); !created.ok())
            return created;
        return m_db.exec(QStringLiteral("PRAGMA application_id = %1; PRAGMA user_version = %2")
                             .arg(kApplicationId)
                             .arg(kSchemaVersion));
    });
}

QString PendingNotificationStore::setAside()
{
    // The connection has to be closed before the file is renamed, or it would go on working on the
    // file under its new name.
    m_db.close();
    m_writing = false;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = m_path + QStringLiteral(".damaged-") + stamp;
    // A name already taken gets a number from 2 up, so an earlier damaged file is not overwritten:
    // "…-090700", then "…-090700-2".
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = m_path + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
    // The empty path is how startOver() learns that the file could not be moved.
    if (!QFile::rename(m_path, target))
        return {};
    // The write-ahead log belongs to the file; the shared-memory index is rebuilt from it.
    QFile::rename(m_path + QStringLiteral("-wal"), target + QStringLiteral("-wal"));
    QFile::remove(m_path + QStringLiteral("-shm"));
    return target;
}

// The first call begins a transaction that stays open over further calls until commit(), so
// changes handed over in several portions are kept or lost together. Changes are applied in order:
// adding and then removing an identifier leaves it removed.
Result<> PendingNotificationStore::write(const std::vector<Change> &changes)
{
    if (!m_writing) {
        // IMMEDIATE takes the write lock at the start, so a file busy with another writer is
        // reported before any change has been made.
        if (Result<> begun = m_db.exec("BEGIN IMMEDIATE"); !begun.ok())
            return begun;
        m_writing = true;
    }
    // The lambda gives its failures a single way out, and its two statements are destroyed before
    // the ROLLBACK below.
    const Result<> written = [&]() -> Result<> {
        Result<SqliteStatement> insert = m_db.prepare(kInsertRequest);
        if (!insert.ok())
            return insert.failure();
        Result<SqliteStatement> remove = m_db.prepare(kRemoveRequest);
        if (!remove.ok())
            return remove.failure();
        for (const Change &change : changes) {
            if (change.kind == Change::Kind::Add) {
                bindRequest(insert.value(), change.request);
                const Result<> inserted = insert->run();
                // Reset before the result is looked at: SQLite refuses new values for a statement
                // that has been run and not reset.
                insert->reset();
                if (!inserted.ok())
                    return inserted;
                continue;
            }
            for (const QString &identifier : change.identifiers) {
                remove->bind(1, identifier);
                const Result<> removed = remove->run();
                remove->reset();
                if (!removed.ok())
                    return removed;
            }
        }
        return {};
    }();
    if (!written.ok()) {
        // A failure undoes everything since the last commit(), including earlier calls that
        // succeeded. The next write() begins a new transaction.
        m_writing = false;
        (void)m_db.exec("ROLLBACK"); // what failed is what is reported
    }
    return written;
}

Result<> PendingNotificationStore::commit()
{
    if (!m_writing)
        return {};
    // Cleared before the outcome is known, since the transaction is over either way: a failed
    // COMMIT is followed by a ROLLBACK.
    m_writing = false;
    const Result<> kept = m_db.exec("COMMIT");
    if (!kept.ok())
        (void)m_db.exec("ROLLBACK"); // what failed is what is reported
    return kept;
}

Result<QList<NotificationRequest>> PendingNotificationStore::pendingRequests()
{
    Result<SqliteStatement> query = m_db.prepare(kListRequests);
    if (!query.ok())
        return query.failure();
    QList<NotificationRequest> requests;
    if (Result<> read =
            forEachRow(query.value(), [&](const SqliteStatement &row) { requests.append(columnRequest(row)); });
        !read.ok())
        return read.failure();
    return requests;
}

Result<bool> PendingNotificationStore::hasDue(const QDateTime &now)
{
    Result<SqliteStatement> query = m_db.prepare(kAnyDue);
    if (!query.ok())
        return query.failure();
    // The same instant is given in both measures: wall clock for `due`, epoch milliseconds for the
    // claims' expiry.
    query->bind(1, wallClockKey(DateComponents::of(now)));
    query->bind(2, now.toMSecsSinceEpoch());
    return query->step();
}

Result<QList<PendingNotificationStore::Claim>> PendingNotificationStore::claimDue(const QDateTime &now, qint64 leaseMs,
                                                                                  int limit)
{
    QList<Claim> taken;
    // Finding and marking the requests share one transaction, so that the app and the notifier
    // don't both take the same one. The inner block ends the query before its rows are updated.
    const Result<> claimed = m_db.inTransaction([&]() -> Result<> {
        {
            Result<SqliteStatement> select = m_db.prepare(kSelectDue);
            if (!select.ok())
                return select.failure();
            select->bind(1, wallClockKey(DateComponents::of(now)));
            select->bind(2, now.toMSecsSinceEpoch());
            select->bind(3, limit);
            if (Result<> read = forEachRow(select.value(),
                                           [&](const SqliteStatement &row) {
                                               // The shift keeps the token from being negative and
                                               // the lowest bit keeps it from being zero: a random
                                               // 4 becomes 2, then 3. A request claimed again after
                                               // its lease gets a new token, which shuts out the
                                               // earlier holder.
                                               taken.append({qint64(QRandomGenerator::global()->generate64() >> 1) | 1,
                                                             now.toMSecsSinceEpoch() + leaseMs, columnRequest(row)});
                                           });
                !read.ok())
                return read;
        }
        Result<SqliteStatement> claim = m_db.prepare(kClaim);
        if (!claim.ok())
            return claim.failure();
        for (const Claim &each : std::as_const(taken)) {
            claim->bind(1, each.request.identifier);
            claim->bind(2, each.token);
            claim->bind(3, each.leaseEnds);
            const Result<> written = claim->run();
            claim->reset();
            if (!written.ok())
                return written;
        }
        return {};
    });
    // On a failure the collected claims are dropped, as the file doesn't back them.
    if (!claimed.ok())
        return claimed.failure();
    return taken;
}

Result<> PendingNotificationStore::finishDelivery(const Claim &claim, const QDateTime &delivered)
{
    return finishOne(claim, delivered);
}

// Finishes a batch in one transaction rather than one for each request, and stops at the first
// failure.
Result<> PendingNotificationStore::finishDeliveries(const QList<Claim> &claims, const QDateTime &delivered)
{
    return m_db.inTransaction([&]() -> Result<> {
        for (const Claim &claim : claims)
            if (Result<> finished = finishOne(claim, delivered); !finished.ok())
                return finished;
        return {};
    });
}

// Takes back finishOne() for a claim. `delivered` must be the same moment as was given there,
// because the time the request was moved to is worked out again from it.
Result<> PendingNotificationStore::putBack(const Claim &claim, const QDateTime &delivered)
{
    return m_db.inTransaction([&]() -> Result<> {
        // A recurring request moved on to its next time; one that no longer is there as it
        // was left (replaced or withdrawn) stays as it is.
        if (const std::optional<CalendarTrigger> next = claim.request.trigger.next(delivered)) {
            Result<SqliteStatement> remove = m_db.prepare(kRemoveMovedOn);
            if (!remove.ok())
                return remove.failure();
            remove->bind(1, claim.request.identifier);
            remove->bind(2, wallClockKey(next->dateComponents));
            // No row deleted means that the request has changed since; that counts as success, and
            // nothing is restored.
            if (Result<> removed = remove->run(); !removed.ok() || m_db.changes() == 0)
                return removed;
        }
        Result<SqliteStatement> restore = m_db.prepare(kRestoreClaimed);
        if (!restore.ok())
            return restore.failure();
        // The request returns with its old token and expiry, so the holder can still finish it;
        // once the lease has run out, claimDue() hands it out again.
        bindRequest(restore.value(), claim.request);
        restore->bind(21, claim.token);
        restore->bind(22, claim.leaseEnds);
        return restore->run();
    });
}

// The token in both statements' WHERE clause guards the change. If the request was replaced,
// withdrawn or claimed by someone else, no row matches, and the result is still a success.
Result<> PendingNotificationStore::finishOne(const Claim &claim, const QDateTime &delivered)
{
    const std::optional<CalendarTrigger> next = claim.request.trigger.next(delivered);
    Result<SqliteStatement> change = m_db.prepare(next ? kReschedule : kRemoveClaimed);
    if (!change.ok())
        return change.failure();
    change->bind(1, claim.request.identifier);
    change->bind(2, claim.token);
    if (next) {
        // The in-range date and the anchor are stored separately, since the anchor may lie outside
        // its ranges and the following occurrence is counted from it.
        bindComponents(change.value(), 3, next->dateComponents);
        bindComponents(change.value(), 8, next->recurrence.anchor);
        change->bind(13, wallClockKey(next->dateComponents));
    }
    return change->run();
}

// Gives the earlier of the first unclaimed due time and the first claim expiry, which may already
// be past. An invalid QDateTime means that there is nothing to wait for.
Result<QDateTime> PendingNotificationStore::nextWake()
{
    QDateTime wake;
    {
        Result<SqliteStatement> query = m_db.prepare(kFirstUnclaimed);
        if (!query.ok())
            return query.failure();
        const Result<bool> row = query->step();
        if (!row.ok())
            return row.failure();
        if (row.value())
            wake = momentOfKey(query->int64(0));
    }
    Result<SqliteStatement> query = m_db.prepare(kFirstLapse);
    if (!query.ok())
        return query.failure();
    const Result<bool> row = query->step();
    if (!row.ok())
        return row.failure();
    // min() over no rows still returns one row, holding NULL, so having a row doesn't yet mean
    // that there is a claim.
    if (row.value() && !query->isNull(0)) {
        const QDateTime lapse = QDateTime::fromMSecsSinceEpoch(query->int64(0));
        if (!wake.isValid() || lapse < wake)
            wake = lapse;
    }
    return wake;
}

// The trigger isn't stored, so takeResponses() returns requests with a default one.
Result<> PendingNotificationStore::addResponse(const NotificationResponse &response)
{
    Result<SqliteStatement> insert = m_db.prepare(kInsertResponse);
    if (!insert.ok())
        return insert.failure();
    bindContent(insert.value(), response.request.identifier, response.request.content);
    insert->bind(6, response.actionIdentifier);
    return insert->run();
}

Result<QList<NotificationResponse>> PendingNotificationStore::takeResponses()
{
    QList<NotificationResponse> taken;
    // Reading and deleting in one transaction keeps a tap added in between from being deleted
    // unread.
    const Result<> tookThem = m_db.inTransaction([&]() -> Result<> {
        {
            Result<SqliteStatement> list = m_db.prepare(kListResponses);
            if (!list.ok())
                return list.failure();
            if (Result<> read = forEachRow(list.value(),
                                           [&](const SqliteStatement &row) {
                                               taken.append({{row.text(0), columnContent(row), {}}, row.text(5)});
                                           });
                !read.ok())
                return read;
        }
        Result<SqliteStatement> clear = m_db.prepare(kClearResponses);
        if (!clear.ok())
            return clear.failure();
        return clear->run();
    });
    if (!tookThem.ok())
        return tookThem.failure();
    return taken;
}

Result<bool> PendingNotificationStore::needsRescheduling()
{
    // The schema puts this row in, so there is a value to read even before setNeedsRescheduling()
    // was first called.
    const Result<qint64> flag = m_db.integerOf(kReadFlag);
    if (!flag.ok())
        return flag.failure();
    return flag.value() != 0;
}

Result<> PendingNotificationStore::setNeedsRescheduling(bool needed)
{
    Result<SqliteStatement> write = m_db.prepare(kWriteFlag);
    if (!write.ok())
        return write.failure();
    write->bind(1, needed ? 1 : 0);
    return write->run();
}

Result<> PendingNotificationStore::forgetRequests()
{
    return m_db.inTransaction([this]() -> Result<> {
        if (Result<> cleared = m_db.exec("DELETE FROM requests"); !cleared.ok())
            return cleared;
        // Set in the same transaction as the deletion: an emptied table without the flag would
        // look as if nothing had to be scheduled. Stored responses are kept.
        return setNeedsRescheduling(true);
    });
}
