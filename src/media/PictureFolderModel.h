#pragma once

#include <QAbstractListModel>
#include <QFutureWatcher>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// One folder of the photo library as the picture grid shows it: its subfolders by name, to
// go into, then its pictures newest first, as the photo just taken or saved is the one most
// often wanted. Pictures are the files of a format that can be decoded, and of the photo
// formats that can't be yet, so that picking one says so. Listing reads names and dates
// only, nothing is decoded here, and it is done on a worker thread: a camera folder of
// 10,000 photos takes longer to read than a frame lasts.
class PictureFolderModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    // A local folder; the photo library's folder until set.
    Q_PROPERTY(QUrl folder READ folder WRITE setFolder NOTIFY folderChanged)
    Q_PROPERTY(QString folderName READ folderName NOTIFY folderChanged)
    Q_PROPERTY(bool canGoUp READ canGoUp NOTIFY folderChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY listingChanged)
    Q_PROPERTY(int pictureCount READ pictureCount NOTIFY listingChanged)
    // While the folder is being read; its rows come when it is done.
    Q_PROPERTY(bool listing READ listing NOTIFY listingChanged)

public:
    enum Role { NameRole = Qt::UserRole + 1, FileRole, IsFolderRole, ThumbnailRole };
    Q_ENUM(Role)

    explicit PictureFolderModel(QObject *parent = nullptr);

    QUrl folder() const { return QUrl::fromLocalFile(m_path); }
    void setFolder(const QUrl &folder);
    QString folderName() const;
    bool canGoUp() const;
    int pictureCount() const { return int(m_entries.size()) - m_folderCount; }
    bool listing() const { return m_watcher != nullptr; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The folder of row `row` becomes the one shown; a picture's row does nothing.
    Q_INVOKABLE void enter(int row);
    Q_INVOKABLE void goUp();
    // Lists the folder again, keeping its rows until the new ones come.
    Q_INVOKABLE void refresh() { list(m_path); }
    // The row named `name`, or -1.
    Q_INVOKABLE int rowNamed(const QString &name) const;

signals:
    void folderChanged();
    void listingChanged();

private:
    struct Entry
    {
        QString name;
        bool isFolder;
    };
    struct Listing
    {
        QList<Entry> entries; // folders first
        int folderCount = 0;
    };

    static Listing read(const QString &path);
    void list(const QString &path);
    void show(Listing listing);

    QString m_path;
    QList<Entry> m_entries;
    int m_folderCount = 0;
    QFutureWatcher<Listing> *m_watcher = nullptr;
};
