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
const QString kDamaged = QStringLiteral("Your notebook's file is damaged, so it was not backed up. The backups from "
                                        "before are kept.");
// What SQLite keeps beside a file while a change is under way, moved with the file.
const char *const kLogs[] = {"-wal", "-journal"};

QString describe(int code, const QString &detail)
{
    const int primary = code & 0xff;
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
        return kDamaged;
    return QStringLiteral("The backup couldn't be made (%1).").arg(detail);
}

// Replaces `to` when it is there; within one file system, all at once.
Result<> moveFile(const QString &from, const QString &to)
{
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData(), error);
    if (error)
        return Failure{QString::fromStdString(error.message())};
    return {};
}

qint64 sizeWithLogs(const QString &path)
{
    qint64 size = QFileInfo(path).size();
    for (const char *log : kLogs)
        size += QFileInfo(path + QLatin1String(log)).size();
    return size;
}
} // namespace

StoreBackups::StoreBackups(QString storePath) : m_storePath(std::move(storePath))
{
}

QString StoreBackups::folder() const
{
    return QFileInfo(m_storePath).absoluteDir().filePath(QStringLiteral("backups"));
}

QString StoreBackups::dailyPath(const QDate &day) const
{
    return QDir(folder()).filePath(
        QStringLiteral("%1-%2.sqlite").arg(QFileInfo(m_storePath).completeBaseName(), day.toString(Qt::ISODate)));
}

QList<StoreBackups::Backup> StoreBackups::list() const
{
    const QString base = QFileInfo(m_storePath).completeBaseName();
    const QRegularExpression name(
        QStringLiteral("^%1-(\\d{4}-\\d{2}-\\d{2})(?:-(\\d{6}))?\\.sqlite$").arg(QRegularExpression::escape(base)));
    QList<Backup> backups;
    for (const QFileInfo &file : QDir(folder()).entryInfoList({base + QStringLiteral("-*.sqlite")}, QDir::Files)) {
        const QRegularExpressionMatch match = name.match(file.fileName());
        if (!match.hasMatch())
            continue;
        const bool beforeRestore = !match.captured(2).isEmpty();
        const QDate day = QDate::fromString(match.captured(1), Qt::ISODate);
        const QTime time = beforeRestore ? QTime::fromString(match.captured(2), QStringLiteral("HHmmss")) : QTime(0, 0);
        if (day.isValid() && time.isValid())
            backups.append(
                {file.absoluteFilePath(), QDateTime(day, time), sizeWithLogs(file.absoluteFilePath()), beforeRestore});
    }
    std::sort(backups.begin(), backups.end(), [](const Backup &a, const Backup &b) { return a.made > b.made; });
    return backups;
}

bool StoreBackups::hasBackupOf(const QDate &day) const
{
    return QFileInfo::exists(dailyPath(day));
}

// Into a file of its own first, checked, and renamed into place once complete, so that a
// copy cut short or of a damaged store never looks like a backup.
Result<QString> StoreBackups::backUp(const QDate &day) const
{
    if (!QDir().mkpath(folder()))
        return Failure{QStringLiteral("Kithbook can't create the folder %1 for its backups.").arg(folder())};
    removeLeftovers();
    const QString target = dailyPath(day);
    const QString partial = target + QStringLiteral(".partial");
    Result<> copied = copyDatabase(m_storePath, partial);
    if (copied.ok() && !SqliteStore::quickCheck(partial).ok())
        copied = Failure{kDamaged};
    if (copied.ok())
        if (Result<> placed = moveFile(partial, target); !placed.ok())
            copied = Failure{
                QStringLiteral("The backup couldn't be put in place in %1 (%2).").arg(folder(), placed.error())};
    if (!copied.ok()) {
        QFile::remove(partial);
        return copied.failure();
    }
    prune(target);
    return target;
}

// One self-contained file, with nothing left in a log beside it.
Result<> StoreBackups::copyDatabase(const QString &source, const QString &target) const
{
    for (const QString &path : {target, target + QStringLiteral("-journal")})
        QFile::remove(path);
    SqliteDatabase from(describe);
    SqliteDatabase copy(describe);
    if (Result<> opened = from.open(source, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, 5000); !opened.ok())
        return opened;
    if (Result<> opened = copy.open(target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, 5000);
        !opened.ok())
        return opened;
    if (Result<> done = from.copyInto(copy); !done.ok())
        return done;
    return copy.exec("PRAGMA journal_mode=DELETE");
}

// A backup killed part-way leaves its unfinished copy (and that copy's journal) behind.
void StoreBackups::removeLeftovers() const
{
    const QString base = QFileInfo(m_storePath).completeBaseName();
    for (const QString &name : QDir(folder()).entryList({base + QStringLiteral("-*.sqlite.partial*")}, QDir::Files))
        QFile::remove(QDir(folder()).filePath(name));
}

