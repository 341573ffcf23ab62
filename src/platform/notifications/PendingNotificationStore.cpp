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
constexpr int kSchemaVersion = 1;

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
    "identifier, title, body, sound, user_info, year, month, day, hour, minute, recur_from, anchor_year, "           \
    "anchor_month, anchor_day, anchor_hour, anchor_minute, advance_years, advance_months, advance_days"

const char *const kInsertRequest = "INSERT OR REPLACE INTO requests(" REQUEST_COLUMNS ", due) "
                                   "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20)";
const char *const kRemoveRequest = "DELETE FROM requests WHERE identifier = ?1";
const char *const kListRequests = "SELECT " REQUEST_COLUMNS " FROM requests ORDER BY due, identifier";
const char *const kAnyDue = "SELECT 1 FROM requests WHERE due <= ?1 AND (claim_token IS NULL OR claim_expiry <= ?2) LIMIT 1";
const char *const kSelectDue = "SELECT " REQUEST_COLUMNS " FROM requests "
                               "WHERE due <= ?1 AND (claim_token IS NULL OR claim_expiry <= ?2) ORDER BY due LIMIT ?3";
const char *const kClaim = "UPDATE requests SET claim_token = ?2, claim_expiry = ?3 WHERE identifier = ?1";
const char *const kReschedule = "UPDATE requests SET year = ?3, month = ?4, day = ?5, hour = ?6, minute = ?7, "
                                "anchor_year = ?8, anchor_month = ?9, anchor_day = ?10, anchor_hour = ?11, "
                                "anchor_minute = ?12, due = ?13, claim_token = NULL, claim_expiry = NULL "
                                "WHERE identifier = ?1 AND claim_token = ?2";
const char *const kRemoveClaimed = "DELETE FROM requests WHERE identifier = ?1 AND claim_token = ?2";
const char *const kFirstUnclaimed = "SELECT due FROM requests WHERE claim_token IS NULL ORDER BY due LIMIT 1";
const char *const kFirstLapse = "SELECT min(claim_expiry) FROM requests WHERE claim_token IS NOT NULL";
const char *const kInsertResponse =
    "INSERT INTO responses(identifier, title, body, sound, user_info, action) VALUES(?1, ?2, ?3, ?4, ?5, ?6)";
const char *const kListResponses = "SELECT identifier, title, body, sound, user_info, action FROM responses ORDER BY seq";
const char *const kClearResponses = "DELETE FROM responses";
const char *const kReadFlag = "SELECT value FROM metadata WHERE key = 'needsRescheduling'";
const char *const kWriteFlag = "INSERT OR REPLACE INTO metadata(key, value) VALUES('needsRescheduling', ?1)";

// The local wall-clock minute as one ordered number, yyyyMMddhhmm. Requests are due by the
// wall clock of wherever the device is, so a change of time zone moves them with it.
qint64 wallClockKey(const DateComponents &c)
{
    return (((qint64(c.year) * 100 + c.month) * 100 + c.day) * 100 + c.hour) * 100 + c.minute;
}

QDateTime momentOfKey(qint64 key)
{
    return DateComponents{int(key / 100000000), int(key / 1000000 % 100), int(key / 10000 % 100),
                          int(key / 100 % 100), int(key % 100)}
        .date();
}

void bindText(sqlite3_stmt *statement, int index, const QString &text)
{
    sqlite3_bind_text16(statement, index, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
}

QString columnText(sqlite3_stmt *statement, int column)
{
    const auto *text = static_cast<const QChar *>(sqlite3_column_text16(statement, column));
    return QString(text, sqlite3_column_bytes16(statement, column) / 2);
}

QString userInfoText(const QVariantMap &userInfo)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(userInfo)).toJson(QJsonDocument::Compact));
}

QVariantMap userInfoOf(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object().toVariantMap();
}

// Columns 0 to 4: identifier, title, body, sound, user info.
void bindContent(sqlite3_stmt *statement, const QString &identifier, const NotificationContent &content)
{
    bindText(statement, 1, identifier);
    bindText(statement, 2, content.title);
    bindText(statement, 3, content.body);
    sqlite3_bind_int(statement, 4, int(content.sound));
    bindText(statement, 5, userInfoText(content.userInfo));
}

void bindComponents(sqlite3_stmt *statement, int first, const DateComponents &c)
{
    for (int value : {c.year, c.month, c.day, c.hour, c.minute})
        sqlite3_bind_int(statement, first++, value);
}

DateComponents columnComponents(sqlite3_stmt *statement, int first)
{
    return {sqlite3_column_int(statement, first), sqlite3_column_int(statement, first + 1),
            sqlite3_column_int(statement, first + 2), sqlite3_column_int(statement, first + 3),
            sqlite3_column_int(statement, first + 4)};
}

