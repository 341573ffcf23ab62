#include "reminders/NotificationDelegate.h"
#include "support/CenterFixture.h"
#include "support/TestStore.h"
#include "common/Uuid.h"
#include "platform/notifications/NotificationSummary.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {
// Every request built here carries this id as its contactId, so the tap tests can tell that the
// right value travelled from the request to the delegate.
const QUuid kAnnaId(0x6ba7b810, 0x9dad, 0x11d1, 0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8);

// Gives local time, as QDateTime does when no zone is passed. Hour and minute default to midnight.
QDateTime at(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// A request due at `due`, coming back as `recurrence` says.
NotificationRequest request(const QString &identifier, const QDateTime &due, const Recurrence &recurrence = {})
{
    // The identifier goes into both title and body, so different identifiers give different
    // titles. Tests that count or order shown notifications rely on this.
    return {identifier,
            {u"Title of "_s + identifier,
             u"Body of "_s + identifier,
             NotificationContent::Sound::Default,
             {{u"contactId"_s, uuidText(kAnnaId)}}},
            {DateComponents::of(due), recurrence}};
}

// Keeps the order of the list, so a comparison checks the sorting as well as the contents.
QStringList identifiersOf(const QList<NotificationRequest> &requests)
{
    QStringList identifiers;
    for (const NotificationRequest &each : requests)
        identifiers.append(each.identifier);
    return identifiers;
}

// The requests that `shown` accounts for: one each, and a summary the number it counts.
int accountedFor(const QList<NotificationContent> &shown)
{
    // For three single notifications and a summary reading "49 birthdays and 148 keep-in-touch
    // reminders" this gives 3 + 49 + 148 = 200.
    int count = 0;
    for (const NotificationContent &content : shown) {
        // The title is checked before the body is read for numbers. A body such as "Body of r12"
        // also contains digits, which must not be counted.
        if (content.title != u"More reminders"_s) {
            ++count;
            continue;
        }
        // Matches whole runs of digits, so 148 is one number and not three. Being static, the
        // pattern is built once.
        static const QRegularExpression number(u"\\d+"_s);
        for (const QRegularExpressionMatch &match : number.globalMatch(content.body))
            count += match.captured().toInt();
    }
    return count;
}

QString databasePath(const QTemporaryDir &folder)
{
    // Asks the fixture for the path, so a file prepared by a test is the one the centre will open.
    return CenterFixture::filesIn(folder.path()).database;
}

QStringList setAsideFiles(const QTemporaryDir &folder)
{
    // Sorted by name, and empty when no file was set aside. The pattern must follow the name the
    // centre gives to such files.
    return QDir(folder.path()).entryList({u"notifications.sqlite.damaged-*"_s}, QDir::Files, QDir::Name);
}

// Writes a file with `sql` run in it (empty: none) and returns its bytes.
QByteArray writeDatabase(const QString &path, const char *sql)
{
    // The database is closed before the file is read back, so the bytes returned are those the
    // centre will find. They are the reference for checking that the file was kept unchanged. An
    // empty array comes back if the file can't be opened for reading.
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

// The notification centre: its file, its answers, delivery (exactly once, late, without a
// server, before and without permission), the return of delivered reminders, and taps.
class TestNotificationCenter : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these slots in the order declared here. A slot ending in _data fills a table
    // first, and the test of the same name then runs once for each row, so the two names must
    // match.
    void answersComeLaterInCallOrder();
    void requestsSurviveAReopen();
    void userInfoSurvivesAReopen_data();
    void userInfoSurvivesAReopen();
    void thousandsOfChangesAreWrittenOverSeveralTurnsInCallOrder();
    void addReplacesByIdentifierAndRemoveTakesIdentifiers();
    void damagedFileIsSetAsideAndTheCentreStartsEmpty_data();
    void damagedFileIsSetAsideAndTheCentreStartsEmpty();
    void newFileAsksForReschedulingOnce();
    void dueRequestIsShownByTheTimerWhileTheAppRuns();
    void dueRequestIsShownExactlyOnceByTwoCentres_data();
    void dueRequestIsShownExactlyOnceByTwoCentres();
    void unansweredShowIsNotSentAgain();
    void refusedShowIsPutBackUnlessReplacedMeanwhile();
    void requestReplacedWhileWaitingToBeSentKeepsItsTime();
    void fiveDueAreShownOneByOneAndSixFoldIntoASummary_data();
    void fiveDueAreShownOneByOneAndSixFoldIntoASummary();
    void backlogShowsTheOldestFewAndOneSummary_data();
    void backlogShowsTheOldestFewAndOneSummary();
    void summaryCountsByKind_data();
    void summaryCountsByKind();
    void missedRequestsAreShownAtTheNextRun();
    void deliveredRemindersComeBack();
    void withoutServerRequestsWaitForOne();
    void failedShowIsTriedAgainAfterTheClaimLapses();
    void dueRequestsWaitUntilThePermissionIsAnswered_data();
    void dueRequestsWaitUntilThePermissionIsAnswered();
    void deniedPermissionWithholdsDueRequestsAndSaysSoOnce();
    void tapReachesTheDelegate();
    void tapWithoutDelegateWaitsForTheApp();
    void openNotificationsAreCounted();
    void summaryNotHandedOverIsShownAfterACrash();
};

// Five calls are made without returning to the event loop, and four of them have an answer to
// record. Each listing must reflect the calls before it and none after it: the first sees "a"
// though its removal was already asked for, the second sees just "b".
void TestNotificationCenter::answersComeLaterInCallOrder()
{
    QTemporaryDir folder;
    CenterFixture centre(folder.path(), at(2025, 3, 28, 15));
    QStringList events;
    // QVERIFY returns from the lambda, not from the test. With an error the event is not appended,
    // so the comparison at the end fails as well.
    centre.center.add(request(u"a"_s, at(2025, 4, 1, 9)), [&](const QString &error) {
        QVERIFY(error.isEmpty());
        events.append(u"added a"_s);
    });
    centre.center.getPendingNotificationRequests([&](const QList<NotificationRequest> &requests) {
        events.append(u"listed "_s + identifiersOf(requests).join(u','));
    });
    centre.center.removePendingNotificationRequests({u"a"_s});
    centre.center.add(request(u"b"_s, at(2025, 4, 2, 9)), [&](const QString &) { events.append(u"added b"_s); });
    centre.center.getPendingNotificationRequests([&](const QList<NotificationRequest> &requests) {
        events.append(u"listed "_s + identifiersOf(requests).join(u','));
    });
    // Nothing is answered while the caller still runs.
    QVERIFY(events.isEmpty());
    // QTRY_COMPARE runs the event loop while it waits, which is what lets the answers arrive at
    // all.
    QTRY_COMPARE(events.size(), 4);
    QCOMPARE(events, (QStringList{u"added a"_s, u"listed a"_s, u"added b"_s, u"listed b"_s}));
}

void TestNotificationCenter::requestsSurviveAReopen()
{
    QTemporaryDir folder;
    // Between them the three cover both kinds of recurrence, identifiers with slashes and angle
    // brackets, text beyond ASCII, an empty body, no sound and empty userInfo. The last one has a
    // recurrence start with day -4, which is no day of a month and must be stored as given, not
    // normalised.
    const QList<NotificationRequest> added{
        request(u"x-kithbook://S/ContactEntity/p1"_s, at(2025, 6, 14, 9),
                {Recurrence::From::ScheduledDate, {2025, 6, 14, 9, 0}, {.years = 1}}),
        request(u"<x-kithbook://S/ContactEntity/p1>-contactReminder"_s, at(2025, 4, 4, 9, 1),
                {Recurrence::From::DeliveryDay, {2025, 4, 4, 9, 1}, {.days = 7}}),
        {u"ünïcødé ✓"_s,
         {u"It's Zoë's Birthday Today!"_s, u""_s, NotificationContent::Sound::None, {}},
         {{2026, 1, 3, 9, 0}, {Recurrence::From::ScheduledDate, {2025, 1, -4, 9, 0}, {.years = 1}}}},
    };
    {
        // The inner scope destroys the first centre before the second one opens the file, so what
        // is read afterwards can come from nowhere but the disk. The count checks that all three
        // requests were taken before the centre goes.
        CenterFixture centre(folder.path(), at(2025, 3, 28, 15));
        for (const NotificationRequest &each : added)
            centre.center.add(each);
        QCOMPARE(centre.pending().size(), 3);
    }
    CenterFixture reopened(folder.path(), at(2025, 3, 28, 15));
    // The due times are 4 April 2025, 14 June 2025 and 3 January 2026, so the order expected below
    // is added[1], added[0], added[2], which differs from the order they were added in.
    QList<NotificationRequest> read = reopened.pending();
    QCOMPARE(read.size(), added.size());
    for (const NotificationRequest &each : added)
        QCOMPARE(reopened.pendingWithIdentifier(each.identifier), std::optional(each));
    // Listed by due time.
    QCOMPARE(identifiersOf(read), (QStringList{added[1].identifier, added[0].identifier, added[2].identifier}));
}

void TestNotificationCenter::userInfoSurvivesAReopen_data()
{
    // Each row is a map that could break if it were stored with careless quoting or encoding.
    QTest::addColumn<QVariantMap>("userInfo");
    QTest::newRow("none") << QVariantMap();
    QTest::newRow("a friend's") << QVariantMap{{u"contactId"_s, uuidText(kAnnaId)}, {u"kind"_s, u"birthday"_s}};
    QTest::newRow("quotes and backslashes") << QVariantMap{{u"say \"hi\""_s, u"C:\\notes\\\"x\""_s}};
    QTest::newRow("control characters") << QVariantMap{{u"lines"_s, u"one\ntwo\tthree\r\u0001\u001f"_s}};
    // The flower lies outside the Basic Multilingual Plane and takes two UTF-16 units. The second
    // entry pairs a non-Latin key with an empty value, which must come back as an entry and not be
    // dropped.
    QTest::newRow("beyond ASCII") << QVariantMap{{u"name"_s, u"Zoë 🌻 حبيبة"_s}, {u"ключ"_s, u""_s}};
    // A number, and a list mixing text with a boolean, check that values keep their JSON type and
    // are not all turned into text.
    QTest::newRow("not only text") << QVariantMap{{u"count"_s, 3}, {u"list"_s, QVariantList{u"a"_s, true}}};
}

void TestNotificationCenter::userInfoSurvivesAReopen()
{
    QFETCH(QVariantMap, userInfo);
    QTemporaryDir folder;
    // Just the userInfo varies between rows. The rest is an ordinary request, so a failure points
    // to how the map is stored.
    NotificationRequest added = request(u"a"_s, at(2025, 4, 1, 9));
    added.content.userInfo = userInfo;
    {
        CenterFixture centre(folder.path(), at(2025, 3, 28, 15));
        centre.center.add(added);
        QCOMPARE(centre.pending().size(), 1);
    }
    CenterFixture reopened(folder.path(), at(2025, 3, 28, 15));
    const std::optional<NotificationRequest> read = reopened.pendingWithIdentifier(u"a"_s);
    // Must come before the dereference below: a request lost on the way would otherwise be read
    // through an empty optional.
    QVERIFY(read);
    // As JSON keeps it: numbers come back as numbers, not necessarily of the same type.
    QCOMPARE(QJsonObject::fromVariantMap(read->content.userInfo), QJsonObject::fromVariantMap(userInfo));
}

// Scheduling every friend's reminders asks for tens of thousands of changes at once; they
// are written over several turns of the event loop, and every answer still comes after
// what was asked before it.
void TestNotificationCenter::thousandsOfChangesAreWrittenOverSeveralTurnsInCallOrder()
{
    // All changes are queued in one go before the event loop runs. The first listing must then
    // find 10000 requests and come after all 10000 add answers, and the second must find 9999,
    // after the removal.
    QTemporaryDir folder;
    CenterFixture centre(folder.path(), at(2025, 3, 28, 15));
    // Also sets the expected texts below. The identifiers are padded to five digits, r00000 to
    // r09999, so the name removed later stays right as long as the count needs no more digits.
    constexpr int kCount = 10000;
    int added = 0;
    QStringList events;
    for (int i = 0; i < kCount; ++i)
        centre.center.add(request(u"r%1"_s.arg(i, 5, 10, QLatin1Char('0')), at(2025, 4, 1, 9)),
                          [&](const QString &error) {
                              QVERIFY(error.isEmpty());
                              ++added;
                          });
    // Reads `added` when the answer comes, not when the listing is asked for. An answer overtaking
    // some of the adds would therefore show a smaller second number.
    centre.center.getPendingNotificationRequests([&](const QList<NotificationRequest> &requests) {
        events.append(u"listed %1 after %2 added"_s.arg(requests.size()).arg(added));
    });
    centre.center.removePendingNotificationRequests({u"r00000"_s});
    centre.center.getPendingNotificationRequests(
        [&](const QList<NotificationRequest> &requests) { events.append(u"listed %1"_s.arg(requests.size())); });

    // Counts passes of the event loop by hand, since QTRY would hide how many it took. The upper
    // bound ends the loop if an answer never comes, and the comparison below then fails instead of
    // hanging.
    int turns = 0;
    while (events.size() < 2 && turns < 100000) {
        QCoreApplication::processEvents();
        ++turns;
    }
    QCOMPARE(events, (QStringList{u"listed %1 after %1 added"_s.arg(kCount), u"listed %1"_s.arg(kCount - 1)}));
    // If everything were written in one turn, the event loop would be blocked for the whole batch.
    // More than two turns shows that the work was divided.
    QVERIFY2(turns > 2, qPrintable(u"written in %1 turns"_s.arg(turns)));
}

void TestNotificationCenter::addReplacesByIdentifierAndRemoveTakesIdentifiers()
{
    QTemporaryDir folder;
    CenterFixture centre(folder.path(), at(2025, 3, 28, 15));
    centre.center.add(request(u"a"_s, at(2025, 4, 1, 9)));
    centre.center.add(request(u"b"_s, at(2025, 4, 2, 9)));
    centre.center.add(request(u"c"_s, at(2025, 4, 3, 9)));
    // Same identifier with another due date and title. The count must stay at 3, and the whole
    // request must be the new one, not a mixture of both.
    NotificationRequest replacement = request(u"b"_s, at(2025, 5, 1, 9));
    replacement.content.title = u"Replaced"_s;
    centre.center.add(replacement);
    QCOMPARE(centre.pending().size(), 3);
    QCOMPARE(centre.pendingWithIdentifier(u"b"_s), std::optional(replacement));

    // Unknown identifiers are passed over.
    centre.center.removePendingNotificationRequests({u"a"_s, u"nothing"_s, u"c"_s});
    QCOMPARE(identifiersOf(centre.pending()), QStringList{u"b"_s});
    // An empty list means "remove none", not "remove all".
    centre.center.removePendingNotificationRequests({});
    QCOMPARE(identifiersOf(centre.pending()), QStringList{u"b"_s});
}

void TestNotificationCenter::damagedFileIsSetAsideAndTheCentreStartsEmpty_data()
{
    // Each row gives either raw bytes for the file or SQL that creates it. The first two are
    // unreadable as databases; the last two are valid SQLite files that don't belong to this
    // centre, which must not write to them.
    QTest::addColumn<QByteArray>("content"); // empty: made by `sql`
    QTest::addColumn<QByteArray>("sql");

    QTest::newRow("not a database") << QByteArray(4096, 'x') << QByteArray();
    // The length 16 is passed because the header ends in a zero byte. Without it QByteArray would
    // stop at that zero and leave the byte out, and the file would no longer begin like a real
    // database.
    QTest::newRow("database header, then garbage")
        << QByteArray("SQLite format 3\0", 16) + QByteArray(8192, '\x7f') << QByteArray();
    QTest::newRow("another program's database") << QByteArray() << QByteArray("CREATE TABLE songs(title TEXT);");
    // Here user_version is 99 and the requests table has another shape. Such a file is kept aside
    // whole, not read or converted.
    QTest::newRow("from a newer Kithbook") << QByteArray()
                                           << QByteArray("PRAGMA application_id = 1265920110; PRAGMA user_version = 99;"
                                                         "CREATE TABLE requests(x);");
}

void TestNotificationCenter::damagedFileIsSetAsideAndTheCentreStartsEmpty()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, sql);

    QTemporaryDir folder;
    const QString path = databasePath(folder);
    QByteArray original = content;
    if (content.isEmpty()) {
        original = writeDatabase(path, sql.constData());
    } else {
        // The QFile goes out of scope with this block, which closes it and flushes the bytes
        // before the centre opens the same path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Must exist before the centre does, because the message is logged while the file is being
    // opened.
    LogCapture log;
    CenterFixture centre(folder.path(), at(2025, 3, 28, 15));
    const QStringList setAside = setAsideFiles(folder);
    // Exactly one file is expected, and it is checked before first() is used, which needs a list
    // that isn't empty.
    QCOMPARE(setAside.size(), 1);
    QFile kept(folder.filePath(setAside.first()));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // Byte for byte the same: the centre may rename a file it can't use but must not alter it, so
    // that nothing in it is lost.
    QCOMPARE(kept.readAll(), original);
    QVERIFY2(log.lines.join(u'\n').contains(u"set aside as "_s + kept.fileName()), qPrintable(log.lines.join(u'\n')));

    // The new file works, and every friend is to be scheduled again.
    QVERIFY(centre.center.needsRescheduling());
    QVERIFY(centre.pending().isEmpty());
    centre.center.add(request(u"a"_s, at(2025, 4, 1, 9)));
    QCOMPARE(identifiersOf(centre.pending()), QStringList{u"a"_s});
}

