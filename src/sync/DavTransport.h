#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <functional>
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

// How long a request waits for the server. A server that accepts the connection and
// never answers is given up on after the request's limit.
struct DavLimits
{
    // Nothing arrived for this long: the request is given up.
    std::chrono::milliseconds answer = std::chrono::seconds(30);
    // The same for a listing: Radicale, like many servers, reads every card of an
    // address book it has not cached before it sends the first byte of a listing, which
    // for 10,000 cards with photos took 38-45 s on a fast machine (bench_sync); this
    // leaves room for a small home server and a bigger book.
    std::chrono::milliseconds listing = std::chrono::minutes(5);
    // Nothing arrived for this long: the request is reported as waiting. Longer than an
    // answer takes over a slow mobile network, short enough that nobody wonders long.
    std::chrono::milliseconds quiet = std::chrono::seconds(6);
};

// Sends WebDAV requests and waits for their answers, for the sync, which runs
// on a thread of its own (tests call it on theirs). Every request carries the user's
// name and password (HTTP Basic, only ever over HTTPS or to this machine), goes only to an
// address ServerAddress allows, and is abandoned when nothing arrives for its limit
// (DavLimits): an ordinary request's, or a listing's, which servers build whole before they
// send a byte. A request that has had no answer for a while is reported, so the user can
// be told, and a stop cuts off the request waited for.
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

    // What the server does before it answers a request.
    enum class Answer {
        Ordinary,
        // Lists a whole address book (or sends a batch of many cards): the listing limit.
        Listing,
    };

    using Header = std::pair<QByteArray, QByteArray>;
    // Told `true` on the transport's thread once a request waited for has had no answer for
    // DavLimits::quiet, and `false` once answers come again or the next request is sent.
    using WaitingReport = std::function<void(bool waiting)>;

    explicit DavTransport(Credentials credentials, QByteArray trustedFingerprint = {}, DavLimits limits = {});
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

    void setWaitingReport(WaitingReport report) { m_waitingReport = std::move(report); }
    // Once `stop` is set, the request waited for is cut off and every later one fails at
    // once (with problem() None). It outlives the transport.
    void setStop(const std::atomic_bool *stop) { m_stop = stop; }

    // Sends one request and waits for its answer. Any HTTP status but 401 is an answer;
    // failures carry a message in words and set problem().
    Result<DavResponse> send(const QByteArray &method, const QUrl &url, const QByteArray &body = {},
                             const QList<Header> &headers = {}, Answer answer = Answer::Ordinary);
    // The same in two halves, so that the next request travels while the last answer is
    // handled. The answer arrives as this thread waits in finish().
    Pending start(const QByteArray &method, const QUrl &url, const QByteArray &body = {},
                  const QList<Header> &headers = {}, Answer answer = Answer::Ordinary);
    Result<DavResponse> finish(Pending &pending);

    Problem problem() const { return m_problem; }
    // The SHA-256 fingerprint of the certificate last refused (UntrustedCertificate or
    // CertificateChanged).
    const QByteArray &refusedFingerprint() const { return m_refusedFingerprint; }
    // Requests sent so far, redirects included.
    int requestCount() const { return m_requestCount; }

private:
    Failure fail(Problem problem, QString message);
    bool isStopped() const { return m_stop && m_stop->load(); }
    // Turns this thread's event loop until the request ends, or with `untilSent` until its
    // body is sent; reports it waiting while nothing arrives, and cuts it off at a stop.
    void await(Pending::State &state, bool untilSent);
    void reportWaiting(bool waiting);

    QNetworkAccessManager m_network;
    QByteArray m_authorization;
    QByteArray m_trustedFingerprint;
    DavLimits m_limits;
    WaitingReport m_waitingReport;
    bool m_waiting = false;
    const std::atomic_bool *m_stop = nullptr;
    Problem m_problem = Problem::None;
    QByteArray m_refusedFingerprint;
    int m_requestCount = 0;
};