NotificationContent columnContent(sqlite3_stmt *statement)
{
    const int sound = sqlite3_column_int(statement, 3);
    return {columnText(statement, 1), columnText(statement, 2),
            sound == int(NotificationContent::Sound::Default) ? NotificationContent::Sound::Default
                                                              : NotificationContent::Sound::None,
            userInfoOf(columnText(statement, 4))};
}

NotificationRequest columnRequest(sqlite3_stmt *statement)
{
    NotificationRequest request{columnText(statement, 0), columnContent(statement), {}};
    request.trigger.dateComponents = columnComponents(statement, 5);
    const int from = sqlite3_column_int(statement, 10);
    Recurrence &recurrence = request.trigger.recurrence;
    recurrence.from = from == int(Recurrence::From::ScheduledDate) ? Recurrence::From::ScheduledDate
                      : from == int(Recurrence::From::DeliveryDay) ? Recurrence::From::DeliveryDay
                                                                    : Recurrence::From::Nowhere;
    recurrence.anchor = columnComponents(statement, 11);
    recurrence.advance = {sqlite3_column_int(statement, 16), sqlite3_column_int(statement, 17),
                          sqlite3_column_int(statement, 18)};
    return request;
}

bool isDamage(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

} // namespace

void PendingNotificationStore::StatementDeleter::operator()(sqlite3_stmt *statement) const
{
    sqlite3_finalize(statement);
}

// Leaves a cached statement reset and unbound when it goes out of scope.
class PendingNotificationStore::Use
{
public:
    explicit Use(sqlite3_stmt *statement) : m_statement(statement) {}
    ~Use()
    {
        if (m_statement) {
            sqlite3_reset(m_statement);
            sqlite3_clear_bindings(m_statement);
        }
    }
    Use(const Use &) = delete;
    Use &operator=(const Use &) = delete;
    sqlite3_stmt *get() const { return m_statement; }
    explicit operator bool() const { return m_statement != nullptr; }

private:
    sqlite3_stmt *m_statement;
};

PendingNotificationStore::PendingNotificationStore(QString path) : m_path(std::move(path)) {}

PendingNotificationStore::~PendingNotificationStore()
{
    close();
}

void PendingNotificationStore::close()
{
    m_statements.clear();
    if (m_db)
        sqlite3_close(m_db);
    m_db = nullptr;
}

QString PendingNotificationStore::failure(int code)
{
    if (isDamage(code))
        m_damaged = true;
    const QString detail = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(code));
    return QStringLiteral("The notifications file couldn't be used (%1).").arg(detail);
}

sqlite3_stmt *PendingNotificationStore::statement(const char *sql, QString &error)
{
    for (const auto &[text, prepared] : m_statements)
        if (text == sql)
            return prepared.get();
    sqlite3_stmt *prepared = nullptr;
    const int code = sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr);
    if (code != SQLITE_OK) {
        error = failure(code);
        return nullptr;
    }
    m_statements.emplace_back(sql, Statement(prepared));
    return prepared;
}

QString PendingNotificationStore::exec(const char *sql)
{
    const int code = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
    return code == SQLITE_OK ? QString() : failure(code);
}

QString PendingNotificationStore::inTransaction(const std::function<QString()> &work)
{
    QString error = exec("BEGIN IMMEDIATE");
    if (!error.isEmpty())
        return error;
    error = work();
    if (error.isEmpty())
        error = exec("COMMIT");
    if (!error.isEmpty())
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return error;
}

PendingNotificationStore::Opened PendingNotificationStore::open()
{
    Opened opened;
    opened.error = openFile();
    if (!opened.error.isEmpty() && m_damaged)
        return startOver();
    return opened;
}

PendingNotificationStore::Opened PendingNotificationStore::startOver()
{
    Opened opened;
    opened.setAsidePath = setAside();
    if (opened.setAsidePath.isEmpty())
        opened.error = QStringLiteral("The damaged notifications file %1 couldn't be set aside.").arg(m_path);
    else
        opened.error = openFile();
    return opened;
}