// The need to reschedule is kept in the file. A new file starts with it set, markRescheduled
// clears it, and a centre opened later on the same file finds it cleared.
void TestNotificationCenter::newFileAsksForReschedulingOnce()
{
    QTemporaryDir folder;
    {
        CenterFixture centre(folder.path(), at(2025, 3, 28, 15));
        QVERIFY(centre.center.needsRescheduling());
        QSignalSpy changed(&centre.center, &NotificationCenter::needsReschedulingChanged);
        centre.center.markRescheduled();
        QTRY_COMPARE(changed.count(), 1);
        QVERIFY(!centre.center.needsRescheduling());
    }
    CenterFixture reopened(folder.path(), at(2025, 3, 28, 15));
    QVERIFY(!reopened.center.needsRescheduling());
    // Reopening a healthy file must not take the path for damaged ones, which would lose the
    // pending requests and ask for rescheduling again.
    QVERIFY(setAsideFiles(folder).isEmpty());
}

void TestNotificationCenter::dueRequestIsShownByTheTimerWhileTheAppRuns()
{
    QTemporaryDir folder;
    // The clock stands at 9:00, so "now" is due to the minute and "later" is two minutes away. A
    // request whose time equals the current time already counts as due.
    CenterFixture centre(folder.path(), at(2025, 4, 4, 9, 0));
    QVERIFY(centre.allow());
    centre.center.add(request(u"later"_s, at(2025, 4, 4, 9, 2)));
    centre.center.add(request(u"now"_s, at(2025, 4, 4, 9, 0)));
    // No one asks for delivery: the centre's own timer finds the due request.
    QTRY_COMPARE(centre.presenter.shown.size(), 1);
    QCOMPARE(centre.presenter.shown.first().title, u"Title of now"_s);
    QCOMPARE(centre.presenter.shown.first().body, u"Body of now"_s);
    QCOMPARE(identifiersOf(centre.pending()), QStringList{u"later"_s});
}

