/*
 * Speaks CardDAV through a DavTransport: finds and creates address books, lists what changed in
 * one, fetches cards in batches, and writes or deletes single cards. Every answer passes through
 * redirected, and those that list resources go on to multistatusOf, which accepts only status 207
 * and notes the status in m_lastStatus. Methods with a fallback read that status together with the
 * transport's problem(), so both must be looked at before another request goes out. Cards are
 * named by percent-encoded paths, resolved against the book's address when written or deleted.
 */
#include "sync/CardDavClient.h"

#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

constexpr int kMaxRedirects = 5;

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// An href of an answer as a path, percent-encoded, whichever form the server wrote it in.
QString hrefPath(const QUrl &base, const QString &href)
{
    // With a base path of /dav/friends/, both `ann.vcf` and `/dav/friends/ann.vcf` become
    // `/dav/friends/ann.vcf`, so results can be compared as plain strings.
    return base.resolved(QUrl(href)).path(QUrl::FullyEncoded);
}

// Whether `href` names the collection itself (answers list it beside its members).
bool isCollectionItself(const QUrl &book, const QString &path)
{
    // Trailing slashes are ignored on both sides, so /dav/friends and /dav/friends/ count as the
    // same collection.
    const QString own = book.path(QUrl::FullyEncoded);
    auto trimmed = [](QString text) {
        while (text.endsWith(u'/'))
            text.chop(1);
        return text;
    };
    return trimmed(own) == trimmed(path);
}

Failure unexpected(int status)
{
    return Failure{u"The server answered with an error (%1)."_s.arg(status)};
}

// A weak ETag says the card may differ byte for byte: it cannot guard a write.
QString strongEtag(const QString &etag)
{
    return etag.startsWith(u"W/"_s) ? QString() : etag;
}

} // namespace

Result<DavResponse> CardDavClient::request(const QByteArray &method, const QUrl &url, const QByteArray &body,
                                           const QList<DavTransport::Header> &headers, Answer answer)
{
    return redirected(m_transport.send(method, url, body, headers, answer), method, body, headers, answer);
}

// Takes a first response already in hand, so that fetchEach can follow redirects for a request it
// started earlier, just as request does for one it sends and waits for.
Result<DavResponse> CardDavClient::redirected(Result<DavResponse> response, const QByteArray &method,
                                              const QByteArray &body, const QList<DavTransport::Header> &headers,
                                              Answer answer)
{
    for (int hop = 0;; ++hop) {
        // A redirect without a valid location is returned as it is, and the caller then treats its
        // status as an error.
        if (!response.ok() || !isRedirect(response->status) || !response->location.isValid())
            return response;
        // Hops 0 to 4 each send one more request; an answer that still redirects at hop 5 ends the
        // chain.
        if (hop == kMaxRedirects)
            return Failure{u"The server sends its address book round in circles."_s};
        // Method, body and headers are repeated unchanged for each redirect status, because a DAV
        // query lies in its method and body.
        response = m_transport.send(method, response->location, body, headers, answer);
    }
}

Result<DavXml::Multistatus> CardDavClient::multistatus(const QByteArray &method, const QUrl &url,
                                                       const QByteArray &body, const QByteArray &depth, Answer answer)
{
    return multistatusOf(request(method, url, body, {{"Depth", depth}}, answer));
}

Result<DavXml::Multistatus> CardDavClient::multistatusOf(const Result<DavResponse> &response)
{
    if (!response.ok())
        return response.failure();
    // Noted before the check, so that after a refusal the caller can tell a 404 from other
    // statuses. A failed response returns above and leaves the earlier status standing, which is
    // why callers also ask problem().
    m_lastStatus = response->status;
    if (response->status != 207)
        return unexpected(response->status);
    std::optional<DavXml::Multistatus> parsed = DavXml::parseMultistatus(response->body);
    if (!parsed)
        return Failure{u"The server's answer could not be read."_s};
    return std::move(*parsed);
}

