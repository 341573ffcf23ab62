/*
 * Carries the sync's WebDAV requests over Qt's network classes, with Basic authentication and a
 * check of the server's certificate. start() sends a request and finish() waits for its answer,
 * turning it into a DavResponse or a failure; send() is both in a row. What the signal handlers
 * learn in between is kept in the Pending's shared state and becomes the transport's problem only
 * in finish(), so the problem belongs to the request finished last. Waiting turns a nested event
 * loop on the calling thread, which a stop ends at the next check.
 */
#include "sync/DavTransport.h"

#include "sync/ServerAddress.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// How often a wait looks at the stop and at how long the server has been quiet.
constexpr std::chrono::milliseconds kCheckEvery{50};

} // namespace

DavTransport::DavTransport(Credentials credentials, QByteArray trustedFingerprint, DavLimits limits)
    : m_authorization("Basic " + (credentials.user + u':' + credentials.password).toUtf8().toBase64()),
      m_trustedFingerprint(std::move(trustedFingerprint)), m_limits(limits)
{
    // Every request carries the password itself: nothing is kept between runs.
    m_network.setCookieJar(nullptr);
    m_network.setCache(nullptr);
}

Failure DavTransport::fail(Problem problem, QString message)
{
    m_problem = problem;
    return Failure{std::move(message)};
}

// What one request's certificate check found, and its reply.
struct DavTransport::Pending::State
{
    QUrl url;
    QNetworkReply *reply = nullptr;
    bool insecure = false;
    Problem problem = Problem::None;
    QByteArray refusedFingerprint;
    // Since the request was sent or anything of its answer last arrived.
    QElapsedTimer heard;

    ~State()
    {
        if (reply)
            reply->deleteLater();
    }
};

Result<DavResponse> DavTransport::send(const QByteArray &method, const QUrl &url, const QByteArray &body,
                                       const QList<Header> &headers, Answer answer)
{
    Pending pending = start(method, url, body, headers, answer);
    return finish(pending);
}

DavTransport::Pending DavTransport::start(const QByteArray &method, const QUrl &url, const QByteArray &body,
                                          const QList<Header> &headers, Answer answer)
{
    Pending pending;
    pending.m_state = std::make_shared<Pending::State>();
    Pending::State &state = *pending.m_state;
    state.url = url;
    // Nothing fails here: a refused address is noted for finish() to report, and returning before
    // the request is built keeps the password from leaving.
    if (!ServerAddress::isAllowed(url)) {
        state.insecure = true;
        return pending;
    }
    if (isStopped())
        return pending; // finish() says so

    QNetworkRequest request(url);
    // Redirects are followed by the sync itself, which checks each address first.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Qt counts this limit from the last bytes moved, not from the start, so a long answer that
    // keeps arriving is not cut off.
    request.setTransferTimeout(int((answer == Answer::Listing ? m_limits.listing : m_limits.answer).count()));
    request.setRawHeader("Authorization", m_authorization);
    // XML is only the default: `headers` are set afterwards and replace it, so a caller sending
    // something else names its own type.
    if (!body.isEmpty() && !request.hasRawHeader("Content-Type"))
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/xml; charset=utf-8"));
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);

    ++m_requestCount;
    reportWaiting(false);
    QNetworkReply *reply = m_network.sendCustomRequest(request, method, body);
    state.reply = reply;
    state.heard.start();
    // The state looks after the reply, so handlers holding it strongly would keep both alive for
    // good; a weak reference lets the state go with its Pending.
    std::weak_ptr<Pending::State> checked = pending.m_state;
    const auto heard = [checked] {
        if (const std::shared_ptr<Pending::State> state = checked.lock())
            state->heard.start();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, heard);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, heard);
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, heard);
    // ignoreSslErrors() has to be called while this signal is being handled; without it Qt ends
    // the request. A certificate the platform accepts raises no such errors and is not compared
    // with the fingerprint.
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [this, reply, checked](const QList<QSslError> &errors) {
        const std::shared_ptr<Pending::State> state = checked.lock();
        if (!state)
            return;
        QSslCertificate certificate = reply->sslConfiguration().peerCertificate();
        if (certificate.isNull() && !errors.isEmpty())
            certificate = errors.first().certificate();
        const QByteArray fingerprint = certificate.digest(QCryptographicHash::Sha256);
        // The first test keeps an unset fingerprint from equalling the empty digest of a missing
        // certificate.
        if (!m_trustedFingerprint.isEmpty() && fingerprint == m_trustedFingerprint) {
            reply->ignoreSslErrors(errors);
            return;
        }
        state->refusedFingerprint = fingerprint;
        state->problem = m_trustedFingerprint.isEmpty() ? Problem::UntrustedCertificate : Problem::CertificateChanged;
    });
    // The request's body is handed to the network's thread through this thread's event
    // loop: once it is all sent, the answer comes while this thread does other work.
    if (!body.isEmpty())
        await(state, true);
    return pending;
}