void TestNotificationCenter::dueRequestIsShownExactlyOnceByTwoCentres_data()
{
    // Five are shown singly and 120 are partly folded into a summary, so both ways of delivering
    // are tested with two centres competing.
    QTest::addColumn<int>("due");
    QTest::newRow("a few, each shown") << 5;
    QTest::newRow("a backlog, summed up") << 120;
}

void TestNotificationCenter::dueRequestIsShownExactlyOnceByTwoCentres()
{
    QFETCH(int, due);
    QTemporaryDir folder;
    const QDateTime now = at(2025, 4, 4, 9, 1);
    // Both fixtures open the same file but each has its own presenter, so their shown lists have
    // to be added up. Permission is given in one of them and holds for the other through the file.
    CenterFixture app(folder.path(), now);
    CenterFixture notifier(folder.path(), now);
    QVERIFY(app.allow());
    for (int i = 0; i < due; ++i)
        app.center.add(request(u"r%1"_s.arg(i), at(2025, 4, 4, 9, 1)));
    QCOMPARE(app.pending().size(), due);

    // Both look at once, over and over, as their timers and the notifier's runs would.
    for (int round = 0; round < 5; ++round) {
        app.center.deliverDueNotifications();
        notifier.center.deliverDueNotifications();
    }
    // The sum must reach the full number whichever centre shows what. With 120 due, three single
    // notifications and a summary of 117 make it up.
    QTRY_COMPARE(accountedFor(app.presenter.shown) + accountedFor(notifier.presenter.shown), due);
    // The wait above ends the moment the sum is right. A request shown twice could still arrive
    // later, so the sum is taken again after a pause.
    QTest::qWait(100);
    QCOMPARE(accountedFor(app.presenter.shown) + accountedFor(notifier.presenter.shown), due);
    QSet<QString> titles;
    for (const auto *centre : {&app, &notifier})
        for (const NotificationContent &content : centre->presenter.shown)
            titles.insert(content.title);
    // Equal sizes mean that no title appeared twice. Summaries share one title, so this also rules
    // out a second summary from the other centre.
    QCOMPARE(titles.size(), int(app.presenter.shown.size() + notifier.presenter.shown.size()));
    QVERIFY(app.pending().isEmpty());
}

