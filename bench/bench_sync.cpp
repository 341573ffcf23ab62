// Benchmarks of the address-book sync against Debian's Radicale on loopback, on a notebook
// made by StoreDataGenerator (full profiles, styled notes, a photo of about 15 KB each).
//
// BM_FirstUpload syncs the whole notebook into an empty address book; BM_FirstDownload
// syncs it into a second, empty notebook. BM_OneChangedFriend changes one friend's phone
// number and syncs, again and again (the target: under 300 ms and at most three
// requests); BM_OneChangedFriendAsTheProgramSyncs does the same with each sync on a thread
// of its own, as the program runs it. Each reports `requests`, the requests one sync sent,
// and the one-change benchmarks `cpuMs`, this process's processor time per sync (the
// server is another process). BM_RawUpload, BM_RawDownload and BM_RawOneChangedFriend are
// their baseline: the same requests sent straight over HTTP (the same cards PUT one by one
// into an empty address book; the same sync-collection and multiget REPORTs, their answers
// read but not parsed; the one-change sync's REPORT and PUT, each one's time reported),
// the server's and the connection's share. BM_GuiThreadDuringDownload
// runs a first download as the program does, the engine on a thread of its own and its
// steps on the GUI thread (thumbnails made as the program makes them), and reports
// `longestGuiStepMs`, the longest the GUI thread's event loop was kept from turning.
// BM_UncachedListing times a first sync's listing of an address book whose cards Radicale
// has not read yet (written into its folder), which its listing limit must allow for.
//
// KITHBOOK_SYNC_BENCH_FRIENDS sets the number of friends (10,000 unless given): the first
// upload of 10,000 takes Radicale about an hour. KITHBOOK_SYNC_BENCH_SEED writes the cards
// straight into Radicale's folder instead, for the benchmarks that follow an upload (run
// them alone: --benchmark_filter='GuiThread|OneChanged'; a filter such as 'Raw' would
// also run BM_RawUpload).

#include "BenchmarkRun.h"
#include "RawHttp.h"
#include "StoreDataGenerator.h"
#include "media/StoredPhoto.h"
#include "platform/addressbook/FriendCards.h"
#include "platform/addressbook/VCardWriter.h"
#include "reminders/NotificationService.h"
#include "store/ContactEntity.h"
#include "store/PersistenceController.h"
#include "support/CenterFixture.h"
#include "support/RadicaleServer.h"
#include "sync/DavXml.h"
#include "sync/SyncEngine.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <atomic>
#include <ctime>
#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

int g_friends = 10000;
QUrl g_home;
QUrl g_book;
QString g_fullStore;
QString g_emptyStore;
QString g_storage; // Radicale's folder
const QDateTime g_now(QDate(2026, 3, 1), QTime(12, 0));

DavTransport::Credentials credentials()
{
    return {QString::fromLatin1(RadicaleServer::kUser), QString::fromLatin1(RadicaleServer::kPassword)};
}

// Writes every friend of the full store into `book`'s folder, as the engine sends a new
// card, behind Radicale's back: it has read none of them yet. An error message, or nothing.
QString writeCards(const QUrl &book)
{
    PersistenceController store(g_fullStore);
    for (const ContactEntity *contact :
         store.viewContext()->fetchAs<ContactEntity>(FetchRequest::all<ContactEntity>())) {
        const QString href = CardDavClient::newCardHref(book, contact->id().toString(QUuid::WithoutBraces));
        QFile file(g_storage + QStringLiteral("/collection-root") + QUrl::fromPercentEncoding(href.toUtf8()));
        if (!file.open(QIODevice::WriteOnly)
            || file.write(VCardWriter::card(friendCards::friendCard(*contact, g_now), VCardVersion::V30)) < 0)
            return file.errorString();
    }
    return {};
}

// One device over the store in `folder`.
struct Device
{
    explicit Device(const QString &folder)
        : store(folder), notifications(folder, g_now), reminders(notifications.clock, notifications.center),
          transport(credentials()), client(transport),
          engine(*store.viewContext(), client, g_book, notifications.clock, reminders,
                 [](const QByteArray &photo) { return photo.left(16); })
    {
    }

