/*
 * Takes the user through signing in to a sync server and reports the state of the sync service to
 * QML. signIn() looks up the address books, then chooseBook() or makeKithbookBook() settles on
 * one, and both end in use(), which hands the account to the service. The service's answers come
 * through callbacks that first check a QPointer to this object. The stage decides which calls are
 * accepted and which are ignored. The status getters keep no copy: they ask the service each time
 * and give an empty or false answer without one.
 */
#include "settings/SyncSettingsViewModel.h"

#include "sync/ServerAddress.h"

using namespace Qt::StringLiterals;

namespace {
const QString kKithbookBook = u"Kithbook"_s;
} // namespace

SyncSettingsViewModel::SyncSettingsViewModel(QObject *parent) : QObject(parent)
{
    m_minute.setInterval(60 * 1000);
    connect(&m_minute, &QTimer::timeout, this, &SyncSettingsViewModel::statusChanged);
    m_minute.start();
}

SyncSettingsViewModel::SyncSettingsViewModel(SyncService &sync, QObject *parent) : SyncSettingsViewModel(parent)
{
    setSync(&sync);
}

void SyncSettingsViewModel::setSync(SyncService *sync)
{
    if (sync == m_sync)
        return;
    // The accountChanged lambda below has this object as its context, so this drops it along with
    // the other connections, and a replaced service can no longer move the stage.
    if (m_sync)
        disconnect(m_sync, nullptr, this, nullptr);
    m_sync = sync;
    if (m_sync) {
        connect(m_sync, &SyncService::statusChanged, this, &SyncSettingsViewModel::statusChanged);
        // certificateFingerprint() is notified by changed but reads from the service once signed
        // in, so a new status has to announce it too.
        connect(m_sync, &SyncService::statusChanged, this, &SyncSettingsViewModel::changed);
        connect(m_sync, &SyncService::progressChanged, this, &SyncSettingsViewModel::progressChanged);
        connect(m_sync, &SyncService::accountChanged, this,
                [this] { setStage(m_sync->signedIn() ? Stage::SignedIn : Stage::SignedOut); });
        m_stage = m_sync->signedIn() ? Stage::SignedIn : Stage::SignedOut;
    }
    emit changed();
    emit statusChanged();
    emit progressChanged();
}

void SyncSettingsViewModel::setStage(Stage stage)
{
    m_stage = stage;
    m_serverWaiting = false;
    emit changed();
}

SyncService::Waiting SyncSettingsViewModel::serverWaits()
{
    return [this, guard = QPointer(this)](bool waiting) {
        // The guard comes first because m_stage can't be read once this object is gone. A report
        // that arrives after the stage has moved on is dropped, or it would set the waiting flag
        // again that setStage() cleared.
        if (!guard || m_stage != Stage::SigningIn)
            return;
        m_serverWaiting = waiting;
        emit changed();
    };
}

QStringList SyncSettingsViewModel::bookNames() const
{
    QStringList names;
    for (const AddressBookInfo &book : m_books)
        names.append(book.displayName);
    return names;
}

QString SyncSettingsViewModel::certificateFingerprint() const
{
    const QByteArray &refused = m_stage == Stage::SignedIn && m_sync ? m_sync->refusedFingerprint() : m_refused;
    return refused.isEmpty() ? QString() : ServerAddress::fingerprintText(refused);
}

QString SyncSettingsViewModel::accountText() const
{
    if (!m_sync || m_stage != Stage::SignedIn)
        return {};
    const SyncAccount account = m_sync->account();
    return tr("%1 on %2, address book “%3”").arg(account.user, account.server.host(), account.addressBookName);
}

QString SyncSettingsViewModel::statusText() const
{
    return m_sync ? m_sync->statusText() : QString();
}

bool SyncSettingsViewModel::statusIsProblem() const
{
    if (!m_sync)
        return false;
    const SyncStatus::Kind kind = m_sync->status().kind;
    return kind == SyncStatus::Kind::Failed || kind == SyncStatus::Kind::Offline || kind == SyncStatus::Kind::HeldBack
        || kind == SyncStatus::Kind::NeedsPassword;
}

bool SyncSettingsViewModel::syncing() const
{
    return m_sync && m_sync->syncing();
}

bool SyncSettingsViewModel::needsPassword() const
{
    return m_sync && m_sync->status().kind == SyncStatus::Kind::NeedsPassword;
}

QString SyncSettingsViewModel::passwordHint() const
{
    if (!needsPassword())
        return {};
    return m_sync->hasSecretService()
        ? tr("The password is not in this desktop's keyring. Enter it to sync.")
        : tr("No keyring (secret service) runs on this desktop, so Kithbook keeps no password: "
             "enter it for each sync.");
}

bool SyncSettingsViewModel::deletionsHeldBack() const
{
    return m_sync && m_sync->status().kind == SyncStatus::Kind::HeldBack;
}

bool SyncSettingsViewModel::progressVisible() const
{
    // syncing() is false without a service, so m_sync is not null on the right. A total of 49
    // shows no bar, 50 does.
    return syncing() && m_sync->progressTotal() >= kProgressFrom;
}

