#pragma once

#include "store/BackupService.h"
#include "store/PersistentContainer.h"

#include <QFuture>
#include <QObject>

// Owns the program's one store, "Kithbook_2", and its main context for the life of the
// program. A store that cannot be opened is reported (log line and `loadError`) rather
// than replaced: the program then shows what went wrong and leaves the file alone.
class PersistenceController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(ObjectContext *viewContext READ viewContext CONSTANT)
    Q_PROPERTY(QString loadError READ loadError CONSTANT)
    Q_PROPERTY(bool restoreMayHelp READ restoreMayHelp CONSTANT)
    Q_PROPERTY(QString storePath READ storePath CONSTANT)
    Q_PROPERTY(QString damage READ damage NOTIFY damageChanged)
    Q_PROPERTY(BackupService *backups READ backups CONSTANT)

public:
    static constexpr const char *kContainerName = "Kithbook_2";

    // The one instance, made on first use, with its store in the user's data folder.
    static PersistenceController &shared();

    // A controller whose store lives in `folder`.
    explicit PersistenceController(const QString &folder, QObject *parent = nullptr);
    ~PersistenceController() override;

    PersistentContainer &container() { return m_container; }
    ObjectContext *viewContext() { return m_container.viewContext(); }
    QString storePath() const { return m_container.storePath(); }
    bool isLoaded() const { return m_loadError.isEmpty(); }
    const QString &loadError() const { return m_loadError; }
    // Whether going back to a backup could get past `loadError`: not when the disk is full.
    bool restoreMayHelp() const { return !m_container.store().lastFailureWasFullDisk(); }

    // Saves the main context. A failure is logged and the changes stay pending, to be
    // written by the next successful save; a failure that will not pass saves what it can
    // and names the rest (see ObjectContext::save).
    Result<> save();

    // Starts SQLite's quick check of the opened store, on a thread of its own with a read-only
    // connection (`damageChecked` when it ends). Once per controller; the program asks for it
    // after its first frame, as it reads the whole file.
    void checkForDamage();

    // What is known to be wrong with the opened store, in words for the person, with the
    // file's path; empty while nothing is. Found by the quick check or by a save that met a
    // damaged page.
    const QString &damage() const { return m_damage; }

    // The daily backups beside the store. A backup chosen for restoring took the store's
    // place before it was opened (`restoredBackup`), or could not (`restoreError`).
    BackupService *backups() { return &m_backups; }
    bool restoredBackup() const { return m_restoredBackup; }
    const QString &restoreError() const { return m_restoreError; }

    static QString defaultStoreFolder();

signals:
    void damageChanged();
    // The quick check after opening has finished (whatever it found).
    void damageChecked();

private:
    void reportDamage(const QString &detail);

    PersistentContainer m_container;
    BackupService m_backups;
    QString m_loadError;
    QString m_damage;
    bool m_restoredBackup = false;
    QString m_restoreError;
    // The damage check's run on a worker thread, with its own read-only connection; not
    // valid until it starts.
    QFuture<Result<>> m_damageCheck;
};
