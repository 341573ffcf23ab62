#pragma once

#include "common/Result.h"
#include "sync/DavTransport.h"
#include "sync/DavXml.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

// An address book on the server, as the sign-in lists them.
struct AddressBookInfo
{
    QUrl url;
    QString displayName;
    // Empty when the server does not offer sync-collection.
    QString syncToken;
};

// A card's place on the server and its version there.
struct CardVersion
{
    // The card's path on the server, percent-encoded, as it names the card in every answer.
    QString href;
    QString etag;
};

struct FetchedCard
{
    QString href;
    QString etag;
    QByteArray data;
};

// What changed in an address book since a sync token.
struct CollectionChanges
{
    QList<CardVersion> changed; // new or changed cards
    QStringList removed;        // hrefs of removed cards
    QString syncToken;
    // The server no longer knows the token (or never gave one): `changed` lists every card,
    // and a card known here but not listed was removed.
    bool isComplete = false;
};

// The outcome of a conditional write.
struct WriteOutcome
{
    // 412: the card changed (or appeared, or went) on the server since its ETag was read.
    bool conflict = false;
    // The card's new ETag; empty when the server gave none (it changed the card as it
    // stored it), so the card must be fetched to know it.
    QString etag;
};

// The CardDAV operations of the sync (RFC 6352, with RFC 6764's discovery, RFC 6578's
// sync-collection and RFC 5689's extended MKCOL), over a DavTransport. Every operation
// waits for its answers; failures say what went wrong in words, and the transport's
// problem() tells which kind it was. The requests that make the server read a whole
// address book (its cards' ETags, a sync-collection, an address book's sync token, a batch
// of cards) wait for it as for a listing.
class CardDavClient
{
public:
    // Cards fetched per addressbook-multiget request.
    static constexpr int kMultigetBatch = 100;

    explicit CardDavClient(DavTransport &transport) : m_transport(transport) {}

    // Finds the user's address-book home from the server address the user gave: through
    // /.well-known/carddav, the current user's principal and its addressbook-home-set,
    // else the address itself when it is a CardDAV collection already.
    Result<QUrl> findHome(const QUrl &server);
    // The address books in `home`.
    Result<QList<AddressBookInfo>> addressBooks(const QUrl &home);
    // Makes an address book named `displayName` in `home`, at a path made from the name.
    Result<AddressBookInfo> makeAddressBook(const QUrl &home, const QString &displayName);

    // What changed since `token` (empty: every card), through sync-collection, falling back
    // to the cards' ETags (isComplete) where the server lacks it or forgot the token.
    // Fails with problem() None and a 404 message when the address book is gone.
    Result<CollectionChanges> changesSince(const QUrl &book, const QString &token);
    // Every card of the address book with its ETag.
    Result<QList<CardVersion>> cardVersions(const QUrl &book);
    // The cards at `hrefs`, fetched in batches of kMultigetBatch; cards gone meanwhile are
    // left out.
    Result<QList<FetchedCard>> fetch(const QUrl &book, const QStringList &hrefs);
    // The same, each batch handed to `receive` as it arrives while the next one travels; the
    // first failure, of either, ends it.
    using ReceiveCards = std::function<Result<>(const QList<FetchedCard> &cards)>;
    Result<> fetchEach(const QUrl &book, const QStringList &hrefs, const ReceiveCards &receive);

    // Writes a card: a new one (empty `etag`, never over one that exists) or over the
    // version `etag`.
    Result<WriteOutcome> put(const QUrl &book, const QString &href, const QByteArray &card, const QString &etag);
    // Removes the card if it is still the version `etag`; a card already gone is no conflict.
    Result<WriteOutcome> remove(const QUrl &book, const QString &href, const QString &etag);

    // The address of a card in `book`, from its href.
    static QUrl cardUrl(const QUrl &book, const QString &href);
    // The href a new card of `book` gets, from its identifier.
    static QString newCardHref(const QUrl &book, const QString &uid);

private:
    using Answer = DavTransport::Answer;

    // Sends the request, following redirects to addresses the transport allows.
    Result<DavResponse> request(const QByteArray &method, const QUrl &url, const QByteArray &body,
                                const QList<DavTransport::Header> &headers = {}, Answer answer = Answer::Ordinary);
    // Follows the redirects `response` starts, sending the request again to each address.
    Result<DavResponse> redirected(Result<DavResponse> response, const QByteArray &method, const QByteArray &body,
                                   const QList<DavTransport::Header> &headers, Answer answer);
    Result<DavXml::Multistatus> multistatus(const QByteArray &method, const QUrl &url, const QByteArray &body,
                                            const QByteArray &depth, Answer answer = Answer::Ordinary);
    Result<DavXml::Multistatus> multistatusOf(const Result<DavResponse> &response);
    Result<QUrl> principalOf(const QUrl &url);

    DavTransport &m_transport;
    // The HTTP status of the last multi-status request, to tell a missing address book from
    // a server that lacks a report.
    int m_lastStatus = 0;
};
