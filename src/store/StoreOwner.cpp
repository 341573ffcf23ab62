/*
 * Claims a store folder through a lock file inside it and, when the claim fails, words the
 * recorded holder for the person.
 */
#include "store/StoreOwner.h"

#include <QCoreApplication>
#include <QDir>
#include <QSysInfo>

StoreOwner::StoreOwner(const QString &storeFolder)
    : m_folder(storeFolder), m_lock(QDir(storeFolder).filePath(QStringLiteral("Kithbook.lock")))
{
    // Held for as long as the program runs: only a claim whose program is gone is stale.
    m_lock.setStaleLockTime(0);
}

bool StoreOwner::claim()
{
    // QLockFile is not recursive: a second tryLock() on a held lock would fail.
    if (m_lock.isLocked())
        return true;
    QDir().mkpath(m_folder);
    // With a timeout of 0, a lock held elsewhere gives false at once instead of blocking the
    // caller.
    return m_lock.tryLock(0);
}

QString StoreOwner::holder() const
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (m_lock.getLockInfo(&pid, &host, &application) && !host.isEmpty() && host != QSysInfo::machineHostName())
        return QCoreApplication::translate("StoreOwner", "Your notebook is open in Kithbook on the computer “%1”.")
            .arg(host);
    return QCoreApplication::translate("StoreOwner",
                                       "Your notebook is open in another Kithbook on this device, in another session.");
}
