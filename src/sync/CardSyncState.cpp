/*
 * Reads what the sync remembers from the store's SQLite file, and writes its new records. A read
 * opens a read-only connection of its own and takes its rows inside one transaction, returning a
 * failure instead of a partial answer. A write has two steps: calls on CardSyncWrites only queue
 * objects, hrefs and a token in memory, then its call operator turns the queue into statements on
 * the connection it is given. It neither begins nor commits a transaction, so after a failure
 * undoing the earlier statements is the caller's part.
 */
#include "sync/CardSyncState.h"

#include "common/SqliteDatabase.h"
#include "store/ManagedObject.h"

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {
constexpr char kSyncTokenKey[] = "syncToken";

// ON CONFLICT covers only the owner, so a row of another owner with the same href must go first.
// If owner 7 holds a.vcf and owner 9 is now synced with it, the first statement deletes 7's row
// and the last inserts 9's; when 9 is synced again, its row stays and is updated in place.
// writeRecords() binds by position, so the order of the columns matters.
constexpr CardSyncWrites::Tables kFriendCards{
    "DELETE FROM card_sync WHERE href = ? AND owner != ?", "DELETE FROM card_removed WHERE href = ?",
    "INSERT INTO card_sync(owner, href, etag, hash, card) VALUES(?, ?, ?, ?, ?) "
    "ON CONFLICT(owner) DO UPDATE SET href = excluded.href, etag = excluded.etag, "
    "hash = excluded.hash, card = excluded.card"};
constexpr CardSyncWrites::Tables kGroupCards{
    "DELETE FROM group_card_sync WHERE href = ? AND owner != ?", "DELETE FROM group_card_removed WHERE href = ?",
    "INSERT INTO group_card_sync(owner, href, etag, hash, card) VALUES(?, ?, ?, ?, ?) "
    "ON CONFLICT(owner) DO UPDATE SET href = excluded.href, etag = excluded.etag, "
    "hash = excluded.hash, card = excluded.card"};

// Runs a statement of `sql` with `bind` giving its values.
template <class Bind>
Result<> run(SqliteDatabase &db, const char *sql, Bind bind)
{
    Result<SqliteStatement> statement = db.prepare(sql);
    if (!statement.ok())
        return statement.failure();
    bind(*statement);
    return statement->run();
}

// NOT NULL columns take an empty text where there is none.
QString orEmpty(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}
QByteArray orEmpty(const QByteArray &bytes)
{
    return bytes.isNull() ? QByteArray("") : bytes;
}

// Opens the store file read-only in `db` and begins a read transaction, so that what is
// read comes from one moment.
Result<> beginReading(SqliteDatabase &db, const QString &storePath)
{
    // NOMUTEX leaves out SQLite's own locking, so this connection must stay with one thread at a
    // time; both callers keep it as a local variable.
    if (Result<> opened = db.open(storePath, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, 5000); !opened.ok())
        return opened;
    // A plain BEGIN is deferred: SQLite fixes the moment at the first SELECT, and the later ones
    // see that same state.
    return db.exec("BEGIN");
}

QString unreadable(int, const QString &detail)
{
    return u"The sync's records can't be read (%1)."_s.arg(detail);
}
} // namespace

Result<CardSyncSnapshot> CardSyncState::read(const QString &storePath)
{
    SqliteDatabase db(unreadable);
    if (Result<> begun = beginReading(db, storePath); !begun.ok())
        return begun.failure();
    CardSyncSnapshot snapshot;
    // `sql` reads the card itself as a fifth column when `withCards`.
    const auto readCards = [&](const char *sql, bool withCards, QList<SyncedCard> &into) -> Result<> {
        Result<SqliteStatement> cards = db.prepare(sql);
        if (!cards.ok())
            return cards.failure();
        return cards->eachRow([&] {
            into.append({cards->int64(0), cards->text(1), cards->text(2), cards->bytes(3),
                         withCards ? cards->bytes(4) : QByteArray()});
        });
    };
    const auto readRemoved = [&](const char *sql, QList<RemovedCard> &into) -> Result<> {
        Result<SqliteStatement> removed = db.prepare(sql);
        if (!removed.ok())
            return removed.failure();
        return removed->eachRow([&] { into.append({removed->text(0), removed->text(1)}); });
    };
    // The braced list runs all four reads, in this order, before the loop looks at the first
    // result; a failed one does not stop the others, but the earliest failure is the one returned.
    for (const Result<> &read :
         // Read from the index card_sync_version alone, in no order.
         {readCards("SELECT owner, href, etag, hash FROM card_sync", false, snapshot.cards),
          readRemoved("SELECT href, etag FROM card_removed ORDER BY href", snapshot.removed),
          readCards("SELECT owner, href, etag, hash, card FROM group_card_sync ORDER BY owner", true,
                    snapshot.groupCards),
          readRemoved("SELECT href, etag FROM group_card_removed ORDER BY href", snapshot.removedGroupCards)}) {
        if (!read.ok())
            return read.failure();
    }
    Result<SqliteStatement> token = db.prepare("SELECT value FROM sync_state WHERE key = ?");
    if (!token.ok())
        return token.failure();
    token->bind(1, QString::fromLatin1(kSyncTokenKey));
    const Result<bool> found = token->step();
    if (!found.ok())
        return found.failure();
    // Without a row the token stays empty, which CardDavClient::changesSince() takes as a request
    // for every card.
    if (found.value())
        snapshot.syncToken = token->text(0);
    return snapshot;
}

