#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The WebDAV bodies a CardDAV client sends (RFC 4918, 6352, 6578) and what it reads from the
// multi-status answers. Hrefs are kept as the server wrote them (a path or a whole URL,
// percent-encoded); the client resolves them against the address it asked.
namespace DavXml {

// One <response> of a multi-status answer, with the properties found (status 200).
struct Resource
{
    QString href;
    // The response's own status (a member removed since a sync token answers 404); 200 when
    // it has only property statuses.
    int status = 200;
    QString etag;
    QByteArray addressData;
    QString displayName;
    QString syncToken;
    bool isCollection = false;
    bool isAddressBook = false;
    QString principalHref;
    QString homeSetHref;
};

struct Multistatus
{
    QList<Resource> resources;
    // The collection's new sync token (sync-collection answers only).
    QString syncToken;
};

// None when `body` is not a multi-status document.
std::optional<Multistatus> parseMultistatus(const QByteArray &body);

// PROPFIND bodies.
QByteArray principalRequest();   // current-user-principal, resourcetype
QByteArray homeSetRequest();     // addressbook-home-set
QByteArray collectionsRequest(); // resourcetype, displayname, sync-token
QByteArray etagRequest();        // getetag

// An extended MKCOL body that makes an address book named `displayName` (RFC 5689).
QByteArray makeAddressBookRequest(const QString &displayName);
// The sync-collection REPORT: members changed since `token` (empty: all of them).
QByteArray syncCollectionRequest(const QString &token);
// The addressbook-multiget REPORT for the cards at `hrefs`.
QByteArray multigetRequest(const QStringList &hrefs);

// How an ETag is sent in If-Match: as the server gave it, in quotes.
QByteArray quotedEtag(const QString &etag);

} // namespace DavXml