void DavTransport::await(Pending::State &state, bool untilSent)
{
    QNetworkReply *reply = state.reply;
    QEventLoop loop;
    if (untilSent) {
        QObject::connect(reply, &QNetworkReply::uploadProgress, &loop, [&loop](qint64 sent, qint64 total) {
            if (sent >= total)
                loop.quit();
        });
    }
    // Needed while sending too: a connection that fails before the body is out gives no last
    // upload signal.
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer check;
    check.setInterval(kCheckEvery);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (isStopped()) {
            reply->abort(); // finished: the loop ends
            return;
        }
        // Were the quiet limit 2000 ms, a check after 2000 ms of silence would report waiting;
        // anything arriving restarts the clock, and the next check reports false.
        reportWaiting(std::chrono::milliseconds(state.heard.elapsed()) >= m_limits.quiet);
    });
    check.start();
    // A reply that has already finished does not signal it again, so a loop entered then would
    // never end.
    if (!isStopped() && !reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Answered, or its body sent; one given up on leaves the sync waiting until it sends the
    // next one.
    if (!reply->isFinished() || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        reportWaiting(false);
}

void DavTransport::reportWaiting(bool waiting)
{
    if (waiting == m_waiting)
        return;
    m_waiting = waiting;
    if (m_waitingReport)
        m_waitingReport(waiting);
}

Result<DavResponse> DavTransport::finish(Pending &pending)
{
    // Taking the state out means a Pending can be finished only once, and lets the reply go when
    // this call returns.
    const std::shared_ptr<Pending::State> state = std::exchange(pending.m_state, {});
    m_problem = Problem::None;
    if (state->insecure)
        return fail(Problem::InsecureAddress, u"This address is not secure: use one that starts with https://."_s);
    QNetworkReply *reply = state->reply;
    if (reply && !reply->isFinished())
        await(*state, false);
    // Tested before the reply is read: a request stopped in start() has none, and an aborted one
    // would otherwise pass for an unreachable server.
    if (isStopped())
        return Failure{u"The sync was stopped."_s};

    // A refused certificate leaves no HTTP status, so it must be told before the status is looked
    // at, or it would read as Offline.
    if (state->problem != Problem::None) {
        m_problem = state->problem;
        m_refusedFingerprint = state->refusedFingerprint;
    }
    if (m_problem == Problem::UntrustedCertificate)
        return Failure{u"This server's certificate is not trusted by this device."_s};
    if (m_problem == Problem::CertificateChanged)
        return Failure{u"The server's certificate changed"_s};

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return fail(Problem::Offline, u"The server could not be reached."_s);
    DavResponse response;
    // Apart from 401, a status such as 404 or 412 goes back as an answer, for the caller to judge.
    response.status = status.toInt();
    if (response.status == 401)
        return fail(Problem::Password, u"The server refused the password"_s);
    response.body = reply->readAll();
    response.etag = QString::fromUtf8(reply->rawHeader("ETag"));
    const QByteArray location = reply->rawHeader("Location");
    // A relative Location is resolved against the address asked: ../books/ from /dav/ann/ gives
    // /dav/books/.
    if (!location.isEmpty())
        response.location = state->url.resolved(QUrl::fromEncoded(location));
    return response;
}
