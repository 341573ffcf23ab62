// The CardDAV client against Debian's Radicale on loopback: discovery from the bare server
// address, making and listing address books, conditional writes and their 412s,
// sync-collection with a token and without one, multiget in batches, and the ways a
// server fails: a wrong password, a server gone, an address book deleted, plain HTTP to
// another host.
#include "support/RadicaleServer.h"
#include "sync/CardDavClient.h"

#include <QDir>
#include <QTest>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// The identifier of a card putNew wrote, from its href (".../<uid>.vcf").
QString uidOf(const CardVersion &card)
{
    // The last path segment without its four-character ending: "/user/book/ab-12.vcf" gives
    // "ab-12.vcf", then "ab-12". The href must end in ".vcf", or part of the identifier itself is
    // cut off.
    return card.href.section(u'/', -1).chopped(4);
}

// The name fills both FN and the first part of N, and nothing is escaped, so it must hold no
// semicolon, comma, backslash or line break. Both arguments go in at one pass, so a "%1" inside a
// name stays as it is.
QByteArray cardText(const QString &uid, const QString &name)
{
    return u"BEGIN:VCARD\r\nVERSION:4.0\r\nUID:%1\r\nFN:%2\r\nN:%2;;;;\r\nEND:VCARD\r\n"_s.arg(uid, name).toUtf8();
}

} // namespace

// The tests share one server, started once, but not their address books: those that write cards
// each make a book with a random name, so what an earlier test left behind changes no count here.
// The transport and the client are made anew before each test.
class TestCardDavClient : public QObject
{
    Q_OBJECT

private:
    RadicaleServer m_server;
    std::unique_ptr<DavTransport> m_transport;
    // Sends through m_transport, whose request count and problem the tests read after calling the
    // client. Declared after it, so it is destroyed first.
    std::unique_ptr<CardDavClient> m_client;

    // An empty address book of the test's own.
    QUrl freshBook()
    {
        // The random part is 32 hex digits without braces or hyphens, so two runs or two tests do
        // not ask for the same name.
        const Result<AddressBookInfo> book =
            m_client->makeAddressBook(m_server.home(), u"Book "_s + QUuid::createUuid().toString(QUuid::Id128));
        // QVERIFY returns from the function without a value, so it cannot be used in a helper that
        // gives one back. qFatal ends the whole run instead of going on with no book.
        if (!book.ok())
            qFatal("no address book: %s", qPrintable(book.error()));
        return book->url;
    }

    // Puts a new card and gives its href and ETag.
    CardVersion putNew(const QUrl &book, const QString &name)
    {
        const QString uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QString href = CardDavClient::newCardHref(book, uid);
        // The empty ETag says that no card may exist at this href yet; with one there, the outcome
        // is a conflict.
        const Result<WriteOutcome> written = m_client->put(book, href, cardText(uid, name), {});
        // A refused write is not an error: ok() stays true and only the conflict flag tells. The
        // ETag must be there too, since the tests pass it on as the condition of their next write
        // or removal.
        if (!written.ok() || written->conflict || written->etag.isEmpty())
            qFatal("card not written: %s", qPrintable(written.error()));
        return {href, written->etag};
    }

private slots:
    void initTestCase() { QVERIFY2(m_server.start(), qPrintable(m_server.error())); }

    void init()
    {
        // serverGoneIsOffline kills the server, so a test that runs after it needs a new one. If
        // the start fails here, QTest skips the test function.
        if (!m_server.isRunning())
            QVERIFY2(m_server.start(), qPrintable(m_server.error()));
        // A new transport starts its request count at 0 and carries no problem over from the test
        // before; plainHttpToAnotherHostIsNeverSent compares the count with 0 and relies on this.
        m_transport = std::make_unique<DavTransport>(
            DavTransport::Credentials{QString::fromLatin1(RadicaleServer::kUser),
                                      QString::fromLatin1(RadicaleServer::kPassword)},
            QByteArray(), DavLimits{.answer = std::chrono::seconds(10), .listing = std::chrono::seconds(10)});
        m_client = std::make_unique<CardDavClient>(*m_transport);
    }

    void homeIsFoundFromTheBareServerAddress()
    {
        const Result<QUrl> home = m_client->findHome(m_server.root());
        QVERIFY2(home.ok(), qPrintable(home.error()));
        // Only the paths are compared, so a difference in how the server's address is written does
        // not count.
        QCOMPARE(home->path(), m_server.home().path());
    }

