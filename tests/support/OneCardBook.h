#pragma once

#include "support/TestHttpServer.h"

#include <QString>

// An address book of one card, Anna Berg's, as a CardDAV server answers for it: for the
// sync's tests whose server a TestHttpServer plays, so that they can hold its answers back.
namespace oneCardBook {

inline const QString kBookPath = QStringLiteral("/anna/book/");
inline const QString kCardPath = QStringLiteral("/anna/book/anna.vcf");

// The answer to `request`: the book's listing (a sync-collection, its cards' ETags, the
// home's address books), its card (a multiget) or a card written.
inline TestHttpServer::Response answer(const TestHttpServer::Request &request)
{
    const auto multistatus = [](const QByteArray &responses) {
        TestHttpServer::Response response = TestHttpServer::Response::withStatus(
            207,
            R"(<?xml version="1.0"?><d:multistatus xmlns:d="DAV:" xmlns:c="urn:ietf:params:xml:ns:carddav">)"
                + responses + "</d:multistatus>");
        response.contentType = "application/xml; charset=utf-8";
        return response;
    };
    const QByteArray card =
        "<d:response><d:href>" + kCardPath.toUtf8() + "</d:href><d:propstat><d:prop><d:getetag>\"1\"</d:getetag>";
    const QByteArray found = "</d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>";
    if (request.method == "PUT") {
        TestHttpServer::Response written = TestHttpServer::Response::withStatus(201);
        written.headers = {{"ETag", "\"2\""}};
        return written;
    }
    if (request.body.contains("addressbook-multiget"))
        return multistatus(card
                           + "<c:address-data>BEGIN:VCARD\r\nVERSION:3.0\r\n"
                             "UID:6A1F3B52-3C1E-4F7A-9B0D-2E5C8A7D4F10\r\nFN:Anna Berg\r\nN:Berg;Anna;;;\r\n"
                             "END:VCARD\r\n</c:address-data>"
                           + found);
    if (request.body.contains("sync-collection"))
        return multistatus(card + found + "<d:sync-token>http://example.com/sync/1</d:sync-token>");
    if (request.body.contains("displayname"))
        return multistatus("<d:response><d:href>" + kBookPath.toUtf8()
                           + "</d:href><d:propstat><d:prop><d:resourcetype><d:collection/><c:addressbook/>"
                             "</d:resourcetype><d:displayname>Book</d:displayname>"
                           + found);
    if (request.method == "PROPFIND")
        return multistatus(card + found);
    return TestHttpServer::Response::withStatus(404);
}

} // namespace oneCardBook
