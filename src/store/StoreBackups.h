#pragma once

#include "common/Result.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

// The daily copies of the store, in `backups/` beside it: `Kithbook_2-YYYY-MM-DD.sqlite`,
// the last seven kept. Each is made with SQLite's online backup from a connection of its
// own, so it can be made on any thread while the app goes on saving, and is checked before
// it counts as a backup. Restoring one happens at the next start, before the store is
// opened: the chosen copy is put beside the store, the store is set aside as it was (file
// and log together) as `Kithbook_2-YYYY-MM-DD-hhmmss.sqlite`, then the copy takes its place.
// The request stays until that is done, so a start cut short anywhere finishes it.
class StoreBackups
{
public:
    static constexpr int kKept = 7;

    explicit StoreBackups(QString storePath);

    QString folder() const;

    struct Backup
    {
        QString path;
        QDateTime made;
        // With the log kept beside it.
        qint64 size = 0;
        // The store as it was before a backup was restored over it, not a daily backup.
        bool beforeRestore = false;
    };
    // Newest first.
    QList<Backup> list() const;
    bool hasBackupOf(const QDate &day) const;

    // Copies the store as the backup of `day` (replacing one of that day), then keeps only
    // the newest seven daily ones. A store that fails its damage check is not copied. The
    // path of the copy, or why it could not be made.
    Result<QString> backUp(const QDate &day) const;

    // Asks for `backupPath` to take the store's place at the next start.
    Result<> scheduleRestore(const QString &backupPath) const;
    QString scheduledRestore() const;

    // The points a restore passes, in order, each of which a crash may stop it at.
    enum class RestoreStep { Planned, BackupCopied, LogMovedAside, StoreMovedAside, Restored };
    // Done before the store is opened: true when a backup was restored, also one that an
    // earlier start left half done. A backup that is damaged is refused and the store left
    // as it was.
    Result<bool> restoreIfScheduled(const QDateTime &now, const std::function<void(RestoreStep)> &reached = {}) const;

private:
    QString dailyPath(const QDate &day) const;
    QStringList restoreRequest() const;
    Result<> copyDatabase(const QString &source, const QString &target) const;
    void removeLeftovers() const;
    void prune(const QString &made) const;

    QString m_storePath;
};