void TestNotificationCenter::missedRequestsAreShownAtTheNextRun()
{
    QTemporaryDir folder;
    {
        // The first run ends on 28 March with nothing due yet. By 1 July the reminders of 4 April
        // and 14 June have passed, while the one for December has not.
        CenterFixture app(folder.path(), at(2025, 3, 28, 15));
        QVERIFY(app.allow());
        app.center.add(request(u"birthday"_s, at(2025, 6, 14, 9),
                               {Recurrence::From::ScheduledDate, {2025, 6, 14, 9, 0}, {.years = 1}}));
        app.center.add(request(u"once"_s, at(2025, 4, 4, 9, 1)));
        app.center.add(request(u"future"_s, at(2025, 12, 1, 9)));
        QCOMPARE(app.pending().size(), 3);
    }
    // The machine was off until 1 July: the next run shows both missed reminders.
    CenterFixture notifier(folder.path(), at(2025, 7, 1, 8, 30));
    notifier.center.deliverDueNotifications();
    QTRY_COMPARE(notifier.presenter.shown.size(), 2);
    // Missed reminders come in order of due time, not in the order they were added: 4 April before
    // 14 June.
    QCOMPARE(notifier.presenter.shown[0].title, u"Title of once"_s);
    QCOMPARE(notifier.presenter.shown[1].title, u"Title of birthday"_s);
    // The birthday returns next year; the one-off is gone.
    QCOMPARE(identifiersOf(notifier.pending()), (QStringList{u"future"_s, u"birthday"_s}));
    QCOMPARE(notifier.pendingWithIdentifier(u"birthday"_s)->trigger.dateComponents,
             (DateComponents{2026, 6, 14, 9, 0}));
}

// The two kinds of recurrence differ in where they count from. ScheduledDate counts from the fixed
// start date, so a birthday never drifts; DeliveryDay counts from the day the reminder was
// delivered, so a late one pushes the next one back.
void TestNotificationCenter::deliveredRemindersComeBack()
{
    QTemporaryDir folder;
    CenterFixture centre(folder.path(), at(2024, 2, 29, 9, 0));
    QVERIFY(centre.allow());
    centre.center.add(request(u"leap birthday"_s, at(2024, 2, 29, 9),
                              {Recurrence::From::ScheduledDate, {2024, 2, 29, 9, 0}, {.years = 1}}));
    centre.center.add(
        request(u"weekly"_s, at(2024, 2, 29, 9), {Recurrence::From::DeliveryDay, {2024, 2, 29, 9, 1}, {.days = 7}}));
    QTRY_COMPARE(centre.presenter.shown.size(), 2);
    // 2025 has no 29 February, so one year on gives 1 March. The weekly one goes from 29 February
    // 2024 to 7 March, and takes its 9:01 from the recurrence although it was due at 9:00.
    QCOMPARE(centre.pendingWithIdentifier(u"leap birthday"_s)->trigger.dateComponents,
             (DateComponents{2025, 3, 1, 9, 0}));
    QCOMPARE(centre.pendingWithIdentifier(u"weekly"_s)->trigger.dateComponents, (DateComponents{2024, 3, 7, 9, 1}));

    // A year on, the birthday comes again; in the leap year after that, on 29 February.
    centre.clock.setNow(at(2025, 3, 1, 9, 0));
    centre.center.deliverDueNotifications();
    QTRY_COMPARE(centre.presenter.shown.size(), 4);
    QCOMPARE(centre.pendingWithIdentifier(u"leap birthday"_s)->trigger.dateComponents,
             (DateComponents{2026, 3, 1, 9, 0}));
    QCOMPARE(centre.pendingWithIdentifier(u"weekly"_s)->trigger.dateComponents, (DateComponents{2025, 3, 8, 9, 1}));
    // The birthday had been due since 1 March 2026. The next date is the first one after today,
    // still counted from 29 February 2024, which gives 29 February 2028. Counting from the last
    // due date instead would have left it on 1 March for good.
    centre.clock.setNow(at(2028, 2, 1, 9, 0));
    centre.center.deliverDueNotifications();
    QTRY_COMPARE(centre.presenter.shown.size(), 6);
    QCOMPARE(centre.pendingWithIdentifier(u"leap birthday"_s)->trigger.dateComponents,
             (DateComponents{2028, 2, 29, 9, 0}));
}

void TestNotificationCenter::withoutServerRequestsWaitForOne()
{
    QTemporaryDir folder;
    CenterFixture centre(folder.path(), at(2025, 4, 4, 9, 1));
    QVERIFY(centre.allow());
    // Set before the request is added, so the centre never gets a chance to send it.
    centre.presenter.available = false;
    centre.center.add(request(u"a"_s, at(2025, 4, 4, 9, 1)));
    QCOMPARE(centre.pending().size(), 1);
    centre.center.deliverDueNotifications();
    QTest::qWait(200);
    QVERIFY(centre.presenter.shown.isEmpty());
    QCOMPARE(centre.pending().size(), 1);
    // It waits for a server to appear rather than asking over and over.
    QVERIFY2(centre.presenter.availabilityChecks <= 3,
             qPrintable(QString::number(centre.presenter.availabilityChecks)));

    // Nothing asks for delivery after this: the server's appearance must itself start it.
    centre.presenter.appear();
    QTRY_COMPARE(centre.presenter.shown.size(), 1);
    QVERIFY(centre.pending().isEmpty());
}

