/*
 * Follows a birthday and a keep-in-touch interval through the friend editor, from the picker
 * wheels to the stored value and the notification prompt. Each editor test builds its own fixture,
 * opens an editor for a new or a saved friend, and acts on it as the form would. The centre
 * answers later, so tests about the prompt call settle() before they look at it. The value entered
 * and the prompt are separate: declining or closing the prompt leaves the entry as it was.
 */
#include "friends/BirthdayEntry.h"
#include "FriendEditorFixture.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
QDateTime midnight(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(0, 0));
}
} // namespace

// The birthday row's wheels, the keep-in-touch picker, and the notification prompt they
// raise, against the centre's real authorisation states. "Now" is 3 March 2026.
class TestBirthdayEntry : public QObject
{
    Q_OBJECT

private slots:
    void wheelsGiveTheDateOfThisYear_data();
    void wheelsGiveTheDateOfThisYear();
    void wheelsOfANewFriendStartTodayAndSetTheBirthday();
    void wheelsStartAtTheStoredBirthdayAndLeaveIt();
    void untouchedBirthdayKeepsItsYear();
    void rowShowsTheBirthdayShort();
    void birthdayPrompt_data();
    void birthdayPrompt();
    void frequencyPrompt_data();
    void frequencyPrompt();
    void declinedFrequencyStaysSelected();
    void promptGoneWithTheEditorChangesNothing();
};

void TestBirthdayEntry::wheelsGiveTheDateOfThisYear_data()
{
    QTest::addColumn<int>("year"); // of "now"
    QTest::addColumn<int>("monthIndex");
    QTest::addColumn<int>("day");
    QTest::addColumn<QDate>("birthday");
    // Month indexes start at 0, so 5 is June and 1 is February.
    QTest::newRow("14 June") << 2026 << 5 << 14 << QDate(2026, 6, 14);
    // A day past the end of the month runs on into the next. February 2026 has 28 days, so the
    // 31st is 3 days over and becomes 3 March; with 29 days in 2028 it becomes 2 March.
    QTest::newRow("31 February") << 2026 << 1 << 31 << QDate(2026, 3, 3);
    QTest::newRow("31 February, leap year") << 2028 << 1 << 31 << QDate(2028, 3, 2);
    QTest::newRow("30 February") << 2026 << 1 << 30 << QDate(2026, 3, 2);
    QTest::newRow("31 April") << 2026 << 3 << 31 << QDate(2026, 5, 1);
    QTest::newRow("31 December") << 2026 << 11 << 31 << QDate(2026, 12, 31);
}

void TestBirthdayEntry::wheelsGiveTheDateOfThisYear()
{
    QFETCH(int, year);
    QFETCH(int, monthIndex);
    QFETCH(int, day);
    QFETCH(QDate, birthday);
    // Late in the evening and in another month, to show that only the year is taken from the
    // clock; the result must still be at midnight.
    const FixedClock clock(QDateTime(QDate(year, 7, 1), QTime(23, 30)));
    QCOMPARE(birthdayEntry::birthdayFromWheels(clock, monthIndex, day), QDateTime(birthday, QTime(0, 0)));
}

void TestBirthdayEntry::wheelsOfANewFriendStartTodayAndSetTheBirthday()
{
    FriendEditorFixture f;
    // A null contact opens the editor for a new friend.
    auto editor = f.editor(nullptr);
    QCOMPARE(editor->months().size(), 12);
    QCOMPARE(editor->days().size(), 31);
    editor->showDatePicker();
    QVERIFY(editor->isDatePickerVisible());
    QCOMPARE(editor->selectedMonthIndex(), 2);
    QCOMPARE(editor->selectedDay(), 3);
    // Opening the wheels is enough to set a birthday for a new friend: today's date, before either
    // wheel has moved.
    QCOMPARE(editor->birthday(), midnight(2026, 3, 3));
    // The birthday follows the wheels at once.
    editor->setSelectedMonthIndex(5);
    // Each setter recomputes the birthday from both wheels, so it passes through 3 June before
    // reaching 14 June.
    editor->setSelectedDay(14);
    QCOMPARE(editor->birthday(), midnight(2026, 6, 14));
    editor->confirmBirthday();
    QVERIFY(!editor->isDatePickerVisible());
    QCOMPARE(editor->birthday(), midnight(2026, 6, 14));
    // Clearing leaves an invalid QDateTime, the mark of a friend without a birthday.
    editor->clearBirthday();
    QVERIFY(!editor->birthday().isValid());
    QVERIFY(!editor->isDatePickerVisible());
}