QString PendingNotificationStore::openFile()
{
    close();
    m_damaged = false;
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(folder))
        return QStringLiteral("Kithbook can't create the folder %1.").arg(folder);

    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int code = sqlite3_open_v2(QFile::encodeName(m_path).constData(), &m_db, flags, nullptr);
    if (code != SQLITE_OK)
        return failure(code);
    sqlite3_extended_result_codes(m_db, 1);
    // The app and the notifier take turns; neither holds the file for more than a moment.
    sqlite3_busy_timeout(m_db, 5000);

    int values[3] = {0, 0, 0};
    const char *const queries[3] = {"PRAGMA application_id", "PRAGMA user_version", "SELECT count(*) FROM sqlite_master"};
    for (int i = 0; i < 3; ++i) {
        QString error;
        Use query(statement(queries[i], error));
        if (!query)
            return error;
        code = sqlite3_step(query.get());
        if (code != SQLITE_ROW)
            return failure(code);
        values[i] = sqlite3_column_int(query.get(), 0);
    }
    const auto [applicationId, version, tables] = values;
    // Not ours, or from a newer Kithbook: everything in it can be made again from the store.
    if ((tables > 0 && applicationId != kApplicationId) || version > kSchemaVersion) {
        m_damaged = true;
        return QStringLiteral("The notifications file is not one this Kithbook can read.");
    }
    // A cache that holds tens of thousands of requests, so rescheduling them all is not
    // slowed by reading pages back; it grows only as far as it is used.
    for (const char *setting : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", "PRAGMA cache_size=-16384"}) {
        const QString error = exec(setting);
        if (!error.isEmpty())
            return error;
    }
    if (version == kSchemaVersion)
        return {};
    // Text kept in UTF-16, Qt's own form, so nothing is converted on the way in or out. The
    // encoding can only be chosen while the file is still empty (and is ignored otherwise).
    const QString error = exec("PRAGMA encoding = 'UTF-16le'");
    return error.isEmpty() ? createSchema() : error;
}

QString PendingNotificationStore::createSchema()
{
    return inTransaction([this] {
        QString error = exec(kSchema);
        if (error.isEmpty())
            error = exec(QStringLiteral("PRAGMA application_id = %1; PRAGMA user_version = %2")
                             .arg(kApplicationId)
                             .arg(kSchemaVersion)
                             .toLatin1()
                             .constData());
        return error;
    });
}

QString PendingNotificationStore::setAside()
{
    close();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = m_path + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = m_path + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
    if (!QFile::rename(m_path, target))
        return {};
    // The write-ahead log belongs to the file; the shared-memory index is rebuilt from it.
    QFile::rename(m_path + QStringLiteral("-wal"), target + QStringLiteral("-wal"));
    QFile::remove(m_path + QStringLiteral("-shm"));
    return target;
}

QString PendingNotificationStore::apply(const std::vector<Change> &changes)
{
    return inTransaction([&]() -> QString {
        QString error;
        sqlite3_stmt *insert = statement(kInsertRequest, error);
        sqlite3_stmt *remove = insert ? statement(kRemoveRequest, error) : nullptr;
        if (!remove)
            return error;
        for (const Change &change : changes) {
            if (change.kind == Change::Kind::Add) {
                const NotificationRequest &request = change.request;
                const CalendarTrigger &trigger = request.trigger;
                Use use(insert);
                bindContent(insert, request.identifier, request.content);
                bindComponents(insert, 6, trigger.dateComponents);
                sqlite3_bind_int(insert, 11, int(trigger.recurrence.from));
                bindComponents(insert, 12, trigger.recurrence.anchor);
                sqlite3_bind_int(insert, 17, trigger.recurrence.advance.years);
                sqlite3_bind_int(insert, 18, trigger.recurrence.advance.months);
                sqlite3_bind_int(insert, 19, trigger.recurrence.advance.days);
                sqlite3_bind_int64(insert, 20, wallClockKey(trigger.dateComponents));
                const int code = sqlite3_step(insert);
                if (code != SQLITE_DONE)
                    return failure(code);
                continue;
            }
            for (const QString &identifier : change.identifiers) {
                Use use(remove);
                bindText(remove, 1, identifier);
                const int code = sqlite3_step(remove);
                if (code != SQLITE_DONE)
                    return failure(code);
            }
        }
        return {};
    });
}

QString PendingNotificationStore::pendingRequests(QList<NotificationRequest> &requests)
{
    QString error;
    Use query(statement(kListRequests, error));
    if (!query)
        return error;
    int code;
    while ((code = sqlite3_step(query.get())) == SQLITE_ROW)
        requests.append(columnRequest(query.get()));
    return code == SQLITE_DONE ? QString() : failure(code);
}

QString PendingNotificationStore::hasDue(const QDateTime &now, bool &due)
{
    QString error;
    Use query(statement(kAnyDue, error));
    if (!query)
        return error;
    sqlite3_bind_int64(query.get(), 1, wallClockKey(DateComponents::of(now)));
    sqlite3_bind_int64(query.get(), 2, now.toMSecsSinceEpoch());
    const int code = sqlite3_step(query.get());
    due = code == SQLITE_ROW;
    return code == SQLITE_ROW || code == SQLITE_DONE ? QString() : failure(code);
}

