/*
 * Turns the state of the sync into one line of text. `text()` picks the wording by `kind` and
 * reads just the fields that belong to that kind. The caller passes in the present time, so an
 * unchanged status can read differently later.
 */
#include "sync/SyncStatus.h"

#include <QCoreApplication>
#include <QLocale>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("SyncStatus", text);
}

// `one` for 1, else `many` with the number for %1.
QString counted(qint64 n, const char *one, const char *many)
{
    return n == 1 ? tr(one) : tr(many).arg(n);
}

QString syncedText(const QDateTime &last, const QDateTime &now)
{
    if (!last.isValid())
        return tr("Not synced yet");
    // Whole minutes, rounded down: 119 seconds give 1. A `last` later than `now` gives zero or
    // less and so reads as just now.
    const qint64 minutes = last.secsTo(now) / 60;
    if (minutes < 1)
        return tr("Synced just now");
    if (minutes < 60)
        return counted(minutes, "Synced 1 minute ago", "Synced %1 minutes ago");
    // Hours are rounded down too: 119 minutes read as 1 hour. From 1440 minutes on, the date is
    // shown.
    if (minutes < 24 * 60)
        return counted(minutes / 60, "Synced 1 hour ago", "Synced %1 hours ago");
    return tr("Synced on %1").arg(QLocale().toString(last.toLocalTime().date(), QLocale::LongFormat));
}

} // namespace

QString SyncStatus::text(const QDateTime &now) const
{
    switch (kind) {
    case Kind::SignedOut:
        return tr("Not signed in");
    case Kind::Syncing:
        return unanswered ? tr("Waiting for the server to answer…") : tr("Syncing…");
    case Kind::Idle:
        return syncedText(lastSync, now);
    case Kind::Offline:
        // With nothing waiting the count is left out, as `counted` would say 0 changes.
        return waiting > 0 ? counted(waiting, "Offline — 1 change waiting", "Offline — %1 changes waiting")
                           : tr("Offline");
    case Kind::NeedsPassword:
        return tr("Enter the password to sync");
    case Kind::HeldBack:
        return counted(heldBack, "The sync would delete 1 friend and waits for your word",
                       "The sync would delete %1 friends and waits for your word");
    case Kind::Failed:
        return message;
    }
    return {};
}
