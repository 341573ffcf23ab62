/*
 * Checks the text of addresses for phone, mail, maps and message apps, and how HandOffs reports
 * whether an app took one. The data-driven address tests call the handoff functions directly. The
 * other tests put a RecordingUrlHandOff under HandOffs: takenSchemes sets which schemes find an
 * app, opened lists the addresses tried, and signal spies catch the outcome. These tests change
 * takenSchemes between calls on the same object, so a spy's count adds up over the whole test.
 */
#include "platform/HandOffAddresses.h"
#include "platform/HandOffs.h"
#include "support/RecordingUrlHandOff.h"

#include <QSignalSpy>
#include <QUrlQuery>
#include <QTest>

using namespace Qt::StringLiterals;

// The addresses handed to other apps, and what the user is told when no app takes one.
class TestHandOffs : public QObject
{
    Q_OBJECT

private slots:
    void phoneAddresses_data();
    void phoneAddresses();
    void mailAddresses_data();
    void mailAddresses();
    void mapsAddressesAreEncoded_data();
    void mapsAddressesAreEncoded();
    void messageAddress_data();
    void messageAddress();
    void mapsFallBackToTheBrowser();
    void handOffNobodyTakesSaysSo_data();
    void handOffNobodyTakesSaysSo();
    void messageHandOffAnswers();
};

void TestHandOffs::phoneAddresses_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("call"); // empty: not offered
    QTest::addColumn<QString>("videoCall");

    // Digits are all that is kept: the plus goes along with the brackets, spaces and dash.
    QTest::newRow("international with brackets")
        << u"+1 (555) 123-4567"_s << u"tel:15551234567"_s << u"facetime:15551234567"_s;
    // Letters are not turned into keypad digits. What is left, 0800 and 12, is simply joined to
    // 080012.
    QTest::newRow("letters are dropped") << u"0800 FLOWERS 12"_s << u"tel:080012"_s << u"facetime:080012"_s;
    QTest::newRow("star and hash") << u"*31#0151 22"_s << u"tel:31015122"_s << u"facetime:31015122"_s;
    // The digits must follow the scheme without slashes. After a double slash QUrl would read
    // 31015 as an IPv4 host and rewrite it as 0.0.121.39.
    QTest::newRow("few digits stay digits, never a host") << u"310-15"_s << u"tel:31015"_s << u"facetime:31015"_s;
    // With no digit left the result is an empty QUrl, not a bare "tel:", and so it prints as an
    // empty string.
    QTest::newRow("only punctuation") << u"+() - #"_s << QString() << QString();
    QTest::newRow("empty") << QString() << QString() << QString();
    // QChar::isDigit() accepts these characters, so a filter built on it would let them through.
    // The digits kept have to be 0 to 9.
    QTest::newRow("Arabic-Indic digits are not decimal ASCII") << u"٠١٢"_s << QString() << QString();
}

void TestHandOffs::phoneAddresses()
{
    QFETCH(QString, phone);
    QFETCH(QString, call);
    QFETCH(QString, videoCall);
    QCOMPARE(handoff::callAddress(phone).toString(), call);
    QCOMPARE(handoff::videoCallAddress(phone).toString(), videoCall);
}

void TestHandOffs::mailAddresses_data()
{
    QTest::addColumn<QStringList>("emails");
    QTest::addColumn<QString>("expected"); // empty: not offered

    QTest::newRow("one, unchanged") << QStringList{u"anna@example.org"_s} << u"mailto:anna@example.org"_s;
    QTest::newRow("empty ones skipped, comma alone between")
        << QStringList{u"a@x.org"_s, QString(), u"c@x.org"_s} << u"mailto:a@x.org,c@x.org"_s;
    QTest::newRow("a space makes it no address") << QStringList{u"a@x.org"_s, u"b @x.org"_s} << QString();
    QTest::newRow("none") << QStringList{QString(), QString()} << QString();
}

void TestHandOffs::mailAddresses()
{
    QFETCH(QStringList, emails);
    QFETCH(QString, expected);
    // Compared fully encoded, because the default form of toString() decodes some escapes and
    // could hide a difference.
    QCOMPARE(handoff::groupMailAddress(emails).toString(QUrl::FullyEncoded), expected);
    // A list of one must give the same address as the function for a single recipient, so such a
    // row checks both.
    if (emails.size() == 1)
        QCOMPARE(handoff::mailAddress(emails.first()).toString(QUrl::FullyEncoded), expected);
}

void TestHandOffs::mapsAddressesAreEncoded_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("query");

    QTest::newRow("plain") << u"France"_s << QByteArray("France");
    QTest::newRow("joined parts") << u"Springfield, IL, 62704"_s << QByteArray("Springfield%2C%20IL%2C%2062704");
    // A raw ampersand would end the value of q and a raw hash would begin the fragment, so a maps
    // app would be asked for "Smith " and nothing more.
    QTest::newRow("ampersand, hash, question mark")
        << u"Smith & Sons #4?"_s << QByteArray("Smith%20%26%20Sons%20%234%3F");
    QTest::newRow("newline") << u"Flat 2\nMain St"_s << QByteArray("Flat%202%0AMain%20St");
    // Three characters of three UTF-8 bytes each make nine escapes; the first character is E6 9D
    // B1.
    QTest::newRow("non-Latin") << u"東京都"_s << QByteArray("%E6%9D%B1%E4%BA%AC%E9%83%BD");
}

void TestHandOffs::mapsAddressesAreEncoded()
{
    QFETCH(QString, address);
    QFETCH(QByteArray, query);
    const QUrl maps = handoff::mapsAddress(address);
    // The geo address and the web page must carry the same encoded text, so one column serves
    // both.
    QCOMPARE(maps.toEncoded(), "geo:0,0?q=" + query);
    QCOMPARE(handoff::mapsSearchPage(address).toEncoded(), "https://www.openstreetmap.org/search?query=" + query);
    // Read back, the app gets the address exactly.
    QCOMPARE(QUrlQuery(maps).queryItemValue(u"q"_s, QUrl::FullyDecoded), address);
}