QString PendingNotificationStore::claimDue(const QDateTime &now, qint64 leaseMs, int limit, QList<Claim> &claims)
{
    QList<Claim> taken;
    const QString error = inTransaction([&]() -> QString {
        QString error;
        sqlite3_stmt *select = statement(kSelectDue, error);
        sqlite3_stmt *claim = select ? statement(kClaim, error) : nullptr;
        if (!claim)
            return error;
        {
            Use query(select);
            sqlite3_bind_int64(select, 1, wallClockKey(DateComponents::of(now)));
            sqlite3_bind_int64(select, 2, now.toMSecsSinceEpoch());
            sqlite3_bind_int(select, 3, limit);
            int code;
            while ((code = sqlite3_step(select)) == SQLITE_ROW)
                taken.append({qint64(QRandomGenerator::global()->generate64() >> 1) | 1, columnRequest(select)});
            if (code != SQLITE_DONE)
                return failure(code);
        }
        for (const Claim &each : std::as_const(taken)) {
            Use use(claim);
            bindText(claim, 1, each.request.identifier);
            sqlite3_bind_int64(claim, 2, each.token);
            sqlite3_bind_int64(claim, 3, now.toMSecsSinceEpoch() + leaseMs);
            const int code = sqlite3_step(claim);
            if (code != SQLITE_DONE)
                return failure(code);
        }
        return {};
    });
    if (error.isEmpty())
        claims.append(taken);
    return error;
}

QString PendingNotificationStore::finishDelivery(const Claim &claim, const QDateTime &delivered)
{
    QString error;
    const std::optional<CalendarTrigger> next = claim.request.trigger.next(delivered);
    Use change(statement(next ? kReschedule : kRemoveClaimed, error));
    if (!change)
        return error;
    bindText(change.get(), 1, claim.request.identifier);
    sqlite3_bind_int64(change.get(), 2, claim.token);
    if (next) {
        bindComponents(change.get(), 3, next->dateComponents);
        bindComponents(change.get(), 8, next->recurrence.anchor);
        sqlite3_bind_int64(change.get(), 13, wallClockKey(next->dateComponents));
    }
    const int code = sqlite3_step(change.get());
    return code == SQLITE_DONE ? QString() : failure(code);
}

QString PendingNotificationStore::nextWake(QDateTime &wake)
{
    wake = QDateTime();
    QString error;
    {
        Use query(statement(kFirstUnclaimed, error));
        if (!query)
            return error;
        const int code = sqlite3_step(query.get());
        if (code == SQLITE_ROW)
            wake = momentOfKey(sqlite3_column_int64(query.get(), 0));
        else if (code != SQLITE_DONE)
            return failure(code);
    }
    Use query(statement(kFirstLapse, error));
    if (!query)
        return error;
    const int code = sqlite3_step(query.get());
    if (code != SQLITE_ROW)
        return failure(code);
    if (sqlite3_column_type(query.get(), 0) != SQLITE_NULL) {
        const QDateTime lapse = QDateTime::fromMSecsSinceEpoch(sqlite3_column_int64(query.get(), 0));
        if (!wake.isValid() || lapse < wake)
            wake = lapse;
    }
    return {};
}

QString PendingNotificationStore::addResponse(const NotificationResponse &response)
{
    QString error;
    Use insert(statement(kInsertResponse, error));
    if (!insert)
        return error;
    bindContent(insert.get(), response.request.identifier, response.request.content);
    bindText(insert.get(), 6, response.actionIdentifier);
    const int code = sqlite3_step(insert.get());
    return code == SQLITE_DONE ? QString() : failure(code);
}

QString PendingNotificationStore::takeResponses(QList<NotificationResponse> &responses)
{
    QList<NotificationResponse> taken;
    const QString error = inTransaction([&]() -> QString {
        QString error;
        sqlite3_stmt *list = statement(kListResponses, error);
        sqlite3_stmt *clear = list ? statement(kClearResponses, error) : nullptr;
        if (!clear)
            return error;
        {
            Use query(list);
            int code;
            while ((code = sqlite3_step(list)) == SQLITE_ROW)
                taken.append({{columnText(list, 0), columnContent(list), {}}, columnText(list, 5)});
            if (code != SQLITE_DONE)
                return failure(code);
        }
        Use use(clear);
        const int code = sqlite3_step(clear);
        return code == SQLITE_DONE ? QString() : failure(code);
    });
    if (error.isEmpty())
        responses.append(taken);
    return error;
}

QString PendingNotificationStore::needsRescheduling(bool &needed)
{
    QString error;
    Use query(statement(kReadFlag, error));
    if (!query)
        return error;
    const int code = sqlite3_step(query.get());
    needed = code == SQLITE_ROW && sqlite3_column_int(query.get(), 0) != 0;
    return code == SQLITE_ROW || code == SQLITE_DONE ? QString() : failure(code);
}

QString PendingNotificationStore::setNeedsRescheduling(bool needed)
{
    QString error;
    Use write(statement(kWriteFlag, error));
    if (!write)
        return error;
    sqlite3_bind_int(write.get(), 1, needed ? 1 : 0);
    const int code = sqlite3_step(write.get());
    return code == SQLITE_DONE ? QString() : failure(code);
}
