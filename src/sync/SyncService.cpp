/*
 * Runs syncs one at a time on a worker thread and turns their results into status, settings and
 * the next due time on the service's own thread. A sync first gets its password, from the caller
 * or the vault; runSync() then queues work that builds a session and an engine, and its result
 * returns through back() to finishSync(). Finding or making address books and forgetting the
 * sync's records pass through the same queue, so none of them overlaps a sync. Each run and each
 * sign-in request has its own stop flag, checked again when its result arrives, so that a stopped
 * one reports no result.
 */
#include "sync/SyncService.h"

#include "common/Clock.h"
#include "common/Log.h"
#include "store/ObjectContext.h"
#include "sync/PasswordVault.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// One conversation with the server, on the sync's thread.
struct ServerSession
{
    // Its requests are cut off once `stop` is set.
    ServerSession(const QString &user, const QString &password, const QByteArray &trustedCertificate,
                  const DavLimits &limits, const std::atomic_bool &stop)
        : transport({user, password}, trustedCertificate, limits), client(transport)
    {
        // The transport keeps a pointer to the flag, so the flag must outlive the session: the
        // queued work holds it by shared_ptr.
        transport.setStop(&stop);
    }

    SyncService::Outcome outcome() const { return {transport.problem(), transport.refusedFingerprint()}; }

    // Declared before the client, which is built on it: members are constructed in this order and
    // destroyed in reverse.
    DavTransport transport;
    CardDavClient client;
};

} // namespace

SyncService::SyncService(ObjectContext &context, NotificationService &reminders, Settings &settings,
                         PasswordVault &vault, const Clock &clock, ThumbnailMaker thumbnailOf, QObject *parent)
    : QObject(parent), m_context(context), m_reminders(reminders), m_settings(settings), m_vault(vault), m_clock(clock),
      m_thumbnailOf(std::move(thumbnailOf)), m_worker(new QObject)
{
    m_thread.setObjectName(u"sync"_s);
    // The worker has no parent, since Qt won't move an object that has one to another thread; the
    // thread's finished signal deletes it instead.
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();

    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SyncService::wake);
    // Saves of the user's (the sync's own do not announce themselves) go up soon after.
    connect(&m_context, &ObjectContext::didSave, this, [this] {
        // Syncing counts too: a save during a run may come too late for it, so another sync falls
        // due. If the run is still going by then, sync() only notes that one more is wanted.
        const SyncStatus::Kind kind = m_status.kind;
        // A sync the user must answer first (a password, a certificate, held-back deletions)
        // is not tried again behind their back.
        if (kind == SyncStatus::Kind::Idle || kind == SyncStatus::Kind::Offline || kind == SyncStatus::Kind::Syncing)
            schedule(m_clock.now().addSecs(kAfterSave.count()));
    });
    m_status.kind = signedIn() ? SyncStatus::Kind::Idle : SyncStatus::Kind::SignedOut;
    m_status.lastSync = m_settings.lastSyncAt();
}

SyncService::~SyncService()
{
    // A sync in the middle of a request or waiting for a step ends at once: the request is
    // cut off, the step never runs, and what was saved so far stays saved.
    if (m_stopRun)
        *m_stopRun = true;
    stopSigningIn();
    // Only the work already handed to the worker is waited for. Queued work is started by
    // workDone() on this thread, which is blocked here, so it never begins.
    m_thread.quit();
    m_thread.wait();
}

void SyncService::start()
{
    if (signedIn())
        schedule(m_clock.now());
}

void SyncService::wake()
{
    if (!m_dueAt.isValid())
        return;
    // The due time is judged by m_clock, not by the timer, so a timer that fires early by that
    // clock is set again for the rest.
    if (m_clock.now() < m_dueAt) {
        m_timer.start(std::max<qint64>(0, m_clock.now().msecsTo(m_dueAt)));
        return;
    }
    // Cleared before the sync starts: schedule() keeps an earlier due time, so one left in the
    // past would turn away each later one.
    m_dueAt = {};
    syncNow();
}

