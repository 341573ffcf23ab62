#include "store/StoreBackups.h"

#include "common/SqliteDatabase.h"
#include "store/SqliteStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>
#include <filesystem>
#include <sqlite3.h>

namespace {
const QString kRestoreRequest = QStringLiteral("restore-at-next-start");

QString describe(int, const QString &detail)
{
    return QStringLiteral("The backup couldn't be made (%1).").arg(detail);
}
} // namespace

StoreBackups::StoreBackups(QString storePath) : m_storePath(std::move(storePath)) {}

QString StoreBackups::folder() const
{
    return QFileInfo(m_storePath).absoluteDir().filePath(QStringLiteral("backups"));
}

QList<StoreBackups::Backup> StoreBackups::list() const
{
    const QString base = QFileInfo(m_storePath).completeBaseName();
    const QRegularExpression name(QStringLiteral("^%1-(\\d{4}-\\d{2}-\\d{2})(?:-(\\d{6}))?\\.sqlite$")
                                      .arg(QRegularExpression::escape(base)));
    QList<Backup> backups;
    for (const QFileInfo &file : QDir(folder()).entryInfoList({base + QStringLiteral("-*.sqlite")}, QDir::Files)) {
        const QRegularExpressionMatch match = name.match(file.fileName());
        if (!match.hasMatch())
            continue;
        const QDate day = QDate::fromString(match.captured(1), Qt::ISODate);
        const QTime time = match.captured(2).isEmpty() ? QTime(0, 0)
                                                        : QTime::fromString(match.captured(2), QStringLiteral("HHmmss"));
        if (day.isValid() && time.isValid())
            backups.append({file.absoluteFilePath(), QDateTime(day, time), file.size()});
    }
    std::sort(backups.begin(), backups.end(), [](const Backup &a, const Backup &b) { return a.made > b.made; });
    return backups;
}

bool StoreBackups::hasBackupOf(const QDate &day) const
{
    return QFileInfo::exists(QDir(folder()).filePath(
        QStringLiteral("%1-%2.sqlite").arg(QFileInfo(m_storePath).completeBaseName(), day.toString(Qt::ISODate))));
}

Result<QString> StoreBackups::backUp(const QDate &day) const
{
    const QString target = QDir(folder()).filePath(
        QStringLiteral("%1-%2.sqlite").arg(QFileInfo(m_storePath).completeBaseName(), day.toString(Qt::ISODate)));
    Result<QString> made = copyStore(target);
    if (made.ok())
        prune();
    return made;
}

// Into a file of its own first, renamed into place once complete, so that a copy cut short
// never looks like a backup.
Result<QString> StoreBackups::copyStore(const QString &target) const
{
    if (!QDir().mkpath(folder()))
        return Failure{QStringLiteral("Kithbook can't create the folder %1 for its backups.").arg(folder())};
    const QString partial = target + QStringLiteral(".partial");
    QFile::remove(partial);
    const Result<> copied = [&]() -> Result<> {
        SqliteDatabase source(describe);
        SqliteDatabase copy(describe);
        if (Result<> opened = source.open(m_storePath, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, 5000); !opened.ok())
            return opened;
        if (Result<> opened = copy.open(partial, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, 5000);
            !opened.ok())
            return opened;
        if (Result<> done = source.copyInto(copy); !done.ok())
            return done;
        // One self-contained file, with nothing left in a log beside it.
        return copy.exec("PRAGMA journal_mode=DELETE");
    }();
    if (!copied.ok()) {
        QFile::remove(partial);
        return copied.failure();
    }
    QFile::remove(target);
    if (!QFile::rename(partial, target)) {
        QFile::remove(partial);
        return Failure{QStringLiteral("The backup couldn't be put in place in %1.").arg(folder())};
    }
    return target;
}

void StoreBackups::prune() const
{
    const QList<Backup> backups = list();
    for (qsizetype i = kKept; i < backups.size(); ++i)
        QFile::remove(backups[i].path);
}

Result<> StoreBackups::scheduleRestore(const QString &backupPath) const
{
    if (QFileInfo(backupPath).absolutePath() != QFileInfo(folder()).absoluteFilePath())
        return Failure{QStringLiteral("That file is not one of Kithbook's backups.")};
    if (!QFileInfo(backupPath).isFile())
        return Failure{QStringLiteral("That backup is no longer there.")};
    if (Result<> intact = SqliteStore::quickCheck(backupPath); !intact.ok())
        return Failure{QStringLiteral("That backup is damaged and can't be restored.")};
    QSaveFile request(QDir(folder()).filePath(kRestoreRequest));
    if (!request.open(QIODevice::WriteOnly) || request.write(QFileInfo(backupPath).fileName().toUtf8()) < 0 ||
        !request.commit())
        return Failure{QStringLiteral("The restore couldn't be arranged (%1).").arg(request.errorString())};
    return {};
}

QString StoreBackups::scheduledRestore() const
{
    QFile request(QDir(folder()).filePath(kRestoreRequest));
    if (!request.open(QIODevice::ReadOnly))
        return {};
    // Only a file name, and only one in the backups folder.
    const QString name = QFileInfo(QString::fromUtf8(request.readAll()).trimmed()).fileName();
    return name.isEmpty() ? QString() : QDir(folder()).filePath(name);
}

Result<bool> StoreBackups::restoreIfScheduled(const QDateTime &now) const
{
    const QString chosen = scheduledRestore();
    if (chosen.isEmpty())
        return false;
    QFile::remove(QDir(folder()).filePath(kRestoreRequest));
    if (!QFileInfo(chosen).isFile())
        return Failure{QStringLiteral("The backup to restore is no longer there.")};
    if (Result<> intact = SqliteStore::quickCheck(chosen); !intact.ok())
        return Failure{QStringLiteral("The backup to restore is damaged; the store was left as it was.")};

    // The current store is kept byte for byte, its log with it: it may be damaged, and then
    // SQLite could not copy it, but it must not be lost.
    if (QFileInfo::exists(m_storePath)) {
        const QString kept = QDir(folder()).filePath(QStringLiteral("%1-%2.sqlite")
                                                         .arg(QFileInfo(m_storePath).completeBaseName(),
                                                              now.toString(QStringLiteral("yyyy-MM-dd-HHmmss"))));
        const QString log = m_storePath + QStringLiteral("-wal");
        if (!QDir().mkpath(folder()) || !QFile::copy(m_storePath, kept) ||
            (QFileInfo::exists(log) && !QFile::copy(log, kept + QStringLiteral("-wal"))))
            return Failure{QStringLiteral("The current store couldn't be kept as a backup in %1, so nothing was restored.")
                               .arg(folder())};
    }
    // The copy goes in beside the store and is renamed over it; the old log goes with it.
    const QString incoming = m_storePath + QStringLiteral(".restoring");
    QFile::remove(incoming);
    if (!QFile::copy(chosen, incoming))
        return Failure{QStringLiteral("The backup couldn't be copied into place.")};
    for (const char *suffix : {"-wal", "-shm"})
        QFile::remove(m_storePath + QLatin1String(suffix));
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(incoming).constData(), QFile::encodeName(m_storePath).constData(), error);
    if (error)
        return Failure{QStringLiteral("The backup couldn't be put in place of the store (%1).")
                           .arg(QString::fromStdString(error.message()))};
    return true;
}
