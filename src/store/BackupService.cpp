/*
 * Makes the daily backup on a worker thread and reports its progress through signals. An hourly
 * timer calls backUpIfDue, which starts backUpNow when today has no backup yet. m_running is both
 * the watcher of the running copy and the busy flag, so a second request during a copy does
 * nothing.
 */
#include "store/BackupService.h"

#include "common/Log.h"

#include <QtConcurrent/QtConcurrentRun>

namespace {
constexpr int kCheckEveryMs = 60 * 60 * 1000;
} // namespace

BackupService::BackupService(const QString &storePath, QObject *parent) : QObject(parent), m_backups(storePath)
{
    m_daily.setInterval(kCheckEveryMs);
    connect(&m_daily, &QTimer::timeout, this, &BackupService::backUpIfDue);
}

namespace {
QVariantMap described(const StoreBackups::Backup &backup)
{
    return {{QStringLiteral("path"), backup.path},
            {QStringLiteral("made"), backup.made},
            {QStringLiteral("size"), backup.size},
            {QStringLiteral("beforeRestore"), backup.beforeRestore}};
}
} // namespace

// The store kept before a restore may be the damaged one: it is listed, never offered as the
// way back.
QVariant BackupService::latestBackup() const
{
    for (const StoreBackups::Backup &backup : m_backups.list())
        if (!backup.beforeRestore)
            return described(backup);
    return {};
}

void BackupService::keepDailyBackups()
{
    m_daily.start();
    // The timer first fires after an hour, so the check at start is made directly.
    backUpIfDue();
}

void BackupService::backUpIfDue()
{
    if (!m_backups.hasBackupOf(QDate::currentDate()))
        backUpNow();
}

void BackupService::backUpNow()
{
    if (m_running)
        return;
    m_running = new QFutureWatcher<Result<QString>>(this);
    connect(m_running, &QFutureWatcherBase::finished, this, [this] {
        const Result<QString> made = m_running->result();
        m_running->deleteLater();
        // Cleared before the signals below, so a slot that reads isBackingUp sees false and can
        // start another backup.
        m_running = nullptr;
        const QString error = made.ok() ? QString() : made.error();
        if (!error.isEmpty())
            logLine(QStringLiteral("Error backing up the store: ") + error);
        if (error != m_error) {
            m_error = error;
            emit errorChanged();
        }
        emit isBackingUpChanged();
        emit backupsChanged();
        emit backupFinished();
    });
    // The worker captures its own copy, so it doesn't touch this object. The finished handler is
    // connected before setFuture, so even a very quick backup is reported.
    const StoreBackups backups = m_backups;
    m_running->setFuture(QtConcurrent::run([backups] { return backups.backUp(QDate::currentDate()); }));
    emit isBackingUpChanged();
}

QString BackupService::restoreAtNextStart(const QString &path)
{
    const Result<> scheduled = m_backups.scheduleRestore(path);
    emit scheduledRestoreChanged();
    return scheduled.error();
}