// The newest seven daily backups stay, and always the one just made, which passed the check,
// even when the clock has gone back and seven look newer. Copies kept before a restore are
// the only copy of what was replaced, and stay.
void StoreBackups::prune(const QString &made) const
{
    QList<Backup> daily = list();
    daily.removeIf([](const Backup &backup) { return backup.beforeRestore; });
    for (qsizetype i = kKept; i < daily.size(); ++i)
        if (daily[i].path != made)
            QFile::remove(daily[i].path);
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
    if (!request.open(QIODevice::WriteOnly) || request.write(QFileInfo(backupPath).fileName().toUtf8()) < 0
        || !request.commit())
        return Failure{QStringLiteral("The restore couldn't be arranged (%1).").arg(request.errorString())};
    return {};
}

// The backup's file name, then, once the restore has begun, the name the store is kept under.
// Only file names, and only of files in the backups folder.
QStringList StoreBackups::restoreRequest() const
{
    QFile request(QDir(folder()).filePath(kRestoreRequest));
    if (!request.open(QIODevice::ReadOnly))
        return {};
    QStringList names;
    for (const QString &line : QString::fromUtf8(request.readAll()).split(QLatin1Char('\n')))
        if (const QString name = QFileInfo(line.trimmed()).fileName(); !name.isEmpty())
            names.append(QDir(folder()).filePath(name));
    return names;
}

QString StoreBackups::scheduledRestore() const
{
    return restoreRequest().value(0);
}

Result<bool> StoreBackups::restoreIfScheduled(const QDateTime &now,
                                              const std::function<void(RestoreStep)> &reached) const
{
    const auto passed = [&](RestoreStep step) {
        if (reached)
            reached(step);
    };
    const QStringList request = restoreRequest();
    if (request.isEmpty())
        return false;
    const QString requestPath = QDir(folder()).filePath(kRestoreRequest);
    const QString &chosen = request[0];
    QString kept = request.value(1);
    const QString incoming = m_storePath + QStringLiteral(".restoring");

    // Until the store has been set aside nothing is lost by giving up: a restore that can't
    // be done is dropped with the reason, and logs an interrupted start had moved go back.
    // Once it has, the copy beside it is complete and only the last step is left.
    if (kept.isEmpty() || !QFileInfo::exists(kept)) {
        const auto giveUp = [&](const QString &why) -> Result<bool> {
            for (const char *log : kLogs)
                if (!kept.isEmpty() && QFileInfo::exists(kept + QLatin1String(log))
                    && !QFileInfo::exists(m_storePath + QLatin1String(log)))
                    (void)moveFile(kept + QLatin1String(log), m_storePath + QLatin1String(log));
            QFile::remove(incoming);
            QFile::remove(requestPath);
            return Failure{why};
        };
        if (!QFileInfo(chosen).isFile())
            return giveUp(QStringLiteral("The backup to restore is no longer there."));
        if (Result<> intact = SqliteStore::quickCheck(chosen); !intact.ok())
            return giveUp(QStringLiteral("The backup to restore is damaged; the store was left as it was."));
        if (kept.isEmpty()) {
            kept = QDir(folder()).filePath(
                QStringLiteral("%1-%2.sqlite")
                    .arg(QFileInfo(m_storePath).completeBaseName(), now.toString(QStringLiteral("yyyy-MM-dd-HHmmss"))));
            QSaveFile planned(requestPath);
            if (!planned.open(QIODevice::WriteOnly)
                || planned.write(
                       (QFileInfo(chosen).fileName() + QLatin1Char('\n') + QFileInfo(kept).fileName()).toUtf8())
                    < 0
                || !planned.commit())
                return giveUp(QStringLiteral("The restore couldn't be started (%1); the store was left as it was.")
                                  .arg(planned.errorString()));
        }
        passed(RestoreStep::Planned);
        if (Result<> copied = copyDatabase(chosen, incoming); !copied.ok())
            return giveUp(QStringLiteral("The backup couldn't be copied beside the store; the store was left as it "
                                         "was. ")
                          + copied.error());
        passed(RestoreStep::BackupCopied);

        // The store is moved, never copied or removed, so that it is whole in one place or
        // the other: its logs first, the file itself last.
        const auto setAside = [&](const char *suffix) {
            const QString from = m_storePath + QLatin1String(suffix);
            return !QFileInfo::exists(from) || moveFile(from, kept + QLatin1String(suffix)).ok();
        };
        const QString notKept =
            QStringLiteral("The store couldn't be kept in %1, so nothing was restored.").arg(folder());
        for (const char *log : kLogs)
            if (!setAside(log))
                return giveUp(notKept);
        passed(RestoreStep::LogMovedAside);
        QFile::remove(m_storePath + QStringLiteral("-shm"));
        if (!setAside(""))
            return giveUp(notKept);
        passed(RestoreStep::StoreMovedAside);
    }

    if (QFileInfo::exists(incoming))
        if (Result<> placed = moveFile(incoming, m_storePath); !placed.ok())
            return Failure{QStringLiteral("The backup couldn't be put in place of the store (%1); Kithbook tries again "
                                          "at the next start.")
                               .arg(placed.error())};
    passed(RestoreStep::Restored);
    QFile::remove(requestPath);
    return true;
}