    // Syncs once; false (and says why) when the sync failed.
    bool sync(benchmark::State &state)
    {
        const int before = transport.requestCount();
        const Result<SyncEngine::Report> report = engine.run(true);
        if (!report.ok()) {
            state.SkipWithError(qPrintable(report.error()));
            return false;
        }
        state.counters["requests"] = transport.requestCount() - before;
        return true;
    }

    PersistenceController store;
    CenterFixture notifications;
    NotificationService reminders;
    DavTransport transport;
    CardDavClient client;
    SyncEngine engine;
};

void BM_FirstUpload(benchmark::State &state)
{
    Device device(g_fullStore);
    for (auto _ : state)
        device.sync(state);
    state.counters["friends"] = g_friends;
}
BENCHMARK(BM_FirstUpload)->Iterations(1)->Unit(benchmark::kMillisecond);

// The requests of a first upload: each friend's new card, as the engine writes it, PUT into
// an address book of its own.
void BM_RawUpload(benchmark::State &state)
{
    PersistenceController store(g_fullStore);
    DavTransport transport(credentials());
    CardDavClient client(transport);
    const Result<AddressBookInfo> book = client.makeAddressBook(g_home, QStringLiteral("Raw"));
    if (!book.ok()) {
        state.SkipWithError(qPrintable(book.error()));
        return;
    }
    QList<RawHttp::Request> puts;
    for (const ContactEntity *contact :
         store.viewContext()->fetchAs<ContactEntity>(FetchRequest::all<ContactEntity>())) {
        const QString href = CardDavClient::newCardHref(book->url, contact->id().toString(QUuid::WithoutBraces));
        puts.append({"PUT",
                     CardDavClient::cardUrl(book->url, href),
                     VCardWriter::card(friendCards::friendCard(*contact, g_now), VCardVersion::V30),
                     {{"Content-Type", "text/vcard; charset=utf-8"}, {"If-None-Match", "*"}}});
    }
    RawHttp http(credentials().user, credentials().password);
    for (auto _ : state) {
        if (!http.sendAll(puts))
            state.SkipWithError(qPrintable(http.error()));
    }
    state.counters["requests"] = double(puts.size());
}
BENCHMARK(BM_RawUpload)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FirstDownload(benchmark::State &state)
{
    Device device(g_emptyStore);
    for (auto _ : state)
        device.sync(state);
    state.counters["friends"] = double(device.store.viewContext()->fetch(FetchRequest::all<ContactEntity>()).size());
}
BENCHMARK(BM_FirstDownload)->Iterations(1)->Unit(benchmark::kMillisecond);

