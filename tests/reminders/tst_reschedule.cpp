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

    QStringList identifiers;
    for (const NotificationRequest &request : centre.pending())
        identifiers.append(request.identifier);
    identifiers.sort();
    QStringList expected{anna->uriRepresentation(), anna->uriRepresentation() + u"_week_before"_s,
                         anna->objectIdDescription() + u"-contactReminder"_s,
                         ben->objectIdDescription() + u"-contactReminder"_s};
    expected.sort();
    QCOMPARE(identifiers, expected);
    QTRY_VERIFY(!centre.center.needsRescheduling());

    // The next start finds everything in place and schedules nothing.
    CenterFixture next(folder.path(), QDateTime(QDate(2025, 3, 28), QTime(16, 0)));
    QVERIFY(!next.center.needsRescheduling());
    QCOMPARE(next.pending().size(), 4);
}

QTEST_GUILESS_MAIN(TestReschedule)
#include "tst_reschedule.moc"