double SyncSettingsViewModel::progress() const
{
    // A total of 0 gives 0.0 instead of a division by zero. The cast keeps the fraction: 30 of 120
    // gives 0.25, where whole numbers would give 0.
    return m_sync && m_sync->progressTotal() > 0 ? double(m_sync->progressDone()) / m_sync->progressTotal() : 0.0;
}

SyncService::SignIn SyncSettingsViewModel::entered() const
{
    // Only the user name is trimmed; spaces in a password may belong to it.
    return {m_serverUrl, m_user.trimmed(), m_password, m_trusted};
}

// Replaces the refused fingerprint together with the error, so a problem with the input, which
// passes an empty outcome, also takes away a certificate shown earlier.
void SyncSettingsViewModel::setError(const QString &error, const SyncService::Outcome &outcome)
{
    m_error = error;
    m_refused = outcome.refusedFingerprint;
    emit changed();
}

void SyncSettingsViewModel::signIn()
{
    if (!m_sync || m_stage == Stage::SigningIn)
        return;
    const Result<QUrl> server = ServerAddress::fromText(m_server);
    if (!server.ok()) {
        setError(server.error(), {});
        return;
    }
    if (m_user.trimmed().isEmpty() || m_password.isEmpty()) {
        setError(tr("Enter your user name and password."), {});
        return;
    }
    if (*server != m_serverUrl)
        m_trusted.clear(); // a certificate is trusted for the server it was shown for
    // Stored only after the comparison above, and before entered() reads it for the request.
    m_serverUrl = *server;
    m_error.clear();
    // Set before the request goes out, since serverWaits() ignores reports in any other stage.
    setStage(Stage::SigningIn);
    m_sync->findAddressBooks(
        entered(),
        [this, guard = QPointer(this)](const Result<SyncService::Found> &found, const SyncService::Outcome &outcome) {
            if (!guard)
                return;
            if (!found.ok()) {
                // Assigned directly, not through setStage(), so that setError() announces the
                // stage and the error in one signal.
                m_stage = Stage::SignedOut;
                m_serverWaiting = false;
                setError(found.error(), outcome);
                return;
            }
            m_home = found->home;
            m_books = found->books;
            m_refused.clear();
            setStage(Stage::ChoosingBook);
        },
        serverWaits());
}

void SyncSettingsViewModel::chooseBook(int index)
{
    if (m_stage != Stage::ChoosingBook || index < 0 || index >= m_books.size())
        return;
    use(m_books.at(index));
}

void SyncSettingsViewModel::makeKithbookBook()
{
    if (!m_sync || m_stage != Stage::ChoosingBook)
        return;
    setStage(Stage::SigningIn);
    m_sync->makeAddressBook(
        entered(), m_home, kKithbookBook,
        [this, guard = QPointer(this)](const Result<AddressBookInfo> &made, const SyncService::Outcome &outcome) {
            if (!guard)
                return;
            if (!made.ok()) {
                // m_books is still filled, so the user returns to the same list and can choose
                // again.
                m_stage = Stage::ChoosingBook;
                m_serverWaiting = false;
                setError(made.error(), outcome);
                return;
            }
            use(*made);
        },
        serverWaits());
}

void SyncSettingsViewModel::use(const AddressBookInfo &book)
{
    m_error.clear();
    m_sync->signIn(entered(), book);
    // The secret service has the password now, or it is asked for at each sync: the form
    // keeps it no longer.
    m_password.clear();
    // The book passed by chooseBook() is a reference into this list, so the list is cleared only
    // after signIn() has used it.
    m_books.clear();
    setStage(Stage::SignedIn);
}

// The address, user name and password entered stay in the form for another try.
void SyncSettingsViewModel::cancelSignIn()
{
    if (m_stage == Stage::SigningIn && m_sync)
        m_sync->stopSigningIn(); // what it would still have answered is left unheard
    m_books.clear();
    m_error.clear();
    setStage(Stage::SignedOut);
}

void SyncSettingsViewModel::signOut()
{
    if (!m_sync)
        return;
    m_sync->signOut();
    m_refused.clear();
    // signIn() drops the trusted fingerprint only when the address changes, so without this it
    // would still hold for the next sign-in to the same server.
    m_trusted.clear();
    setStage(Stage::SignedOut);
}

void SyncSettingsViewModel::syncNow()
{
    if (!m_sync || syncing())
        return;
    if (needsPassword()) {
        if (m_password.isEmpty())
            return;
        // Copied so that the form is emptied, and QML told, before the sync starts.
        const QString password = m_password;
        m_password.clear();
        emit changed();
        m_sync->syncWithPassword(password);
        return;
    }
    m_sync->syncNow();
}

void SyncSettingsViewModel::trustCertificate()
{
    if (!m_sync)
        return;
    if (m_stage == Stage::SignedIn) {
        m_sync->trustRefusedCertificate();
        return;
    }
    if (m_refused.isEmpty())
        return;
    m_trusted = m_refused;
    m_refused.clear();
    // The fingerprint just trusted goes along through entered(), unless the address was edited
    // meanwhile: then signIn() clears it first.
    signIn();
}

void SyncSettingsViewModel::continueDeletions()
{
    if (m_sync && deletionsHeldBack())
        m_sync->continueDeletions();
}
