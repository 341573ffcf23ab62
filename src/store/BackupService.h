#pragma once

#include "store/StoreBackups.h"

#include <QFutureWatcher>
#include <QObject>
#include <QTimer>
#include <QVariant>

// The daily backup of the open store and the list the settings page shows. The copy is made
// on a thread of its own (never on the GUI thread): once at start when today has none, and
// again whenever the app has been left alone into a new day (checked every hour).
class BackupService : public QObject
{
    Q_OBJECT
    // The newest daily backup, the one to go back to, as {path, made (date-time), size (bytes),
    // beforeRestore}; null when there is none.
    Q_PROPERTY(QVariant latestBackup READ latestBackup NOTIFY backupsChanged)
    Q_PROPERTY(bool isBackingUp READ isBackingUp NOTIFY isBackingUpChanged)
    // The last backup that failed, in words; empty when it worked.
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(QString scheduledRestore READ scheduledRestore NOTIFY scheduledRestoreChanged)

public:
    explicit BackupService(const QString &storePath, QObject *parent = nullptr);

    // Newest first.
    QList<StoreBackups::Backup> list() const { return m_backups.list(); }
    QVariant latestBackup() const;
    bool isBackingUp() const { return m_running != nullptr; }
    const QString &error() const { return m_error; }
    QString scheduledRestore() const { return m_backups.scheduledRestore(); }

    // Starts the daily copy when today has none, and checks again every hour.
    void keepDailyBackups();
    Q_INVOKABLE void backUpNow();
    // Arranges for `path` to replace the store at the next start; the reason when it can't.
    Q_INVOKABLE QString restoreAtNextStart(const QString &path);

signals:
    void backupsChanged();
    void isBackingUpChanged();
    void errorChanged();
    void scheduledRestoreChanged();
    void backupFinished();

private:
    void backUpIfDue();

    StoreBackups m_backups;
    QTimer m_daily;
    QFutureWatcher<Result<QString>> *m_running = nullptr;
    QString m_error;
};
