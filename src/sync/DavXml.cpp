/*
 * Writes the XML bodies of the sync's WebDAV and CardDAV requests and reads the multi-status
 * answers. The request functions share body(), which sets up the root and namespaces, and differ
 * only in what they put inside. MultistatusReader goes through an answer once, keeping the path of
 * open elements so that the same element name can mean different things in different places.
 * Properties gather in m_found until their propstat ends, move to m_resource if its status is 2xx,
 * and reach the result when the response ends.
 */
#include "sync/DavXml.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

using namespace Qt::StringLiterals;

namespace DavXml {

namespace {

// Elements are recognised by namespace and local name, so the prefixes a server chooses make no
// difference.
const QString kDav = u"DAV:"_s;
const QString kCardDav = u"urn:ietf:params:xml:ns:carddav"_s;

// "HTTP/1.1 404 Not Found" gives 404; 0 when it cannot be read.
int statusCode(QStringView line)
{
    // Skipping empty parts keeps the number in second place when several spaces stand before it. A
    // second part that is not a number gives 0 as well.
    const QList<QStringView> parts = line.trimmed().split(u' ', Qt::SkipEmptyParts);
    return parts.size() >= 2 ? parts[1].toInt() : 0;
}

// XML reads every line break as LF; vCard's are CR LF.
QByteArray withCrLf(QByteArray text)
{
    // Goes to LF first, so that a break that is already CR LF does not become CR CR LF.
    return text.replace("\r\n", "\n").replace("\n", "\r\n");
}

// A request body: the root element in both namespaces, then what `content` writes.
template <class Content>
QByteArray body(const QString &ns, const QString &root, Content content)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument();
    // Written before the root element, the two declarations land on the root and hold for
    // everything inside it.
    xml.writeNamespace(kDav, u"d"_s);
    xml.writeNamespace(kCardDav, u"c"_s);
    xml.writeStartElement(ns, root);
    content(xml);
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

// The namespace is passed as a pointer to one of the constants above, which the list does not
// copy.
QByteArray propfind(std::initializer_list<std::pair<const QString *, const char *>> properties)
{
    return body(kDav, u"propfind"_s, [&](QXmlStreamWriter &xml) {
        xml.writeStartElement(kDav, u"prop"_s);
        for (const auto &[ns, name] : properties)
            xml.writeEmptyElement(*ns, QString::fromLatin1(name));
        xml.writeEndElement();
    });
}

// Reads the multi-status document element by element, keeping the path of open elements.
class MultistatusReader
{
public:
    explicit MultistatusReader(const QByteArray &body) : m_xml(body) {}

    // Gives nothing when the XML is broken or cut short, even if some responses were read before
    // that, or when the root is not DAV's multistatus. The result is moved out, so a reader serves
    // for one call.
    std::optional<Multistatus> read()
    {
        bool isMultistatus = false;
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isStartElement()) {
                // The path is empty only at the root, so this tests the root element alone.
                if (m_path.isEmpty())
                    isMultistatus = is(u"multistatus");
                // Added before start() runs, so there the element itself is at depth 0 and its
                // parent at depth 1.
                m_path.append(name());
                start();
            } else if (m_xml.isEndElement() && !m_path.isEmpty()) {
                // Sees only elements whose end was not consumed by takeText(), which has already
                // taken its own off the path.
                end();
                m_path.removeLast();
            }
        }
        if (m_xml.hasError() || !isMultistatus)
            return std::nullopt;
        return std::move(m_result);
    }

private:
    struct Name
    {
        QString ns;
        QString local;
    };

    Name name() const { return {m_xml.namespaceUri().toString(), m_xml.name().toString()}; }
    bool is(QStringView local, const QString &ns = kDav) const
    {
        return m_xml.name() == local && m_xml.namespaceUri() == ns;
    }
    // Whether the element `depth` levels above the current one is DAV's `local`.
    bool parentIs(qsizetype depth, QStringView local) const
    {
        // With the path multistatus, response, depth 1 gives 2 - 1 - 1 = 0, the multistatus. A
        // depth beyond the root gives a negative index and so false.
        const qsizetype at = m_path.size() - 1 - depth;
        return at >= 0 && m_path[at].ns == kDav && m_path[at].local == local;
    }