void TestBirthdayEntry::wheelsStartAtTheStoredBirthdayAndLeaveIt()
{
    FriendEditorFixture f;
    ContactEntity *anna = f.savedFriend([](ContactEntity &c) { c.setBirthday(midnight(1990, 6, 14)); });
    auto editor = f.editor(anna);
    editor->showDatePicker();
    QCOMPARE(editor->selectedMonthIndex(), 5);
    QCOMPARE(editor->selectedDay(), 14);
    // Opening the wheels on a stored birthday moves them to its month and day but keeps 1990,
    // since the wheels have no year to give back.
    QCOMPARE(editor->birthday(), midnight(1990, 6, 14));
    // Moving a wheel makes the birthday this year's date of the wheels.
    editor->setSelectedDay(15);
    QCOMPARE(editor->birthday(), midnight(2026, 6, 15));
}

void TestBirthdayEntry::untouchedBirthdayKeepsItsYear()
{
    FriendEditorFixture f;
    ContactEntity *anna = f.savedFriend([](ContactEntity &c) { c.setBirthday(midnight(2024, 6, 14)); });
    auto editor = f.editor(anna);
    // Changing another field and saving must not send the birthday through the wheels, which would
    // replace 2024 with the current year.
    editor->setText("nickname", u"Annie"_s);
    QVERIFY(editor->done());
    QCOMPARE(anna->birthday(), midnight(2024, 6, 14));
    // Entering it again stores this year.
    auto again = f.editor(anna);
    again->showDatePicker();
    // Confirming counts as entering the birthday even when no wheel has moved, so the same 14 June
    // is stored with the clock's year, 2026.
    again->confirmBirthday();
    QVERIFY(again->done());
    QCOMPARE(anna->birthday(), midnight(2026, 6, 14));
}

void TestBirthdayEntry::rowShowsTheBirthdayShort()
{
    // The expected texts are English, so the default locale is fixed first. It holds for the whole
    // process and stays in force for the tests that run after this one.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(birthdayEntry::birthdayText(midnight(1990, 6, 14)), u"Jun 14"_s);
    QCOMPARE(birthdayEntry::birthdayText(midnight(1990, 1, 3)), u"Jan 3"_s);
    QCOMPARE(birthdayEntry::monthNames().first(), u"January"_s);
}

void TestBirthdayEntry::birthdayPrompt_data()
{
    QTest::addColumn<QByteArray>("status"); // as the centre keeps it; empty: never asked
    QTest::addColumn<bool>("prompted");
    QTest::addColumn<bool>("dialogAfterOk");       // the permission dialog comes up
    QTest::addColumn<bool>("instructionsAfterOk"); // the prompt saying where the setting is
    QTest::newRow("allowed") << "authorized"_ba << false << false << false;
    // An empty status leaves the centre's settings file unwritten. Accepting then leads to the
    // permission dialog, whereas after a refusal it leads to the instructions.
    QTest::newRow("never asked") << QByteArray() << true << true << false;
    QTest::newRow("declined") << "denied"_ba << true << false << true;
    // Provisional permission still raises the prompt, but accepting it brings up neither the
    // dialog nor the instructions.
    QTest::newRow("provisional") << "provisional"_ba << true << false << false;
}