// A failed show leaves the request pending but still claimed, so that it isn't tried again at once
// against a failing server. Here the claim still holds at 9:01 and has lapsed by 9:03.
void TestNotificationCenter::failedShowIsTriedAgainAfterTheClaimLapses()
{
    QTemporaryDir folder;
    CenterFixture centre(folder.path(), at(2025, 4, 4, 9, 1));
    QVERIFY(centre.allow());
    centre.presenter.failWith = u"The server went away"_s;
    LogCapture log;
    centre.center.add(request(u"a"_s, at(2025, 4, 4, 9, 1)));
    QTRY_VERIFY(log.lines.contains(u"Error showing a notification: The server went away"_s));
    QCOMPARE(centre.pending().size(), 1);

    // Held by the failed claim for a while, then shown.
    centre.presenter.failWith.clear();
    centre.center.deliverDueNotifications();
    QTest::qWait(50);
    QVERIFY(centre.presenter.shown.isEmpty());
    centre.clock.setNow(at(2025, 4, 4, 9, 3));
    centre.center.deliverDueNotifications();
    QTRY_COMPARE(centre.presenter.shown.size(), 1);
    QVERIFY(centre.pending().isEmpty());
}

void TestNotificationCenter::dueRequestsWaitUntilThePermissionIsAnswered_data()
{
    // Crosses both answers with both places to give them, because a centre may learn of the answer
    // directly or from the file.
    QTest::addColumn<bool>("allow");
    QTest::addColumn<bool>("answeredInAnotherCentre"); // in the app, while the notifier delivers

    QTest::newRow("allowed") << true << false;
    QTest::newRow("allowed in the app, shown by the notifier") << true << true;
    QTest::newRow("denied") << false << false;
    QTest::newRow("denied in the app, withheld by the notifier") << false << true;
}

void TestNotificationCenter::dueRequestsWaitUntilThePermissionIsAnswered()
{
    QFETCH(bool, allow);
    QFETCH(bool, answeredInAnotherCentre);

    QTemporaryDir folder;
    CenterFixture centre(folder.path(), at(2025, 4, 4, 9, 1));
    // Three requests are due and one is not. No answer has been given yet, unlike in the tests
    // that call allow() first.
    centre.center.add(request(u"once"_s, at(2025, 4, 4, 9, 1)));
    centre.center.add(
        request(u"weekly"_s, at(2025, 4, 4, 9, 1), {Recurrence::From::DeliveryDay, {2025, 4, 4, 9, 1}, {.days = 7}}));
    centre.center.add(request(u"birthday"_s, at(2025, 4, 4, 9, 0),
                              {Recurrence::From::ScheduledDate, {2025, 4, 4, 9, 0}, {.years = 1}}));
    centre.center.add(request(u"future"_s, at(2025, 4, 20, 9, 1)));

    // The question is still open: nothing is shown and nothing is used up, however often
    // the centre looks.
    for (int look = 0; look < 3; ++look) {
        centre.center.deliverDueNotifications();
        QTest::qWait(20);
    }
    QVERIFY(centre.presenter.shown.isEmpty());
    QCOMPARE(identifiersOf(centre.pending()), (QStringList{u"birthday"_s, u"once"_s, u"weekly"_s, u"future"_s}));
    // The whole request is compared. A recurring one that had been quietly moved on while the
    // question was open would still be listed, but with another date.
    QCOMPARE(centre.pendingWithIdentifier(u"weekly"_s),
             std::optional(request(u"weekly"_s, at(2025, 4, 4, 9, 1),
                                   {Recurrence::From::DeliveryDay, {2025, 4, 4, 9, 1}, {.days = 7}})));

    // Two days later the user answers: here, or in the app, which then closes at once.
    const QDateTime answered = at(2025, 4, 6, 12, 0);
    // The answer comes two days after the due time, which lets the checks below tell counting from
    // the due day apart from counting from the delivery day.
    centre.clock.setNow(answered);
    LogCapture log;
    if (answeredInAnotherCentre) {
        {
            // Lives just for this block, so the app is gone before the notifier looks. The
            // notifier must find the answer in the file and deliver all three reminders itself.
            CenterFixture app(folder.path(), answered);
            QCOMPARE(app.answer(allow), std::optional(allow));
        }
        centre.center.deliverDueNotifications(); // the notifier's next run
    } else {
        QCOMPARE(centre.answer(allow), std::optional(allow));
    }
    const QString withheld = u"Notifications are turned off; reminders are not shown"_s;
    if (allow) {
        // Shown as missed reminders are, the earliest first.
        QTRY_COMPARE(centre.presenter.shown.size(), 3);
        QCOMPARE(centre.presenter.shown[0].title, u"Title of birthday"_s);
        QCOMPARE(centre.presenter.shown[1].title, u"Title of once"_s);
        QCOMPARE(centre.presenter.shown[2].title, u"Title of weekly"_s);
        QVERIFY(!log.lines.contains(withheld));
    } else {
        QTRY_VERIFY(log.lines.contains(withheld));
    }
    // Recurring ones move on from the day they were shown or withheld, the one-off goes.
    QTRY_COMPARE(identifiersOf(centre.pending()), (QStringList{u"weekly"_s, u"future"_s, u"birthday"_s}));
    // Seven days from 6 April, when the question was answered. Counting from the due day, 4 April,
    // would have given 11 April.
    QCOMPARE(centre.pendingWithIdentifier(u"weekly"_s)->trigger.dateComponents, (DateComponents{2025, 4, 13, 9, 1}));
    QCOMPARE(centre.pendingWithIdentifier(u"birthday"_s)->trigger.dateComponents, (DateComponents{2026, 4, 4, 9, 0}));
    QTest::qWait(50);
    // Checked after a pause in both cases, so that a late notification is noticed, above all one
    // after a refusal.
    QCOMPARE(centre.presenter.shown.size(), allow ? 3 : 0);
}

void TestNotificationCenter::deniedPermissionWithholdsDueRequestsAndSaysSoOnce()
{
    QTemporaryDir folder;
    CenterFixture centre(folder.path(), at(2025, 4, 4, 9, 1));
    QCOMPARE(centre.answer(false), std::optional(false));
    // Created after the refusal, so that it holds just what delivery logs. The comparison with the
    // full list at the end needs this.
    LogCapture log;
    centre.center.add(request(u"once"_s, at(2025, 4, 4, 9, 1)));
    centre.center.add(
        request(u"weekly"_s, at(2025, 4, 4, 9, 1), {Recurrence::From::DeliveryDay, {2025, 4, 4, 9, 1}, {.days = 7}}));
    centre.center.add(request(u"future"_s, at(2025, 4, 5, 9, 1)));
    // Due requests go (or move on) without being shown, as the platform would withhold them.
    QTRY_COMPARE(centre.pending().size(), 2);
    QCOMPARE(centre.pendingWithIdentifier(u"weekly"_s)->trigger.dateComponents, (DateComponents{2025, 4, 11, 9, 1}));

    // The next day more is withheld; the log said so once.
    centre.clock.setNow(at(2025, 4, 5, 9, 1));
    centre.center.deliverDueNotifications();
    QTRY_COMPARE(identifiersOf(centre.pending()), QStringList{u"weekly"_s});
    QVERIFY(centre.presenter.shown.isEmpty());
    // Compares the whole log and not just one line, so a second message on the next day would fail
    // here.
    QCOMPARE(log.lines, QStringList{u"Notifications are turned off; reminders are not shown"_s});
}