// The requests of a first download: the listing of every card, then its cards by multiget
// in the engine's batches.
void BM_RawDownload(benchmark::State &state)
{
    DavTransport transport(credentials());
    CardDavClient client(transport);
    const Result<QList<CardVersion>> versions = client.cardVersions(g_book);
    if (!versions.ok()) {
        state.SkipWithError(qPrintable(versions.error()));
        return;
    }
    const QList<std::pair<QByteArray, QByteArray>> depth{{"Depth", "1"},
                                                         {"Content-Type", "application/xml; charset=utf-8"}};
    QList<RawHttp::Request> reports{{"REPORT", g_book, DavXml::syncCollectionRequest({}), {{"Depth", "0"}, depth[1]}}};
    for (qsizetype start = 0; start < versions->size(); start += CardDavClient::kMultigetBatch) {
        QStringList hrefs;
        for (const CardVersion &version : versions->mid(start, CardDavClient::kMultigetBatch))
            hrefs.append(version.href);
        reports.append({"REPORT", g_book, DavXml::multigetRequest(hrefs), depth});
    }
    RawHttp http(credentials().user, credentials().password);
    for (auto _ : state) {
        if (!http.sendAll(reports))
            state.SkipWithError(qPrintable(http.error()));
    }
    state.counters["requests"] = double(reports.size());
    state.counters["cards"] = double(versions->size());
}
BENCHMARK(BM_RawDownload)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_GuiThreadDuringDownload(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir folder;
        PersistenceController store(folder.path());
        CenterFixture notifications(folder.path(), g_now);
        NotificationService reminders(notifications.clock, notifications.center);
        std::atomic_bool finished = false;
        QString error;
        std::unique_ptr<QThread> sync(QThread::create([&] {
            DavTransport transport(credentials());
            CardDavClient client(transport);
            SyncEngine engine(*store.viewContext(), client, g_book, notifications.clock, reminders,
                              storedphoto::friendThumbnail);
            if (const Result<SyncEngine::Report> report = engine.run(true); !report.ok())
                error = report.error();
            finished = true;
        }));
        state.ResumeTiming();
        sync->start();
        // Each turn of the loop runs what waits for the GUI thread: the sync's steps.
        QElapsedTimer turn;
        turn.start();
        qint64 longest = 0;
        while (!finished) {
            QCoreApplication::processEvents();
            longest = std::max(longest, turn.nsecsElapsed());
            turn.restart();
        }
        sync->wait();
        if (!error.isEmpty())
            state.SkipWithError(qPrintable(error));
        state.counters["longestGuiStepMs"] = double(longest) / 1e6;
        state.counters["friends"] = double(store.viewContext()->fetch(FetchRequest::all<ContactEntity>()).size());
    }
}
BENCHMARK(BM_GuiThreadDuringDownload)->Iterations(1)->Unit(benchmark::kMillisecond);

// Milliseconds of processor time the whole benchmark process (every thread) has used.
double processCpuMs()
{
    timespec spent{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &spent);
    return double(spent.tv_sec) * 1e3 + double(spent.tv_nsec) / 1e6;
}

// A counter of milliseconds given per round.
benchmark::Counter perRound(double ms)
{
    return benchmark::Counter(ms, benchmark::Counter::kAvgIterations);
}

// The friend both one-change benchmarks change.
ContactEntity *friendChanged(PersistenceController &store)
{
    return store.viewContext()->fetchAs<ContactEntity>(FetchRequest::all<ContactEntity>()).value(0);
}

void BM_OneChangedFriend(benchmark::State &state)
{
    Device device(g_fullStore);
    ContactEntity *changed = friendChanged(device.store);
    // As in the running program, which has synced once since it started: the friends' card
    // hashes of that sync are remembered, so this one makes a card for the changed friend alone.
    if (!device.sync(state))
        return;
    int round = 0;
    double cpuMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        changed->setPhone(QString::number(++round));
        if (!device.store.viewContext()->save().ok())
            state.SkipWithError("not saved");
        state.ResumeTiming();
        const double before = processCpuMs();
        const bool synced = device.sync(state);
        cpuMs += processCpuMs() - before;
        if (!synced)
            break;
    }
    state.counters["cpuMs"] = perRound(cpuMs);
}
BENCHMARK(BM_OneChangedFriend)->Iterations(10)->Unit(benchmark::kMillisecond);

// A first sync's listing (a sync-collection with no token) of an address book whose cards
// another client wrote and Radicale has not read yet, through the sync's own client with its
// limits (DavLimits): what the listing limit must allow for. Reports `cards`, those listed.
void BM_UncachedListing(benchmark::State &state)
{
    DavTransport transport(credentials());
    CardDavClient client(transport);
    for (auto _ : state) {
        state.PauseTiming();
        const Result<AddressBookInfo> book = client.makeAddressBook(g_home, QStringLiteral("Uncached"));
        const QString written = book.ok() ? writeCards(book->url) : book.error();
        if (!written.isEmpty()) {
            state.SkipWithError(qPrintable(written));
            break;
        }
        state.ResumeTiming();
        const Result<CollectionChanges> changes = client.changesSince(book->url, {});
        if (!changes.ok()) {
            state.SkipWithError(qPrintable(changes.error()));
            break;
        }
        state.counters["cards"] = double(changes->changed.size());
    }
}
BENCHMARK(BM_UncachedListing)->Iterations(1)->Unit(benchmark::kMillisecond);

