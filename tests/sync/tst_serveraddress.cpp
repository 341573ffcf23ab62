// Which addresses the sync may connect to, from what people type into the server field.
#include "sync/ServerAddress.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestServerAddress : public QObject
{
    Q_OBJECT

private slots:
    void typedAddressBecomesTheAddressAsked_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("url");
        QTest::newRow("bare host gets https") << u"cloud.example.com"_s << u"https://cloud.example.com/"_s;
        QTest::newRow("spaces around")
            << u"  dav.example.org/remote.php/dav  "_s << u"https://dav.example.org/remote.php/dav"_s;
        QTest::newRow("https kept with port")
            << u"https://example.net:8443/dav/"_s << u"https://example.net:8443/dav/"_s;
        QTest::newRow("user info dropped") << u"https://anna:secret@example.net/"_s << u"https://example.net/"_s;
        QTest::newRow("http to loopback") << u"http://127.0.0.1:5232"_s << u"http://127.0.0.1:5232/"_s;
        QTest::newRow("http to localhost") << u"http://localhost:5232/"_s << u"http://localhost:5232/"_s;
        QTest::newRow("http to IPv6 loopback") << u"http://[::1]:5232/"_s << u"http://[::1]:5232/"_s;
        QTest::newRow("http to 127.x") << u"http://127.4.5.6/"_s << u"http://127.4.5.6/"_s;
    }
    void typedAddressBecomesTheAddressAsked()
    {
        QFETCH(QString, typed);
        QFETCH(QString, url);
        const Result<QUrl> address = ServerAddress::fromText(typed);
        QVERIFY2(address.ok(), qPrintable(address.error()));
        QCOMPARE(address->toString(), url);
    }

    void unsafeOrBrokenAddressIsRefusedInWords_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        const QString insecure = u"This address is not secure: use one that starts with https://."_s;
        QTest::newRow("empty") << u"   "_s << u"Enter the address of your server."_s;
        QTest::newRow("http to another host") << u"http://cloud.example.com/"_s << insecure;
        QTest::newRow("http to a private address") << u"http://192.168.1.10/"_s << insecure;
        QTest::newRow("http to a host named like loopback") << u"http://127.0.0.1.example.com/"_s << insecure;
        QTest::newRow("another scheme")
            << u"ftp://example.com/"_s << u"\"ftp://example.com/\" is not a server address."_s;
        QTest::newRow("no host") << u"https:///dav"_s << u"\"https:///dav\" is not a server address."_s;
    }
    void unsafeOrBrokenAddressIsRefusedInWords()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        const Result<QUrl> address = ServerAddress::fromText(typed);
        QVERIFY(!address.ok());
        QCOMPARE(address.error(), message);
    }

    // Redirects are checked too: a server may not send the password to plain HTTP elsewhere.
    void onlyHttpsOrLoopbackIsAllowed_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << QUrl(u"https://example.com/dav/"_s) << true;
        QTest::newRow("HTTPS upper case") << QUrl(u"HTTPS://example.com/"_s) << true;
        QTest::newRow("http elsewhere") << QUrl(u"http://example.com/dav/"_s) << false;
        QTest::newRow("http loopback") << QUrl(u"http://127.0.0.1:1/"_s) << true;
        QTest::newRow("http unspecified address") << QUrl(u"http://0.0.0.0/"_s) << false;
        QTest::newRow("relative") << QUrl(u"/dav/"_s) << false;
    }
    void onlyHttpsOrLoopbackIsAllowed()
    {
        QFETCH(QUrl, url);
        QFETCH(bool, allowed);
        QCOMPARE(ServerAddress::isAllowed(url), allowed);
    }

    void fingerprintReadsAsPeopleCompareThem()
    {
        QCOMPARE(ServerAddress::fingerprintText(QByteArray::fromHex("0a1bff")), u"0A:1B:FF"_s);
    }
};

QTEST_GUILESS_MAIN(TestServerAddress)
#include "tst_serveraddress.moc"
