#include "sync/CardSyncState.h"

#include "common/SqliteDatabase.h"
#include "store/ManagedObject.h"

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {
constexpr char kSyncTokenKey[] = "syncToken";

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
} // namespace

Result<CardSyncSnapshot> CardSyncState::read(const QString &storePath)
{
    SqliteDatabase db(
        [](int, const QString &detail) { return u"The sync's records can't be read (%1)."_s.arg(detail); });
    if (Result<> opened = db.open(storePath, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, 5000); !opened.ok())
        return opened.failure();
    // One read transaction, so the three tables are read as of one moment.
    if (Result<> begun = db.exec("BEGIN"); !begun.ok())
        return begun.failure();
    CardSyncSnapshot snapshot;
    Result<SqliteStatement> cards = db.prepare("SELECT owner, href, etag, hash, card FROM card_sync ORDER BY owner");
    if (!cards.ok())
        return cards.failure();
    const Result<> cardsRead = cards->eachRow([&] {
        snapshot.cards.append({cards->int64(0), cards->text(1), cards->text(2), cards->bytes(3), cards->bytes(4)});
    });
    if (!cardsRead.ok())
        return cardsRead.failure();
    Result<SqliteStatement> removed = db.prepare("SELECT href, etag FROM card_removed ORDER BY href");
    if (!removed.ok())
        return removed.failure();
    const Result<> removedRead = removed->eachRow([&] {
        snapshot.removed.append({removed->text(0), removed->text(1)});
    });
    if (!removedRead.ok())
        return removedRead.failure();
    Result<SqliteStatement> token = db.prepare("SELECT value FROM sync_state WHERE key = ?");
    if (!token.ok())
        return token.failure();
    token->bind(1, QString::fromLatin1(kSyncTokenKey));
    const Result<bool> found = token->step();
    if (!found.ok())
        return found.failure();
    if (found.value())
        snapshot.syncToken = token->text(0);
    return snapshot;
}

void CardSyncWrites::synced(const ManagedObject *contact, SyncedCard card)
{
    m_synced.emplace_back(contact, std::move(card));
}

void CardSyncWrites::forget(const QString &href)
{
    m_forgotten.append(href);
}

void CardSyncWrites::setSyncToken(const QString &token)
{
    m_token = token;
    m_hasToken = true;
}

Result<> CardSyncWrites::operator()(SqliteDatabase &db) const
{
    if (m_forgetAll) {
        for (const char *sql : {"DELETE FROM card_sync", "DELETE FROM card_removed", "DELETE FROM sync_state"}) {
            if (Result<> done = run(db, sql, [](SqliteStatement &) {}); !done.ok())
                return done;
        }
    }
    for (const QString &href : m_forgotten) {
        for (const char *sql : {"DELETE FROM card_sync WHERE href = ?", "DELETE FROM card_removed WHERE href = ?"}) {
            if (Result<> done = run(db, sql, [&](SqliteStatement &s) { s.bind(1, href); }); !done.ok())
                return done;
        }
    }
    for (const auto &synced : m_synced) {
        // Named, not a structured binding: the statements' lambdas take it, which clang refuses.
        const qint64 owner = synced.first->rowId();
        const SyncedCard &card = synced.second;
        // The card may have been another friend's, or waiting for removal, before.
        Result<> done = run(db, "DELETE FROM card_sync WHERE href = ? AND owner != ?", [&](SqliteStatement &s) {
            s.bind(1, card.href);
            s.bind(2, owner);
        });
        if (done.ok())
            done =
                run(db, "DELETE FROM card_removed WHERE href = ?", [&](SqliteStatement &s) { s.bind(1, card.href); });
        if (done.ok()) {
            done = run(db,
                       "INSERT INTO card_sync(owner, href, etag, hash, card) VALUES(?, ?, ?, ?, ?) "
                       "ON CONFLICT(owner) DO UPDATE SET href = excluded.href, etag = excluded.etag, "
                       "hash = excluded.hash, card = excluded.card",
                       [&](SqliteStatement &s) {
                           s.bind(1, owner);
                           s.bind(2, card.href);
                           s.bind(3, orEmpty(card.etag));
                           s.bind(4, orEmpty(card.hash));
                           s.bind(5, orEmpty(card.card));
                       });
        }
        if (!done.ok())
            return done;
    }
    if (m_hasToken) {
        return run(db, "INSERT OR REPLACE INTO sync_state(key, value) VALUES(?, ?)", [&](SqliteStatement &s) {
            s.bind(1, QString::fromLatin1(kSyncTokenKey));
            s.bind(2, orEmpty(m_token));
        });
    }
    return {};
}