void SyncService::schedule(const QDateTime &at)
{
    if (!signedIn())
        return;
    // The earlier time wins. With a save at 12:00:00 the sync is due at 12:00:03; another save at
    // 12:00:02 asks for 12:00:05 and is ignored, so steady saving can't put the sync off. A sync
    // due in 15 minutes does give way to one due in 3 seconds.
    if (m_dueAt.isValid() && m_dueAt <= at)
        return;
    m_dueAt = at;
    m_timer.start(std::max<qint64>(0, m_clock.now().msecsTo(at)));
}

// `count`: the changes waiting (Offline) or the deletions held back (HeldBack).
void SyncService::setStatus(SyncStatus::Kind kind, int count, const QString &message)
{
    m_status.kind = kind;
    m_status.lastSync = m_settings.lastSyncAt();
    m_status.waiting = kind == SyncStatus::Kind::Offline ? count : 0;
    m_status.heldBack = kind == SyncStatus::Kind::HeldBack ? count : 0;
    m_status.message = message;
    m_status.unanswered = false;
    emit statusChanged();
}

void SyncService::setUnanswered(bool unanswered)
{
    // A report that arrives after the sync has ended must not mark the new status, and a repeated
    // one needs no signal.
    if (m_status.kind != SyncStatus::Kind::Syncing || m_status.unanswered == unanswered)
        return;
    m_status.unanswered = unanswered;
    emit statusChanged();
}

void SyncService::stopRunningSync()
{
    if (m_stopRun)
        *m_stopRun = true;
    m_progressDone = m_progressTotal = 0;
    emit progressChanged();
}

QString SyncService::statusText() const
{
    return m_status.text(m_clock.now());
}

QString SyncService::vaultKey(const SyncAccount &account)
{
    // Reading, writing and removing the password must all build the key here, or they would miss
    // each other's entry.
    return account.user + u'@' + account.server.toString();
}

void SyncService::sync(bool allowMassDeletion, const QString &password)
{
    if (!signedIn())
        return;
    if (syncing()) {
        m_syncAgain = true;
        return;
    }
    // Added to what was agreed before, not set: continueDeletions() may end in NeedsPassword, and
    // the syncWithPassword() that follows passes false yet must still carry the agreement.
    m_deletionsAgreed = m_deletionsAgreed || allowMassDeletion;
    if (!password.isEmpty()) {
        runSync(password);
        return;
    }
    // Set before the vault answers, so that a second request meanwhile is only noted instead of
    // starting a second read.
    setStatus(SyncStatus::Kind::Syncing);
    m_vault.read(vaultKey(m_settings.syncAccount()), [this](const PasswordVault::Read &read) {
        if (read.outcome == PasswordVault::Read::Outcome::Found) {
            runSync(read.password);
            return;
        }
        m_hasSecretService = read.outcome != PasswordVault::Read::Outcome::NoSecretService;
        setStatus(SyncStatus::Kind::NeedsPassword);
    });
}

void SyncService::runSync(const QString &password)
{
    // The vault answers later, and the user may have signed out since sync() checked.
    if (!signedIn())
        return;
    // Requests noted while the password was being fetched are met by this run, which has yet to
    // start.
    m_syncAgain = false;
    m_progressDone = m_progressTotal = 0;
    emit progressChanged();
    setStatus(SyncStatus::Kind::Syncing);
    const SyncAccount account = m_settings.syncAccount();
    // The agreement covers one run; the next one is guarded again.
    const bool allowMassDeletion = std::exchange(m_deletionsAgreed, false);
    const auto stop = std::make_shared<std::atomic_bool>(false);
    m_stopRun = stop;
    // Account, password and limits are copied, so settings changed during the run don't reach it.
    enqueue([this, account, password, allowMassDeletion, limits = m_limits, stop] {
        ServerSession session(account.user, password, account.trustedCertificate, limits, *stop);
        reportWaits(session.transport, [this, stop](bool waiting) {
            if (!*stop)
                setUnanswered(waiting);
        });
        SyncEngine engine(m_context, session.client, account.addressBook, m_clock, m_reminders, m_thumbnailOf,
                          stop.get());
        engine.setCoverThumbnails(m_coverThumbnailOf);
        engine.keepHashesIn(m_cardHashes);
        engine.setProgress([this, stop](int done, int total) {
            back([this, stop, done, total] {
                if (*stop)
                    return;
                m_progressDone = done;
                m_progressTotal = total;
                emit progressChanged();
            });
        });
        const Result<SyncEngine::Report> report = engine.run(allowMassDeletion);
        const Outcome outcome = session.outcome();
        int waiting = 0;
        // Counting needs no server, so it works offline; if it fails, the count stays 0.
        if (!report.ok() && outcome.problem == DavTransport::Problem::Offline) {
            if (const Result<int> counted = engine.waitingChanges(); counted.ok())
                waiting = *counted;
        }
        // The flag is read on the thread where Sign Out sets it, so a result already on its way
        // can't replace the SignedOut status.
        back([this, stop, report, outcome, waiting] {
            if (!*stop)
                finishSync(report, outcome, waiting);
        });
    });
}

