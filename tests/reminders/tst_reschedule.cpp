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
// `count` saved friends, each with a weekly keep-in-touch reminder.
QList<ContactEntity *> weeklyFriends(TestStore &store, int count)
{
    QList<ContactEntity *> friends;
    for (int i = 0; i < count; ++i) {
        ContactEntity *contact = store.context().insertContact();
        contact->setName(u"Friend %1"_s.arg(i));
        contact->setReminderFrequency(2);
        contact->setId(QUuid::createUuid());
        friends.append(contact);
    }
    return store.context().save().ok() ? friends : QList<ContactEntity *>();
}
} // namespace

// However many friends there are, rescheduling takes a slice at a time and lets the event
// loop run in between: with no time to a slice, one friend each. A friend deleted before
// its turn is left out.
void TestReschedule::manyFriendsAreScheduledOverSeveralTurns()
{
    TestStore store;
    const QList<ContactEntity *> friends = weeklyFriends(store, 5);
    QCOMPARE(friends.size(), 5);
    QTemporaryDir folder;
    CenterFixture centre(folder.path(), QDateTime(QDate(2025, 3, 28), QTime(15, 0)));
    NotificationService service(centre.clock, centre.center);

    bool done = false;
    rescheduleAllReminders(store.context(), service, [&done] { done = true; }, std::chrono::milliseconds(0));
    QVERIFY(!done);
    store.context().remove(friends[3]);
    int turns = 0;
    while (!done && turns < 1000) {
        QCoreApplication::processEvents();
        ++turns;
    }
    QVERIFY(done);
    // The first friend before the call returned, then (at least) a turn each.
    QVERIFY2(turns >= 4, qPrintable(u"done after %1 turns"_s.arg(turns)));

    QStringList identifiers;
    for (const NotificationRequest &request : centre.pending())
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
    TestStore store;
    QCOMPARE(weeklyFriends(store, 3).size(), 3);
    QTemporaryDir folder;
    CenterFixture centre(folder.path(), QDateTime(QDate(2025, 3, 28), QTime(15, 0)));
    NotificationService service(centre.clock, centre.center);

    bool done = false;
    rescheduleAllReminders(store.context(), service, [&done] { done = true; }, std::chrono::milliseconds(0));
    store.close();
    QTest::qWait(50);
    QVERIFY(!done);
    QCOMPARE(centre.pending().size(), 1);
}

// A second run started while the first goes on takes its place: the first one's `done`
// (say, "everyone is scheduled again") waits for the second to have scheduled everyone, and
// each is called once.
void TestReschedule::aNewRunReplacesTheOneGoingOn()
{
    TestStore store;
    QCOMPARE(weeklyFriends(store, 6).size(), 6);
    QTemporaryDir folder;
    CenterFixture centre(folder.path(), QDateTime(QDate(2025, 3, 28), QTime(15, 0)));
    NotificationService service(centre.clock, centre.center);

    QStringList done;
    rescheduleAllReminders(store.context(), service, [&done] { done.append(u"first"_s); }, std::chrono::milliseconds(0));
    QCoreApplication::processEvents();
    rescheduleAllReminders(store.context(), service, [&done] { done.append(u"second"_s); }, std::chrono::milliseconds(0));
    QTRY_COMPARE(done.size(), 2);
    QTest::qWait(20);
    QCOMPARE(done, QStringList({u"second"_s, u"first"_s}));
    QCOMPARE(centre.pending().size(), 6);
}

// A stopped run adds nothing after the stop and never reports itself done.
void TestReschedule::stoppingARunSchedulesNothingMore()
{
    TestStore store;
    QCOMPARE(weeklyFriends(store, 6).size(), 6);
    QTemporaryDir folder;
    CenterFixture centre(folder.path(), QDateTime(QDate(2025, 3, 28), QTime(15, 0)));
    NotificationService service(centre.clock, centre.center);

    bool done = false;
    rescheduleAllReminders(store.context(), service, [&done] { done = true; }, std::chrono::milliseconds(0));
    stopReschedulingReminders(store.context());
    QTest::qWait(50);
    QVERIFY(!done);
    QCOMPARE(centre.pending().size(), 1);
}

QTEST_GUILESS_MAIN(TestReschedule)
#include "tst_reschedule.moc"
