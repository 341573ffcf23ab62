#include "media/PictureFolderModel.h"

#include "media/PhotoLibrary.h"
#include "media/PictureFileProvider.h"

#include <QDir>
#include <QFile>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <filesystem>

PictureFolderModel::PictureFolderModel(QObject *parent) : QAbstractListModel(parent)
{
    list(PhotoLibrary::folder().toLocalFile());
}

void PictureFolderModel::setFolder(const QUrl &folder)
{
    // Cleaned so that "/a/b/" counts as the folder "/a/b" already shown and isn't listed again.
    const QString path = QDir::cleanPath(folder.toLocalFile());
    if (!folder.isLocalFile() || path == m_path)
        return;
    list(path);
}

QString PictureFolderModel::folderName() const
{
    const QString name = QDir(m_path).dirName();
    return name.isEmpty() ? m_path : name; // the root has no name of its own
}

bool PictureFolderModel::canGoUp() const
{
    return !QDir(m_path).isRoot();
}

int PictureFolderModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant PictureFolderModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry &entry = m_entries.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return entry.name;
    case FileRole:
        return QUrl::fromLocalFile(QDir(m_path).filePath(entry.name));
    case IsFolderRole:
        return entry.isFolder;
    case ThumbnailRole:
        return entry.isFolder ? QUrl() : PictureFileProvider::address(QDir(m_path).filePath(entry.name));
    default:
        return {};
    }
}

QHash<int, QByteArray> PictureFolderModel::roleNames() const
{
    return {{NameRole, "name"}, {FileRole, "file"}, {IsFolderRole, "isFolder"}, {ThumbnailRole, "thumbnail"}};
}

void PictureFolderModel::enter(int row)
{
    // Folders fill the first m_folderCount rows, so this one bound rules out pictures as well as
    // rows past the end.
    if (row < 0 || row >= m_folderCount)
        return;
    list(QDir(m_path).filePath(m_entries.at(row).name));
}

void PictureFolderModel::goUp()
{
    QDir dir(m_path);
    // Fails at the root, which leaves the present listing as it is.
    if (dir.cdUp())
        list(dir.path());
}

int PictureFolderModel::rowNamed(const QString &name) const
{
    for (qsizetype row = 0; row < m_entries.size(); ++row)
        if (m_entries.at(row).name == name)
            return int(row);
    return -1;
}

PictureFolderModel::Listing PictureFolderModel::read(const QString &path)
{
    struct Picture
    {
        QString name;
        std::filesystem::file_time_type modified;
    };
    QList<Entry> folders;
    QList<Picture> pictures;
    // One read of the folder and a stat per entry; no file is opened. Times stay as the file
    // system gives them: the sort compares each many times, and a conversion to local time
    // for each comparison cost several times the whole read. A folder that can't be read
    // lists as empty; an entry that can't be looked at is left out.
    std::error_code failed;
    std::filesystem::directory_iterator entries(QFile::encodeName(path).constData(), failed);
    for (; !failed && entries != std::filesystem::directory_iterator(); entries.increment(failed)) {
        const std::filesystem::directory_entry &entry = *entries;
        const QString name = QFile::decodeName(entry.path().filename().c_str());
        std::error_code unseen;
        if (name.startsWith(QLatin1Char('.'))) // hidden, as a file manager hides them
            continue;
        if (entry.is_directory(unseen))
            folders.append({name, true});
        else if (entry.is_regular_file(unseen) && PhotoLibrary::isPictureName(name))
            pictures.append({name, entry.last_write_time(unseen)});
    }
    std::sort(folders.begin(), folders.end(),
              [](const Entry &a, const Entry &b) { return a.name.compare(b.name, Qt::CaseInsensitive) < 0; });
    // Newest first; pictures of the same moment (a burst, a copied folder) by name.
    std::sort(pictures.begin(), pictures.end(), [](const Picture &a, const Picture &b) {
        return a.modified != b.modified ? a.modified > b.modified : a.name < b.name;
    });

    Listing listing;
    listing.entries = std::move(folders);
    listing.folderCount = int(listing.entries.size());
    listing.entries.reserve(listing.entries.size() + pictures.size());
    for (Picture &picture : pictures)
        listing.entries.append({std::move(picture.name), false});
    return listing;
}

void PictureFolderModel::list(const QString &path)
{
    if (m_watcher) {
        m_watcher->disconnect(this);
        m_watcher->deleteLater(); // the read finishes on its own; its rows are dropped
        m_watcher = nullptr;
    }
    if (path != m_path) {
        // Another folder shows nothing of the last one while it is read.
        beginResetModel();
        m_path = path;
        m_entries.clear();
        m_folderCount = 0;
        endResetModel();
        emit folderChanged();
    }
    auto *watcher = new QFutureWatcher<Listing>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        m_watcher = nullptr;
        show(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(&PictureFolderModel::read, path));
    m_watcher = watcher;
    emit listingChanged();
}

void PictureFolderModel::show(Listing listing)
{
    beginResetModel();
    m_entries = std::move(listing.entries);
    m_folderCount = listing.folderCount;
    endResetModel();
    emit listingChanged();
}
