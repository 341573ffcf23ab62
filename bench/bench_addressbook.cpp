// Benchmarks of the address book behind the contact picker, on an export of 5,000 entries
// with a 20 KB JPEG photo each (about 135 MB), written once per run in the shape of an
// Apple export, and a CardDAV folder of 20,000 files of which 1 in 20 is no card. Runs with
// no arguments; Google Benchmark's own flags work as usual.
//
// BM_ReadLineByLine reads the export line by line with QFile::readLine into one buffer and
// nothing else: the yardstick. BM_ReadExport reads every entry of it (readAddressBook);
// BM_ListInPicker does all the picker waits for: reading on a worker thread, ordering by
// name, handing the entries back to the main thread and the picker's list taking them.
// Both report times_line_reading, their time divided by the yardstick's from the same run
// (the target is at most 3, and under 1 s), and BM_ReadExport peak_extra_MB, how far one
// reading raises the peak resident memory. BM_SearchKeystroke is one keystroke in the
// picker's search field over the 5,000 entries that cannot narrow the previous search, so
// every name is searched (the target is under 4 ms). BM_ReadFolder reads the 20,000-file
// folder.

#include "BenchmarkRun.h"
#include "PeakMemory.h"
#include "support/TestPictures.h"
#include "friends/AddressBook.h"
#include "friends/AddressBookFilterModel.h"
#include "platform/addressbook/AddressBookReading.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

constexpr int kEntries = 5000;
constexpr int kPhotoBytes = 20 * 1024;
constexpr int kFolderFiles = 20000;

QString g_export;
QString g_vdir;
double g_lineReadingNanoseconds = 0;

const char *const kGiven[] = {"Anna",  "Ben",  "Chloé", "David", "Emma", "Felix", "Greta", "Hugo", "Ines",  "Jonas",
                              "Klara", "Leon", "Mia",   "Noah",  "Olga", "Paul",  "Quinn", "Rosa", "Simon", "Tara"};
const char *const kFamily[] = {"Müller",  "Schmidt", "Smith",        "García",  "Rossi",  "Novak",    "Kowalski",
                               "Dubois",  "Jensen",  "Andersson",    "O'Brien", "Tanaka", "Silva",    "Nguyen",
                               "Cohen",   "Ivanova", "Papadopoulos", "Yilmaz",  "Horvat", "Virtanen", "Costa",
                               "Fischer", "Weber",   "Meyer",        "Wagner"};

// A JPEG of at least `bytes` bytes: a grainy scene, grown until it is large enough.
QByteArray photoOfAtLeast(int bytes)
{
    for (int side = 100;; side += 10) {
        const QByteArray jpeg = testpictures::jpeg(testpictures::withGrain(testpictures::scene({side, side}), 10), 85);
        if (jpeg.size() >= bytes)
            return jpeg;
    }
}

// `line` folded at 75 bytes as Apple's exporter folds, with CR LF line ends.
QByteArray folded(const QByteArray &line)
{
    QByteArray result = line.left(75);
    for (qsizetype at = 75; at < line.size(); at += 74)
        result += "\r\n " + line.mid(at, 74);
    return result + "\r\n";
}

QByteArray exportCard(int i, const QByteArray &photoLine)
{
    const QByteArray given = kGiven[i % std::size(kGiven)];
    const QByteArray family = kFamily[(i / std::size(kGiven)) % std::size(kFamily)];
    const QByteArray number = QByteArray::number(i);
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:-//Apple Inc.//iPhone OS 17.2//EN\r\n"
           "N:"
        + family + ";" + given + ";;;\r\nFN:" + given + " " + family + " " + number
        + "\r\n"
          "ORG:Example "
        + number
        + ";\r\nTITLE:Engineer\r\n"
          "item1.EMAIL;type=INTERNET;type=pref:"
        + given.toLower() + number
        + "@example.com\r\n"
          "TEL;type=CELL;type=VOICE;type=pref:+49 151 "
        + number + "\r\nTEL;type=HOME;type=VOICE:030 " + number
        + "\r\n"
          "item2.ADR;type=HOME;type=pref:;;Hauptstraße "
        + number
        + "\\nHinterhaus;Berlin;;10115;Deutschland\r\n"
          "BDAY:1985-04-15\r\nNOTE:Met at the conference\\, talked about photography.\r\n"
          "item3.X-ABRELATEDNAMES;type=pref:Partner of "
        + number + "\r\nitem3.X-ABLabel:_$!<Spouse>!$_\r\n" + photoLine + "END:VCARD\r\n";
}