void TestNotificationCenter::tapReachesTheDelegate()
{
    QTemporaryDir folder;
    CenterFixture centre(folder.path(), at(2025, 4, 4, 9, 1));
    NotificationDelegate delegate;
    // Set before anything is shown, so a tap goes straight to the delegate. The next test covers a
    // tap that comes when there is none.
    centre.center.setDelegate(&delegate);
    QVERIFY(centre.allow());
    centre.center.add(request(u"a"_s, at(2025, 4, 4, 9, 1)));
    QTRY_COMPARE(centre.presenter.shown.size(), 1);
    // Showing a notification must not count as a tap on it.
    QVERIFY(delegate.contactId().isNull());

    // A notification of another program, or of another centre, is none of ours.
    centre.presenter.tap(5);
    QVERIFY(delegate.contactId().isNull());
    centre.presenter.tap(0);
    QCOMPARE(delegate.contactId(), kAnnaId);
    // One tap per notification.
    delegate.clearContactId();
    // The id was cleared first, so a second answer to the same tap would be visible as an id that
    // is set again.
    centre.presenter.tap(0);
    QVERIFY(delegate.contactId().isNull());
}

// The tap is kept until some centre on the same file has a delegate. The notifier announces it
// with responseWaiting, and the app collects it when it calls setDelegate.
void TestNotificationCenter::tapWithoutDelegateWaitsForTheApp()
{
    QTemporaryDir folder;
    CenterFixture notifier(folder.path(), at(2025, 4, 4, 9, 1));
    QVERIFY(notifier.allow());
    notifier.center.add(request(u"a"_s, at(2025, 4, 4, 9, 1)));
    QTRY_COMPARE(notifier.presenter.shown.size(), 1);
    QSignalSpy waiting(&notifier.center, &NotificationCenter::responseWaiting);
    notifier.presenter.tap(0);
    QCOMPARE(waiting.count(), 1);

    // The app starts and registers its delegate, which then gets the tap, once.
    CenterFixture app(folder.path(), at(2025, 4, 4, 9, 1));
    NotificationDelegate delegate;
    QSignalSpy published(&delegate, &NotificationDelegate::contactIdChanged);
    app.center.setDelegate(&delegate);
    QTRY_COMPARE(delegate.contactId(), kAnnaId);
    delegate.clearContactId();
    // Asks once more for waiting taps. The first delivery must have used this one up, or the app
    // would open the same contact again later.
    app.center.deliverPendingResponses();
    QVERIFY(delegate.contactId().isNull());
    // One change when the id arrived and one when it was cleared. A repeated delivery would have
    // raised the count.
    QCOMPARE(published.count(), 2);
}

void TestNotificationCenter::openNotificationsAreCounted()
{
    QTemporaryDir folder;
    CenterFixture centre(folder.path(), at(2025, 4, 4, 9, 1));
    QVERIFY(centre.allow());
    centre.center.add(request(u"a"_s, at(2025, 4, 4, 9, 1)));
    centre.center.add(request(u"b"_s, at(2025, 4, 4, 9, 0)));
    QTRY_COMPARE(centre.presenter.shown.size(), 2);
    QCOMPARE(centre.center.openNotifications(), 2);
    // Closing and tapping both end a notification. Index 0 is closed and index 1 tapped, so each
    // of the two is ended once and the count goes 2, 1, 0.
    centre.presenter.close(0);
    QCOMPARE(centre.center.openNotifications(), 1);
    centre.presenter.tap(1);
    QCOMPARE(centre.center.openNotifications(), 0);
}

// A server that shows a notification but does not answer in time may well have shown it: it
// is not sent again, neither while the server stays slow nor later.
void TestNotificationCenter::unansweredShowIsNotSentAgain()
{
    QTemporaryDir folder;
    CenterFixture centre(folder.path(), at(2025, 4, 4, 9, 1));
    QVERIFY(centre.allow());
    // The presenter records the notification as shown but the call ends without a reply, unlike
    // failWith, where the server refuses.
    centre.presenter.unanswered = true;
    LogCapture log;
    centre.center.add(
        request(u"weekly"_s, at(2025, 4, 4, 9, 1), {Recurrence::From::DeliveryDay, {2025, 4, 4, 9, 1}, {.days = 7}}));
    QTRY_COMPARE(centre.presenter.shown.size(), 1);
    // This wait also has to cover the log line, which is checked right after it without waiting.
    QTRY_COMPARE(centre.center.openNotifications(), 0);
    QVERIFY(log.lines.contains(
        u"No answer from the notification server; the reminder counts as shown: Did not receive a reply."_s));
    // Moved on to 4 + 7 = 11 April just as after a normal delivery. Had the missing reply been
    // treated as a failure, the date would be back at 4 April.
    QCOMPARE(centre.pendingWithIdentifier(u"weekly"_s)->trigger.dateComponents, (DateComponents{2025, 4, 11, 9, 1}));

    // Long after any claim would have lapsed, nothing is sent again.
    for (int minutes : {2, 10, 60}) {
        // Always counted from 9:01, so the clock reads 9:03, 9:11 and 10:01. All are well before
        // 11 April, so anything shown now would be a repeat.
        centre.clock.setNow(at(2025, 4, 4, 9, 1).addSecs(60 * minutes));
        centre.center.deliverDueNotifications();
    }
    QTest::qWait(50);
    QCOMPARE(centre.presenter.shown.size(), 1);
}

