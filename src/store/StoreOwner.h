#pragma once

#include <QLockFile>
#include <QString>

// Keeps a store to one running Kithbook. Each program loads the whole store and writes back
// what it changed, so a second one on the same file would silently undo the first one's
// edits. The claim is a lock file beside the store; a claim left by a program that ended
// without giving it back (a crash, a power cut) is taken over.
class StoreOwner
{
public:
    explicit StoreOwner(const QString &storeFolder);

    // Whether this program holds the store now: claims it when nobody else does.
    bool claim();
    bool isClaimed() const { return m_lock.isLocked(); }

    // Who holds the store, in words for the person, when this program could not claim it.
    QString holder() const;

private:
    QString m_folder;
    QLockFile m_lock;
};
