/*
 * Presents a backup service to the settings page as text, rows and flags. The service's signals
 * are passed on as this object's change signals; the rows are rebuilt and kept, while the note and
 * button text are worked out when read. Restoring takes two steps: `askToRestore` picks a backup
 * or records that it is gone, then `restore` hands its path to the service.
 */
#include "settings/BackupSettingsViewModel.h"

#include "store/BackupService.h"

#include <QLocale>

BackupSettingsViewModel::BackupSettingsViewModel(QObject *parent) : QObject(parent)
{
}

BackupSettingsViewModel::BackupSettingsViewModel(BackupService &service, QObject *parent) : QObject(parent)
{
    setService(&service);
}

void BackupSettingsViewModel::setService(BackupService *service)
{
    if (service == m_service)
        return;
    // Cuts just the old service's connections to this object; otherwise it would still trigger
    // updates here.
    if (m_service)
        disconnect(m_service, nullptr, this, nullptr);
    m_service = service;
    if (service) {
        connect(service, &BackupService::backupsChanged, this, &BackupSettingsViewModel::refreshRows);
        connect(service, &BackupService::isBackingUpChanged, this, &BackupSettingsViewModel::busyChanged);
        connect(service, &BackupService::errorChanged, this, &BackupSettingsViewModel::noteChanged);
        connect(service, &BackupService::scheduledRestoreChanged, this, &BackupSettingsViewModel::noteChanged);
    }
    // The rows, button and note read from the service, so they are announced anew, also when it is
    // now null.
    emit serviceChanged();
    refreshRows();
    emit busyChanged();
    emit noteChanged();
}

QString BackupSettingsViewModel::dayText(const QDateTime &made)
{
    return QLocale().toString(made.date(), QStringLiteral("dddd d MMMM yyyy"));
}

QString BackupSettingsViewModel::sizeText(qint64 bytes)
{
    constexpr qint64 kMegabyte = 1024 * 1024;
    // 1,572,864 bytes give "1.5 MB", while one byte under the limit gives "1024 KB".
    if (bytes >= kMegabyte)
        return tr("%1 MB").arg(QLocale::c().toString(double(bytes) / kMegabyte, 'f', 1));
    // 300 bytes round to 0 KB, so the result is raised to 1.
    return tr("%1 KB").arg(qMax<qint64>(1, qRound64(double(bytes) / 1024)));
}

namespace {
QString titleOf(const StoreBackups::Backup &backup)
{
    const QString day = BackupSettingsViewModel::dayText(backup.made);
    return backup.beforeRestore ? BackupSettingsViewModel::tr("Before restoring on %1").arg(day) : day;
}
} // namespace

void BackupSettingsViewModel::refreshRows()
{
    m_rows.clear();
    if (m_service) {
        for (const StoreBackups::Backup &backup : m_service->list()) {
            // The title of a backup made before a restore explains itself; a bare day gets "Backup
            // of" for the accessible name.
            const QString title = titleOf(backup);
            m_rows.append(QVariantMap{
                {QStringLiteral("path"), backup.path},
                {QStringLiteral("title"), title},
                {QStringLiteral("accessibleName"), backup.beforeRestore ? title : tr("Backup of %1").arg(title)},
                {QStringLiteral("sizeText"), sizeText(backup.size)}});
        }
    }
    emit rowsChanged();
}

bool BackupSettingsViewModel::canBackUp() const
{
    return m_service && !m_service->isBackingUp();
}

QString BackupSettingsViewModel::backUpText() const
{
    return m_service && m_service->isBackingUp() ? tr("Backing Up…") : tr("Back Up Now");
}

QString BackupSettingsViewModel::note() const
{
    if (!m_service)
        return {};
    // A failure takes precedence over a scheduled restore, which takes precedence over the general
    // text.
    if (noteIsError())
        return m_service->error();
    if (!m_service->scheduledRestore().isEmpty())
        return tr("The chosen backup replaces your notebook the next time Kithbook starts.");
    return tr(
        "Kithbook keeps a copy of your notebook from each of the last seven days, beside it in the backups folder.");
}

bool BackupSettingsViewModel::noteIsError() const
{
    return m_service && !m_service->error().isEmpty();
}

void BackupSettingsViewModel::backUpNow()
{
    if (m_service)
        m_service->backUpNow();
}

void BackupSettingsViewModel::askToRestore(const QString &path)
{
    m_asked.reset();
    // The list is read again, as the rows may be out of date; a copy is kept, so `restore` needs
    // no second search.
    if (m_service)
        for (const StoreBackups::Backup &backup : m_service->list())
            if (backup.path == path)
                m_asked = backup;
    // Gone since the list was shown (pruned at midnight, or removed by hand).
    m_restoreProblem = m_asked ? QString() : tr("This backup is no longer there.");
    emit restoreChanged();
}

QString BackupSettingsViewModel::restoreQuestion() const
{
    if (!m_asked)
        return {};
    const QString day = dayText(m_asked->made);
    return m_asked->beforeRestore ? tr("Restore your notebook as it was before restoring on %1?").arg(day)
                                  : tr("Restore the backup of %1?").arg(day);
}

QString BackupSettingsViewModel::restoreText() const
{
    if (restoreFailed())
        return m_restoreProblem;
    return tr("Your notebook goes back to how it was then. The notebook as it is now is kept as a backup, and every "
              "reminder is set again. Kithbook restores it the next time it starts.");
}

bool BackupSettingsViewModel::restore()
{
    // After a failure this stays false until `askToRestore` clears the problem.
    if (!m_service || !m_asked || restoreFailed())
        return false;
    // An empty text means the restore was arranged; otherwise it is the reason shown by
    // `restoreText`.
    m_restoreProblem = m_service->restoreAtNextStart(m_asked->path);
    emit restoreChanged();
    return m_restoreProblem.isEmpty();
}
