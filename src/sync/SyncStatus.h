#pragma once

#include <QDateTime>
#include <QString>

// Where the sync stands, as the settings' status line says it.
struct SyncStatus
{
    enum class Kind {
        SignedOut,
        Syncing,
        Idle,          // the last sync went through (or none ran yet)
        Offline,       // the server could not be reached: changes wait
        NeedsPassword, // no secret service keeps the password: asked at each sync
        HeldBack,      // the sync would delete many friends and waits for the user's word
        Failed,        // `message` says why
    };

    Kind kind = Kind::SignedOut;
    QDateTime lastSync;      // the last sync that went through; invalid when none did
    int waiting = 0;         // changes made here that wait for the server (Offline)
    int heldBack = 0;        // deletions the sync holds back (HeldBack)
    QString message;         // the failure in words (Failed)
    bool unanswered = false; // the server has not answered a request for a while (Syncing)

    // The status line: "Synced 2 minutes ago", "Offline — 3 changes waiting", ...
    QString text(const QDateTime &now) const;
};