Result<QUrl> CardDavClient::principalOf(const QUrl &url)
{
    Result<DavXml::Multistatus> answer = multistatus("PROPFIND", url, DavXml::principalRequest(), "0");
    if (!answer.ok())
        return answer.failure();
    // The first resource that names a principal wins. An answer that names none is a failure,
    // which lets findHome try its second address.
    for (const DavXml::Resource &resource : answer->resources) {
        if (!resource.principalHref.isEmpty())
            return url.resolved(QUrl(resource.principalHref));
    }
    return Failure{u"No address books were found at this address."_s};
}

Result<QUrl> CardDavClient::findHome(const QUrl &server)
{
    // The leading slash replaces any path `server` has: an address ending in /remote.php/dav is
    // asked at the host's root first, and with its own path only in the second try.
    Result<QUrl> principal = principalOf(server.resolved(QUrl(u"/.well-known/carddav"_s)));
    // A server without the well-known address may still be a CardDAV server at the address
    // itself (Nextcloud's ".../remote.php/dav", for one).
    if (!principal.ok() && m_transport.problem() == DavTransport::Problem::None)
        principal = principalOf(server);
    if (!principal.ok())
        return principal.failure();

    // The principal stands for the user and only names the collection that holds the address
    // books, hence a second query.
    Result<DavXml::Multistatus> answer = multistatus("PROPFIND", *principal, DavXml::homeSetRequest(), "0");
    if (!answer.ok())
        return answer.failure();
    for (const DavXml::Resource &resource : answer->resources) {
        if (!resource.homeSetHref.isEmpty())
            return principal->resolved(QUrl(resource.homeSetHref));
    }
    return Failure{u"No address books were found at this address."_s};
}

Result<QList<AddressBookInfo>> CardDavClient::addressBooks(const QUrl &home)
{
    // Each address book's sync token is made from all its cards.
    Result<DavXml::Multistatus> answer =
        multistatus("PROPFIND", home, DavXml::collectionsRequest(), "1", Answer::Listing);
    if (!answer.ok())
        return answer.failure();
    QList<AddressBookInfo> books;
    for (const DavXml::Resource &resource : answer->resources) {
        if (!resource.isAddressBook)
            continue;
        AddressBookInfo book{home.resolved(QUrl(resource.href)), resource.displayName, resource.syncToken};
        // Splitting /dav/ann/friends/ at its slashes leaves an empty last piece, so the second
        // from the end, `friends`, serves as the name.
        if (book.displayName.isEmpty())
            book.displayName = book.url.path().section(u'/', -2, -2);
        books.append(book);
    }
    return books;
}

Result<AddressBookInfo> CardDavClient::makeAddressBook(const QUrl &home, const QString &displayName)
{
    // Only ASCII letters and digits are kept, so "Ann's Friends 2" gives `annsfriends2` and a name
    // in another script may leave nothing.
    QString segment;
    for (const QChar c : displayName.toLower()) {
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            segment.append(c);
    }
    const QByteArray body = DavXml::makeAddressBookRequest(displayName);
    for (int attempt = 0; attempt < 2; ++attempt) {
        // A name taken already (or with no letters to use) gets a path of its own instead.
        if (attempt == 1 || segment.isEmpty())
            segment = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QUrl url = home.resolved(QUrl(segment + u'/'));
        Result<DavResponse> response = request("MKCOL", url, body);
        if (!response.ok())
            return response.failure();
        // The sync token stays empty, so a first changesSince with it asks for the whole
        // collection.
        if (response->isSuccess())
            return AddressBookInfo{url, displayName, {}};
        // MKCOL answers 405 when something already exists at the path. Only that leads to the
        // second attempt; another name would not help with other refusals.
        if (response->status != 405)
            return Failure{u"The server could not make the address book (%1)."_s.arg(response->status)};
    }
    return Failure{u"The server could not make the address book."_s};
}

