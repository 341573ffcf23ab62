/*
 * Checks how a second launch hands its URLs to the instance that already runs, and which
 * command-line arguments count as URLs. In the channel tests one UrlOpenChannel listens under a
 * fresh name while others with the same name send to it, all in one process and one thread. Signal
 * spies record what arrives, so they must exist before the first send, and the QTRY macros spin
 * the event loop until the message has been handled. The argument test needs no channel, as it
 * calls a static function.
 */
#include "platform/UrlOpenChannel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {
// A channel name no other test run or real instance can share.
QString uniqueName()
{
    // Id128 gives 32 hex digits without braces or dashes, so the name can also serve as a plain
    // file name in the stale socket test.
    return u"kithbook-test-%1-%2"_s.arg(QCoreApplication::applicationPid())
        .arg(QUuid::createUuid().toString(QUuid::Id128));
}
} // namespace

class TestUrlOpenChannel : public QObject
{
    Q_OBJECT

private slots:
    void deliversUrlsInOrder_data();
    void deliversUrlsInOrder();
    void eachLaunchActivatesOnce();
    void nobodyListening();
    void takesOverAStaleSocket();
    void urlsFromArguments_data();
    void urlsFromArguments();
};

// The empty list is a case of its own: a launch without URLs must still activate the running
// instance.
void TestUrlOpenChannel::deliversUrlsInOrder_data()
{
    QTest::addColumn<QList<QUrl>>("urls");

    QTest::newRow("none") << QList<QUrl>();
    QTest::newRow("one") << QList<QUrl>{QUrl(u"kithbook://friend/6BA7B810-9DAD-11D1-80B4-00C04FD430C8"_s)};
    QTest::newRow("two") << QList<QUrl>{QUrl(u"kithbook://friend/A"_s), QUrl(u"kithbook://group/B"_s)};
    // Characters that must not break the one-URL-per-line message.
    QTest::newRow("awkward characters")
        << QList<QUrl>{QUrl(u"kithbook://note?text=line1%0Aline2%0A%0A"_s), QUrl(u"kithbook://friend/Zo\u00EB%20M"_s),
                       QUrl(u"kithbook://friend/\U0001F382#frag"_s)};
    // 200 URLs in one message, to show that a longer message arrives whole and in order.
    QList<QUrl> many;
    for (int i = 0; i < 200; ++i)
        many.append(QUrl(u"kithbook://friend/%1"_s.arg(i)));
    QTest::newRow("many") << many;
}

// Sends one list from a second channel and compares it with what the listening one reports.
// Activation is the signal waited for, because it comes for an empty list too.
void TestUrlOpenChannel::deliversUrlsInOrder()
{
    QFETCH(QList<QUrl>, urls);

    const QString name = uniqueName();
    UrlOpenChannel running(name);
    const Result<> listening = running.listen();
    QVERIFY2(listening.ok(), qPrintable(listening.failure().message));
    QSignalSpy received(&running, &UrlOpenChannel::urlReceived);
    QSignalSpy activated(&running, &UrlOpenChannel::activationRequested);

    const UrlOpenChannel launch(name);
    QVERIFY(launch.sendToRunningInstance(urls));

    // The URLs are compared right after this wait, so the channel has to emit urlReceived for the
    // whole list before activationRequested. Activating first could leave the list incomplete
    // here.
    QTRY_COMPARE(activated.count(), 1);
    QList<QUrl> got;
    for (const QList<QVariant> &arguments : std::as_const(received))
        got.append(arguments.at(0).toUrl());
    QCOMPARE(got, urls);

    // Nothing more arrives late.
    QTest::qWait(100);
    QCOMPARE(activated.count(), 1);
    QCOMPARE(received.count(), urls.size());
}

// Three launches, the middle one without a URL, must give three activations but two URLs. Waiting
// for each count before the next launch keeps the order of arrival fixed.
void TestUrlOpenChannel::eachLaunchActivatesOnce()
{
    const QString name = uniqueName();
    UrlOpenChannel running(name);
    QVERIFY(running.listen().ok());
    QSignalSpy received(&running, &UrlOpenChannel::urlReceived);
    QSignalSpy activated(&running, &UrlOpenChannel::activationRequested);

    const QUrl first(u"kithbook://friend/1"_s);
    const QUrl second(u"kithbook://friend/2"_s);
    QVERIFY(UrlOpenChannel(name).sendToRunningInstance({first}));
    QTRY_COMPARE(activated.count(), 1);
    QVERIFY(UrlOpenChannel(name).sendToRunningInstance({}));
    QTRY_COMPARE(activated.count(), 2);
    QVERIFY(UrlOpenChannel(name).sendToRunningInstance({second}));
    QTRY_COMPARE(activated.count(), 3);

    QCOMPARE(received.count(), 2);
    QCOMPARE(received.at(0).at(0).toUrl(), first);
    QCOMPARE(received.at(1).at(0).toUrl(), second);
}

