// A server that is slow to answer, or never answers: the requests that make it list a whole
// address book wait for it longer than the others, a request unanswered for a while is
// reported while it waits and no longer once answers come, and a stop cuts a request off.
// The server is a TestHttpServer on loopback playing a one-card address book, with short
// limits.
#include "support/OneCardBook.h"
#include "support/TestHttpServer.h"
#include "sync/CardDavClient.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const DavLimits kLimits{.answer = 400ms, .listing = 2000ms, .quiet = 150ms};

// Past an ordinary request's limit, well within a listing's.
constexpr std::chrono::milliseconds kSlow = 900ms;

DavTransport::Credentials credentials()
{
    return {u"anna"_s, u"secret"_s};
}

} // namespace

class TestSlowServer : public QObject
{
    Q_OBJECT

private slots:
    void eachRequestWaitsForItsOwnLimit_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<bool>("answered");
        QTest::newRow("write, slow") << u"put"_s << false << false;
        QTest::newRow("changes since a token, slow") << u"changes"_s << false << true;
        QTest::newRow("the cards' ETags, slow") << u"versions"_s << false << true;
        QTest::newRow("a batch of cards, slow") << u"fetch"_s << false << true;
        QTest::newRow("the address books, slow") << u"books"_s << false << true;
        QTest::newRow("changes since a token, never answered") << u"changes"_s << true << false;
    }

    void eachRequestWaitsForItsOwnLimit()
    {
        QFETCH(QString, operation);
        QFETCH(bool, silent);
        QFETCH(bool, answered);
        TestHttpServer server([&](const TestHttpServer::Request &request) {
            if (silent)
                return TestHttpServer::Response::silence();
            TestHttpServer::Response response = oneCardBook::answer(request);
            response.delay = kSlow;
            return response;
        });
        QVERIFY(server.listen());
        DavTransport transport(credentials(), {}, kLimits);
        CardDavClient client(transport);
        const QUrl book = server.url(oneCardBook::kBookPath);

        QElapsedTimer took;
        took.start();
        QString error;
        if (operation == u"put"_s) {
            error = client.put(book, oneCardBook::kCardPath, "BEGIN:VCARD\r\nEND:VCARD\r\n", {}).error();
        } else if (operation == u"changes"_s) {
            const Result<CollectionChanges> changes = client.changesSince(book, u"http://example.com/sync/0"_s);
            error = changes.error();
            QVERIFY(!changes.ok() || changes->changed.size() == 1);
        } else if (operation == u"versions"_s) {
            const Result<QList<CardVersion>> versions = client.cardVersions(book);
            error = versions.error();
            QVERIFY(!versions.ok() || versions->size() == 1);
        } else if (operation == u"fetch"_s) {
            const Result<QList<FetchedCard>> cards = client.fetch(book, {oneCardBook::kCardPath});
            error = cards.error();
            QVERIFY(!cards.ok() || (cards->size() == 1 && cards->first().data.contains("Anna Berg")));
        } else {
            const Result<QList<AddressBookInfo>> books = client.addressBooks(server.url(u"/anna/"_s));
            error = books.error();
            QVERIFY(!books.ok() || (books->size() == 1 && books->first().displayName == u"Book"_s));
        }

        if (answered) {
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QCOMPARE(transport.problem(), DavTransport::Problem::None);
            return;
        }
        QCOMPARE(error, u"The server could not be reached."_s);
        QCOMPARE(transport.problem(), DavTransport::Problem::Offline);
        // Given up on at its own limit, not before (less the 5 % a coarse timer may fire early).
        const std::chrono::milliseconds limit = operation == u"put"_s ? kLimits.answer : kLimits.listing;
        QVERIFY2(took.elapsed() >= limit.count() * 9 / 10, qPrintable(QString::number(took.elapsed())));
    }

    void anUnansweredRequestIsReportedWhileItWaits_data()
    {
        QTest::addColumn<int>("delayMs"); // -1: never answered
        QTest::addColumn<QList<bool>>("reports");
        QTest::newRow("answered at once") << 0 << QList<bool>{};
        QTest::newRow("answered within the quiet time") << 50 << QList<bool>{};
        QTest::newRow("held back, then answered") << 700 << QList<bool>{true, false};
        QTest::newRow("never answered") << -1 << QList<bool>{true};
    }

    void anUnansweredRequestIsReportedWhileItWaits()
    {
        QFETCH(int, delayMs);
        QFETCH(QList<bool>, reports);
        TestHttpServer server([&](const TestHttpServer::Request &request) {
            if (delayMs < 0)
                return TestHttpServer::Response::silence();
            TestHttpServer::Response response = oneCardBook::answer(request);
            response.delay = std::chrono::milliseconds(delayMs);
            return response;
        });
        QVERIFY(server.listen());
        DavTransport transport(credentials(), {}, kLimits);
        QList<bool> heard;
        QElapsedTimer sent;
        qint64 reportedAfter = -1;
        transport.setWaitingReport([&](bool waiting) {
            heard.append(waiting);
            if (waiting)
                reportedAfter = sent.elapsed();
        });
        // Its answer is waited for as for a listing: the limit does not cut the wait short.
        CardDavClient client(transport);
        sent.start();
        const Result<QList<CardVersion>> versions = client.cardVersions(server.url(oneCardBook::kBookPath));
        QCOMPARE(versions.ok(), delayMs >= 0);
        QCOMPARE(heard, reports);
        if (!reports.isEmpty()) {
            QVERIFY2(reportedAfter >= kLimits.quiet.count(), qPrintable(QString::number(reportedAfter)));
            // Back as soon as it was answered, not when the listing's limit ran out.
            if (delayMs >= 0)
                QVERIFY2(sent.elapsed() < kLimits.listing.count(), qPrintable(QString::number(sent.elapsed())));
        }
    }

    // A stop cuts off the request waited for at once, and no request after it is sent.
    void aStopCutsTheRequestOff()
    {
        TestHttpServer server([](const TestHttpServer::Request &) { return TestHttpServer::Response::silence(); });
        QVERIFY(server.listen());
        DavTransport transport(credentials(), {}, kLimits);
        std::atomic_bool stop = false;
        transport.setStop(&stop);
        QList<bool> heard;
        transport.setWaitingReport([&](bool waiting) { heard.append(waiting); });
        CardDavClient client(transport);
        QTimer::singleShot(kLimits.quiet * 2, [&] { stop = true; });

        QElapsedTimer took;
        took.start();
        const Result<QList<CardVersion>> versions = client.cardVersions(server.url(oneCardBook::kBookPath));
        QCOMPARE(versions.error(), u"The sync was stopped."_s);
        QCOMPARE(transport.problem(), DavTransport::Problem::None);
        QVERIFY2(took.elapsed() < kLimits.listing.count() / 2, qPrintable(QString::number(took.elapsed())));
        QCOMPARE(heard, QList<bool>{true});

        QCOMPARE(client.put(server.url(oneCardBook::kBookPath), oneCardBook::kCardPath, "x", {}).error(),
                 u"The sync was stopped."_s);
        QCOMPARE(server.requestCount(), 1);
    }
};

QTEST_GUILESS_MAIN(TestSlowServer)
#include "tst_slowserver.moc"