// Falls back in steps: a sync from `token`, a sync from no token, then a plain listing of ETags.
// isComplete tells the caller that `changed` is to be taken as the full list of cards, not as
// differences.
Result<CollectionChanges> CardDavClient::changesSince(const QUrl &book, const QString &token)
{
    QString sent = token;
    // A server compares every card with the token's, or lists them all.
    Result<DavXml::Multistatus> answer =
        multistatus("REPORT", book, DavXml::syncCollectionRequest(sent), "0", Answer::Listing);
    // Tried again only if a token was sent, since otherwise the request would be the same. A
    // transport problem or a missing address book would not be cured by dropping the token.
    if (!answer.ok() && !sent.isEmpty() && m_transport.problem() == DavTransport::Problem::None
        && m_lastStatus != 404) {
        // The server forgot the token (RFC 6578's valid-sync-token): start over from none.
        sent.clear();
        answer = multistatus("REPORT", book, DavXml::syncCollectionRequest(sent), "0", Answer::Listing);
    }
    if (answer.ok()) {
        CollectionChanges changes;
        changes.syncToken = answer->syncToken;
        // Judged by `sent`, not `token`: after starting over, `sent` is empty and the answer lists
        // every card, although the caller passed a token.
        changes.isComplete = sent.isEmpty() || changes.syncToken.isEmpty();
        for (const DavXml::Resource &resource : answer->resources) {
            const QString path = hrefPath(book, resource.href);
            if (isCollectionItself(book, path))
                continue;
            // In a sync answer, 404 on a member means it has left the collection. A member without
            // an ETag is passed over, as there is no version to record for it.
            if (resource.status == 404)
                changes.removed.append(path);
            else if (resource.status < 300 && !resource.etag.isEmpty())
                changes.changed.append({path, resource.etag});
        }
        return changes;
    }
    // Comes before the 404 test, because without an answer m_lastStatus may still belong to an
    // earlier request.
    if (m_transport.problem() != DavTransport::Problem::None)
        return answer.failure();
    if (m_lastStatus == 404)
        return Failure{u"The address book was deleted on the server"_s};

    // No sync-collection here: every card's ETag, compared with what is known.
    Result<QList<CardVersion>> versions = cardVersions(book);
    if (!versions.ok())
        return versions.failure();
    // A listing shows only what exists, so `removed` stays empty and the caller finds deletions by
    // comparing. The sync token stays empty too, so passing it on next time starts from none
    // again.
    CollectionChanges changes;
    changes.changed = std::move(*versions);
    changes.isComplete = true;
    return changes;
}

Result<QList<CardVersion>> CardDavClient::cardVersions(const QUrl &book)
{
    Result<DavXml::Multistatus> answer = multistatus("PROPFIND", book, DavXml::etagRequest(), "1", Answer::Listing);
    if (!answer.ok()) {
        if (m_lastStatus == 404 && m_transport.problem() == DavTransport::Problem::None)
            return Failure{u"The address book was deleted on the server"_s};
        return answer.failure();
    }
    QList<CardVersion> versions;
    for (const DavXml::Resource &resource : answer->resources) {
        const QString path = hrefPath(book, resource.href);
        // The listing also holds the book itself and perhaps collections inside it, which are not
        // cards.
        if (!resource.isCollection && !isCollectionItself(book, path) && !resource.etag.isEmpty())
            versions.append({path, resource.etag});
    }
    return versions;
}

// Gathers all the batches in memory; fetchEach suits callers that can deal with one batch at a
// time.
Result<QList<FetchedCard>> CardDavClient::fetch(const QUrl &book, const QStringList &hrefs)
{
    QList<FetchedCard> cards;
    cards.reserve(hrefs.size());
    Result<> fetched = fetchEach(book, hrefs, [&](const QList<FetchedCard> &batch) -> Result<> {
        cards.append(batch);
        return {};
    });
    if (!fetched.ok())
        return fetched.failure();
    return cards;
}