bool writeExport(const QString &path)
{
    const QByteArray photo = photoOfAtLeast(kPhotoBytes);
    const QByteArray photoLine = folded("PHOTO;ENCODING=b;TYPE=JPEG:" + photo.toBase64());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (int i = 0; i < kEntries; ++i) {
        if (file.write(exportCard(i, photoLine)) < 0)
            return false;
    }
    std::fprintf(stderr, "Export: %d entries with a %.1f KB photo each, %.1f MB\n", kEntries, photo.size() / 1024.0,
                 double(file.size()) / (1024 * 1024));
    return true;
}

bool writeFolder(const QString &path)
{
    if (!QDir().mkpath(path))
        return false;
    for (int i = 0; i < kFolderFiles; ++i) {
        QFile file(QStringLiteral("%1/%2.vcf").arg(path).arg(i, 5, 10, QLatin1Char('0')));
        const QByteArray bytes = i % 20 == 19 ? QByteArray("\x89PNG\r\n\x1a\n", 8) : exportCard(i, {});
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

template <typename Work>
double timedLoop(benchmark::State &state, Work work)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        work();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()) / double(state.iterations());
}

void reportShareOfLineReading(benchmark::State &state, double nanoseconds)
{
    if (g_lineReadingNanoseconds > 0)
        state.counters["times_line_reading"] = nanoseconds / g_lineReadingNanoseconds;
}

qint64 readLineByLine()
{
    QFile file(g_export);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    QByteArray buffer(64 * 1024, '\0');
    qint64 lines = 0;
    while (file.readLine(buffer.data(), buffer.size()) > 0)
        ++lines;
    return lines;
}

void BM_ReadLineByLine(benchmark::State &state)
{
    qint64 lines = 0;
    g_lineReadingNanoseconds = timedLoop(state, [&] { lines = readLineByLine(); });
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_ReadLineByLine)->Unit(benchmark::kMillisecond);

void BM_ReadExport(benchmark::State &state)
{
    AddressBookContents contents = readAddressBook(g_export);
    if (contents.entries.size() != kEntries || contents.unreadableCount != 0) {
        state.SkipWithError("the export did not read whole");
        return;
    }
    contents = {};
    state.counters["peak_extra_MB"] = peakExtraMegabytes([] { benchmark::DoNotOptimize(readAddressBook(g_export)); });
    reportShareOfLineReading(state, timedLoop(state, [] { benchmark::DoNotOptimize(readAddressBook(g_export)); }));
}
BENCHMARK(BM_ReadExport)->Unit(benchmark::kMillisecond);

// Reads `source` into `book` as the picker does and waits on the main thread until it is listed.
void listInPicker(AddressBook &book, const QString &source)
{
    QEventLoop loop;
    QObject::connect(&book, &AddressBook::loadingChanged, &loop, [&] {
        if (!book.isLoading())
            loop.quit();
    });
    book.setSource(source);
    loop.exec();
}

void BM_ListInPicker(benchmark::State &state)
{
    const double nanoseconds = timedLoop(state, [] {
        AddressBook book;
        AddressBookFilterModel list;
        list.setAddressBook(&book);
        listInPicker(book, g_export);
        if (list.rowCount() != kEntries)
            std::abort();
    });
    reportShareOfLineReading(state, nanoseconds);
}
BENCHMARK(BM_ListInPicker)->Unit(benchmark::kMillisecond);

void BM_SearchKeystroke(benchmark::State &state)
{
    AddressBook book;
    listInPicker(book, g_export);
    AddressBookFilterModel model;
    model.setAddressBook(&book);
    // No search here contains the one before it, so each searches every name.
    const QString keystrokes[] = {QStringLiteral("a"), QStringLiteral("e"), QStringLiteral("mü"), QStringLiteral("o"),
                                  QStringLiteral("12")};
    qsizetype next = 0;
    for (auto _ : state) {
        model.setSearchText(keystrokes[next++ % std::size(keystrokes)]);
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["entries"] = double(book.count());
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMicrosecond);

void BM_ReadFolder(benchmark::State &state)
{
    qsizetype entries = 0;
    int unreadable = 0;
    for (auto _ : state) {
        const AddressBookContents contents = readAddressBook(g_vdir);
        entries = contents.entries.size();
        unreadable = contents.unreadableCount;
    }
    state.counters["entries"] = double(entries);
    state.counters["unreadable"] = unreadable;
}
BENCHMARK(BM_ReadFolder)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BenchmarkRun benchmarks(argc, argv);
    if (!benchmarks.argumentsKnown())
        return 1;

    QTemporaryDir folder;
    g_export = folder.filePath(QStringLiteral("export.vcf"));
    g_vdir = folder.filePath(QStringLiteral("contacts"));
    if (!folder.isValid() || !writeExport(g_export) || !writeFolder(g_vdir)) {
        std::fprintf(stderr, "The test data could not be written in %s\n", qPrintable(folder.path()));
        return 1;
    }

    return benchmarks.run();
}
