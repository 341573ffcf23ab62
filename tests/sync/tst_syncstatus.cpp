// The sync's status line in words, for each state it can be in and the time since the last
// sync.
#include "sync/SyncStatus.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Checks the text a SyncStatus gives against a table of cases. Qt Test runs statusLine once for
// each row of statusLine_data; each run builds a fresh status from the row and compares its text
// at a fixed time, so no state passes between rows.
class TestSyncStatus : public QObject
{
    Q_OBJECT

private slots:
    void statusLine_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("secondsSinceSync"); // -1: never synced
        // Its meaning depends on the kind: changes waiting when Offline, deletions held back when
        // HeldBack, and a flag when Syncing. Other kinds ignore it.
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        using K = SyncStatus::Kind;
        QTest::newRow("signed out") << int(K::SignedOut) << -1 << 0 << u"Not signed in"_s;
        QTest::newRow("never synced") << int(K::Idle) << -1 << 0 << u"Not synced yet"_s;
        // With the next row this pins the boundary: 59 seconds is still "just now", 60 is a
        // minute.
        QTest::newRow("seconds ago") << int(K::Idle) << 59 << 0 << u"Synced just now"_s;
        QTest::newRow("one minute") << int(K::Idle) << 60 << 0 << u"Synced 1 minute ago"_s;
        // 150 seconds is two and a half minutes, and the text must round down to 2.
        QTest::newRow("minutes") << int(K::Idle) << 2 * 60 + 30 << 0 << u"Synced 2 minutes ago"_s;
        QTest::newRow("hours") << int(K::Idle) << 3 * 3600 << 0 << u"Synced 3 hours ago"_s;
        // Two days before the fixed now, 1 March 2026, falls on 27 February.
        QTest::newRow("days") << int(K::Idle) << 2 * 86400 << 0 << u"Synced on Friday, 27 February 2026"_s;
        QTest::newRow("offline, nothing waits") << int(K::Offline) << 60 << 0 << u"Offline"_s;
        QTest::newRow("offline, one waits") << int(K::Offline) << 60 << 1 << u"Offline — 1 change waiting"_s;
        QTest::newRow("offline, three wait") << int(K::Offline) << 60 << 3 << u"Offline — 3 changes waiting"_s;
        QTest::newRow("held back")
            << int(K::HeldBack) << 60 << 12 << u"The sync would delete 12 friends and waits for your word"_s;
        QTest::newRow("needs password") << int(K::NeedsPassword) << 60 << 0 << u"Enter the password to sync"_s;
        QTest::newRow("syncing") << int(K::Syncing) << 60 << 0 << u"Syncing…"_s;
        // `count` 1: the server has left a request unanswered for a while.
        QTest::newRow("syncing, the server silent")
            << int(K::Syncing) << 60 << 1 << u"Waiting for the server to answer…"_s;
    }

    void statusLine()
    {
        QFETCH(int, kind);
        QFETCH(int, secondsSinceSync);
        QFETCH(int, count);
        QFETCH(QString, text);
        // A fixed time keeps the expected date independent of the day the test runs.
        const QDateTime now(QDate(2026, 3, 1), QTime(12, 0));
        SyncStatus status;
        status.kind = SyncStatus::Kind(kind);
        // For -1 lastSync keeps its default, which stands for never synced.
        if (secondsSinceSync >= 0)
            status.lastSync = now.addSecs(-secondsSinceSync);
        status.waiting = status.kind == SyncStatus::Kind::Offline ? count : 0;
        status.heldBack = status.kind == SyncStatus::Kind::HeldBack ? count : 0;
        status.unanswered = status.kind == SyncStatus::Kind::Syncing && count > 0;
        QCOMPARE(status.text(now), text);
    }
};

QTEST_GUILESS_MAIN(TestSyncStatus)
#include "tst_syncstatus.moc"