// Keeps one request under way while the previous batch is handled. If kMultigetBatch were 100, 250
// hrefs would go out in batches starting at 0, 100 and 200. With no hrefs nothing is sent and
// `receive` is not called.
Result<> CardDavClient::fetchEach(const QUrl &book, const QStringList &hrefs, const ReceiveCards &receive)
{
    const QList<DavTransport::Header> headers{{"Depth", "1"}};
    QByteArray body;
    DavTransport::Pending pending;
    const auto send = [&](qsizetype start) {
        body = DavXml::multigetRequest(hrefs.mid(start, kMultigetBatch));
        pending = m_transport.start("REPORT", book, body, headers, Answer::Listing);
    };
    if (!hrefs.isEmpty())
        send(0);
    for (qsizetype start = 0; start < hrefs.size(); start += kMultigetBatch) {
        Result<DavXml::Multistatus> answer =
            multistatusOf(redirected(m_transport.finish(pending), "REPORT", body, headers, Answer::Listing));
        if (!answer.ok())
            return answer.failure();
        // Sent before this batch is handed on, so the server can work meanwhile. It must come
        // after redirected has finished, because `send` overwrites the `body` that a redirect
        // would repeat.
        if (start + kMultigetBatch < hrefs.size())
            send(start + kMultigetBatch);
        QList<FetchedCard> cards;
        for (DavXml::Resource &resource : answer->resources) {
            // Cards the server could not supply are left out, so a batch may be shorter than what
            // was asked, or empty, and must be matched by href, not by position.
            if (resource.status < 300 && !resource.addressData.isEmpty())
                cards.append({hrefPath(book, resource.href), resource.etag, std::move(resource.addressData)});
        }
        if (Result<> received = receive(cards); !received.ok())
            return received;
    }
    return {};
}

Result<WriteOutcome> CardDavClient::put(const QUrl &book, const QString &href, const QByteArray &card,
                                        const QString &etag)
{
    QList<DavTransport::Header> headers{{"Content-Type", "text/vcard; charset=utf-8"}};
    // An empty ETag means a new card: If-None-Match with * makes the server refuse if something is
    // already at the address. Otherwise If-Match lets the write replace only the version the
    // caller knows.
    if (etag.isEmpty())
        headers.append(DavTransport::Header("If-None-Match", "*"));
    else
        headers.append(DavTransport::Header("If-Match", DavXml::quotedEtag(etag)));
    Result<DavResponse> response = request("PUT", cardUrl(book, href), card, headers);
    if (!response.ok())
        return response.failure();
    // A failed precondition is reported as an outcome, not a failure, so the caller can settle the
    // conflict.
    if (response->status == 412)
        return WriteOutcome{true, {}};
    if (!response->isSuccess())
        return unexpected(response->status);
    // The ETag is empty when the server sent none or a weak one; the new version is then not known
    // from this answer.
    return WriteOutcome{false, strongEtag(response->etag)};
}

Result<WriteOutcome> CardDavClient::remove(const QUrl &book, const QString &href, const QString &etag)
{
    QList<DavTransport::Header> headers;
    // Without an ETag the card is deleted whatever its version.
    if (!etag.isEmpty())
        headers.append(DavTransport::Header("If-Match", DavXml::quotedEtag(etag)));
    Result<DavResponse> response = request("DELETE", cardUrl(book, href), {}, headers);
    if (!response.ok())
        return response.failure();
    if (response->status == 412)
        return WriteOutcome{true, {}};
    // A 404 counts as success, since the card is already gone.
    if (!response->isSuccess() && response->status != 404)
        return unexpected(response->status);
    return WriteOutcome{};
}

QUrl CardDavClient::cardUrl(const QUrl &book, const QString &href)
{
    return book.resolved(QUrl(href));
}

QString CardDavClient::newCardHref(const QUrl &book, const QString &uid)
{
    QString base = book.path(QUrl::FullyEncoded);
    if (!base.endsWith(u'/'))
        base.append(u'/');
    // Encoding keeps the uid a single path segment: `a/b` in /dav/friends becomes
    // /dav/friends/a%2Fb.vcf.
    return base + QString::fromLatin1(QUrl::toPercentEncoding(uid)) + u".vcf"_s;
}