    void madeAddressBookIsListedByItsName()
    {
        const Result<AddressBookInfo> made = m_client->makeAddressBook(m_server.home(), u"Kithbook"_s);
        QVERIFY2(made.ok(), qPrintable(made.error()));
        // A second one of the same name gets a path of its own rather than failing.
        const Result<AddressBookInfo> again = m_client->makeAddressBook(m_server.home(), u"Kithbook"_s);
        QVERIFY2(again.ok(), qPrintable(again.error()));
        QVERIFY(again->url != made->url);

        const Result<QList<AddressBookInfo>> books = m_client->addressBooks(m_server.home());
        QVERIFY2(books.ok(), qPrintable(books.error()));
        // Gives books->end() for an address book that is not listed, so each use checks for that
        // before it reads through the iterator.
        auto listed = [&](const QUrl &url) {
            return std::find_if(books->begin(), books->end(),
                                [&](const AddressBookInfo &book) { return book.url.path() == url.path(); });
        };
        QVERIFY(listed(made->url) != books->end());
        QCOMPARE(listed(made->url)->displayName, u"Kithbook"_s);
        // The listing already carries a sync token for a book that has no cards yet.
        QVERIFY(!listed(made->url)->syncToken.isEmpty());
        QVERIFY(listed(again->url) != books->end());
    }

    void writesAreRefusedOverAVersionNotSeen()
    {
        const QUrl book = freshBook();
        const CardVersion first = putNew(book, u"Anna"_s);

        // A new card never replaces one that appeared meanwhile.
        Result<WriteOutcome> written = m_client->put(book, first.href, cardText(u"x"_s, u"Other"_s), {});
        QVERIFY2(written.ok(), qPrintable(written.error()));
        QVERIFY(written->conflict);

        // Written with the ETag of the version last seen, so this one goes through. The UID is
        // taken from the href to keep the card's identity; only the name differs.
        written = m_client->put(book, first.href, cardText(uidOf(first), u"Anna B"_s), first.etag);
        QVERIFY2(written.ok() && !written->conflict, qPrintable(written.error()));
        // Had the ETag stayed the same, the server could not tell the stale write below from a
        // fresh one.
        QVERIFY(written->etag != first.etag);

        // The first version is stale now: neither a write nor a removal goes through.
        written = m_client->put(book, first.href, cardText(uidOf(first), u"Anna C"_s), first.etag);
        QVERIFY(written.ok() && written->conflict);
        Result<WriteOutcome> removed = m_client->remove(book, first.href, first.etag);
        QVERIFY(removed.ok() && removed->conflict);

        const Result<QList<FetchedCard>> cards = m_client->fetch(book, {first.href});
        QVERIFY(cards.ok());
        QCOMPARE(cards->size(), 1);
        // The text of the one accepted write: neither "Other" nor "Anna C" got through, and the
        // refused removal left the card in place.
        QVERIFY(cards->first().data.contains("FN:Anna B"));

        removed = m_client->remove(book, first.href, cards->first().etag);
        QVERIFY(removed.ok() && !removed->conflict);
        // A card already gone is no conflict: both sides wanted it gone.
        removed = m_client->remove(book, first.href, cards->first().etag);
        QVERIFY(removed.ok() && !removed->conflict);
    }

    void syncTokenGivesOnlyWhatChangedSince()
    {
        const QUrl book = freshBook();
        const CardVersion kept = putNew(book, u"Kept"_s);
        const CardVersion edited = putNew(book, u"Edited"_s);
        const CardVersion removed = putNew(book, u"Removed"_s);

        // Without a token the whole book is listed, and isComplete says so: a card not in this
        // answer is not on the server.
        const Result<CollectionChanges> all = m_client->changesSince(book, {});
        QVERIFY2(all.ok(), qPrintable(all.error()));
        QVERIFY(all->isComplete);
        QCOMPARE(all->changed.size(), 3);
        QVERIFY(!all->syncToken.isEmpty());

        // One edit, one removal and one addition follow the first token, while "Kept" is left
        // alone, so the second answer must hold two changed cards and one removed.
        const Result<WriteOutcome> edit =
            m_client->put(book, edited.href, cardText(uidOf(edited), u"Edited again"_s), edited.etag);
        QVERIFY2(edit.ok() && !edit->conflict, qPrintable(edit.error()));
        QVERIFY(m_client->remove(book, removed.href, removed.etag).ok());
        const CardVersion added = putNew(book, u"Added"_s);

        const Result<CollectionChanges> since = m_client->changesSince(book, all->syncToken);
        QVERIFY2(since.ok(), qPrintable(since.error()));
        QVERIFY(!since->isComplete);
        QStringList changed;
        for (const CardVersion &card : since->changed)
            changed.append(card.href);
        // The order of the answer is not part of what is tested, so both lists are sorted before
        // they are compared.
        changed.sort();
        QStringList expected{edited.href, added.href};
        expected.sort();
        QCOMPARE(changed, expected);
        QCOMPARE(since->removed, QStringList{removed.href});
        QVERIFY(!changed.contains(kept.href));
        // The token must move on, or the next sync would start from the old state and be given the
        // same changes again.
        QVERIFY(since->syncToken != all->syncToken);
    }