    void start()
    {
        if (is(u"response") && parentIs(1, u"multistatus")) {
            m_resource = Resource{};
            m_inResponse = true;
        } else if (is(u"propstat")) {
            // Each propstat starts empty, so what a 404 one listed can't slip into the next.
            // Status 0 stands for none read, and such a propstat is not taken.
            m_found = Resource{};
            m_propstatStatus = 0;
        } else if (m_inResponse && is(u"collection") && parentIs(1, u"resourcetype")) {
            m_found.isCollection = true;
        } else if (m_inResponse && is(u"addressbook", kCardDav) && parentIs(1, u"resourcetype")) {
            m_found.isAddressBook = true;
        } else if (is(u"href")) {
            readHref();
        } else if (is(u"status")) {
            // takeText() has removed the status element from the path, so depth 0 is now its
            // parent. A status directly in a response concerns the whole resource, as when a sync
            // reports a removed card with 404.
            const int status = statusCode(takeText());
            if (parentIs(0, u"propstat"))
                m_propstatStatus = status;
            else if (parentIs(0, u"response"))
                m_resource.status = status;
        } else if (is(u"getetag") || is(u"displayname") || is(u"address-data", kCardDav) || is(u"sync-token")) {
            readProperty();
        }
    }

    void end()
    {
        if (is(u"propstat")) {
            // Decided only here, because the status may come after the properties it applies to.
            if (m_propstatStatus >= 200 && m_propstatStatus < 300)
                takeFound();
        } else if (is(u"response") && m_inResponse) {
            m_result.resources.append(std::move(m_resource));
            m_inResponse = false;
        }
    }

    // The current element's text. readElementText() consumes its end element, so the path
    // drops it here: the top of the path is then the element's parent.
    QString takeText()
    {
        // IncludeChildElements adds the text of nested elements; without it a nested element would
        // be an error and end the whole parse.
        const QString text = m_xml.readElementText(QXmlStreamReader::IncludeChildElements);
        m_path.removeLast();
        return text;
    }

    // An href's meaning lies in its parent: the principal, the home set or the response's own
    // address. The first two are properties and wait in m_found for their status; an href anywhere
    // else is read and dropped.
    void readHref()
    {
        const QString href = takeText().trimmed();
        const Name &parent = m_path.last();
        if (parent.ns == kDav && parent.local == u"current-user-principal"_s)
            m_found.principalHref = href;
        else if (parent.ns == kCardDav && parent.local == u"addressbook-home-set"_s)
            m_found.homeSetHref = href;
        else if (parentIs(0, u"response"))
            m_resource.href = href;
    }

    void readProperty()
    {
        // These questions come before takeText(), which shortens the path: afterwards the parent
        // would be at depth 0 and the test at depth 1 would miss it.
        const bool etag = is(u"getetag");
        const bool addressData = is(u"address-data", kCardDav);
        const bool token = is(u"sync-token");
        const bool topLevel = token && parentIs(1, u"multistatus");
        const QString text = takeText();
        // Directly under the multistatus, the token belongs to the whole answer; inside a propstat
        // it is a property of one resource.
        if (topLevel)
            m_result.syncToken = text.trimmed();
        else if (etag)
            m_found.etag = text.trimmed();
        else if (addressData)
            m_found.addressData = withCrLf(text.toUtf8());
        else if (token)
            m_found.syncToken = text.trimmed();
        else
            m_found.displayName = text.trimmed();
    }