Result<QHash<QString, QByteArray>> CardSyncState::friendCardsAt(const QString &storePath, const QStringList &hrefs)
{
    SqliteDatabase db(unreadable);
    if (Result<> begun = beginReading(db, storePath); !begun.ok())
        return begun.failure();
    Result<SqliteStatement> card = db.prepare("SELECT card FROM card_sync WHERE href = ?");
    if (!card.ok())
        return card.failure();
    QHash<QString, QByteArray> cards;
    for (const QString &href : hrefs) {
        card->bind(1, href);
        const Result<bool> found = card->step();
        if (!found.ok())
            return found.failure();
        if (found.value())
            cards.insert(href, card->bytes(0));
        // SQLite refuses new values on a statement that was stepped and not reset. The card is
        // read before this, as a reset ends the row.
        card->reset();
    }
    return cards;
}

void CardSyncWrites::synced(const ManagedObject *contact, SyncedCard card)
{
    m_synced.emplace_back(contact, std::move(card));
}

void CardSyncWrites::syncedGroup(const ManagedObject *group, SyncedCard card)
{
    m_syncedGroups.emplace_back(group, std::move(card));
}

void CardSyncWrites::forget(const QString &href)
{
    m_forgotten.append(href);
}

void CardSyncWrites::setSyncToken(const QString &token)
{
    // The flag tells an empty token that was set, which overwrites the stored one, from no token
    // set, which leaves it alone.
    m_token = token;
    m_hasToken = true;
}

Result<> CardSyncWrites::operator()(SqliteDatabase &db) const
{
    // The wipe comes first, so that records and a token queued in the same object are written
    // after it and stay.
    if (m_forgetAll) {
        for (const char *sql : {"DELETE FROM card_sync", "DELETE FROM card_removed", "DELETE FROM group_card_sync",
                                "DELETE FROM group_card_removed", "DELETE FROM sync_state"}) {
            if (Result<> done = run(db, sql, [](SqliteStatement &) {}); !done.ok())
                return done;
        }
    }
    // Hrefs are forgotten before records are written, whatever the order of the calls: one given
    // to both forget() and synced() ends up with a record.
    for (const QString &href : m_forgotten) {
        for (const char *sql :
             {"DELETE FROM card_sync WHERE href = ?", "DELETE FROM card_removed WHERE href = ?",
              "DELETE FROM group_card_sync WHERE href = ?", "DELETE FROM group_card_removed WHERE href = ?"}) {
            if (Result<> done = run(db, sql, [&](SqliteStatement &s) { s.bind(1, href); }); !done.ok())
                return done;
        }
    }
    if (Result<> done = writeRecords(db, m_synced, kFriendCards); !done.ok())
        return done;
    if (Result<> done = writeRecords(db, m_syncedGroups, kGroupCards); !done.ok())
        return done;
    if (m_hasToken) {
        return run(db, "INSERT OR REPLACE INTO sync_state(key, value) VALUES(?, ?)", [&](SqliteStatement &s) {
            s.bind(1, QString::fromLatin1(kSyncTokenKey));
            s.bind(2, orEmpty(m_token));
        });
    }
    return {};
}

Result<> CardSyncWrites::writeRecords(SqliteDatabase &db, const Records &records, const Tables &tables)
{
    // Records go in the order they were queued, so of two for the same object the later one stays.
    for (const auto &record : records) {
        // Named, not a structured binding: the statements' lambdas take it, which clang refuses.
        const qint64 row = record.first->rowId();
        const SyncedCard &card = record.second;
        // The card may have been another record's, or waiting for removal, before.
        Result<> done = run(db, tables.unclaim, [&](SqliteStatement &s) {
            s.bind(1, card.href);
            s.bind(2, row);
        });
        if (done.ok())
            done = run(db, tables.unremove, [&](SqliteStatement &s) { s.bind(1, card.href); });
        if (done.ok()) {
            done = run(db, tables.upsert, [&](SqliteStatement &s) {
                s.bind(1, row);
                s.bind(2, card.href);
                s.bind(3, orEmpty(card.etag));
                s.bind(4, orEmpty(card.hash));
                s.bind(5, orEmpty(card.card));
            });
        }
        if (!done.ok())
            return done;
    }
    return {};
}
