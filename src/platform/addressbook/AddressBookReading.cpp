/*
 * Reads one vCard file, or each card file of a folder, into a single AddressBookContents.
 * readAddressBook() finds out what the path names and calls readFile() or readFolder(); the latter
 * calls readFile() with a fresh result per file and merges it. Entries gathered before a stop or a
 * read error are kept. The progress callbacks run on the calling thread, between entries or files.
 */
#include "platform/addressbook/AddressBookReading.h"

#include "platform/addressbook/VCardReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString text(const char *source)
{
    return QCoreApplication::translate("AddressBook", source);
}

QString quoted(const QFileInfo &info)
{
    // The root folder has no file name, so its path is shown instead.
    return QStringLiteral("“%1”").arg(info.fileName().isEmpty() ? QDir::toNativeSeparators(info.filePath())
                                                                : info.fileName());
}

bool stopRequested(const ReadingProgress &progress)
{
    // Calling an empty std::function throws, so a missing callback is tested first and counts as
    // no request to stop.
    return progress.stopRequested && progress.stopRequested();
}

// Reads the cards of one file into `contents`; false when the file cannot be opened.
// `perEntry` is called after each entry.
bool readFile(const QFileInfo &info, AddressBookContents &contents, const std::function<bool(qint64)> &perEntry,
              int *cardCount = nullptr)
{
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly)) {
        contents.errorMessage = text("%1 can't be opened (%2).").arg(quoted(info), file.errorString());
        return false;
    }
    auto source = std::make_shared<const PhotoSource>(PhotoSource{info.filePath(), info.size(), info.lastModified()});
    VCardReader reader(file, std::move(source));
    AddressBookEntry entry;
    while (reader.next(entry)) {
        contents.entries.append(std::move(entry));
        // Asked after the append, so the entry during which a stop was requested is still kept.
        if (!perEntry(reader.position()))
            break;
    }
    contents.unreadableCount += reader.unreadableCount();
    if (reader.hasReadError())
        contents.errorMessage = text("%1 can't be read to the end (%2).").arg(quoted(info), file.errorString());
    if (cardCount)
        *cardCount = reader.cardCount();
    // True means only that the file was opened; a read error on the way is told through
    // errorMessage, beside the entries read before it.
    return true;
}

void readFolder(const QFileInfo &info, AddressBookContents &contents, const ReadingProgress &progress)
{
    const QDir folder(info.filePath());
    // Listing a folder needs read permission and reaching its files needs execute permission.
    // Without this test an unreadable folder would look like an empty address book.
    if (!info.isReadable() || !info.isExecutable()) {
        contents.errorMessage = text("The folder %1 can't be opened.").arg(quoted(info));
        return;
    }
    const QFileInfoList files = folder.entryInfoList({QStringLiteral("*.vcf"), QStringLiteral("*.vcard")},
                                                     QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    const auto keepGoing = [&](qint64) { return !stopRequested(progress); };
    for (qsizetype i = 0; i < files.size(); ++i) {
        // The file's errorMessage stays in this local result, so one bad file does not mark the
        // whole folder as failed. For example, a file with 2 entries and 1 unreadable card plus a
        // file that cannot be opened give 2 entries and a count of 2.
        AddressBookContents fileContents;
        int cards = 0;
        // A file that cannot be opened or holds no card is one entry that can't be read.
        if (!readFile(files[i], fileContents, keepGoing, &cards) || cards == 0)
            ++contents.unreadableCount;
        contents.entries.append(std::move(fileContents.entries));
        contents.unreadableCount += fileContents.unreadableCount;
        // Comes after the merge, so a stopped file's entries are kept, and before the report, so
        // no progress is announced once a stop is seen.
        if (stopRequested(progress))
            return;
        if (progress.report)
            progress.report(i + 1, files.size());
    }
}

} // namespace

AddressBookContents readAddressBook(const QString &path, const ReadingProgress &progress)
{
    AddressBookContents contents;
    if (path.isEmpty()) {
        contents.errorMessage = text("No address book has been chosen.");
        return contents;
    }
    // Cleaning drops a trailing slash; otherwise fileName() would be empty for "/home/book/" and
    // messages would quote the whole path.
    const QFileInfo info(QDir::cleanPath(path));
    if (!info.exists()) {
        contents.errorMessage = text("%1 can't be found.").arg(quoted(info));
    } else if (info.isDir()) {
        readFolder(info, contents, progress);
    } else if (!info.isFile()) {
        // A pipe or a device would be read for as long as it gives bytes, perhaps forever.
        contents.errorMessage = text("%1 is no file of contacts and can't be read.").arg(quoted(info));
    } else {
        // The return value needs no check, since readFile() has already put any failure into
        // `contents`. Progress is counted in bytes here, in files for a folder.
        readFile(info, contents, [&](qint64 done) {
            if (progress.report)
                progress.report(done, info.size());
            return !stopRequested(progress);
        });
    }
    return contents;
}
