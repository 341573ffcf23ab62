/*
 * Lists a folder into rows that a QML view reads through roles. The constructor, setFolder, enter,
 * goUp and refresh all end in list(), the one place where m_path, m_entries and m_folderCount
 * change, so the three always describe the same listing. Entries hold bare names; full paths are
 * built from m_path when asked for.
 */
#include "media/PictureFolderModel.h"

#include "media/PhotoLibrary.h"
#include "media/PictureFileProvider.h"

#include <QDir>
#include <algorithm>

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

void PictureFolderModel::list(const QString &path)
{
    beginResetModel();
    m_path = path;
    m_entries.clear();
    const QDir dir(path);
    // Names and dates come from one directory read and a stat per file; no file is opened.
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
        m_entries.append({name, true});
    // Counted before any picture is added: with 3 folders and 5 pictures, rows 0 to 2 can be
    // entered and pictureCount() is 8 - 3 = 5.
    m_folderCount = int(m_entries.size());
    // Name order has to come first, as the stable sort below keeps it among equal dates.
    QFileInfoList pictures = dir.entryInfoList(PhotoLibrary::picturePatterns(), QDir::Files, QDir::Name);
    // Newest first; pictures of the same moment (a burst, a copied folder) by name.
    std::stable_sort(pictures.begin(), pictures.end(),
                     [](const QFileInfo &a, const QFileInfo &b) { return a.lastModified() > b.lastModified(); });
    for (const QFileInfo &picture : std::as_const(pictures))
        m_entries.append({picture.fileName(), false});
    endResetModel();
    // Sent after the reset so that handlers read the new rows, and on a refresh too, as the counts
    // may differ.
    emit folderChanged();
}
