/*
 * Brings the store up at start and keeps watch on its health afterwards. The constructor first
 * puts a scheduled backup in place, then opens the store; an error text left by either step is
 * what callers later read as state. Damage reaches one report by two paths, the background quick
 * check and a failed save.
 */
#include "store/PersistenceController.h"

#include "common/Log.h"

#include <QFutureWatcher>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

PersistenceController &PersistenceController::shared()
{
    // Held by pointer, so static destruction at exit does not destroy it.
    static PersistenceController *instance = new PersistenceController(defaultStoreFolder());
    return *instance;
}

PersistenceController::PersistenceController(const QString &folder, QObject *parent)
    : QObject(parent), m_container(QString::fromLatin1(kContainerName), folder), m_backups(m_container.storePath())
{
    // Must come before the store is opened, as a restore replaces the file that the connection
    // would hold.
    const Result<bool> restored = StoreBackups(storePath()).restoreIfScheduled(QDateTime::currentDateTime());
    m_restoredBackup = restored.ok() && restored.value();
    m_restoreError = restored.error();
    if (!restored.ok())
        logLine(QStringLiteral("Error restoring a backup: ") + m_restoreError);
    // A restore left half done has the store set aside: nothing is opened in its place.
    if (!restored.ok() && !m_backups.scheduledRestore().isEmpty()) {
        // A non-empty load error makes isLoaded false, which also keeps checkForDamage from
        // running.
        m_loadError = m_restoreError;
        logLine(QStringLiteral("Error loading persistent stores: ") + m_loadError);
        return;
    }
    // Also reached after a failed restore that is no longer scheduled; m_restoreError still tells
    // of it.
    const Result<> loaded = m_container.loadPersistentStores();
    m_loadError = loaded.error();
    if (!loaded.ok())
        logLine(QStringLiteral("Error loading persistent stores: ") + m_loadError);
}

void PersistenceController::checkForDamage()
{
    // The future stays valid once started, finished or not, so a second call does nothing.
    if (!isLoaded() || m_damageCheck.isValid())
        return;
    auto *watcher = new QFutureWatcher<Result<>>(this);
    // Runs on this object's thread, so m_damage is never touched by the worker. Connected before
    // setFuture so that a check that ends quickly is still noticed.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        const Result<> checked = watcher->result();
        if (!checked.ok())
            reportDamage(checked.error());
        emit damageChecked();
    });
    m_damageCheck = QtConcurrent::run(&SqliteStore::quickCheck, storePath());
    watcher->setFuture(m_damageCheck);
}

// The store's last connection is the one that folds the write-ahead log back into the file
// when it closes, so the damage check's connection is not left open behind it.
PersistenceController::~PersistenceController()
{
    m_damageCheck.waitForFinished();
}

void PersistenceController::reportDamage(const QString &detail)
{
    const QString damage = QStringLiteral("Kithbook found damage in its store file %1: %2 Changes may not be saved. "
                                          "Restoring the latest backup is the safe way on.")
                               .arg(storePath(), detail);
    // Repeated failed saves with the same detail log and signal once; a different detail replaces
    // the text.
    if (damage == m_damage)
        return;
    m_damage = damage;
    logLine(QStringLiteral("Store damaged: ") + detail);
    emit damageChanged();
}

Result<> PersistenceController::save()
{
    Result<> saved = viewContext()->save();
    if (!saved.ok()) {
        logLine(QStringLiteral("Error saving context: ") + saved.error());
        // Asked only after a failure, because the store keeps the code of its last failure.
        if (m_container.store().lastFailureWasDamage())
            reportDamage(saved.error());
    }
    return saved;
}

QString PersistenceController::defaultStoreFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}