    // The properties of a propstat whose status is 2xx join the response.
    void takeFound()
    {
        // Only values that are present are copied, so a second 2xx propstat adds to the first and
        // does not blank what it leaves out. The two flags are or-ed for the same reason.
        if (!m_found.etag.isEmpty())
            m_resource.etag = m_found.etag;
        if (!m_found.addressData.isEmpty())
            m_resource.addressData = m_found.addressData;
        if (!m_found.displayName.isEmpty())
            m_resource.displayName = m_found.displayName;
        if (!m_found.syncToken.isEmpty())
            m_resource.syncToken = m_found.syncToken;
        if (!m_found.principalHref.isEmpty())
            m_resource.principalHref = m_found.principalHref;
        if (!m_found.homeSetHref.isEmpty())
            m_resource.homeSetHref = m_found.homeSetHref;
        m_resource.isCollection |= m_found.isCollection;
        m_resource.isAddressBook |= m_found.isAddressBook;
    }

    QXmlStreamReader m_xml;
    // The open elements from the root down to the current one.
    QList<Name> m_path;
    Multistatus m_result;
    // The response being read; reset when the next one starts.
    Resource m_resource;
    // Properties of the current propstat, not yet accepted.
    Resource m_found;
    int m_propstatStatus = 0;
    bool m_inResponse = false;
};

} // namespace

std::optional<Multistatus> parseMultistatus(const QByteArray &body)
{
    return MultistatusReader(body).read();
}

QByteArray principalRequest()
{
    return propfind({{&kDav, "current-user-principal"}, {&kDav, "resourcetype"}});
}

QByteArray homeSetRequest()
{
    return propfind({{&kCardDav, "addressbook-home-set"}});
}

QByteArray collectionsRequest()
{
    return propfind({{&kDav, "resourcetype"}, {&kDav, "displayname"}, {&kDav, "sync-token"}});
}

QByteArray etagRequest()
{
    return propfind({{&kDav, "getetag"}});
}

// The new resource has to be named both a collection and an address book, since the second type
// marks a special kind of the first. writeTextElement() escapes the name, so it may contain
// characters such as & or <.
QByteArray makeAddressBookRequest(const QString &displayName)
{
    return body(kDav, u"mkcol"_s, [&](QXmlStreamWriter &xml) {
        xml.writeStartElement(kDav, u"set"_s);
        xml.writeStartElement(kDav, u"prop"_s);
        xml.writeStartElement(kDav, u"resourcetype"_s);
        xml.writeEmptyElement(kDav, u"collection"_s);
        xml.writeEmptyElement(kCardDav, u"addressbook"_s);
        xml.writeEndElement();
        xml.writeTextElement(kDav, u"displayname"_s, displayName);
        xml.writeEndElement();
        xml.writeEndElement();
    });
}

// An empty token asks for every member of the collection, as a first sync needs; a stored one asks
// for the changes since. Level 1 limits the answer to direct members. Only etags are requested,
// and the cards themselves can then be fetched with multigetRequest().
QByteArray syncCollectionRequest(const QString &token)
{
    return body(kDav, u"sync-collection"_s, [&](QXmlStreamWriter &xml) {
        xml.writeTextElement(kDav, u"sync-token"_s, token);
        xml.writeTextElement(kDav, u"sync-level"_s, u"1"_s);
        xml.writeStartElement(kDav, u"prop"_s);
        xml.writeEmptyElement(kDav, u"getetag"_s);
        xml.writeEndElement();
    });
}

// Asks for the etag together with the card, so that both describe the same state of it. The hrefs
// follow the prop element, one element each.
QByteArray multigetRequest(const QStringList &hrefs)
{
    return body(kCardDav, u"addressbook-multiget"_s, [&](QXmlStreamWriter &xml) {
        xml.writeStartElement(kDav, u"prop"_s);
        xml.writeEmptyElement(kDav, u"getetag"_s);
        xml.writeEmptyElement(kCardDav, u"address-data"_s);
        xml.writeEndElement();
        for (const QString &href : hrefs)
            xml.writeTextElement(kDav, u"href"_s, href);
    });
}

// Adds the quotes only where they are missing: abc becomes "abc", while "abc" and the weak form
// W/"abc" pass unchanged.
QByteArray quotedEtag(const QString &etag)
{
    if (etag.startsWith(u'"') || etag.startsWith(u"W/"_s))
        return etag.toUtf8();
    return '"' + etag.toUtf8() + '"';
}

} // namespace DavXml
