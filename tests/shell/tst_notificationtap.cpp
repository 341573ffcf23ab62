/*
 * Feeds tap payloads to the notification delegate and checks which friend it then holds. Three
 * outcomes are told apart: identifier text in upper or lower case selects that friend, an entry
 * that is missing or not text leaves the current one alone, and text that is no identifier clears
 * it. Beside the value, the tests watch the change signal and the completion callback, which has
 * to run once per tap whatever the payload holds.
 */
#include "reminders/NotificationDelegate.h"
#include "common/Uuid.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Both are non-null and differ from each other, because a null identifier stands for no profile
// and the rows must tell old from new.
const QUuid kFriend(0x6ba7b810, 0x9dad, 0x11d1, 0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8);
const QUuid kEarlier(0x1b4e28ba, 0x2fa1, 0x11d2, 0x88, 0x3f, 0xb9, 0xa7, 0x61, 0xbd, 0xe3, 0xfb);
} // namespace

class TestNotificationTap : public QObject
{
    Q_OBJECT

private slots:
    void tapRoutesTheIdentifier_data();
    void tapRoutesTheIdentifier();
    void latestTapWins();
};

void TestNotificationTap::tapRoutesTheIdentifier_data()
{
    QTest::addColumn<QUuid>("before"); // null: no profile shown
    QTest::addColumn<QVariantMap>("userInfo");
    QTest::addColumn<QUuid>("after");

    const QString upper = uuidText(kFriend);
    const QString lower = upper.toLower();
    const QString key = u"contactId"_s;

    QTest::newRow("upper case") << QUuid() << QVariantMap{{key, upper}} << kFriend;
    QTest::newRow("lower case") << QUuid() << QVariantMap{{key, lower}} << kFriend;
    QTest::newRow("replaces an earlier tap") << kEarlier << QVariantMap{{key, upper}} << kFriend;
    QTest::newRow("other entries alongside")
        << QUuid() << QVariantMap{{key, lower}, {u"kind"_s, u"birthday"_s}, {u"n"_s, 3}} << kFriend;
    QTest::newRow("same identifier again") << kFriend << QVariantMap{{key, upper}} << kFriend;

    // No usable entry: whatever was shown stays.
    QTest::newRow("no user info") << kEarlier << QVariantMap() << kEarlier;
    QTest::newRow("no user info, nothing shown") << QUuid() << QVariantMap() << QUuid();
    QTest::newRow("other keys only") << kEarlier << QVariantMap{{u"kind"_s, upper}} << kEarlier;
    QTest::newRow("key in other case") << kEarlier << QVariantMap{{u"ContactId"_s, upper}} << kEarlier;
    // Converted to text this would be "42", which is no identifier and would close the profile;
    // kEarlier stays because an integer is not text.
    QTest::newRow("integer") << kEarlier << QVariantMap{{key, 42}} << kEarlier;
    QTest::newRow("boolean") << kEarlier << QVariantMap{{key, true}} << kEarlier;
    // QVariant can convert this value, and the bytes and one-element list below, to a QString on
    // request. Keeping kEarlier therefore depends on the type stored, not on whether a conversion
    // succeeds.
    QTest::newRow("identifier value") << kEarlier << QVariantMap{{key, QVariant::fromValue(kFriend)}} << kEarlier;
    QTest::newRow("bytes") << kEarlier << QVariantMap{{key, upper.toLatin1()}} << kEarlier;
    QTest::newRow("list of texts") << kEarlier << QVariantMap{{key, QStringList{upper}}} << kEarlier;
    QTest::newRow("null variant") << kEarlier << QVariantMap{{key, QVariant()}} << kEarlier;

    // Text that is no identifier closes the profile.
    QTest::newRow("not an identifier") << kEarlier << QVariantMap{{key, u"friend"_s}} << QUuid();
    QTest::newRow("empty text") << kEarlier << QVariantMap{{key, QString(u""_s)}} << QUuid();
    // QUuid's own parser takes the form with braces, so this row pins a stricter rule than that
    // parser's.
    QTest::newRow("braces") << kEarlier << QVariantMap{{key, u"{"_s + upper + u"}"_s}} << QUuid();
    QTest::newRow("trailing space") << kEarlier << QVariantMap{{key, upper + u" "_s}} << QUuid();
    QTest::newRow("not an identifier, nothing shown") << QUuid() << QVariantMap{{key, u"x"_s}} << QUuid();
}

void TestNotificationTap::tapRoutesTheIdentifier()
{
    QFETCH(QUuid, before);
    QFETCH(QVariantMap, userInfo);
    QFETCH(QUuid, after);

    NotificationDelegate delegate;
    QVERIFY(delegate.contactId().isNull());
    // Seeded before the spy exists, so this change is not counted below.
    delegate.setContactId(before);
    QSignalSpy changed(&delegate, &NotificationDelegate::contactIdChanged);

    int completions = 0;
    // Starts as the old value: in the row from kEarlier to kFriend, a completion that ran too
    // early would record kEarlier and fail the comparison.
    QUuid seenByCompletion = before;
    delegate.didReceiveResponse(userInfo, [&] {
        ++completions;
        seenByCompletion = delegate.contactId();
    });

    QCOMPARE(completions, 1);
    QCOMPARE(delegate.contactId(), after);
    // The completion runs after the assignment.
    QCOMPARE(seenByCompletion, after);
    QCOMPARE(delegate.contactIdText(), after.isNull() ? QString() : uuidText(after));
    // kEarlier to kFriend gives one signal, kFriend to kFriend none.
    QCOMPARE(changed.count(), before == after ? 0 : 1);
}

void TestNotificationTap::latestTapWins()
{
    NotificationDelegate delegate;
    QSignalSpy changed(&delegate, &NotificationDelegate::contactIdChanged);
    int completions = 0;
    const auto complete = [&] { ++completions; };

    delegate.didReceiveResponse({{u"contactId"_s, uuidText(kEarlier)}}, complete);
    delegate.didReceiveResponse({{u"contactId"_s, uuidText(kFriend).toLower()}}, complete);
    QCOMPARE(delegate.contactId(), kFriend);
    QCOMPARE(delegate.contactIdText(), uuidText(kFriend));
    QCOMPARE(completions, 2);
    // Null to kEarlier and kEarlier to kFriend are two changes.
    QCOMPARE(changed.count(), 2);

    // Dismissing the profile, then a tap without an identifier: nothing comes back.
    delegate.clearContactId();
    delegate.didReceiveResponse({}, complete);
    QVERIFY(delegate.contactId().isNull());
    QCOMPARE(completions, 3);
}

QTEST_GUILESS_MAIN(TestNotificationTap)
#include "tst_notificationtap.moc"