void SyncService::finishSync(const Result<SyncEngine::Report> &report, const Outcome &outcome, int waiting)
{
    m_progressDone = m_progressTotal = 0;
    emit progressChanged();
    if (!signedIn()) {
        setStatus(SyncStatus::Kind::SignedOut);
        return;
    }
    m_refusedFingerprint = outcome.refusedFingerprint;
    if (!report.ok()) {
        logLine(u"Sync failed: "_s + report.error());
        // Only Offline is tried again by itself from here; other failures set no new due time.
        setStatus(outcome.problem == DavTransport::Problem::Offline ? SyncStatus::Kind::Offline
                                                                    : SyncStatus::Kind::Failed,
                  waiting, report.error());
        if (outcome.problem == DavTransport::Problem::Offline)
            schedule(m_clock.now().addSecs(std::chrono::seconds(kEvery).count()));
        return;
    }
    if (report->heldBackDeletions > 0) {
        setStatus(SyncStatus::Kind::HeldBack, report->heldBackDeletions);
        return;
    }
    // The groups arranged by hand on the other device show in that order here too.
    if (report->groupsRearranged)
        m_settings.setSortOrderPreference(Settings::SortOrder::Custom);
    // Stored before setStatus(), which copies the time from the settings into the status.
    m_settings.setLastSyncAt(m_clock.now());
    setStatus(SyncStatus::Kind::Idle);
    if (m_syncAgain)
        schedule(m_clock.now());
    else
        schedule(m_clock.now().addSecs(std::chrono::seconds(kEvery).count()));
}

void SyncService::findAddressBooks(const SignIn &signIn,
                                   std::function<void(const Result<Found> &, const Outcome &)> done, Waiting waiting)
{
    m_stopSignIn = std::make_shared<std::atomic_bool>(false);
    enqueue(
        [this, signIn, limits = m_limits, stop = m_stopSignIn, done = std::move(done), waiting = std::move(waiting)] {
            ServerSession session(signIn.user, signIn.password, signIn.trustedCertificate, limits, *stop);
            reportWaits(session.transport, waiting);
            Result<Found> found = Failure{};
            // Two requests in turn: the home is found first, then the books in it, and the first
            // failure becomes the result.
            if (const Result<QUrl> home = session.client.findHome(signIn.server); !home.ok()) {
                found = home.failure();
            } else if (Result<QList<AddressBookInfo>> books = session.client.addressBooks(*home); !books.ok()) {
                found = books.failure();
            } else {
                found = Found{*home, *books};
            }
            const Outcome outcome = session.outcome();
            back([done, found, outcome, stop] {
                if (!*stop)
                    done(found, outcome);
            });
        });
}

void SyncService::makeAddressBook(const SignIn &signIn, const QUrl &home, const QString &name,
                                  std::function<void(const Result<AddressBookInfo> &, const Outcome &)> done,
                                  Waiting waiting)
{
    m_stopSignIn = std::make_shared<std::atomic_bool>(false);
    enqueue([this, signIn, home, name, limits = m_limits, stop = m_stopSignIn, done = std::move(done),
             waiting = std::move(waiting)] {
        ServerSession session(signIn.user, signIn.password, signIn.trustedCertificate, limits, *stop);
        reportWaits(session.transport, waiting);
        const Result<AddressBookInfo> made = session.client.makeAddressBook(home, name);
        const Outcome outcome = session.outcome();
        back([done, made, outcome, stop] {
            if (!*stop)
                done(made, outcome);
        });
    });
}

