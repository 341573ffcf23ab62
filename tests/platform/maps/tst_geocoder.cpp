// The geocoder against a local stand-in for a Nominatim server: the search address it
// forms, what it reads from answers, every way the service can fail, the cache, the
// spacing between searches and the maps switch.
#include "support/MapFixture.h"
#include "platform/maps/Geocoder.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

using namespace std::chrono_literals;

// Checks Geocoder at three levels: the static searchUrl() and firstPlace() on plain values, single
// searches through MapFixture, whose local server records each request, and searches sent directly
// with a context object and a callback. Fixture tests look at both ends, the place that comes back
// and how many requests arrived, because several cases must be settled without asking the server
// at all. The fixture's fault, settings and cache age are set before the search they should
// affect. Its geocode() gives the place, or nullopt for a failure of any kind tested here.
Q_DECLARE_METATYPE(MapFixture::Fault)

namespace {
// Addresses as people type them, and how each must travel in the query.
void addressTable()
{
    // Two tests share this table, one for the address as formed and one for the request as
    // received, so both are held to the same encoding.
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("encoded");
    QTest::newRow("plain") << QStringLiteral("10 Downing Street") << QByteArray("10%20Downing%20Street");
    // Left bare, the ampersand would end the value of q, and the rest of the address would be
    // taken for another parameter.
    QTest::newRow("ampersand")
        << QStringLiteral("Smith & Sons, 5 High St") << QByteArray("Smith%20%26%20Sons%2C%205%20High%20St");
    // A bare hash would start the fragment, which is not sent to a server, so everything from the
    // flat number on would be lost.
    QTest::newRow("hash") << QStringLiteral("Flat #3, 10 Elm Rd") << QByteArray("Flat%20%233%2C%2010%20Elm%20Rd");
    QTest::newRow("question mark") << QStringLiteral("Why? 7 Oak Ave") << QByteArray("Why%3F%207%20Oak%20Ave");
    // Many servers read a plus in a query as a space, so it has to travel as %2B.
    QTest::newRow("plus") << QStringLiteral("1+2 Plaza") << QByteArray("1%2B2%20Plaza");
    // The percent sign must itself be escaped, or the characters after it could be read as an
    // escape sequence.
    QTest::newRow("equals and percent") << QStringLiteral("a=b 100% Lane") << QByteArray("a%3Db%20100%25%20Lane");
    // Letters outside ASCII go as their UTF-8 octets, each escaped: ß becomes %C3%9F.
    QTest::newRow("German") << QStringLiteral("Straße 5, München") << QByteArray("Stra%C3%9Fe%205%2C%20M%C3%BCnchen");
    QTest::newRow("Japanese")
        << QStringLiteral("東京都千代田区丸の内1-1")
        << QByteArray("%E6%9D%B1%E4%BA%AC%E9%83%BD%E5%8D%83%E4%BB%A3%E7%94%B0%E5%8C%BA%E4%B8%B8%E3%81%AE%E5%86%851-1");
    QTest::newRow("Cyrillic")
        << QStringLiteral("Москва, Тверская 1")
        << QByteArray("%D0%9C%D0%BE%D1%81%D0%BA%D0%B2%D0%B0%2C%20%D0%A2%D0%B2%D0%B5%D1%80%D1%81%D0%BA%D0%B0%D1%8F%201");
    QTest::newRow("Arabic") << QStringLiteral("شارع 5") << QByteArray("%D8%B4%D8%A7%D8%B1%D8%B9%205");
    // Line breaks travel as typed, a lone feed as %0A and a pair as %0D%0A; they are not turned
    // into spaces.
    QTest::newRow("line breaks")
        << QStringLiteral("10 Downing St\nLondon\r\nUK") << QByteArray("10%20Downing%20St%0ALondon%0D%0AUK");
}
} // namespace

// Most tests build a fixture of their own, so no request count or setting carries over from one to
// the next.
class TestGeocoder : public QObject
{
    Q_OBJECT

private slots:
    // Failures are quiet: nothing is written for the user to see.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("."))); }

    void searchAddressEscapesTheAddress_data() { addressTable(); }
    void searchAddressEscapesTheAddress()
    {
        QFETCH(QString, address);
        QFETCH(QByteArray, encoded);
        const std::optional<QUrl> url = Geocoder::searchUrl(QStringLiteral("https://nominatim.example.org"), address);
        QVERIFY(url);
        // The comparison is on encoded bytes, since a decoded QUrl would hide whether a character
        // had been escaped. It also fixes the order of the parameters.
        QCOMPARE(url->toEncoded(), "https://nominatim.example.org/search?q=" + encoded + "&format=jsonv2&limit=1");
    }