    void forgottenTokenStartsOverWithEveryCard()
    {
        const QUrl book = freshBook();
        putNew(book, u"One"_s);
        putNew(book, u"Two"_s);
        // A token the server did not hand out for this book. The client must not pass on the
        // refusal as an error but list everything, so isComplete is true and both cards come back.
        const Result<CollectionChanges> changes =
            m_client->changesSince(book, u"http://radicale.org/ns/sync/0000000000000000000000000000000000000000"_s);
        QVERIFY2(changes.ok(), qPrintable(changes.error()));
        QVERIFY(changes->isComplete);
        QCOMPARE(changes->changed.size(), 2);
    }

    void manyCardsAreFetchedInBatches()
    {
        const QUrl book = freshBook();
        QStringList hrefs;
        // The loop includes its upper bound, so it writes one card more than a batch holds. With
        // the missing one added below, the first request asks for a full batch and the second for
        // two hrefs, of which one card comes back.
        for (int i = 0; i <= CardDavClient::kMultigetBatch; ++i)
            hrefs.append(putNew(book, u"Friend %1"_s.arg(i)).href);
        // One that went meanwhile is left out, not an error.
        hrefs.append(CardDavClient::newCardHref(book, u"gone"_s));
        // Taken after the cards are written, since each put counts as a request too.
        const int before = m_transport->requestCount();
        const Result<QList<FetchedCard>> cards = m_client->fetch(book, hrefs);
        QVERIFY2(cards.ok(), qPrintable(cards.error()));
        QCOMPARE(cards->size(), CardDavClient::kMultigetBatch + 1);
        QCOMPARE(m_transport->requestCount() - before, 2);
        QVERIFY(cards->last().data.startsWith("BEGIN:VCARD"));
        QVERIFY(!cards->last().etag.isEmpty());

        // Batch by batch, the next one already on its way as the last is handled.
        QList<std::pair<qsizetype, int>> handed; // cards, requests sent by then
        const int start = m_transport->requestCount();
        const Result<> each = m_client->fetchEach(book, hrefs, [&](const QList<FetchedCard> &batch) -> Result<> {
            handed.append({batch.size(), m_transport->requestCount() - start});
            return {};
        });
        QVERIFY2(each.ok(), qPrintable(each.error()));
        // Both entries say 2: the second request was already sent when the first batch was handed
        // over. The second batch holds 1 card because the missing one is left out.
        const QList<std::pair<qsizetype, int>> expected{{CardDavClient::kMultigetBatch, 2}, {1, 2}};
        QCOMPARE(handed, expected);

        // A batch that could not be handled ends it with its failure.
        int batches = 0;
        const Result<> stopped = m_client->fetchEach(book, hrefs, [&](const QList<FetchedCard> &) -> Result<> {
            ++batches;
            return Failure{u"not saved"_s};
        });
        QVERIFY(!stopped.ok());
        QCOMPARE(stopped.error(), u"not saved"_s);
        // The second batch is not handed over after the failure, and the handler's own message
        // comes back unchanged.
        QCOMPARE(batches, 1);
    }

    void deletedAddressBookIsSaidSo()
    {
        const QUrl book = freshBook();
        // Sent straight through the transport, behind the client's back, as another device would
        // delete the book.
        QVERIFY(m_transport->send("DELETE", book).ok());
        // Both ways of asking must tell a deleted book from a forgotten token: the fallback to a
        // full listing must not turn it into an empty book, which would look as if every card had
        // been removed.
        for (const QString &token : {QString(), u"http://radicale.org/ns/sync/x"_s}) {
            const Result<CollectionChanges> changes = m_client->changesSince(book, token);
            QVERIFY(!changes.ok());
            QCOMPARE(changes.error(), u"The address book was deleted on the server"_s);
        }
    }

    void wrongPasswordIsSaidSo()
    {
        // A transport of its own, since m_transport carries the right password.
        DavTransport transport({QString::fromLatin1(RadicaleServer::kUser), u"wrong"_s});
        CardDavClient client(transport);
        const Result<QUrl> home = client.findHome(m_server.root());
        QVERIFY(!home.ok());
        QCOMPARE(home.error(), u"The server refused the password"_s);
        QCOMPARE(transport.problem(), DavTransport::Problem::Password);
    }

    void plainHttpToAnotherHostIsNeverSent()
    {
        const Result<DavResponse> response = m_transport->send("PROPFIND", QUrl(u"http://example.com/"_s));
        QVERIFY(!response.ok());
        QCOMPARE(m_transport->problem(), DavTransport::Problem::InsecureAddress);
        // Nothing was sent, not even a request without the password: the address is refused before
        // the network is used.
        QCOMPARE(m_transport->requestCount(), 0);
    }

    void serverGoneIsOffline()
    {
        // Made while the server still runs, so that the failure below comes from changesSince and
        // not from the setup.
        const QUrl book = freshBook();
        m_server.kill();
        const Result<CollectionChanges> changes = m_client->changesSince(book, {});
        QVERIFY(!changes.ok());
        QCOMPARE(m_transport->problem(), DavTransport::Problem::Offline);
        QCOMPARE(changes.error(), u"The server could not be reached."_s);
    }
};

// Runs under a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestCardDavClient)
#include "tst_carddavclient.moc"
