#pragma once

#include "platform/addressbook/AddressBookEntry.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

template <typename T>
class QFutureWatcher;
struct AddressBookContents;

// The address book the contact picker lists: the entries of a vCard file or a folder of
// them, which the user chooses (the caller remembers the choice). Reading runs away from
// the main thread with its progress reported, so a large export never holds up the
// interface; a new source, or reload(), drops any reading still under way.
class AddressBook : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QString sourceName READ sourceName NOTIFY sourceChanged)
    Q_PROPERTY(bool loading READ isLoading NOTIFY loadingChanged)
    Q_PROPERTY(qreal progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(int count READ count NOTIFY entriesChanged)
    Q_PROPERTY(int unreadableCount READ unreadableCount NOTIFY entriesChanged)
    Q_PROPERTY(QString unreadableText READ unreadableText NOTIFY entriesChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY entriesChanged)

public:
    explicit AddressBook(QObject *parent = nullptr);
    ~AddressBook() override;

    // The path of the vCard file or folder; setting it reads it.
    QString source() const { return m_source; }
    void setSource(const QString &path);
    // The file or folder name, for showing which address book is listed.
    QString sourceName() const;

    bool isLoading() const { return m_watcher != nullptr; }
    // How far the reading has come, 0 to 1.
    qreal progress() const { return m_progress; }

    // The readable entries, in the order of their display names.
    const QList<AddressBookEntry> &entries() const { return m_entries; }
    int count() const { return int(m_entries.size()); }
    int unreadableCount() const { return m_unreadableCount; }
    // "3 entries could not be read"; empty when every entry could be read.
    QString unreadableText() const;
    // Why the source could not be read, in words for the user; empty when it could.
    QString errorMessage() const { return m_errorMessage; }

    // The address of entry `index`'s photo for QML's Image (read and decoded only when shown);
    // empty when the entry has none.
    QUrl photoAddress(qsizetype index) const;

    // The path of a file or folder chosen in a file dialog, to set as the source.
    Q_INVOKABLE static QString localPath(const QUrl &chosen) { return chosen.toLocalFile(); }
    // Where a file dialog for another source opens: the folder holding `path`, else the
    // home folder.
    Q_INVOKABLE static QUrl folderAround(const QString &path);

    // Reads the source again.
    Q_INVOKABLE void reload();

signals:
    void sourceChanged();
    void loadingChanged();
    void progressChanged();
    void entriesChanged();

private:
    void cancel();
    void setContents(AddressBookContents contents);
    void setProgress(qreal progress);

    QString m_source;
    QFutureWatcher<AddressBookContents> *m_watcher = nullptr;
    qreal m_progress = 0;
    QList<AddressBookEntry> m_entries;
    int m_unreadableCount = 0;
    QString m_errorMessage;
    quint64 m_photosKey = 0; // addressBookPhotos' key of the entries' photos
};