// BM_OneChangedFriend as the program syncs: each sync on a thread of its own over a
// connection of its own, its steps on this (the GUI) thread, which waits in its event loop
// between them; the card hashes are kept from one sync to the next.
void BM_OneChangedFriendAsTheProgramSyncs(benchmark::State &state)
{
    PersistenceController store(g_fullStore);
    CenterFixture notifications(g_fullStore, g_now);
    NotificationService reminders(notifications.clock, notifications.center);
    CardHashes hashes;
    ContactEntity *changed = friendChanged(store);
    // One sync; false (and says why) when it failed.
    const auto sync = [&] {
        QString error;
        int requests = 0;
        std::unique_ptr<QThread> thread(QThread::create([&] {
            DavTransport transport(credentials());
            CardDavClient client(transport);
            SyncEngine engine(*store.viewContext(), client, g_book, notifications.clock, reminders,
                              [](const QByteArray &photo) { return photo.left(16); });
            engine.keepHashesIn(hashes);
            if (const Result<SyncEngine::Report> report = engine.run(true); !report.ok())
                error = report.error();
            requests = transport.requestCount();
        }));
        QEventLoop loop;
        QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
        thread->start();
        loop.exec();
        thread->wait();
        if (!error.isEmpty())
            state.SkipWithError(qPrintable(error));
        state.counters["requests"] = requests;
        return error.isEmpty();
    };
    if (!sync())
        return;
    int round = 0;
    double cpuMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        changed->setPhone(u"threaded "_s + QString::number(++round));
        if (!store.viewContext()->save().ok())
            state.SkipWithError("not saved");
        state.ResumeTiming();
        const double before = processCpuMs();
        const bool synced = sync();
        cpuMs += processCpuMs() - before;
        if (!synced)
            break;
    }
    state.counters["cpuMs"] = perRound(cpuMs);
}
BENCHMARK(BM_OneChangedFriendAsTheProgramSyncs)->Iterations(10)->Unit(benchmark::kMillisecond);

// The requests of BM_OneChangedFriend's syncs sent straight over HTTP: the sync-collection
// REPORT with the token of the last one (whose answer lists the card the last round
// wrote), then the friend's card, changed, PUT over its last ETag. Reports each request's
// time (`reportMs`, `putMs`), the server's and the connection's share of that sync, and
// `cpuMs`, this side's processor time. The token and the ETag are read from the answers
// with the clock stopped.
void BM_RawOneChangedFriend(benchmark::State &state)
{
    PersistenceController store(g_fullStore);
    ContactEntity *changed = friendChanged(store);
    const QUrl url = CardDavClient::cardUrl(
        g_book, CardDavClient::newCardHref(g_book, changed->id().toString(QUuid::WithoutBraces)));
    const QList<std::pair<QByteArray, QByteArray>> xml{{"Depth", "0"},
                                                       {"Content-Type", "application/xml; charset=utf-8"}};
    RawHttp http(credentials().user, credentials().password);
    QString token;
    QByteArray etag = http.send({"HEAD", url, {}, {}}).etag;
    int round = 0;
    double reportMs = 0;
    double putMs = 0;
    double cpuMs = 0;
    // One round; false (and says why) when a request failed.
    const auto syncOnce = [&](bool measured) {
        changed->setPhone(u"raw "_s + QString::number(++round));
        const RawHttp::Request put{"PUT",
                                   url,
                                   VCardWriter::card(friendCards::friendCard(*changed, g_now), VCardVersion::V30),
                                   {{"Content-Type", "text/vcard; charset=utf-8"}, {"If-Match", etag}}};
        if (measured)
            state.ResumeTiming();
        QElapsedTimer took;
        took.start();
        const double before = processCpuMs();
        const RawHttp::Answer listing = http.send({"REPORT", g_book, DavXml::syncCollectionRequest(token), xml});
        reportMs += double(took.nsecsElapsed()) / 1e6;
        took.restart();
        const RawHttp::Answer written = http.send(put);
        putMs += double(took.nsecsElapsed()) / 1e6;
        cpuMs += processCpuMs() - before;
        if (measured)
            state.PauseTiming();
        const std::optional<DavXml::Multistatus> changes = DavXml::parseMultistatus(listing.body);
        if (listing.status != 207 || !changes || written.status / 100 != 2) {
            state.SkipWithError(qPrintable(u"REPORT answered %1, PUT %2"_s.arg(listing.status).arg(written.status)));
            return false;
        }
        token = changes->syncToken;
        etag = written.etag;
        return true;
    };
    // As BM_OneChangedFriend's first sync: a token to start from.
    if (etag.isEmpty()) {
        state.SkipWithError("The card to change was not found");
        return;
    }
    if (!syncOnce(false))
        return;
    reportMs = putMs = cpuMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!syncOnce(true))
            break;
        state.ResumeTiming();
    }
    state.counters["requests"] = 2;
    state.counters["reportMs"] = perRound(reportMs);
    state.counters["putMs"] = perRound(putMs);
    state.counters["cpuMs"] = perRound(cpuMs);
}
BENCHMARK(BM_RawOneChangedFriend)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

