#include "support/CenterFixture.h"
#include "store/ContactEntity.h"
#include "reminders/NotificationService.h"
#include "reminders/RescheduleReminders.h"
#include "support/TestStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// When the centre has lost its requests (a new file, or a damaged one set aside), every
// saved friend's reminders are scheduled again from the store, as saving each would.
class TestReschedule : public QObject
{
    Q_OBJECT

private slots:
    void everyFriendIsScheduledAgain_data();
    void everyFriendIsScheduledAgain();
    void manyFriendsAreScheduledOverSeveralTurns();
    void reschedulingEndsWithTheStore();
    void aNewRunReplacesTheOneGoingOn();
    void stoppingARunSchedulesNothingMore();
};

void TestReschedule::everyFriendIsScheduledAgain_data()
{
    QTest::addColumn<QByteArray>("file"); // what is found where the notifications file goes
    QTest::newRow("no file yet") << QByteArray();
    QTest::newRow("damaged file") << QByteArray("SQLite format 3\0", 16) + QByteArray(8192, '\x55');
}

void TestReschedule::everyFriendIsScheduledAgain()
{
    QFETCH(QByteArray, file);

    TestStore store;
    ContactEntity *anna = store.context().insertContact(); // birthday and weekly: three
    anna->setName(u"Anna"_s);
    anna->setBirthday(QDateTime(QDate(1990, 6, 14), QTime(0, 0)));
    anna->setReminderFrequency(2);
    anna->setId(QUuid::createUuid());
    ContactEntity *ben = store.context().insertContact(); // monthly, no birthday: one
    ben->setName(u"Ben"_s);
    ben->setReminderFrequency(4);
    ben->setId(QUuid::createUuid());
    ContactEntity *cleo = store.context().insertContact(); // never, no birthday: none
    cleo->setId(QUuid::createUuid());
    QVERIFY(store.context().save().ok());
    ContactEntity *unsaved = store.context().insertContact(); // scheduled when it is saved
    unsaved->setReminderFrequency(1);
    unsaved->setId(QUuid::createUuid());

    QTemporaryDir folder;
    if (!file.isEmpty()) {
        QFile damaged(CenterFixture::filesIn(folder.path()).database);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write(file);
    }
    LogCapture log;
    CenterFixture centre(folder.path(), QDateTime(QDate(2025, 3, 28), QTime(15, 0)));
    NotificationService service(centre.clock, centre.center);
    QVERIFY(centre.center.needsRescheduling());
    keepRemindersScheduled(centre.center, store.context(), service);
    // Friends are scheduled a slice at a time; the centre says when the last one was.
    QTRY_VERIFY(!centre.center.needsRescheduling());

    QStringList identifiers;
    for (const NotificationRequest &request : centre.pending())
        identifiers.append(request.identifier);
    identifiers.sort();
    QStringList expected{anna->uriRepresentation(), anna->uriRepresentation() + u"_week_before"_s,
                         anna->objectIdDescription() + u"-contactReminder"_s,
                         ben->objectIdDescription() + u"-contactReminder"_s};
    expected.sort();
    QCOMPARE(identifiers, expected);

    // The next start finds everything in place and schedules nothing.
    CenterFixture next(folder.path(), QDateTime(QDate(2025, 3, 28), QTime(16, 0)));
    QVERIFY(!next.center.needsRescheduling());
    QCOMPARE(next.pending().size(), 4);
}

namespace {
// `count` saved friends, each with a weekly keep-in-touch reminder, and a centre of their own
// with a fixed clock; rescheduled one friend a slice.
struct WeeklyFriends
{
    explicit WeeklyFriends(int count)
    {
        for (int i = 0; i < count; ++i) {
            ContactEntity *contact = store.context().insertContact();
            contact->setName(u"Friend %1"_s.arg(i));
            contact->setReminderFrequency(2);
            contact->setId(QUuid::createUuid());
            friends.append(contact);
        }
        saved = store.context().save().ok();
    }

    void reschedule(std::function<void()> done)
    {
        rescheduleAllReminders(store.context(), service, std::move(done), std::chrono::milliseconds(0));
    }

    TestStore store;
    QList<ContactEntity *> friends;
    bool saved = false;
    QTemporaryDir folder;
    CenterFixture centre{folder.path(), QDateTime(QDate(2025, 3, 28), QTime(15, 0))};
    NotificationService service{centre.clock, centre.center};
};
} // namespace

// However many friends there are, rescheduling takes a slice at a time and lets the event
// loop run in between: with no time to a slice, one friend each. A friend deleted before
// its turn is left out.
void TestReschedule::manyFriendsAreScheduledOverSeveralTurns()
{
    WeeklyFriends scene(5);
    QVERIFY(scene.saved);
    const QList<ContactEntity *> &friends = scene.friends;

    bool done = false;
    scene.reschedule([&done] { done = true; });
    QVERIFY(!done);
    scene.store.context().remove(friends[3]);
    int turns = 0;
    while (!done && turns < 1000) {
        QCoreApplication::processEvents();
        ++turns;
    }
    QVERIFY(done);
    // The first friend before the call returned, then (at least) a turn each.
    QVERIFY2(turns >= 4, qPrintable(u"done after %1 turns"_s.arg(turns)));

    QStringList identifiers;
    for (const NotificationRequest &request : scene.centre.pending())
        identifiers.append(request.identifier);
    identifiers.sort();
    QStringList expected;
    for (int i : {0, 1, 2, 4})
        expected.append(NotificationService::contactReminderIdentifier(*friends[i]));
    expected.sort();
    QCOMPARE(identifiers, expected);
}

// A store closed while its friends are being rescheduled ends the work; nothing more is
// scheduled and nothing is left to run.
void TestReschedule::reschedulingEndsWithTheStore()
{
    WeeklyFriends scene(3);
    QVERIFY(scene.saved);

    bool done = false;
    scene.reschedule([&done] { done = true; });
    scene.store.close();
    QTest::qWait(50);
    QVERIFY(!done);
    QCOMPARE(scene.centre.pending().size(), 1);
}

// A second run started while the first goes on takes its place: the first one's `done`
// (say, "everyone is scheduled again") waits for the second to have scheduled everyone, and
// each is called once.
void TestReschedule::aNewRunReplacesTheOneGoingOn()
{
    WeeklyFriends scene(6);
    QVERIFY(scene.saved);

    QStringList done;
    scene.reschedule([&done] { done.append(u"first"_s); });
    QCoreApplication::processEvents();
    scene.reschedule([&done] { done.append(u"second"_s); });
    QTRY_COMPARE(done.size(), 2);
    QTest::qWait(20);
    QCOMPARE(done, QStringList({u"second"_s, u"first"_s}));
    QCOMPARE(scene.centre.pending().size(), 6);
}

// A stopped run adds nothing after the stop and never reports itself done.
void TestReschedule::stoppingARunSchedulesNothingMore()
{
    WeeklyFriends scene(6);
    QVERIFY(scene.saved);

    bool done = false;
    scene.reschedule([&done] { done = true; });
    stopReschedulingReminders(scene.store.context());
    QTest::qWait(50);
    QVERIFY(!done);
    QCOMPARE(scene.centre.pending().size(), 1);
}

QTEST_GUILESS_MAIN(TestReschedule)
#include "tst_reschedule.moc"
