// HTTPS to a server whose certificate the system does not trust (Radicale with a
// self-signed certificate made for the test): refused, with the certificate's fingerprint
// to show the user; taken once that fingerprint is trusted; refused again, as changed, when
// the server shows another.
#include "support/RadicaleServer.h"
#include "sync/CardDavClient.h"

#include <QSslCertificate>
#include <QTest>

using namespace Qt::StringLiterals;

// All tests talk to the same TLS server and differ only in the fingerprint their transport trusts:
// none, the right one, or another.
class TestDavTls : public QObject
{
    Q_OBJECT

private:
    RadicaleServer m_server;
    QByteArray m_fingerprint;

    // The client lives for this call only. The transport belongs to the caller, who can then ask
    // it for the problem and the refused fingerprint.
    Result<QUrl> findHome(DavTransport &transport)
    {
        CardDavClient client(transport);
        return client.findHome(m_server.root());
    }

    static DavTransport::Credentials credentials()
    {
        return {QString::fromLatin1(RadicaleServer::kUser), QString::fromLatin1(RadicaleServer::kPassword)};
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_server.useTls(), qPrintable(m_server.error()));
        QVERIFY2(m_server.start(), qPrintable(m_server.error()));
        // fromPath() gives an empty list for a file it cannot read. Exactly one certificate is
        // wanted, so that first() is surely the server's own.
        const QList<QSslCertificate> certificates = QSslCertificate::fromPath(m_server.certificatePath());
        QCOMPARE(certificates.size(), 1);
        m_fingerprint = certificates.first().digest(QCryptographicHash::Sha256);
        QCOMPARE(m_server.root().scheme(), u"https"_s);
    }

    void untrustedCertificateIsRefusedWithItsFingerprint()
    {
        DavTransport transport(credentials());
        const Result<QUrl> home = findHome(transport);
        QVERIFY(!home.ok());
        QCOMPARE(transport.problem(), DavTransport::Problem::UntrustedCertificate);
        QCOMPARE(home.error(), u"This server's certificate is not trusted by this device."_s);
        QCOMPARE(transport.refusedFingerprint(), m_fingerprint);
    }

    void trustedFingerprintIsTaken()
    {
        // The fingerprint alone makes the difference: the certificate is still self-signed and
        // unknown to the system.
        DavTransport transport(credentials(), m_fingerprint);
        const Result<QUrl> home = findHome(transport);
        QVERIFY2(home.ok(), qPrintable(home.error()));
        QCOMPARE(home->path(), m_server.home().path());
    }

    void anotherCertificateIsRefusedUntilTrustedAgain()
    {
        // The hash of any text has the form of a SHA-256 fingerprint but fits no certificate here.
        DavTransport transport(credentials(),
                               QCryptographicHash::hash("the certificate trusted before", QCryptographicHash::Sha256));
        const Result<QUrl> home = findHome(transport);
        QVERIFY(!home.ok());
        // Not UntrustedCertificate: a fingerprint was trusted before, and the user should learn
        // that it no longer fits.
        QCOMPARE(transport.problem(), DavTransport::Problem::CertificateChanged);
        QCOMPARE(home.error(), u"The server's certificate changed"_s);
        QCOMPARE(transport.refusedFingerprint(), m_fingerprint);
    }
};

QTEST_GUILESS_MAIN(TestDavTls)
#include "tst_davtls.moc"