void TestBirthdayEntry::birthdayPrompt()
{
    QFETCH(QByteArray, status);
    QFETCH(bool, prompted);
    QFETCH(bool, dialogAfterOk);
    QFETCH(bool, instructionsAfterOk);
    FriendEditorFixture f;
    // Written before the editor exists, so the status is in place when confirming the birthday
    // leads to a question to the centre.
    if (!status.isEmpty())
        f.setAuthorization(status.constData());
    auto editor = f.editor(nullptr);
    NotificationPrompt *prompt = editor->prompt();
    editor->showDatePicker();
    editor->confirmBirthday();
    // The prompt depends on the centre's answer, so it can be judged only after this wait. That
    // matters most for the "allowed" row, where a missing prompt would otherwise prove nothing.
    f.settle();
    QCOMPARE(prompt->showing(), prompted);
    if (!prompted)
        return;
    QCOMPARE(prompt->activeAlert(), NotificationPrompt::BirthdayReminder);
    QCOMPARE(prompt->title(), u"Would you like to receive birthday reminders?"_s);
    QCOMPARE(prompt->message(), u"So you don't forget your friend's birthday."_s);
    QCOMPARE(prompt->declineText(), u"No Thanks"_s);

    prompt->accept();
    f.settle();
    // One settle() covers what was asked before it. The second covers a request that is made only
    // while an earlier answer is being handled.
    f.settle();
    QCOMPARE(f.centre.center.isAskingPermission(), dialogAfterOk);
    QCOMPARE(prompt->showing(), instructionsAfterOk);
    if (instructionsAfterOk) {
        QCOMPARE(prompt->activeAlert(), NotificationPrompt::ManualInstruction);
        QVERIFY(prompt->message().contains(u"Allow Notifications"_s));
        // The instructions only inform, so there is no text for declining, and accepting simply
        // closes them.
        QCOMPARE(prompt->declineText(), QString());
        prompt->accept();
        QVERIFY(!prompt->showing());
    }
    // Whatever was answered, the birthday stays.
    QCOMPARE(editor->birthday(), midnight(2026, 3, 3));
}

void TestBirthdayEntry::frequencyPrompt_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("prompted");
    QTest::newRow("never") << 0 << 0 << false;
    QTest::newRow("weekly") << 0 << 2 << true;
    QTest::newRow("back to never") << 2 << 0 << false;
    // Choosing the interval already stored raises no prompt, although the same value reached from
    // 0 does in the "weekly" row.
    QTest::newRow("same as before") << 2 << 2 << false;
    // Intervals run from 0 to 6, so 7 is turned away: the selection keeps its old value and nobody
    // is prompted.
    QTest::newRow("not an interval") << 0 << 7 << false;
}

void TestBirthdayEntry::frequencyPrompt()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, prompted);
    FriendEditorFixture f;
    ContactEntity *anna = f.savedFriend([from](ContactEntity &c) { c.setReminderFrequency(from); });
    auto editor = f.editor(anna);
    editor->setSelectedFrequency(to);
    // Needed for the rows without a prompt too: checked any earlier, a prompt still on its way
    // would look like none.
    f.settle();
    QCOMPARE(editor->prompt()->showing(), prompted);
    // With 7 the earlier value is expected, here 0; otherwise the new one.
    QCOMPARE(editor->selectedFrequency(), to > 6 ? from : to);
    if (prompted) {
        QCOMPARE(editor->prompt()->activeAlert(), NotificationPrompt::ContactReminder);
        QCOMPARE(editor->prompt()->title(), u"Enable Notifications"_s);
    }
}

void TestBirthdayEntry::declinedFrequencyStaysSelected()
{
    FriendEditorFixture f;
    auto editor = f.editor(nullptr);
    editor->setSelectedFrequency(2);
    f.settle();
    QVERIFY(editor->prompt()->showing());
    // Dismissing answers only the prompt. The weekly interval stays selected, and the centre is
    // not asked for permission.
    editor->prompt()->dismiss();
    QVERIFY(!editor->prompt()->showing());
    QCOMPARE(editor->selectedFrequency(), 2);
    QVERIFY(!f.centre.center.isAskingPermission());
}

void TestBirthdayEntry::promptGoneWithTheEditorChangesNothing()
{
    FriendEditorFixture f;
    auto editor = f.editor(nullptr);
    editor->setSelectedFrequency(3);
    // The question to the centre may still be open here, so its answer can arrive after the editor
    // and its prompt are destroyed. settle() lets that happen, and it must then have no effect.
    editor.reset(); // the form closed before the centre answered
    f.settle();
    QVERIFY(!f.centre.center.isAskingPermission());
}

QTEST_MAIN(TestBirthdayEntry)

#include "tst_birthdayentry.moc"
