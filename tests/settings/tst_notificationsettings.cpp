/*
 * Switches Kithbook's reminders on and off through NotificationSettingsViewModel and checks what
 * that leaves in the notification centre. A Fixture holds a store of friends, a centre whose files
 * lie in a temporary folder, and the NotificationService that schedules into it. A test may write
 * a stored answer first, then opens a model, flips the switch and counts pending requests. The
 * switch changes at once, while scheduling and withdrawing may take later turns of the event loop,
 * so after setAllowed() the counts are waited for and the switch is read directly.
 */
#include "reminders/NotificationService.h"
#include "settings/NotificationSettingsViewModel.h"
#include "store/ContactEntity.h"
#include "support/CenterFixture.h"
#include "support/TestStore.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Kithbook's own notification switch: what it shows, and what switching it does to the
// permission and to the friends' pending reminders.
class TestNotificationSettings : public QObject
{
    Q_OBJECT

private slots:
    void showsTheCurrentAnswer_data();
    void showsTheCurrentAnswer();
    void switchingOffWithdrawsEveryPendingReminder();
    void switchingOffStopsASchedulingRun();
    void switchingOnAfterDeclineSchedulesEveryFriendAgain();
    void switchingOnAnswersAnOpenPermissionDialog();

private:
    // Members are built in the order they are declared, and the initialisers rely on it: centre
    // needs the folder's path, and reminders needs the centre's clock and center. Models from
    // settings() are built on the store and the reminders in here, so tests declare the Fixture
    // first and the models go before it.
    struct Fixture
    {
        Fixture()
            : centre(folder.path(), QDateTime(QDate(2026, 3, 3), QTime(10, 0))), reminders(centre.clock, centre.center)
        {
        }

        // The stored answer is not known at once, so the model is handed out when known() is true
        // or five seconds have passed. A timeout only warns and leaves the failing to the test's
        // own checks.
        std::unique_ptr<NotificationSettingsViewModel> settings()
        {
            auto model = std::make_unique<NotificationSettingsViewModel>(store.context(), reminders);
            if (!QTest::qWaitFor([&] { return model->known(); }, 5000))
                qWarning("The notification setting was not read");
            return model;
        }
        // Tests call this before settings(), which reads the answer. The local QSettings writes
        // its change to the file when it goes out of scope.
        void setStatus(const QString &status)
        {
            QSettings file(CenterFixture::filesIn(folder.path()).settings, QSettings::IniFormat);
            file.setValue(u"authorizationStatus"_s, status);
        }
        // The friend is inserted but not saved; that is left to the caller. Seen from 3 March
        // 2026, 14 June and the day a week before it are both ahead, so such a friend makes three
        // requests: birthday, week before and contact reminder.
        ContactEntity *addFriend(const QString &name)
        {
            ContactEntity *contact = store.context().insertContact();
            contact->setId(QUuid::createUuid());
            contact->setName(name);
            contact->setBirthday(QDateTime(QDate(1990, 6, 14), QTime(0, 0)));
            contact->setReminderFrequency(2);
            return contact;
        }

        TestStore store;
        QTemporaryDir folder;
        CenterFixture centre;
        NotificationService reminders;
    };
};

void TestNotificationSettings::showsTheCurrentAnswer_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("never asked") << QString() << false;
    QTest::newRow("declined") << u"denied"_s << false;
    QTest::newRow("allowed") << u"authorized"_s << true;
}

void TestNotificationSettings::showsTheCurrentAnswer()
{
    QFETCH(QString, status);
    QFETCH(bool, allowed);
    Fixture f;
    if (!status.isEmpty())
        f.setStatus(status);
    auto settings = f.settings();
    QVERIFY(settings->known());
    QCOMPARE(settings->allowed(), allowed);
    // An answer given elsewhere (the permission dialog) shows at once.
    QVERIFY(f.centre.answer(true).has_value() || status == u"denied"_s || status == u"authorized"_s);
    // Only the never-asked row starts without an answer, so only there can the switch be seen to
    // turn on by itself.
    if (status.isEmpty())
        QTRY_VERIFY(settings->allowed());
}