void SyncService::stopSigningIn()
{
    if (m_stopSignIn)
        *m_stopSignIn = true;
}

void SyncService::signIn(const SignIn &signIn, const AddressBookInfo &book, std::function<void(bool)> done)
{
    const SyncAccount before = m_settings.syncAccount();
    // Another address book than the one synced with before starts from nothing known.
    if (before.addressBook != book.url)
        forgetSyncState();
    SyncAccount account{signIn.server, signIn.user, book.url, book.displayName, signIn.trustedCertificate};
    m_settings.setSyncAccount(account);
    emit accountChanged();
    setStatus(SyncStatus::Kind::Syncing);
    // The first sync gets the password directly rather than from the vault, so it runs even when
    // the vault didn't keep it.
    m_vault.write(vaultKey(account), signIn.password,
                  [this, password = signIn.password, done = std::move(done)](bool kept) {
                      m_hasSecretService = kept;
                      if (done)
                          done(kept);
                      runSync(password);
                  });
}

void SyncService::signOut()
{
    // Copied before the settings are cleared, since the vault key is made from it.
    const SyncAccount account = m_settings.syncAccount();
    stopRunningSync();
    m_vault.remove(vaultKey(account));
    m_settings.clearSyncAccount();
    // With no due time, a timeout already under way finds nothing to do in wake().
    m_dueAt = {};
    m_timer.stop();
    m_refusedFingerprint.clear();
    forgetSyncState();
    emit accountChanged();
    setStatus(SyncStatus::Kind::SignedOut);
}

void SyncService::trustRefusedCertificate()
{
    // Without a refused certificate, going on would overwrite the trusted one with an empty
    // fingerprint.
    if (m_refusedFingerprint.isEmpty())
        return;
    SyncAccount account = m_settings.syncAccount();
    account.trustedCertificate = m_refusedFingerprint;
    m_settings.setSyncAccount(account);
    m_refusedFingerprint.clear();
    syncNow();
}

void SyncService::forgetSyncState()
{
    // After the running sync, if any: it writes its records until it ends.
    enqueue([this] {
        // This save is posted before the workDone() that ends this piece of work, so the records
        // are gone before the next piece, such as a new account's first sync, starts.
        back([this] {
            CardSyncWrites forget;
            forget.forgetAll();
            if (const Result<> saved = m_context.save({}, forget); !saved.ok())
                logLine(u"Couldn't forget the sync's records: "_s + saved.error());
        });
    });
}

void SyncService::enqueue(std::function<void()> work)
{
    // One piece of work at a time: a request waiting for its answer turns the sync thread's
    // event loop, which must not start the next piece inside it.
    m_queue.push_back(std::move(work));
    if (!m_workerBusy)
        workDone();
}

// Both starts the first piece and follows each finished one. With A running, B waits in the queue;
// A's end calls this, which posts B and stays busy; B's end finds the queue empty and clears the
// flag. The queue and flag are touched only on the service's thread, so they need no lock.
void SyncService::workDone()
{
    m_workerBusy = !m_queue.empty();
    if (!m_workerBusy)
        return;
    // Its end comes back after whatever the work itself handed back.
    QMetaObject::invokeMethod(
        m_worker,
        [this, work = std::move(m_queue.front())] {
            work();
            back([this] { workDone(); });
        },
        Qt::QueuedConnection);
    m_queue.pop_front();
}

void SyncService::back(std::function<void()> fn)
{
    // Calls run in the order they were posted, on the service's thread, and Qt drops those still
    // pending when the service is destroyed.
    QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

void SyncService::reportWaits(DavTransport &transport, Waiting waiting)
{
    if (waiting)
        transport.setWaitingReport([this, waiting](bool now) { back([waiting, now] { waiting(now); }); });
}