// Writes every friend of the full store into the address book's folder, as the engine
// sends a new card; an error message, or nothing. The groups' own cards are not written:
// a first download from it also sends those.
static QString seedServer()
{
    if (const QString written = writeCards(g_book); !written.isEmpty())
        return written;
    // Radicale reads and caches every card the first time the book is listed (see
    // BM_UncachedListing), and records each card's history the first time it is asked for
    // a sync-collection: one of those here does both before any benchmark, as an upload
    // would have.
    RawHttp http(credentials().user, credentials().password);
    if (!http.sendAll({{"REPORT",
                        g_book,
                        DavXml::syncCollectionRequest({}),
                        {{"Depth", "0"}, {"Content-Type", "application/xml; charset=utf-8"}}}}))
        return http.error();
    return {};
}

int main(int argc, char **argv)
{
    // Thumbnails are made for a screen; none is needed to make them.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    BenchmarkRun benchmarks(argc, argv);
    if (!benchmarks.argumentsKnown())
        return 1;
    if (const int friends = qEnvironmentVariableIntValue("KITHBOOK_SYNC_BENCH_FRIENDS"))
        g_friends = friends;

    RadicaleServer server;
    if (!server.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.error()));
        return 1;
    }
    {
        DavTransport transport(credentials());
        CardDavClient client(transport);
        g_home = server.home();
        g_storage = server.storageFolder();
        const Result<AddressBookInfo> book = client.makeAddressBook(g_home, QStringLiteral("Kithbook"));
        if (!book.ok()) {
            std::fprintf(stderr, "%s\n", qPrintable(book.error()));
            return 1;
        }
        g_book = book->url;
    }
    QTemporaryDir folder;
    g_fullStore = folder.filePath(QStringLiteral("full"));
    g_emptyStore = folder.filePath(QStringLiteral("empty"));
    const QString written = StoreDataGenerator().writeStore(g_fullStore, 40, g_friends);
    if (!written.isEmpty()) {
        std::fprintf(stderr, "The store could not be written: %s\n", qPrintable(written));
        return 1;
    }

    // The address book as a first upload leaves it, written straight into the server's
    // folder: Radicale takes an hour to be sent 10,000 cards one by one (each PUT reads every
    // card already there), which the benchmarks after the upload need not wait for.
    if (qEnvironmentVariableIsSet("KITHBOOK_SYNC_BENCH_SEED")) {
        const QString seeded = seedServer();
        if (!seeded.isEmpty()) {
            std::fprintf(stderr, "The address book could not be filled: %s\n", qPrintable(seeded));
            return 1;
        }
    }

    return benchmarks.run();
}
