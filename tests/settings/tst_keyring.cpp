// The sync's password in a real secret service: Debian's gnome-keyring, started on a
// private session bus with a home of its own and unlocked with a test keyring password.
// Signing in hands the password to it, each sync takes it back from there (a new launch
// too), and it is in no settings file, no log line and no plain text of the keyring file.
#include "common/Clock.h"
#include "common/Settings.h"
#include "common/UserDefaults.h"
#include "reminders/NotificationService.h"
#include "support/CenterFixture.h"
#include "support/PrivateSession.h"
#include "support/RadicaleServer.h"
#include "support/SyncedFriends.h"
#include "support/TestStore.h"
#include "sync/PasswordVault.h"
#include "sync/SyncService.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Starts a session bus, a keyring daemon and a Radicale server once, then tests the password's
// storage twice: first through the vault alone, then through the sync service from sign-in to a
// second sync. Both tests share that one daemon and server, reached by way of this process's
// session bus address, which has to be replaced before anything here connects to the session bus.
// Answers arrive through the event loop, so each wait keeps it running. The last test ends by
// searching the files and log lines left behind for the password.
constexpr int kWaitMs = 20000;
constexpr const char *kKeyringPassword = "keyring of the test";

// Everything under `folder`, every file's bytes one after another.
QByteArray filesUnder(const QString &folder)
{
    QByteArray all;
    // Without QDir::Hidden, dot files would be left out of the search. A file that cannot be
    // opened adds nothing to the result.
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly))
            all += file.readAll();
    }
    return all;
}

} // namespace