void TestNotificationSettings::switchingOffWithdrawsEveryPendingReminder()
{
    Fixture f;
    f.setStatus(u"authorized"_s);
    NotificationService &service = f.reminders;
    for (const QString &name : {u"Anna"_s, u"Ben"_s}) {
        ContactEntity *contact = f.addFriend(name);
        QVERIFY(f.store.controller().save().ok());
        service.scheduleBirthdayReminders(*contact);
        service.scheduleContactReminder(*contact);
    }
    // Three requests for each of the two friends.
    QCOMPARE(f.centre.pending().size(), 6);

    auto settings = f.settings();
    QVERIFY(settings->allowed());
    settings->setAllowed(false);
    QVERIFY(!settings->allowed());
    QTRY_COMPARE(f.centre.pending().size(), 0);
    // The centre keeps the answer: a later launch reads it.
    auto reopened = f.settings();
    QVERIFY(!reopened->allowed());

    // Off and at once on again: what the switching on scheduled stays.
    settings->setAllowed(true);
    settings->setAllowed(false);
    settings->setAllowed(true);
    QTRY_COMPARE(f.centre.pending().size(), 6);
    // The count can reach six before a withdrawal left over from switching off has run. The pause
    // gives it time to show.
    QTest::qWait(50);
    QCOMPARE(f.centre.pending().size(), 6);
}

void TestNotificationSettings::switchingOffStopsASchedulingRun()
{
    Fixture f;
    f.setStatus(u"denied"_s);
    // Enough friends that scheduling them all takes many turns of the event loop.
    for (int i = 0; i < 2000; ++i)
        f.addFriend(u"Friend %1"_s.arg(i));
    QVERIFY(f.store.controller().save().ok());

    auto settings = f.settings();
    // The event loop gets no turn between these two calls, so the run is called off when it has
    // barely begun.
    settings->setAllowed(true);
    settings->setAllowed(false);
    // This can pass at once, before a run has added anything, so the count is taken again after
    // the pause.
    QTRY_COMPARE(f.centre.pending().size(), 0);
    // Long enough for the rest of a run that went on to reach the file.
    QTest::qWait(500);
    QCOMPARE(f.centre.pending().size(), 0);

    // On again: every friend once, not once per switching on.
    settings->setAllowed(true);
    settings->setAllowed(false);
    settings->setAllowed(true);
    QTRY_COMPARE_WITH_TIMEOUT(f.centre.pending().size(), 3 * 2000, 30000);
}

void TestNotificationSettings::switchingOnAfterDeclineSchedulesEveryFriendAgain()
{
    Fixture f;
    f.setStatus(u"denied"_s);
    ContactEntity *anna = f.addFriend(u"Anna"_s);
    ContactEntity *ben = f.addFriend(u"Ben"_s);
    // Without a birthday Ben keeps the contact reminder alone: three requests for Anna and one for
    // him make the four expected below.
    ben->setBirthday({});
    QVERIFY(f.store.controller().save().ok());
    // Added after the save, so scheduling must pass this friend over; the count would otherwise
    // come to seven.
    f.addFriend(u"Not saved yet"_s);

    auto settings = f.settings();
    QVERIFY(!settings->allowed());
    settings->setAllowed(true);
    QVERIFY(settings->allowed());
    // Scheduled a slice at a time: four requests once every saved friend is done.
    QTRY_COMPARE(f.centre.pending().size(), 4);
    QStringList pending;
    for (const NotificationRequest &request : f.centre.pending())
        pending.append(request.identifier);
    // The order of pending requests is not being tested, so both lists are sorted before they are
    // compared.
    pending.sort();
    QStringList expected{
        NotificationService::birthdayIdentifier(*anna), NotificationService::weekBeforeIdentifier(*anna),
        NotificationService::contactReminderIdentifier(*anna), NotificationService::contactReminderIdentifier(*ben)};
    expected.sort();
    QCOMPARE(pending, expected);
    // The switch is itself the answer, so turning it on after a refusal opens no dialog.
    QVERIFY(!f.centre.center.isAskingPermission());
}

void TestNotificationSettings::switchingOnAnswersAnOpenPermissionDialog()
{
    Fixture f;
    // Stays empty until the request is answered, which keeps no answer apart from a refusal.
    std::optional<bool> granted;
    f.centre.center.requestAuthorization(AuthorizationOption::alert,
                                         [&](bool answer, const QString &) { granted = answer; });
    QTRY_VERIFY(f.centre.center.isAskingPermission());
    auto settings = f.settings();
    QVERIFY(!settings->allowed());
    settings->setAllowed(true);
    QVERIFY(!f.centre.center.isAskingPermission());
    // Compared without a wait: the request's callback has to run before setAllowed() returns.
    QCOMPARE(granted, std::optional(true));
}

QTEST_MAIN(TestNotificationSettings)

#include "tst_notificationsettings.moc"
