#pragma once

#include "common/Result.h"

#include <QDate>
#include <QList>
#include <QString>

// The daily copies of the store, in `backups/` beside it: `Kithbook_2-YYYY-MM-DD.sqlite`,
// the last seven kept. Each is made with SQLite's online backup from a connection of its
// own, so it can be made on any thread while the app goes on saving. Restoring one happens
// at the next start, before the store is opened: the current store is kept as a backup
// first (`Kithbook_2-YYYY-MM-DD-hhmmss.sqlite`), then the chosen copy takes its place.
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
        qint64 size = 0;
    };
    // Newest first.
    QList<Backup> list() const;
    bool hasBackupOf(const QDate &day) const;

    // Copies the store as the backup of `day` (replacing one of that day), then keeps only
    // the newest seven. The path of the copy, or why it could not be made.
    Result<QString> backUp(const QDate &day) const;

    // Asks for `backupPath` to take the store's place at the next start.
    Result<> scheduleRestore(const QString &backupPath) const;
    QString scheduledRestore() const;
    // Done before the store is opened: true when a backup was restored. A backup that is
    // damaged is refused and the store left as it was.
    Result<bool> restoreIfScheduled(const QDateTime &now) const;

private:
    Result<QString> copyStore(const QString &target) const;
    void prune() const;

    QString m_storePath;
};
