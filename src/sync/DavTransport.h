#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>
#include <chrono>
#include <memory>
#include <utility>

// An answer of the server: any HTTP status, with what the sync reads of it.
struct DavResponse
{
    int status = 0;
    QByteArray body;
    QString etag;
    // Where a redirect points, resolved against the request's address.
    QUrl location;

    bool isSuccess() const { return status >= 200 && status < 300; }
};

// Sends WebDAV requests and waits for their answers, for the sync, which runs
// on a thread of its own (tests call it on theirs). Every request carries the user's
// name and password (HTTP Basic, only ever over HTTPS or to this machine), goes only to an
// address ServerAddress allows, and is abandoned when nothing arrives for `timeout`.
//
// Certificates are checked against the system's. A server whose certificate the system
// does not trust is refused, and its fingerprint kept so the user can be shown it; once
// the user trusts that fingerprint, that certificate — and no other — is taken.
class DavTransport
{
public:
    // What kept a request from being answered, beyond the HTTP status it would have had.
    enum class Problem {
        None,
        Offline,              // the server could not be reached or did not answer in time
        Password,             // 401: the server refused the name or password
        UntrustedCertificate, // the system does not trust it and the user has not yet
        CertificateChanged,   // not the certificate the user trusted
        InsecureAddress,      // plain HTTP to another machine, also by redirect
    };

    struct Credentials
    {
        QString user;
        QString password;
    };

    using Header = std::pair<QByteArray, QByteArray>;

    explicit DavTransport(Credentials credentials, QByteArray trustedFingerprint = {},
                          std::chrono::milliseconds timeout = std::chrono::seconds(30));
    DavTransport(const DavTransport &) = delete;
    DavTransport &operator=(const DavTransport &) = delete;

    // A request on its way, whose answer finish() waits for.
    class Pending
    {
    public:
        Pending() = default;

    private:
        friend class DavTransport;
        struct State;
        std::shared_ptr<State> m_state;
    };

    // Sends one request and waits for its answer. Any HTTP status but 401 is an answer;
    // failures carry a message in words and set problem().
    Result<DavResponse> send(const QByteArray &method, const QUrl &url, const QByteArray &body = {},
                             const QList<Header> &headers = {});
    // The same in two halves, so that the next request travels while the last answer is
    // handled. The answer arrives as this thread waits in finish().
    Pending start(const QByteArray &method, const QUrl &url, const QByteArray &body = {},
                  const QList<Header> &headers = {});
    Result<DavResponse> finish(Pending &pending);

    Problem problem() const { return m_problem; }
    // The SHA-256 fingerprint of the certificate last refused (UntrustedCertificate or
    // CertificateChanged).
    const QByteArray &refusedFingerprint() const { return m_refusedFingerprint; }
    // Requests sent so far, redirects included.
    int requestCount() const { return m_requestCount; }

private:
    Failure fail(Problem problem, QString message);

    QNetworkAccessManager m_network;
    QByteArray m_authorization;
    QByteArray m_trustedFingerprint;
    std::chrono::milliseconds m_timeout;
    Problem m_problem = Problem::None;
    QByteArray m_refusedFingerprint;
    int m_requestCount = 0;
};