// Sending must report false, and soon, when no instance listens. The time limit covers the three
// sends together, along with starting and ending the short-lived instance.
void TestUrlOpenChannel::nobodyListening()
{
    const QString name = uniqueName();
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!UrlOpenChannel(name).sendToRunningInstance({QUrl(u"kithbook://friend/1"_s)}));
    QVERIFY(!UrlOpenChannel(name).sendToRunningInstance({}));

    // An instance that has ended no longer takes anything.
    {
        // The inner block destroys the channel, which has to end its listening before the last
        // send.
        UrlOpenChannel ended(name);
        QVERIFY(ended.listen().ok());
    }
    QVERIFY(!UrlOpenChannel(name).sendToRunningInstance({QUrl(u"kithbook://friend/1"_s)}));
    // A launch must not hang when nobody answers.
    QCOMPARE_LT(timer.elapsed(), 3000);
}

void TestUrlOpenChannel::takesOverAStaleSocket()
{
    // An instance that crashed leaves its socket file behind; the next one must listen anyway.
    const QString name = uniqueName();
    // The test counts on the socket lying in the temporary folder under its bare name.
    const QString path = QDir::cleanPath(QDir::tempPath()) + u'/' + name;
    {
        // An ordinary empty file takes the place of the socket; it is closed at the end of the
        // block and stays on disk.
        QFile leftover(path);
        QVERIFY(leftover.open(QIODevice::WriteOnly));
    }
    // Runs on a failed check as well, since QVERIFY returns from the function. It is declared
    // before the listening channel, so that channel is destroyed first.
    const auto removeLeftover = qScopeGuard([&] { QFile::remove(path); });

    // The leftover must not be mistaken for a running instance, or a launch would hand over its
    // URLs to nobody.
    QVERIFY(!UrlOpenChannel(name).sendToRunningInstance({}));
    UrlOpenChannel running(name);
    const Result<> listening = running.listen();
    QVERIFY2(listening.ok(), qPrintable(listening.failure().message));
    QSignalSpy received(&running, &UrlOpenChannel::urlReceived);
    QVERIFY(UrlOpenChannel(name).sendToRunningInstance({QUrl(u"kithbook://friend/1"_s)}));
    QTRY_COMPARE(received.count(), 1);
}

void TestUrlOpenChannel::urlsFromArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QList<QUrl>>("urls");

    const QString program = u"/usr/bin/kithbook"_s;
    const QString friendUrl = u"kithbook://friend/6BA7B810-9DAD-11D1-80B4-00C04FD430C8"_s;

    // Without even a program name there is no first argument to skip.
    QTest::newRow("no arguments at all") << QStringList() << QList<QUrl>();
    QTest::newRow("program only") << QStringList{program} << QList<QUrl>();
    QTest::newRow("one URL") << QStringList{program, friendUrl} << QList<QUrl>{QUrl(friendUrl)};
    QTest::newRow("program name is never a URL")
        << QStringList{u"kithbook://friend/0"_s, friendUrl} << QList<QUrl>{QUrl(friendUrl)};
    QTest::newRow("order kept among other arguments")
        << QStringList{program, u"--verbose"_s, u"kithbook://b"_s, u"-style"_s, u"fusion"_s, u"kithbook://a?x=1#f"_s}
        << QList<QUrl>{QUrl(u"kithbook://b"_s), QUrl(u"kithbook://a?x=1#f"_s)};
    // QUrl lowers the scheme while parsing, so the expected URL is written in small letters.
    QTest::newRow("scheme in capitals")
        << QStringList{program, u"KITHBOOK://friend/1"_s} << QList<QUrl>{QUrl(u"kithbook://friend/1"_s)};
    // The two near misses, one with a prefix and one with a suffix, show that the whole scheme has
    // to match.
    QTest::newRow("other schemes") << QStringList{program,
                                                  u"https://example.com"_s,
                                                  u"x-kithbook://ABC/GroupEntity/p3"_s,
                                                  u"kithbookx://friend/1"_s,
                                                  u"file:///tmp/kithbook"_s,
                                                  u"mailto:ana@example.com"_s}
                                   << QList<QUrl>();
    // A word without a colon, paths with a slash before the colon, and a host with an unclosed
    // bracket, which QUrl rejects as invalid.
    QTest::newRow("not URLs") << QStringList{program,
                                             QString(),
                                             u"kithbook"_s,
                                             u"friend/kithbook://1"_s,
                                             u"/tmp/kithbook:1"_s,
                                             u"kithbook://[bad"_s}
                              << QList<QUrl>();
}

void TestUrlOpenChannel::urlsFromArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QList<QUrl>, urls);
    QCOMPARE(UrlOpenChannel::urlsFromArguments(arguments), urls);
}

// Creates a QCoreApplication, whose event loop the waiting macros need; no display is required.
QTEST_GUILESS_MAIN(TestUrlOpenChannel)
#include "tst_urlopenchannel.moc"
