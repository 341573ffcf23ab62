#pragma once

#include "common/Result.h"
#include "common/Settings.h"
#include "sync/CardDavClient.h"
#include "sync/FriendUpdate.h"
#include "sync/SyncEngine.h"
#include "sync/SyncStatus.h"

#include <QObject>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>

class Clock;
class NotificationService;
class ObjectContext;
class PasswordVault;

// The program's one sync: it keeps the notebook in step with the address book the user
// signed in to, at start, a few seconds after each save, every 15 minutes while the
// program is open and when asked. Everything that talks to the server runs on a thread of
// its own, one request at a time; what a sync changes in the notebook is applied on the
// GUI thread in short steps (SyncEngine). The password comes from the secret service for
// each sync; where none runs, the user gives it for each sync. While the server keeps a
// request of the sync unanswered for a while the status says so, and Sign Out stops the
// running sync wherever it is.
class SyncService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY accountChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusChanged)
    Q_PROPERTY(bool syncing READ syncing NOTIFY statusChanged)

public:
    static constexpr std::chrono::seconds kAfterSave{3};
    static constexpr std::chrono::minutes kEvery{15};

    // What the user enters to sign in.
    struct SignIn
    {
        QUrl server;
        QString user;
        QString password;
        QByteArray trustedCertificate;
    };
    // What a request to the server came to beyond its result: the kind of problem, and the
    // fingerprint of a certificate refused.
    struct Outcome
    {
        DavTransport::Problem problem = DavTransport::Problem::None;
        QByteArray refusedFingerprint;
    };
    struct Found
    {
        QUrl home;
        QList<AddressBookInfo> books;
    };

    SyncService(ObjectContext &context, NotificationService &reminders, Settings &settings, PasswordVault &vault,
                const Clock &clock, ThumbnailMaker thumbnailOf, QObject *parent = nullptr);
    ~SyncService() override;

    // Makes the small copy of a group's cover that comes from the server, as the group
    // editor makes it. Set before the first sync.
    void setCoverThumbnails(ThumbnailMaker thumbnailOf) { m_coverThumbnailOf = std::move(thumbnailOf); }
    // How long requests wait for the server, and after how long one counts as unanswered
    // (tests give short ones). Set before the first sync.
    void setServerLimits(const DavLimits &limits) { m_limits = limits; }

    // Syncs at once when signed in, and from then on by the schedule.
    void start();
    Q_INVOKABLE void syncNow() { sync(false, {}); }
    // A sync with a password given for it alone (where no secret service keeps it).
    void syncWithPassword(const QString &password) { sync(false, password); }
    // The user agreed to the deletions the last sync held back.
    void continueDeletions() { sync(true, {}); }
    // Runs the sync that is due by the clock (the timer calls it; tests do after moving
    // their clock on).
    void wake();
    QDateTime dueAt() const { return m_dueAt; }

    // Told on this thread `true` once the server has left a request unanswered for a while,
    // and `false` once it answers again.
    using Waiting = std::function<void(bool waiting)>;

    // The address books the user may sync with.
    void findAddressBooks(const SignIn &signIn, std::function<void(const Result<Found> &, const Outcome &)> done,
                          Waiting waiting = {});
    void makeAddressBook(const SignIn &signIn, const QUrl &home, const QString &name,
                         std::function<void(const Result<AddressBookInfo> &, const Outcome &)> done,
                         Waiting waiting = {});
    // Cuts off the finding or making of address books under way; its `done` is not called,
    // and the work queued after it goes on at once.
    void stopSigningIn();
    // Keeps the account and its password and starts the first sync. `done(kept)` says
    // whether the secret service took the password.
    void signIn(const SignIn &signIn, const AddressBookInfo &book, std::function<void(bool kept)> done = {});
    // Syncing stops; every friend stays, and the record of what was synced goes, so that
    // another address book starts afresh.
    void signOut();
    // Takes the certificate the last sync refused, from now on.
    void trustRefusedCertificate();

    bool signedIn() const { return m_settings.syncAccount().isSignedIn(); }
    SyncAccount account() const { return m_settings.syncAccount(); }
    bool syncing() const { return m_status.kind == SyncStatus::Kind::Syncing; }
    const SyncStatus &status() const { return m_status; }
    QString statusText() const;
    // The certificate the last request refused; empty when none was.
    const QByteArray &refusedFingerprint() const { return m_refusedFingerprint; }
    // False once the secret service was found missing.
    bool hasSecretService() const { return m_hasSecretService; }
    // Cards handled and to handle in the running sync.
    int progressDone() const { return m_progressDone; }
    int progressTotal() const { return m_progressTotal; }

signals:
    void accountChanged();
    void statusChanged();
    void progressChanged();

private:
    void sync(bool allowMassDeletion, const QString &password);
    void runSync(const QString &password);
    void finishSync(const Result<SyncEngine::Report> &report, const Outcome &outcome, int waiting);
    void schedule(const QDateTime &at);
    void setStatus(SyncStatus::Kind kind, int count = 0, const QString &message = {});
    // The running sync's request has had no answer for a while, or has one again.
    void setUnanswered(bool unanswered);
    // Cuts the running sync off where it is; what it saved so far stays saved.
    void stopRunningSync();
    // Runs `work` on the sync's thread once the work before it is done; `work` hands its
    // end back to the GUI thread through `back`.
    void enqueue(std::function<void()> work);
    void back(std::function<void()> fn);
    // Hands what `transport` reports of its waits back to `waiting`.
    void reportWaits(DavTransport &transport, Waiting waiting);
    void workDone();
    void forgetSyncState();
    static QString vaultKey(const SyncAccount &account);

    ObjectContext &m_context;
    NotificationService &m_reminders;
    Settings &m_settings;
    PasswordVault &m_vault;
    const Clock &m_clock;
    ThumbnailMaker m_thumbnailOf;
    ThumbnailMaker m_coverThumbnailOf;
    DavLimits m_limits;
    // Each friend's card hash from one sync to the next: a sync makes cards only for the
    // friends changed since the last (read and written in the engine's steps on this thread).
    CardHashes m_cardHashes;

    QThread m_thread;
    QObject *m_worker; // lives on m_thread: the queued work runs there
    // Set to stop the running sync; each sync has its own, so that what a stopped one
    // still hands back is left unheard.
    std::shared_ptr<std::atomic_bool> m_stopRun;
    // The same for the sign-in's requests.
    std::shared_ptr<std::atomic_bool> m_stopSignIn;
    std::deque<std::function<void()>> m_queue;
    bool m_workerBusy = false;

    QTimer m_timer;
    QDateTime m_dueAt;
    SyncStatus m_status;
    bool m_syncAgain = false;
    // The user agreed to the deletions held back; kept while the password is asked for.
    bool m_deletionsAgreed = false;
    bool m_hasSecretService = true;
    QByteArray m_refusedFingerprint;
    int m_progressDone = 0;
    int m_progressTotal = 0;
};