class TestKeyring : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    // Declared after the folder its processes live in, so it is destroyed first. Optional, because
    // it is made only once that folder is known to be valid.
    std::optional<PrivateSession> m_session;
    RadicaleServer m_server;

    // Holds both the daemon's HOME and its data folder, so one search covers both. The runtime
    // folder lies beside it, not in it.
    QString keyringHome() const { return m_folder.filePath(u"keyring-home"_s); }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_folder.isValid());
        m_session.emplace(m_folder.path());
        // A copy: changes to it reach only the processes started with it, which is why this
        // process's own bus address is set separately below.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"HOME"_s, keyringHome());
        environment.insert(u"XDG_DATA_HOME"_s, keyringHome() + u"/data"_s);
        const QString runtime = m_folder.filePath(u"runtime"_s);
        QVERIFY(QDir().mkpath(runtime));
        // The XDG rules want the runtime folder open to its owner alone.
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(u"XDG_RUNTIME_DIR"_s, runtime);
        const QString bus = m_session->startBus(environment, u"bus"_s);
        QVERIFY2(!bus.isEmpty(), "the private session bus did not start: is dbus-daemon there (scripts/install-deps)?");
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, bus);
        // --unlock reads the keyring's password on standard input, and makes the keyring
        // with it the first time.
        QProcess *keyring = m_session->start(
            u"gnome-keyring-daemon"_s, {u"--foreground"_s, u"--unlock"_s, u"--components=secrets"_s}, environment);
        QVERIFY2(keyring, "gnome-keyring is missing: run scripts/install-deps");
        // No newline follows the password, and closing the channel marks its end for the daemon.
        keyring->write(kKeyringPassword);
        keyring->closeWriteChannel();

        // This process's secret service is the one on the private bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus.toUtf8());
        // Qt connects to the session bus at the first call of sessionBus() and keeps that
        // connection, so the address must be set by now. The daemon takes its name some time after
        // starting, hence the repeated asking.
        QTRY_VERIFY_WITH_TIMEOUT(
            QDBusConnection::sessionBus().interface()->isServiceRegistered(u"org.freedesktop.secrets"_s).value(),
            kWaitMs);
        QVERIFY2(m_server.start(), qPrintable(m_server.error()));
    }

    // Runs even if initTestCase failed early; resetting an empty optional does nothing.
    void cleanupTestCase() { m_session.reset(); }

    void passwordIsKeptReadAndRemoved()
    {
        PasswordVault vault;
        // Empty means no answer yet, false means the vault answered that it could not store.
        std::optional<bool> stored;
        // The password has characters outside ASCII, so reading it back also checks that its
        // encoding survives the round trip.
        vault.write(u"anna@http://127.0.0.1:1/"_s, u"pässwörd ☕"_s, [&](bool ok) { stored = ok; });
        QTRY_VERIFY_WITH_TIMEOUT(stored.has_value(), kWaitMs);
        QVERIFY(*stored);

        // Turns the vault's callback into a return value. The QTRY macros leave their function
        // with a plain return, which a lambda returning a value cannot use, so the loop is written
        // out.
        const auto readBack = [&](const QString &account) {
            std::optional<PasswordVault::Read> read;
            vault.read(account, [&](const PasswordVault::Read &r) { read = r; });
            QDeadlineTimer deadline(kWaitMs);
            while (!read && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            return read.value_or(PasswordVault::Read{PasswordVault::Read::Outcome::NoSecretService, {}});
        };
        const PasswordVault::Read anna = readBack(u"anna@http://127.0.0.1:1/"_s);
        QCOMPARE(anna.outcome, PasswordVault::Read::Outcome::Found);
        QCOMPARE(anna.password, u"pässwörd ☕"_s);
        // Another account's entry is another one.
        QCOMPARE(readBack(u"ben@http://127.0.0.1:1/"_s).outcome, PasswordVault::Read::Outcome::Missing);

        vault.remove(u"anna@http://127.0.0.1:1/"_s);
        // remove() reports nothing back, so the entry is read again until it is gone.
        QTRY_COMPARE_WITH_TIMEOUT(readBack(u"anna@http://127.0.0.1:1/"_s).outcome,
                                  PasswordVault::Read::Outcome::Missing, kWaitMs);
    }

    void signingInKeepsThePasswordInTheKeyringAlone()
    {
        const Result<AddressBookInfo> book = m_server.makeAddressBook(u"Kithbook"_s);
        QVERIFY2(book.ok(), qPrintable(book.error()));

        TestStore store;
        syncedFriends::add(store.context(), u"Anna Berg"_s);
        QVERIFY(store.context().save().ok());
        CenterFixture notifications(store.folder(), QDateTime(QDate(2026, 3, 1), QTime(12, 0)));
        NotificationService reminders(notifications.clock, notifications.center);
        const QString settingsFile = store.folder() + u"/settings.ini"_s;
        UserDefaults defaults(settingsFile);
        Settings settings(defaults);
        PasswordVault vault;
        // Made before either service, so it covers the sign-in and both syncs.
        LogCapture log;
        const auto thumbnail = [](const QByteArray &photo) { return photo.left(16); };
        {
            // Lives only in this block. What it held in memory goes with it, while the store,
            // settings and vault stay for the next service.
            SyncService sync(store.context(), reminders, settings, vault, notifications.clock, thumbnail);
            std::optional<bool> kept;
            sync.signIn({m_server.root(),
                         QString::fromLatin1(RadicaleServer::kUser),
                         QString::fromLatin1(RadicaleServer::kPassword),
                         {}},
                        *book, [&](bool k) { kept = k; });
            QTRY_VERIFY_WITH_TIMEOUT(kept.has_value(), kWaitMs);
            QVERIFY(*kept);
            QTRY_VERIFY_WITH_TIMEOUT(sync.status().kind == SyncStatus::Kind::Idle, kWaitMs);
            QVERIFY(sync.hasSecretService());
        }
        // A new launch syncs with the password from the keyring, asking for nothing.
        {
            SyncService sync(store.context(), reminders, settings, vault, notifications.clock, thumbnail);
            syncedFriends::add(store.context(), u"Ben Adler"_s);
            QVERIFY(store.context().save().ok());
            // The save above makes a sync due only seconds later by a clock that stands still
            // here, so the sync is asked for outright.
            sync.syncNow();
            // Must hold at once: otherwise the wait below could pass before a sync had begun.
            QVERIFY(sync.syncing());
            QTRY_VERIFY_WITH_TIMEOUT(!sync.syncing(), kWaitMs);
            QCOMPARE(sync.status().kind, SyncStatus::Kind::Idle);
        }
        DavTransport transport(
            {QString::fromLatin1(RadicaleServer::kUser), QString::fromLatin1(RadicaleServer::kPassword)});
        const Result<QList<CardVersion>> cards = CardDavClient(transport).cardVersions(book->url);
        QVERIFY2(cards.ok(), qPrintable(cards.error()));
        // Asked of the server directly: Anna's card came with the first sync, and Ben's, added
        // after it, can only have come with the second.
        QCOMPARE(cards->size(), 2);

        QVERIFY(QFile::exists(settingsFile));
        QFile written(settingsFile);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray settingsText = written.readAll();
        // Also shows that the account was really written, so that the missing password below means
        // something.
        QVERIFY(settingsText.contains("syncUser=anna")); // the account is there, the password not
        QVERIFY(!settingsText.contains(RadicaleServer::kPassword));
        QVERIFY(!log.lines.join(u'\n').contains(QString::fromLatin1(RadicaleServer::kPassword)));
        const QByteArray keyringFiles = filesUnder(keyringHome());
        // An empty result would let the next check pass without having searched anything.
        QVERIFY(!keyringFiles.isEmpty());
        QVERIFY(!keyringFiles.contains(RadicaleServer::kPassword));
    }
};

// Needs an event loop but no window, so it runs without a display.
QTEST_GUILESS_MAIN(TestKeyring)
#include "tst_keyring.moc"
