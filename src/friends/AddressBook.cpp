/*
 * Reads an address book on a worker thread and hands the sorted entries, the unreadable count and
 * any error message back to the object's own thread. A new source or a reload goes through the
 * same steps: the old reading is dropped, the contents are emptied, and a QFutureWatcher is
 * started whose finish stores the result. m_watcher doubles as the loading flag, so it must be set
 * and cleared together with the loadingChanged signal. The photos are published apart from the
 * entries under m_photosKey, which is replaced with each new set of contents.
 */
#include "friends/AddressBook.h"

#include "platform/addressbook/AddressBookPhotos.h"
#include "platform/addressbook/AddressBookReading.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <numeric>

namespace {

constexpr int kProgressSteps = 100;

// Entries ordered by display name as the user's language sorts names, ties in source order.
void sortByDisplayName(QList<AddressBookEntry> &entries)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Digits compare by value, so "Friend 2" comes before "Friend 10".
    collator.setNumericMode(true);
    QList<QCollatorSortKey> keys;
    keys.reserve(entries.size());
    // Folded first, since the C locale's keys would otherwise put every capital first.
    for (const AddressBookEntry &entry : std::as_const(entries))
        keys.append(collator.sortKey(entry.displayName().toCaseFolded()));
    // Indices are sorted instead of entries because keys are found by original position: names C,
    // A, B give the order 1, 2, 0.
    QList<qsizetype> order(entries.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return keys[a].compare(keys[b]) < 0; });
    QList<AddressBookEntry> sorted;
    sorted.reserve(entries.size());
    // Each index occurs once in the order, so no entry is moved from twice.
    for (const qsizetype index : std::as_const(order))
        sorted.append(std::move(entries[index]));
    entries = std::move(sorted);
}

void readSorted(QPromise<AddressBookContents> &promise, const QString &path)
{
    promise.setProgressRange(0, kProgressSteps);
    ReadingProgress progress;
    progress.report = [&promise](qint64 done, qint64 total) {
        // A total of 0 would divide by zero; 5 of 20 done reports 25.
        if (total > 0)
            promise.setProgressValue(int(done * kProgressSteps / total));
    };
    progress.stopRequested = [&promise] { return promise.isCanceled(); };
    AddressBookContents contents = readAddressBook(path, progress);
    // A cancelled reading may have stopped partway, so it ends without a result.
    if (promise.isCanceled())
        return;
    sortByDisplayName(contents.entries);
    promise.addResult(std::move(contents));
}

} // namespace

AddressBook::AddressBook(QObject *parent) : QObject(parent)
{
}

AddressBook::~AddressBook()
{
    // Cancelling doesn't wait for the worker, which has its own copy of the path and doesn't use
    // this object.
    if (m_watcher)
        m_watcher->future().cancel();
    addressBookPhotos::withdraw(m_photosKey);
}

void AddressBook::setSource(const QString &path)
{
    if (path == m_source)
        return;
    m_source = path;
    emit sourceChanged();
    reload();
}

QString AddressBook::sourceName() const
{
    // Cleaning drops a trailing slash, after which fileName() would be empty: "/home/cards/" gives
    // "cards".
    return QFileInfo(QDir::cleanPath(m_source)).fileName();
}

QString AddressBook::unreadableText() const
{
    if (m_unreadableCount == 0)
        return {};
    return m_unreadableCount == 1 ? tr("1 entry could not be read")
                                  : tr("%1 entries could not be read").arg(m_unreadableCount);
}

QUrl AddressBook::folderAround(const QString &path)
{
    const QFileInfo info(QDir::cleanPath(path));
    const QDir folder = info.absoluteDir();
    return QUrl::fromLocalFile(!path.isEmpty() && folder.exists() ? folder.path() : QDir::homePath());
}

QUrl AddressBook::photoAddress(qsizetype index) const
{
    if (index < 0 || index >= m_entries.size() || m_entries.at(index).photo.isNull())
        return {};
    return addressBookPhotos::address(m_photosKey, index);
}

void AddressBook::reload()
{
    cancel();
    setContents({});
    setProgress(0);
    auto *watcher = new QFutureWatcher<AddressBookContents>(this);
    connect(watcher, &QFutureWatcherBase::progressValueChanged, this,
            [this](int value) { setProgress(qreal(value) / kProgressSteps); });
    // m_watcher is cleared before the contents are set, so whoever handles entriesChanged already
    // sees isLoading() false. A reading without a result leaves the contents empty.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        m_watcher = nullptr;
        watcher->deleteLater();
        if (watcher->future().resultCount() > 0)
            setContents(watcher->future().takeResult());
        setProgress(1);
        emit loadingChanged();
    });
    // The future is set only after the connections, so that no signal of a quick reading is
    // missed.
    m_watcher = watcher;
    watcher->setFuture(QtConcurrent::run(readSorted, m_source));
    emit loadingChanged();
}

void AddressBook::cancel()
{
    if (!m_watcher)
        return;
    // Without this, the old watcher's finished handler could still run and clear the m_watcher of
    // a newer reading.
    m_watcher->disconnect(this);
    m_watcher->future().cancel(); // the reading stops at its next entry; its result is dropped
    m_watcher->deleteLater();
    m_watcher = nullptr;
    emit loadingChanged();
}

void AddressBook::setContents(AddressBookContents contents)
{
    m_entries = std::move(contents.entries);
    m_unreadableCount = contents.unreadableCount;
    m_errorMessage = std::move(contents.errorMessage);
    addressBookPhotos::withdraw(m_photosKey);
    // Null photos are kept in the list too, so that a photo's position equals its entry's index,
    // which photoAddress() relies on.
    QList<PhotoReference> photos;
    photos.reserve(m_entries.size());
    for (const AddressBookEntry &entry : std::as_const(m_entries))
        photos.append(entry.photo);
    m_photosKey = addressBookPhotos::publish(std::move(photos));
    emit entriesChanged();
}

void AddressBook::setProgress(qreal progress)
{
    // qFuzzyCompare doesn't work against 0, so both values are shifted by 1.
    if (qFuzzyCompare(progress + 1, m_progress + 1))
        return;
    m_progress = progress;
    emit progressChanged();
}
