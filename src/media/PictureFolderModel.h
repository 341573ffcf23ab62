#pragma once

#include <QAbstractListModel>
#include <QDateTime>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// One folder of the photo library as the picture grid shows it: its subfolders by name, to
// go into, then its pictures newest first, as the photo just taken or saved is the one most
// often wanted. Pictures are the files of a format that can be decoded, and of the photo
// formats that can't be yet, so that picking one says so. Listing reads names and dates
// only; nothing is decoded here.
class PictureFolderModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    // A local folder; the photo library's folder until set.
    Q_PROPERTY(QUrl folder READ folder WRITE setFolder NOTIFY folderChanged)
    Q_PROPERTY(QString folderName READ folderName NOTIFY folderChanged)
    Q_PROPERTY(bool canGoUp READ canGoUp NOTIFY folderChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY folderChanged)
    Q_PROPERTY(int pictureCount READ pictureCount NOTIFY folderChanged)

public:
    enum Role { NameRole = Qt::UserRole + 1, FileRole, IsFolderRole, ThumbnailRole };
    Q_ENUM(Role)

    explicit PictureFolderModel(QObject *parent = nullptr);

    QUrl folder() const { return QUrl::fromLocalFile(m_path); }
    void setFolder(const QUrl &folder);
    QString folderName() const;
    bool canGoUp() const;
    int pictureCount() const { return int(m_entries.size()) - m_folderCount; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The folder of row `row` becomes the one shown; a picture's row does nothing.
    Q_INVOKABLE void enter(int row);
    Q_INVOKABLE void goUp();
    // Lists the folder again.
    Q_INVOKABLE void refresh() { list(m_path); }
    // The row named `name`, or -1.
    Q_INVOKABLE int rowNamed(const QString &name) const;

signals:
    void folderChanged();

private:
    struct Entry
    {
        QString name;
        bool isFolder;
    };

    void list(const QString &path);

    QString m_path;
    QList<Entry> m_entries;
    int m_folderCount = 0;
};
