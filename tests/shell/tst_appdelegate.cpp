/*
 * Hands the delegate URLs of several kinds, an empty and an unparsable one among them, and expects
 * it to accept them all. What a call logs is caught through the log sink and compared with the log
 * of a second call on the same delegate.
 */
#include "shell/AppDelegate.h"
#include "common/Log.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Collects log lines while it lives, then gives standard output back.
struct LogLines
{
    LogLines()
    {
        // The sink holds this object's address, so the collector must stay where it was built
        // until its destructor takes the sink away.
        setLogSink([this](const QString &line) { lines.append(line); });
    }
    ~LogLines() { setLogSink({}); }
    QStringList lines;
};
} // namespace

class TestAppDelegate : public QObject
{
    Q_OBJECT

private slots:
    void acceptsEveryUrl_data();
    void acceptsEveryUrl();
};

void TestAppDelegate::acceptsEveryUrl_data()
{
    QTest::addColumn<QUrl>("url");

    QTest::newRow("own scheme") << QUrl(u"kithbook://friend/6BA7B810-9DAD-11D1-80B4-00C04FD430C8"_s);
    QTest::newRow("web") << QUrl(u"https://example.com/page?q=1#top"_s);
    QTest::newRow("file") << QUrl(u"file:///etc/passwd"_s);
    QTest::newRow("mail") << QUrl(u"mailto:ana@example.com"_s);
    QTest::newRow("empty") << QUrl();
    QTest::newRow("invalid") << QUrl(u"http://[::1"_s);
}

void TestAppDelegate::acceptsEveryUrl()
{
    QFETCH(QUrl, url);
    AppDelegate delegate;
    QStringList lines;
    {
        LogLines log;
        QVERIFY(delegate.openUrl(url));
        lines = log.lines;
    }
    // One line before configuring the analytics service, one after.
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.at(0).contains(u"onfiguring"_s), qPrintable(lines.at(0)));
    QVERIFY2(lines.at(1).contains(u"configured"_s), qPrintable(lines.at(1)));
    for (const QString &line : std::as_const(lines))
        QVERIFY2(!line.contains(u"\n"_s), qPrintable(line));

    // Every open configures again and logs again.
    LogLines again;
    // The second collector starts empty, so equality means the repeat call wrote the same two
    // lines and no more.
    QVERIFY(delegate.openUrl(url));
    QCOMPARE(again.lines, lines);
}

QTEST_GUILESS_MAIN(TestAppDelegate)
#include "tst_appdelegate.moc"