void TestHandOffs::messageAddress_data()
{
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QByteArray>("expected");

    // Unlike the phone addresses, numbers here are not cut down to digits: the plus stays and
    // spaces become %20.
    QTest::newRow("order kept, equal ones kept")
        << QStringList{u"+49 151 2"_s, u"0171"_s, u"0171"_s} << QByteArray("sms:+49%20151%202,0171,0171");
    // A bare comma separates recipients, so one inside a number has to be escaped. 12,34 and *31#5
    // then read as two recipients; unescaped, they would read as three.
    QTest::newRow("comma and hash inside a number stay inside it")
        << QStringList{u"12,34"_s, u"*31#5"_s} << QByteArray("sms:12%2C34,%2A31%235");
    // Round brackets are legal in a URL path and stay as they are, while the space is not and gets
    // escaped.
    QTest::newRow("brackets stay") << QStringList{u"(030) 1"_s} << QByteArray("sms:(030)%201");
}

void TestHandOffs::messageAddress()
{
    QFETCH(QStringList, numbers);
    QFETCH(QByteArray, expected);
    QCOMPARE(handoff::messageAddress(numbers).toEncoded(), expected);
}

void TestHandOffs::mapsFallBackToTheBrowser()
{
    // HandOffs works on this very object, so changing takenSchemes later steers the next call. It
    // is declared first so that it outlives HandOffs.
    RecordingUrlHandOff apps;
    HandOffs handOffs(apps);
    QSignalSpy failed(&handOffs, &HandOffs::failed);

    apps.takenSchemes = {u"geo"_s};
    handOffs.showOnMap(u"Paris"_s);
    // Once the geo address is taken, the web page must not be tried as well.
    QCOMPARE(apps.opened, QList<QUrl>{QUrl(u"geo:0,0?q=Paris"_s)});

    apps.opened.clear();
    apps.takenSchemes = {u"https"_s};
    handOffs.showOnMap(u"Paris"_s);
    // A refused address is recorded too, so the list shows the order: geo first, then the page.
    // The page was taken, so the refusal before it must not be reported as a failure.
    QCOMPARE(apps.opened,
             (QList<QUrl>{QUrl(u"geo:0,0?q=Paris"_s), QUrl(u"https://www.openstreetmap.org/search?query=Paris"_s)}));
    QCOMPARE(failed.count(), 0);

    apps.takenSchemes.clear();
    handOffs.showOnMap(u"Paris"_s);
    // Both attempts are refused here, yet the user is told once, not once per attempt.
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.first().first().toString(), u"No app on this device can show maps."_s);
}

void TestHandOffs::handOffNobodyTakesSaysSo_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("message");

    // The kind is the name of the method to call on HandOffs, so its spelling must match exactly
    // for the calls made by name.
    QTest::newRow("call") << u"call"_s << u"tel"_s << u"No app on this device can make phone calls."_s;
    QTest::newRow("video call") << u"videoCall"_s << u"facetime"_s << u"No app on this device can make video calls."_s;
    QTest::newRow("e-mail") << u"email"_s << u"mailto"_s << u"No app on this device can send e-mail."_s;
}

void TestHandOffs::handOffNobodyTakesSaysSo()
{
    QFETCH(QString, kind);
    QFETCH(QString, scheme);
    QFETCH(QString, message);
    RecordingUrlHandOff apps;
    HandOffs handOffs(apps);
    QSignalSpy failed(&handOffs, &HandOffs::failed);
    // Calls and video calls take one QString and are invoked by name. A name or argument type that
    // does not match does not stop the program: nothing is opened, and the size check below fails.
    const auto handOff = [&] {
        if (kind == u"email"_s)
            handOffs.email(u"anna@example.org"_s);
        else
            QMetaObject::invokeMethod(&handOffs, kind.toLatin1(), Q_ARG(QString, u"+1 555"_s));
    };

    apps.takenSchemes = {scheme};
    handOff();
    QCOMPARE(apps.opened.size(), 1);
    QCOMPARE(apps.opened.first().scheme(), scheme);
    QCOMPARE(failed.count(), 0);

    // The spy is not cleared, so a count of one afterwards also shows that the accepted hand-off
    // reported nothing.
    apps.takenSchemes.clear();
    handOff();
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.first().first().toString(), message);
}

void TestHandOffs::messageHandOffAnswers()
{
    RecordingUrlHandOff apps;
    HandOffs handOffs(apps);
    QSignalSpy answered(&handOffs, &HandOffs::messageHandedOff);
    QSignalSpy failed(&handOffs, &HandOffs::failed);

    apps.takenSchemes = {u"sms"_s};
    // The same number twice must reach the address twice, as "sms:1,1" below confirms.
    handOffs.sendMessage({u"1"_s, u"1"_s});
    apps.takenSchemes.clear();
    handOffs.sendMessage({u"2"_s});
    // One answer per call, in the order of the calls: true for the message that was taken, false
    // for the one that was not.
    QCOMPARE(answered.count(), 2);
    QCOMPARE(answered.at(0).first().toBool(), true);
    QCOMPARE(answered.at(1).first().toBool(), false);
    QCOMPARE(apps.opened.first().toEncoded(), QByteArray("sms:1,1"));
    QCOMPARE(failed.count(), 0); // the composer says it in its own words
}

// No window is shown here, so the tests run without a GUI application or a display.
QTEST_GUILESS_MAIN(TestHandOffs)
#include "tst_handoffs.moc"