// A refusal puts the request back as it was before it was marked delivered, unless it was
// replaced or withdrawn while the server was being asked.
void TestNotificationCenter::refusedShowIsPutBackUnlessReplacedMeanwhile()
{
    QTemporaryDir folder;
    CenterFixture centre(folder.path(), at(2025, 4, 4, 9, 1));
    QVERIFY(centre.allow());
    // Both settings are needed: the answers will be refusals, but they are held back, which gives
    // the test time to change requests while they are with the server.
    centre.presenter.failWith = u"Refused"_s;
    centre.presenter.holdAnswers = true;
    const Recurrence weekly{Recurrence::From::DeliveryDay, {2025, 4, 4, 9, 1}, {.days = 7}};
    centre.center.add(request(u"kept"_s, at(2025, 4, 4, 9, 1), weekly));
    centre.center.add(request(u"replaced"_s, at(2025, 4, 4, 9, 1), weekly));
    centre.center.add(request(u"withdrawn"_s, at(2025, 4, 4, 9, 1), weekly));
    // Marked delivered when sent; changed before the refusal comes in.
    QTRY_COMPARE(centre.presenter.inFlight, 3);
    centre.center.add(request(u"replaced"_s, at(2025, 5, 1, 9, 1), weekly));
    centre.center.removePendingNotificationRequests({u"withdrawn"_s});
    // Already moved on although the server hasn't answered: a request is marked delivered when it
    // is sent, so a crash at this point can't lead to showing it twice.
    QCOMPARE(centre.pendingWithIdentifier(u"kept"_s)->trigger.dateComponents, (DateComponents{2025, 4, 11, 9, 1}));
    centre.presenter.releaseAnswers();
    centre.presenter.holdAnswers = false;

    // The withdrawn request must not come back through the refusal. The other two are listed by
    // due time, 4 April before 1 May.
    QCOMPARE(identifiersOf(centre.pending()), (QStringList{u"kept"_s, u"replaced"_s}));
    // The refusal undoes the move to 11 April. The replaced request keeps its new date, since
    // putting the old one back would overwrite the user's change.
    QCOMPARE(centre.pendingWithIdentifier(u"kept"_s)->trigger.dateComponents, (DateComponents{2025, 4, 4, 9, 1}));
    QCOMPARE(centre.pendingWithIdentifier(u"replaced"_s)->trigger.dateComponents, (DateComponents{2025, 5, 1, 9, 1}));
    // Held by its claim until that lapses, then shown.
    centre.presenter.failWith.clear();
    centre.center.deliverDueNotifications();
    QTest::qWait(50);
    QVERIFY(centre.presenter.shown.isEmpty());
    centre.clock.setNow(at(2025, 4, 4, 9, 3));
    centre.center.deliverDueNotifications();
    QTRY_COMPARE(centre.presenter.shown.size(), 1);
    QCOMPARE(centre.presenter.shown[0].title, u"Title of kept"_s);
}

// Three go to the server at a time; a fourth due waits with its claim. Replaced while it
// waits, it is still sent as claimed, but its delivery must not move the new request on.
void TestNotificationCenter::requestReplacedWhileWaitingToBeSentKeepsItsTime()
{
    QTemporaryDir folder;
    CenterFixture centre(folder.path(), at(2025, 4, 4, 9, 1));
    QVERIFY(centre.allow());
    centre.presenter.holdAnswers = true;
    const Recurrence weekly{Recurrence::From::DeliveryDay, {2025, 4, 4, 9, 1}, {.days = 7}};
    for (int i = 0; i < 4; ++i)
        centre.center.add(request(u"r%1"_s.arg(i), at(2025, 4, 4, 9, 1).addSecs(60 * (i - 4)), weekly));
    QTRY_COMPARE(centre.presenter.inFlight, 3);
    QTest::qWait(20);
    QCOMPARE(centre.presenter.inFlight, 3); // the fourth waits behind them

    // The friend is edited: the waiting reminder is replaced by one for May.
    centre.center.add(request(u"r3"_s, at(2025, 5, 2, 9, 1), weekly));
    QCOMPARE(centre.pendingWithIdentifier(u"r3"_s)->trigger.dateComponents, (DateComponents{2025, 5, 2, 9, 1}));
    // Cleared before the release, because r3 is sent once there is room and its answer would
    // otherwise be held as well.
    centre.presenter.holdAnswers = false;
    centre.presenter.releaseAnswers();
    QTRY_COMPARE(centre.presenter.inFlight, 0);
    // Four open notifications show that r3 was sent too, although its request had been replaced.
    QTRY_COMPARE(centre.center.openNotifications(), 4);

    QCOMPARE(centre.pendingWithIdentifier(u"r0"_s)->trigger.dateComponents, (DateComponents{2025, 4, 11, 9, 1}));
    // Delivery moved r0 to 11 April. The same step applied to r3 would have pulled its new date of
    // 2 May back to 11 April and lost the edit.
    QCOMPARE(centre.pendingWithIdentifier(u"r3"_s)->trigger.dateComponents, (DateComponents{2025, 5, 2, 9, 1}));
}

// Up to five due at once are each shown; from six on, the oldest three are shown and the
// rest counted in one summary.
void TestNotificationCenter::fiveDueAreShownOneByOneAndSixFoldIntoASummary_data()
{
    // The rows sit on both sides of the limit. With six due, fewer notifications appear than with
    // five: three and a summary make four.
    QTest::addColumn<int>("due");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("five")
        << 5 << QStringList{u"Title of r0"_s, u"Title of r1"_s, u"Title of r2"_s, u"Title of r3"_s, u"Title of r4"_s};
    QTest::newRow("six") << 6 << QStringList{u"Title of r0"_s, u"Title of r1"_s, u"Title of r2"_s, u"More reminders"_s};
}

void TestNotificationCenter::fiveDueAreShownOneByOneAndSixFoldIntoASummary()
{
    QFETCH(int, due);
    QFETCH(QStringList, titles);
    QTemporaryDir folder;
    CenterFixture centre(folder.path(), at(2025, 4, 4, 9, 1));
    QVERIFY(centre.allow());
    centre.presenter.holdAnswers = true; // all due before the first is shown
    for (int i = 0; i < due; ++i)
        centre.center.add(request(u"r%1"_s.arg(i), at(2025, 4, 4, 9, 1).addSecs(-60 * (due - i))));
    QTRY_COMPARE(centre.presenter.inFlight, 3);
    centre.presenter.holdAnswers = false;
    centre.presenter.releaseAnswers();
    QTRY_COMPARE(centre.presenter.shown.size(), titles.size());
    QTest::qWait(50);
    QStringList shown;
    for (const NotificationContent &content : std::as_const(centre.presenter.shown))
        shown.append(content.title);
    QCOMPARE(shown, titles);
    // With six due, the three single ones and the summary's number 3 must add up to 6, so the
    // summary counts what it replaces and not the whole backlog.
    QCOMPARE(accountedFor(centre.presenter.shown), due);
    QVERIFY(centre.pending().isEmpty());
}

// After days with the machine off: the oldest three are shown and one notification counts
// the rest, which move on as if shown; never more than a few calls wait for the server.
void TestNotificationCenter::backlogShowsTheOldestFewAndOneSummary_data()
{
    // With 200 due, 50 are birthdays and 150 keep-in-touch reminders. The three shown singly are
    // one birthday and two of the others, which leaves 49 and 148. With 1300 the same sum gives
    // 325 - 1 = 324 and 975 - 2 = 973.
    QTest::addColumn<int>("due");
    QTest::addColumn<QString>("summary");
    QTest::newRow("200") << 200 << u"49 birthdays and 148 keep-in-touch reminders"_s;
    QTest::newRow("more than one batch claims") << 1300 << u"324 birthdays and 973 keep-in-touch reminders"_s;
}

