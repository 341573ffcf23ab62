// What the sync reads from WebDAV multi-status answers, as servers write them: namespace
// prefixes of their own choosing, properties a server lacks (propstat 404), removed members
// of a sync-collection answer, whole URLs as hrefs, vCards in CDATA.
#include "sync/DavXml.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The parser and the request builders are called directly on literal text, so no server is needed.
// Each test covers one freedom that servers take in their answers, or one form in which values are
// sent.
class TestDavXml : public QObject
{
    Q_OBJECT

private slots:
    void syncCollectionAnswerGivesChangesRemovalsAndToken()
    {
        // As Nextcloud writes it: prefixes "d" and "card", the token at the end.
        const QByteArray body = R"(<?xml version="1.0"?>
<d:multistatus xmlns:d="DAV:" xmlns:card="urn:ietf:params:xml:ns:carddav">
 <d:response><d:href>/dav/anna/book/a.vcf</d:href>
  <d:propstat><d:prop><d:getetag>"e1"</d:getetag></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat>
 </d:response>
 <d:response><d:href>/dav/anna/book/b%20c.vcf</d:href><d:status>HTTP/1.1 404 Not Found</d:status></d:response>
 <d:sync-token>http://example.com/ns/sync/42</d:sync-token>
</d:multistatus>)";
        const auto answer = DavXml::parseMultistatus(body);
        // The result is empty when the body is refused, so this check has to come before the first
        // access through "->".
        QVERIFY(answer);
        QCOMPARE(answer->syncToken, u"http://example.com/ns/sync/42"_s);
        QCOMPARE(answer->resources.size(), 2);
        QCOMPARE(answer->resources[0].href, u"/dav/anna/book/a.vcf"_s);
        // The quotes belong to the ETag and are kept.
        QCOMPARE(answer->resources[0].etag, u"\"e1\""_s);
        QCOMPARE(answer->resources[0].status, 200);
        // The href keeps its percent-encoding: "%20" is not turned into a space.
        QCOMPARE(answer->resources[1].href, u"/dav/anna/book/b%20c.vcf"_s);
        // This status stands directly in the response, not in a propstat, which is how a removed
        // member is told from a changed one.
        QCOMPARE(answer->resources[1].status, 404);
    }

    void propertiesAServerLacksAreNotTaken()
    {
        // Default namespace instead of a prefix; displayname only in a 404 propstat.
        const QByteArray body = R"(<multistatus xmlns="DAV:" xmlns:C="urn:ietf:params:xml:ns:carddav">
 <response><href>https://dav.example.com/anna/</href>
  <propstat><prop><resourcetype><collection/></resourcetype></prop><status>HTTP/1.1 200 OK</status></propstat>
 </response>
 <response><href>https://dav.example.com/anna/work/</href>
  <propstat><prop><resourcetype><collection/><C:addressbook/></resourcetype><sync-token>t7</sync-token></prop>
   <status>HTTP/1.1 200 OK</status></propstat>
  <propstat><prop><displayname>Should not be taken</displayname></prop><status>HTTP/1.1 404 Not Found</status></propstat>
 </response>
</multistatus>)";
        const auto answer = DavXml::parseMultistatus(body);
        QVERIFY(answer);
        QCOMPARE(answer->resources.size(), 2);
        QVERIFY(answer->resources[0].isCollection);
        QVERIFY(!answer->resources[0].isAddressBook);
        QVERIFY(answer->resources[1].isAddressBook);
        QCOMPARE(answer->resources[1].href, u"https://dav.example.com/anna/work/"_s);
        QCOMPARE(answer->resources[1].syncToken, u"t7"_s);
        // The name does stand in the body, but its propstat says 404. The status follows the
        // properties, so they can be accepted only once it has been read.
        QVERIFY(answer->resources[1].displayName.isEmpty());
        // A collection's own sync-token property is no token of the answer.
        QVERIFY(answer->syncToken.isEmpty());
    }

    void principalAndHomeSetHrefsAreNotTheResponsesHref()
    {
        const QByteArray body = R"(<D:multistatus xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:carddav">
 <D:response><D:href>/</D:href>
  <D:propstat><D:prop>
   <D:current-user-principal><D:href>/principals/anna/</D:href></D:current-user-principal>
   <C:addressbook-home-set><D:href>/addressbooks/anna/</D:href></C:addressbook-home-set>
  </D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat>
 </D:response>
</D:multistatus>)";
        const auto answer = DavXml::parseMultistatus(body);
        QVERIFY(answer);
        QCOMPARE(answer->resources.size(), 1);
        // Three href elements occur in this response. Only the one directly below it names the
        // resource; the other two belong to the property around them, and taking the last one read
        // would give "/addressbooks/anna/".
        QCOMPARE(answer->resources[0].href, u"/"_s);
        QCOMPARE(answer->resources[0].principalHref, u"/principals/anna/"_s);
        QCOMPARE(answer->resources[0].homeSetHref, u"/addressbooks/anna/"_s);
    }

    void addressDataIsTheCardAsSent()
    {
        // Inside CDATA the characters "<", "&" and ">" stand unescaped. XML readers turn CRLF into
        // LF there too, yet the card has to come back with its CRLF line ends, and "ë" as the same
        // UTF-8 bytes.
        const QByteArray card = "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Zoë <&> Co\r\nEND:VCARD\r\n";
        const QByteArray body = "<D:multistatus xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:carddav\">"
                                "<D:response><D:href>/b/z.vcf</D:href><D:propstat><D:prop>"
                                "<D:getetag>\"z1\"</D:getetag><C:address-data><![CDATA["
            + card
            + "]]></C:address-data></D:prop><D:status>HTTP/1.1 200 OK</D:status>"
              "</D:propstat></D:response></D:multistatus>";
        const auto answer = DavXml::parseMultistatus(body);
        QVERIFY(answer);
        // value(0) gives an empty resource if nothing was read, so the comparison fails instead of
        // the access.
        QCOMPARE(answer->resources.value(0).addressData, card);
    }

    void whatIsNoMultistatusIsRefused_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("empty") << QByteArray();
        // Well-formed XML, so it is the root element that has to give it away.
        QTest::newRow("an HTML error page") << QByteArray("<html><body>Bad gateway</body></html>");
        // Refused as a whole although a response has begun: the part that arrived would pass for a
        // shorter list of cards.
        QTest::newRow("cut off") << QByteArray(R"(<D:multistatus xmlns:D="DAV:"><D:response><D:href>/a)");
        // The element's name is right, so only a check of its namespace catches this one.
        QTest::newRow("multistatus in another namespace") << QByteArray(R"(<multistatus xmlns="urn:x"/>)");
    }
    void whatIsNoMultistatusIsRefused()
    {
        QFETCH(QByteArray, body);
        QVERIFY(!DavXml::parseMultistatus(body));
    }

    // What is sent survives a round through a reader: the token, hrefs with odd characters.
    void requestsCarryTheirValuesEscaped()
    {
        // The token holds both characters that would break the XML: "&" has to become "&amp;" and
        // "<" to become "&lt;".
        const QByteArray sync = DavXml::syncCollectionRequest(u"data:,1&2<3"_s);
        QVERIFY(sync.contains("data:,1&amp;2&lt;3"));
        const QByteArray multiget = DavXml::multigetRequest({u"/b/a&b.vcf"_s, u"/b/c.vcf"_s});
        QVERIFY(multiget.contains("/b/a&amp;b.vcf"));
        QVERIFY(multiget.contains("addressbook-multiget"));
    }

    // Covers the three forms an ETag can come in. Conditional requests need it quoted, so a bare
    // one gains quotes, a quoted one must not gain a second pair, and the "W/" of a weak one stays
    // outside them.
    void etagIsQuotedOnce_data()
    {
        QTest::addColumn<QString>("etag");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("quoted") << u"\"abc\""_s << QByteArray("\"abc\"");
        QTest::newRow("bare") << u"abc"_s << QByteArray("\"abc\"");
        QTest::newRow("weak") << u"W/\"abc\""_s << QByteArray("W/\"abc\"");
    }
    void etagIsQuotedOnce()
    {
        QFETCH(QString, etag);
        QFETCH(QByteArray, sent);
        QCOMPARE(DavXml::quotedEtag(etag), sent);
    }
};

QTEST_GUILESS_MAIN(TestDavXml)
#include "tst_davxml.moc"
