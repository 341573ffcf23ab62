/*
 * Sends one HTTP request and blocks until it ends, by running a local event loop around Qt's
 * asynchronous network classes. send() checks the address, builds the request, and lets a handler
 * judge certificate errors while the loop runs. The outcome is then sorted into a problem or a
 * DavResponse. m_problem is shared between the handler, send() and fail(), and describes only the
 * latest request, so it has to be read before the next one.
 */
#include "sync/DavTransport.h"

#include "sync/ServerAddress.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>

using namespace Qt::StringLiterals;

DavTransport::DavTransport(Credentials credentials, QByteArray trustedFingerprint, std::chrono::milliseconds timeout)
    : m_authorization("Basic " + (credentials.user + u':' + credentials.password).toUtf8().toBase64()),
      m_trustedFingerprint(std::move(trustedFingerprint)), m_timeout(timeout)
{
    // Every request carries the password itself: nothing is kept between runs.
    m_network.setCookieJar(nullptr);
    m_network.setCache(nullptr);
}

// Records the kind of problem along with the message, so that problem() and the returned failure
// agree.
Failure DavTransport::fail(Problem problem, QString message)
{
    m_problem = problem;
    return Failure{std::move(message)};
}

Result<DavResponse> DavTransport::send(const QByteArray &method, const QUrl &url, const QByteArray &body,
                                       const QList<Header> &headers)
{
    // Must be cleared first: the tests after the loop read it, and a certificate problem left from
    // an earlier request would fail this one.
    m_problem = Problem::None;
    if (!ServerAddress::isAllowed(url))
        return fail(Problem::InsecureAddress, u"This address is not secure: use one that starts with https://."_s);

    QNetworkRequest request(url);
    // Redirects are followed by the sync itself, which checks each address first.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // The time starts again whenever data moves, so a long answer that keeps arriving is not cut
    // off.
    request.setTransferTimeout(int(m_timeout.count()));
    request.setRawHeader("Authorization", m_authorization);
    if (!body.isEmpty() && !request.hasRawHeader("Content-Type"))
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/xml; charset=utf-8"));
    // Set last, so a header given by the caller replaces one set above, such as Content-Type for a
    // body that is not XML.
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);

    ++m_requestCount;
    QNetworkReply *reply = m_network.sendCustomRequest(request, method, body);
    // Runs inside the loop below. The errors can be ignored only while this signal is being
    // handled; returning without doing so makes Qt end the connection, and finished follows.
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [this, reply](const QList<QSslError> &errors) {
        QSslCertificate certificate = reply->sslConfiguration().peerCertificate();
        // The connection may not have the server's certificate yet, in which case the one named by
        // the first error is used.
        if (certificate.isNull() && !errors.isEmpty())
            certificate = errors.first().certificate();
        const QByteArray fingerprint = certificate.digest(QCryptographicHash::Sha256);
        if (!m_trustedFingerprint.isEmpty() && fingerprint == m_trustedFingerprint) {
            reply->ignoreSslErrors(errors);
            return;
        }
        m_refusedFingerprint = fingerprint;
        m_problem = m_trustedFingerprint.isEmpty() ? Problem::UntrustedCertificate : Problem::CertificateChanged;
    });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished would not emit finished again, and the loop would never
    // quit.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Deletion waits for a later turn of an event loop, so the reply can still be read below.
    reply->deleteLater();

    // Asked before the status: a refused certificate leaves no HTTP status and would otherwise be
    // reported as Offline.
    if (m_problem == Problem::UntrustedCertificate)
        return Failure{u"This server's certificate is not trusted by this device."_s};
    if (m_problem == Problem::CertificateChanged)
        return Failure{u"The server's certificate changed"_s};

    // Without a status no HTTP answer came. With one, even 404 or 500 is returned as a response
    // for the caller to judge.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return fail(Problem::Offline, u"The server could not be reached."_s);
    DavResponse response;
    response.status = status.toInt();
    if (response.status == 401)
        return fail(Problem::Password, u"The server refused the password"_s);
    response.body = reply->readAll();
    response.etag = QString::fromUtf8(reply->rawHeader("ETag"));
    const QByteArray location = reply->rawHeader("Location");
    // A relative Location such as /dav/ takes its scheme and host from the request's address.
    if (!location.isEmpty())
        response.location = url.resolved(QUrl::fromEncoded(location));
    return response;
}