void TestNotificationCenter::backlogShowsTheOldestFewAndOneSummary()
{
    QFETCH(int, due);
    QFETCH(QString, summary);
    QTemporaryDir folder;
    CenterFixture centre(folder.path(), at(2025, 4, 10, 9, 1));
    QVERIFY(centre.allow());
    const Recurrence weekly{Recurrence::From::DeliveryDay, {2025, 4, 4, 9, 1}, {.days = 7}};
    for (int i = 0; i < due; ++i) {
        NotificationRequest each =
            request(u"r%1"_s.arg(i, 4, 10, QLatin1Char('0')), at(2025, 4, 4, 9, 1).addSecs(60 * i), weekly);
        // Without a kind the summary could give just a plain number of reminders, as the test of
        // the summary text shows.
        each.content.userInfo.insert(
            QLatin1String(NotificationContent::kKindKey),
            QLatin1String(i % 4 == 0 ? NotificationContent::kBirthdayKind : NotificationContent::kKeepInTouchKind));
        centre.center.add(each);
    }
    QTRY_COMPARE(centre.presenter.shown.size(), 4);
    QTest::qWait(50);
    QCOMPARE(centre.presenter.shown.size(), 4);
    // The highest number of calls waiting at any moment, not the number now, so a short burst past
    // the limit is caught too.
    QVERIFY2(centre.presenter.mostInFlight <= 3, qPrintable(QString::number(centre.presenter.mostInFlight)));
    QCOMPARE(centre.presenter.shown[0].title, u"Title of r0000"_s);
    QCOMPARE(centre.presenter.shown[1].title, u"Title of r0001"_s);
    QCOMPARE(centre.presenter.shown[2].title, u"Title of r0002"_s);
    // Every fourth is a birthday, r0000 among them: the summary counts the rest.
    QCOMPARE(centre.presenter.shown[3].title, u"More reminders"_s);
    QCOMPARE(centre.presenter.shown[3].body, summary);
    // The summary stands for many contacts, so it must not carry the id of any one of them for a
    // tap to open.
    QVERIFY(centre.presenter.shown[3].userInfo.isEmpty());
    // Every one is accounted for: each moved on a week from today.
    const QList<NotificationRequest> pending = centre.pending();
    QCOMPARE(pending.size(), due);
    // Counted from the delivery day, 10 + 7 = 17 April, for the requests in the summary as well as
    // for the three shown. None may keep its old date, or it would be due again at once.
    for (const NotificationRequest &each : pending)
        QCOMPARE(each.trigger.dateComponents, (DateComponents{2025, 4, 17, 9, 1}));
    QTRY_COMPARE(centre.center.openNotifications(), 4);
}

void TestNotificationCenter::summaryCountsByKind_data()
{
    // The rows fix the wording: singular and plural, birthdays named first whatever the input
    // order, and unknown kinds last. Unknown ones are "other" reminders beside known kinds but
    // plain "reminders" when they are alone.
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<QString>("body");
    QTest::newRow("one birthday") << QStringList{u"birthday"_s} << u"1 birthday"_s;
    QTest::newRow("both kinds") << QStringList{u"birthday"_s, u"keepInTouch"_s, u"keepInTouch"_s}
                                << u"1 birthday and 2 keep-in-touch reminders"_s;
    QTest::newRow("unknown alone") << QStringList{u""_s, u"later"_s} << u"2 reminders"_s;
    QTest::newRow("all three") << QStringList{u"keepInTouch"_s, u"birthday"_s, u"birthday"_s, u""_s}
                               << u"2 birthdays, 1 keep-in-touch reminder and 1 other reminder"_s;
}

void TestNotificationCenter::summaryCountsByKind()
{
    QFETCH(QStringList, kinds);
    QFETCH(QString, body);
    QList<NotificationRequest> requests;
    for (const QString &kind : kinds) {
        // The kind doubles as the identifier, so identifiers can repeat here. That does no harm,
        // as the list goes straight to notificationSummary and not through a centre, where a
        // repeat would replace the earlier request.
        NotificationRequest each = request(kind, at(2025, 4, 4, 9, 1));
        // An empty kind leaves the key out altogether, so the rows cover a missing kind as well as
        // one with an unknown name.
        if (!kind.isEmpty())
            each.content.userInfo.insert(QLatin1String(NotificationContent::kKindKey), kind);
        requests.append(each);
    }
    QCOMPARE(notificationSummary(requests).body, body);
}

// The centre's program is killed while three reminders wait for the server's answer and the
// summary of three more waits its turn: those three were never handed over, so the next
// centre shows them once their claims lapse.
void TestNotificationCenter::summaryNotHandedOverIsShownAfterACrash()
{
    QTemporaryDir folder;
    const Recurrence weekly{Recurrence::From::DeliveryDay, {2025, 4, 4, 9, 1}, {.days = 7}};
    {
        CenterFixture killed(folder.path(), at(2025, 4, 10, 9, 1));
        QVERIFY(killed.allow());
        // The answers are never released, so the centre is destroyed at the end of the block with
        // three calls still open.
        killed.presenter.holdAnswers = true;
        for (int i = 0; i < 6; ++i)
            killed.center.add(request(u"r%1"_s.arg(i), at(2025, 4, 4, 9, 1).addSecs(60 * i), weekly));
        QTRY_COMPARE(killed.presenter.inFlight, 3);
        QTest::qWait(50);
        // Still three after the pause: the summary has not been sent, which is the state the rest
        // of the test depends on.
        QCOMPARE(killed.presenter.inFlight, 3);
    }
    // Opened two minutes later, when the claims on r3 to r5 have lapsed. No delivery is asked for,
    // so the centre's own timer has to find them.
    CenterFixture next(folder.path(), at(2025, 4, 10, 9, 3));
    QTRY_COMPARE(next.presenter.shown.size(), 3);
    QTest::qWait(50);
    QStringList titles;
    for (const NotificationContent &content : std::as_const(next.presenter.shown))
        titles.append(content.title);
    // r0 to r2 had been handed to the server and marked delivered, so they are not repeated. The
    // other three are few enough to be shown singly now, under their own titles and not as a
    // summary.
    QCOMPARE(titles, (QStringList{u"Title of r3"_s, u"Title of r4"_s, u"Title of r5"_s}));
}

// Runs with a QCoreApplication, so no display is needed, while timers and queued answers still
// have the event loop they depend on.
QTEST_GUILESS_MAIN(TestNotificationCenter)
#include "tst_notificationcenter.moc"