    void addressReachesTheServerIntact_data() { addressTable(); }
    void addressReachesTheServerIntact()
    {
        QFETCH(QString, address);
        QFETCH(QByteArray, encoded);
        MapFixture maps;
        QVERIFY(maps.geocode(address));
        QCOMPARE(maps.server.requestCount(), 1);
        const TestHttpServer::Request &request = maps.server.requests().constFirst();
        // The fixture's service address has a path, and /search is added after it.
        QCOMPARE(request.target, "/nominatim/search?q=" + encoded + "&format=jsonv2&limit=1");
        // Decoding the value as the server would must give back exactly what was typed, line
        // breaks included.
        QCOMPARE(request.query().queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), address);
    }

    void serviceAddressForms_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QByteArray>("search");
        // With or without a slash at the end, the service address must lead to a single slash
        // before "search".
        QTest::newRow("trailing slash") << QStringLiteral("https://nominatim.example.org/")
                                        << QByteArray("https://nominatim.example.org/search?q=x&format=jsonv2&limit=1");
        QTest::newRow("path") << QStringLiteral("https://example.org/geo/")
                              << QByteArray("https://example.org/geo/search?q=x&format=jsonv2&limit=1");
        // A query already in the service address is kept and comes first, with the path extended
        // ahead of it. Its %26 must stay escaped; a bare ampersand would cut the key down to "a".
        QTest::newRow("key in the query")
            << QStringLiteral("https://example.org/geo?key=a%26b")
            << QByteArray("https://example.org/geo/search?key=a%26b&q=x&format=jsonv2&limit=1");
        QTest::newRow("spaces around") << QStringLiteral("  http://localhost:8080  ")
                                       << QByteArray("http://localhost:8080/search?q=x&format=jsonv2&limit=1");
        // From here on the expected search is empty, which stands for no URL at all: the address
        // must have a host and the scheme http or https.
        QTest::newRow("empty") << QString() << QByteArray();
        QTest::newRow("no scheme") << QStringLiteral("nominatim.example.org") << QByteArray();
        QTest::newRow("local file") << QStringLiteral("file:///etc/passwd") << QByteArray();
        QTest::newRow("ftp") << QStringLiteral("ftp://example.org") << QByteArray();
        QTest::newRow("no host") << QStringLiteral("https://") << QByteArray();
        QTest::newRow("not an address") << QStringLiteral("https://exa mple.org") << QByteArray();
    }
    void serviceAddressForms()
    {
        QFETCH(QString, service);
        QFETCH(QByteArray, search);
        const std::optional<QUrl> url = Geocoder::searchUrl(service, QStringLiteral("x"));
        // An absent URL is turned into an empty array, so that usable and unusable addresses fit
        // the same column.
        QCOMPARE(url ? url->toEncoded() : QByteArray(), search);
    }

    void unusableServiceAddressAsksNobody()
    {
        MapFixture maps;
        // The setting accepts the text as it is, and the refusal comes when a search is made: no
        // place, and no request.
        maps.settings().setMapGeocoderAddress(QStringLiteral("file:///etc/passwd"));
        QCOMPARE(maps.geocode(QStringLiteral("Berlin")), std::nullopt);
        QCOMPARE(maps.server.requestCount(), 0);
    }

    void firstPlace_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("placed");
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        // Coordinates are accepted both as JSON strings, as here, and as JSON numbers, as in the
        // next row.
        QTest::newRow("Nominatim's text")
            << QByteArray(R"([{"lat":"52.5170365","lon":"13.3888599"}])") << true << 52.5170365 << 13.3888599;
        QTest::newRow("numbers") << QByteArray(R"([{"lat":-33.8688,"lon":151.2093}])") << true << -33.8688 << 151.2093;
        QTest::newRow("first of two")
            << QByteArray(R"([{"lat":"1","lon":"2"},{"lat":"3","lon":"4"}])") << true << 1.0 << 2.0;
        // The limits themselves are valid: latitude from -90 to 90 and longitude from -180 to 180.
        // The rows with 95 and -181 lie just outside.
        QTest::newRow("the poles' edge") << QByteArray(R"([{"lat":"-90","lon":"180"}])") << true << -90.0 << 180.0;
        // The rows from here on give no place; their zeros only fill the columns and are not
        // compared.
        QTest::newRow("no places") << QByteArray("[]") << false << 0.0 << 0.0;
        QTest::newRow("object, not a list") << QByteArray(R"({"lat":"1","lon":"2"})") << false << 0.0 << 0.0;
        QTest::newRow("place is not an object") << QByteArray(R"(["Berlin"])") << false << 0.0 << 0.0;
        QTest::newRow("no longitude") << QByteArray(R"([{"lat":"1"}])") << false << 0.0 << 0.0;
        QTest::newRow("latitude not a number") << QByteArray(R"([{"lat":"north","lon":"2"}])") << false << 0.0 << 0.0;
        QTest::newRow("latitude beyond the pole") << QByteArray(R"([{"lat":"95","lon":"2"}])") << false << 0.0 << 0.0;
        QTest::newRow("longitude beyond the antimeridian")
            << QByteArray(R"([{"lat":"1","lon":"-181"}])") << false << 0.0 << 0.0;
        // Qt's text-to-number conversion accepts "inf" as a number, so it is the range that has to
        // rule this out.
        QTest::newRow("infinite") << QByteArray(R"([{"lat":"inf","lon":"2"}])") << false << 0.0 << 0.0;
        QTest::newRow("cut off") << QByteArray(R"([{"lat":"1","lon")") << false << 0.0 << 0.0;
        QTest::newRow("a web page") << QByteArray("<html>Service unavailable</html>") << false << 0.0 << 0.0;
        QTest::newRow("nothing") << QByteArray() << false << 0.0 << 0.0;
    }
    void firstPlace()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, placed);
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        // Text that is not valid JSON becomes a null document, so firstPlace() has to cope with
        // that as well as with JSON of the wrong shape.
        const std::optional<GeoCoordinate> place = Geocoder::firstPlace(QJsonDocument::fromJson(answer));
        QCOMPARE(place.has_value(), placed);
        if (placed)
            QCOMPARE(*place, (GeoCoordinate{latitude, longitude}));
    }

    void findsThePlace()
    {
        MapFixture maps;
        // A southern latitude shows that the sign survives the trip through the server's answer.
        maps.place = {-33.8688, 151.2093};
        QCOMPARE(maps.geocode(QStringLiteral("Sydney")), maps.place);
    }

    void failures_data()
    {
        QTest::addColumn<MapFixture::Fault>("fault");
        QTest::newRow("too slow") << MapFixture::Fault::Slow;
        QTest::newRow("server error") << MapFixture::Fault::ServerError;
        QTest::newRow("not JSON") << MapFixture::Fault::Garbage;
        QTest::newRow("no place") << MapFixture::Fault::NoPlace;
    }
    void failures()
    {
        QFETCH(MapFixture::Fault, fault);
        MapFixture maps;
        maps.geocoderFault = fault;
        QElapsedTimer clock;
        clock.start();
        // The search may take 300 ms. The bound below is far looser, to allow for a busy machine,
        // but still shows that the caller is not left waiting on a slow server.
        QCOMPARE(maps.geocode(QStringLiteral("Berlin"), 300ms), std::nullopt);
        QCOMPARE_LT(clock.elapsed(), 2000);
        // A failed search is not tried again.
        QCOMPARE(maps.server.requestCount(), 1);
    }

    void unreachableServiceFails()
    {
        MapFixture maps;
        maps.pointAt(TestHttpServer::closedPort());
        QCOMPARE(maps.geocode(QStringLiteral("Berlin")), std::nullopt);
    }

    void blankAddressAsksNobody()
    {
        MapFixture maps;
        // Spaces, line feeds and tabs count as blank, so an address made of nothing else is
        // dropped before a request is made.
        QCOMPARE(maps.geocode(QStringLiteral(" \n\t")), std::nullopt);
        QCOMPARE(maps.server.requestCount(), 0);
    }

    void requestsNameKithbookAndItsVersion()
    {
        MapFixture maps;
        QVERIFY(maps.geocode(QStringLiteral("Berlin")));
        const QByteArray agent = maps.server.requests().constFirst().header("User-Agent");
        // The version needs at least two numbers, so "Kithbook/1.2" matches and "Kithbook/1" does
        // not.
        QVERIFY2(QRegularExpression(QStringLiteral("^Kithbook/\\d+(\\.\\d+)+$"))
                     .match(QString::fromLatin1(agent))
                     .hasMatch(),
                 agent.constData());
    }

    void mapsTurnedOffAskNobody()
    {
        MapFixture maps;
        // The switch is consulted for a search made after the change, with the same geocoder
        // already running.
        maps.settings().setShowMaps(false);
        QCOMPARE(maps.geocode(QStringLiteral("Berlin")), std::nullopt);
        QCOMPARE(maps.server.requestCount(), 0);
    }

    // Nominatim's answers say nothing of how long they keep: the copy is used when the
    // service cannot be reached.
    void placeFoundAgainWithoutTheService()
    {
        MapFixture maps;
        QCOMPARE(maps.geocode(QStringLiteral("Pariser Platz 1, Berlin")), maps.place);
        // The first search must succeed while the server is up, since that is what leaves a copy
        // to fall back on.
        maps.server.stop();
        QCOMPARE(maps.geocode(QStringLiteral("Pariser Platz 1, Berlin")), maps.place);
        // The copy belongs to its own address; another one must fail, not receive the last place
        // found.
        QCOMPARE(maps.geocode(QStringLiteral("Another address")), std::nullopt);
    }

    void slowServiceGivesTheKeptCopy()
    {
        MapFixture maps;
        QCOMPARE(maps.geocode(QStringLiteral("Berlin")), maps.place);
        maps.geocoderFault = MapFixture::Fault::Slow;
        QElapsedTimer clock;
        clock.start();
        // The kept copy is a fallback here and not a shortcut: the count of 2 shows that the
        // service was asked again, and the copy was given once the 300 ms ran out.
        QCOMPARE(maps.geocode(QStringLiteral("Berlin"), 300ms), maps.place);
        QCOMPARE_LT(clock.elapsed(), 1000);
        QCOMPARE(maps.server.requestCount(), 2);
    }

    void searchesAreSpaced()
    {
        constexpr auto kInterval = 300ms;
        MapFixture maps(5000ms, kInterval);
        // Answers now say they may be kept for an hour, which is what lets the repeated search at
        // the end be served without a request.
        maps.geocoderMaxAge = 3600;
        // The connection is open before the measured searches, so that setting it up (slow on
        // a busy machine) doesn't delay the first arrival and shorten the gap after it.
        QCOMPARE(maps.geocode(QStringLiteral("Warm-up")), maps.place);
        QObject context;
        int answers = 0;
        // All three are issued at once without waiting for answers, so any gap between their
        // arrivals comes from the geocoder and not from the test.
        for (const QString &address : {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")})
            maps.services->geocoder().geocodeAddressString(
                address, QDeadlineTimer(5s), &context,
                [&](std::optional<GeoCoordinate> place) { answers += place ? 1 : 0; });
        // Waiting this way runs the event loop, which the searches need in order to proceed. Only
        // found places are counted, so 3 means that all succeeded.
        QTRY_COMPARE_WITH_TIMEOUT(answers, 3, 5000);
        const QList<TestHttpServer::Request> &requests = maps.server.requests();
        QCOMPARE(requests.size(), 4);
        // Request 0 is the warm-up, so the gaps measured are between 1 and 2 and between 2 and 3.
        // The 30 ms allow for uneven delivery: 270 ms is enough.
        QCOMPARE_GE(requests[2].arrived - requests[1].arrived, kInterval - 30ms);
        QCOMPARE_GE(requests[3].arrived - requests[2].arrived, kInterval - 30ms);

        // An answer the cache may give on its own is not held back.
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(maps.geocode(QStringLiteral("Two")), maps.place);
        // 200 ms is less than the spacing of 300 ms, so an answer that had to wait a full turn
        // would show up here.
        QCOMPARE_LT(clock.elapsed(), 200);
        QCOMPARE(maps.server.requestCount(), 4);
    }

    void callerGoneHearsNothing()
    {
        MapFixture maps;
        maps.geocoderFault = MapFixture::Fault::Slow;
        bool answered = false;
        // Held by pointer so that it can be destroyed in the middle of the search, as happens when
        // a window closes.
        auto context = std::make_unique<QObject>();
        maps.services->geocoder().geocodeAddressString(QStringLiteral("Berlin"), QDeadlineTimer(5s), context.get(),
                                                       [&](std::optional<GeoCoordinate>) { answered = true; });
        // The request must have arrived before the context goes, or the test would cover a search
        // that had not yet begun.
        QTRY_COMPARE(maps.server.requestCount(), 1);
        context.reset();
        // Events are processed for a while, so that a callback still queued would have its chance
        // to run and be noticed.
        QTest::qWait(100);
        QVERIFY(!answered);
        // The client carries on with the next search.
        maps.geocoderFault = MapFixture::Fault::None;
        // The same address is asked for again, and the abandoned search must neither block this
        // one nor leave a failure behind as its answer.
        QCOMPARE(maps.geocode(QStringLiteral("Berlin")), maps.place);
    }
};

QTEST_MAIN(TestGeocoder)

#include "tst_geocoder.moc"
