// Benchmarks of listing a camera folder for the picture grid: 10,000 pictures (JPEG and PNG
// names in both cases, a few other files among them) with modification times spread over
// two years, either side of summer time, and 20 subfolders, made once per run in a temporary
// home. Runs with no arguments; Google Benchmark's own flags work as usual.
//
// BM_ListPictureFolder is opening the folder in the grid: the model lists it (folders by
// name, then pictures newest first) on a worker thread, and the time is until its rows are
// there. Its counter gui_thread_ms is the GUI thread's processor time for that, meant to stay
// well within a frame.
// BM_ReadFolderAndStat reads the same folder with one `stat` per entry and nothing else: the
// least any listing that sorts by time can do, for comparison.

#include "BenchmarkRun.h"
#include "media/PictureFolderModel.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <sys/stat.h>

namespace {

constexpr int kPictures = 10'000;
constexpr int kFolders = 20;
constexpr int kOtherFiles = 100;

QString g_folder;

// The processor time this thread has used.
double threadSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// A folder of pictures as a phone's camera fills it; contents don't matter, as listing
// opens no file.
bool makeCameraFolder(const QString &path)
{
    const QDateTime first(QDate(2025, 1, 1), QTime(9, 0), Qt::UTC);
    for (int folder = 0; folder < kFolders; ++folder)
        if (!QDir(path).mkpath(QStringLiteral("Album %1").arg(folder)))
            return false;
    for (int index = 0; index < kPictures + kOtherFiles; ++index) {
        const bool picture = index < kPictures;
        const QString name = picture
            ? QStringLiteral("IMG_%1.%2").arg(index, 5, 10, QLatin1Char('0')).arg(index % 3 ? "JPG" : "png")
            : QStringLiteral("notes_%1.txt").arg(index);
        QFile file(QDir(path).filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            return false;
        // Shuffled against the names, about an hour and a half apart.
        const qint64 minutes = (qint64(index) * 7919) % (kPictures * 100);
        if (!file.setFileTime(first.addSecs(minutes * 60), QFileDevice::FileModificationTime))
            return false;
    }
    return true;
}

void BM_ListPictureFolder(benchmark::State &state)
{
    PictureFolderModel model;
    model.setFolder(QUrl::fromLocalFile(g_folder));
    while (model.listing())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (model.pictureCount() != kPictures || model.rowCount() != kPictures + kFolders) {
        state.SkipWithError("the folder wasn't listed whole");
        return;
    }
    double guiThreadSeconds = 0;
    for (auto _ : state) {
        const double start = threadSeconds();
        model.refresh();
        while (model.listing())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        guiThreadSeconds += threadSeconds() - start;
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["gui_thread_ms"] = guiThreadSeconds * 1000 / double(state.iterations());
}
BENCHMARK(BM_ListPictureFolder)->Unit(benchmark::kMillisecond);

void BM_ReadFolderAndStat(benchmark::State &state)
{
    const QByteArray path = QFile::encodeName(g_folder);
    for (auto _ : state) {
        DIR *dir = ::opendir(path.constData());
        int entries = 0;
        struct stat info;
        while (const dirent *entry = ::readdir(dir))
            entries += ::fstatat(::dirfd(dir), entry->d_name, &info, 0) == 0;
        ::closedir(dir);
        benchmark::DoNotOptimize(entries);
    }
}
BENCHMARK(BM_ReadFolderAndStat)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Local times are worked out as on a phone in a zone with summer time.
    qputenv("TZ", "Europe/Berlin");
    QTemporaryDir home;
    // The model starts on the photo library, which must not be the user's.
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
    QCoreApplication app(argc, argv);
    BenchmarkRun benchmarks(argc, argv);
    if (!benchmarks.argumentsKnown())
        return 1;

    g_folder = home.filePath(QStringLiteral("Pictures/Camera"));
    if (!QDir().mkpath(g_folder) || !makeCameraFolder(g_folder)) {
        std::fprintf(stderr, "The camera folder could not be made in %s\n", qPrintable(home.path()));
        return 1;
    }
    std::fprintf(stderr, "Camera folder: %d pictures, %d other files, %d folders\n", kPictures, kOtherFiles, kFolders);
    return benchmarks.run();
}
