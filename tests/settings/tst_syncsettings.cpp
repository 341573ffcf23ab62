// The settings' sync section and the sync service behind it, against Debian's Radicale on
// loopback: signing in lists the address books and makes "Kithbook", "Sync Now" brings two
// notebooks in step, a wrong password and a server gone are said in words, signing out
// keeps every friend, and a sync never saves an edit the user has not saved. No secret
// service runs here (the session bus points nowhere), so the password is asked for at each
// sync, as on a desktop without a keyring. A server that is slow to answer or never
// answers is played by a TestHttpServer, with short limits.
#include "common/Clock.h"
#include "common/Settings.h"
#include "common/UserDefaults.h"
#include "reminders/NotificationService.h"
#include "settings/SyncSettingsViewModel.h"
#include "shell/AppEnvironment.h"
#include "shell/ControlActivation.h"
#include "store/ContactEntity.h"
#include "store/ObjectContext.h"
#include "support/CenterFixture.h"
#include "support/OneCardBook.h"
#include "support/RadicaleServer.h"
#include "support/SyncedFriends.h"
#include "support/SyncedGroups.h"
#include "support/TestHttpServer.h"
#include "support/TestStore.h"
#include "sync/CardSyncState.h"
#include "sync/PasswordVault.h"
#include "sync/ServerAddress.h"
#include "sync/SyncService.h"

#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSslCertificate>
#include <QStandardPaths>
#include <QTest>
#include <QUuid>
#include <optional>

Q_IMPORT_QML_PLUGIN(KithbookPlugin)

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr int kNetworkWaitMs = 20000;
using Stage = SyncSettingsViewModel::Stage;
const QString kWaitingText = u"Waiting for the server to answer…"_s;

// One device: its store, settings, sync service and the settings section's view model.
struct Device
{
    explicit Device(const QDateTime &now)
        : notifications(store.folder(), now), reminders(notifications.clock, notifications.center),
          defaults(store.folder() + u"/settings.ini"_s), settings(defaults),
          service(store.context(), reminders, settings, vault, notifications.clock,
                  [](const QByteArray &photo) { return photo.left(16); }),
          viewModel(service)
    {
    }

    ObjectContext &context() { return store.context(); }
    FixedClock &clock() { return notifications.clock; }

    ContactEntity *add(const QString &name) { return syncedFriends::add(context(), name); }
    ContactEntity *named(const QString &name) { return syncedFriends::named(context(), name); }

    void enter(const QUrl &server, const QString &password)
    {
        viewModel.setProperty("server", server.toString());
        viewModel.setProperty("user", QString::fromLatin1(RadicaleServer::kUser));
        viewModel.setProperty("password", password);
    }

    // Signs in to the one-card address book `server` plays, whose answers wait `limits`.
    void signInTo(const TestHttpServer &server, const DavLimits &limits)
    {
        settings.setSyncAccount({server.url(u"/"_s), u"anna"_s, server.url(oneCardBook::kBookPath), u"Book"_s, {}});
        service.setServerLimits(limits);
    }

    // Keeps each status line shown from now on.
    void recordStatus()
    {
        QObject::connect(&viewModel, &SyncSettingsViewModel::statusChanged, &viewModel, [this] {
            if (shown.isEmpty() || shown.last() != viewModel.statusText())
                shown.append(viewModel.statusText());
        });
    }

    TestStore store;
    CenterFixture notifications;
    NotificationService reminders;
    UserDefaults defaults;
    Settings settings;
    PasswordVault vault;
    SyncService service;
    SyncSettingsViewModel viewModel;
    QStringList shown;
};

} // namespace

class TestSyncSettings : public QObject
{
    Q_OBJECT

private:
    RadicaleServer m_server;
    const QDateTime m_now{QDate(2026, 3, 1), QTime(12, 0)};
    std::unique_ptr<Device> m_a;
    std::unique_ptr<Device> m_b;

    // Signs `device` in and waits for its list of address books.
    void signIn(Device &device, const QString &password = QString::fromLatin1(RadicaleServer::kPassword))
    {
        device.enter(m_server.root(), password);
        device.viewModel.signIn();
        QCOMPARE(device.viewModel.stage(), Stage::SigningIn);
        QTRY_VERIFY_WITH_TIMEOUT(device.viewModel.stage() != Stage::SigningIn, kNetworkWaitMs);
    }

    // Waits for the running sync to end.
    static void waitForSync(Device &device) { QTRY_VERIFY_WITH_TIMEOUT(!device.service.syncing(), kNetworkWaitMs); }

    // Syncs `device` with the password entered for this sync alone.
    static void syncNow(Device &device)
    {
        QVERIFY(device.viewModel.needsPassword());
        device.viewModel.setProperty("password", QString::fromLatin1(RadicaleServer::kPassword));
        device.viewModel.syncNow();
        QVERIFY(device.service.syncing());
        waitForSync(device);
    }

    // Device A makes a new "Kithbook" address book; device B signs in to it.
    void signInBoth()
    {
        signIn(*m_a);
        QCOMPARE(m_a->viewModel.stage(), Stage::ChoosingBook);
        QVERIFY(m_a->viewModel.bookNames().isEmpty());
        m_a->viewModel.makeKithbookBook();
        QTRY_COMPARE_WITH_TIMEOUT(m_a->viewModel.stage(), Stage::SignedIn, kNetworkWaitMs);
        waitForSync(*m_a);
        QCOMPARE(m_a->viewModel.statusText(), u"Synced just now"_s);

        signIn(*m_b);
        QCOMPARE(m_b->viewModel.bookNames(), QStringList{u"Kithbook"_s});
        m_b->viewModel.chooseBook(0);
        QCOMPARE(m_b->settings.syncAccount().addressBook, m_a->settings.syncAccount().addressBook);
        waitForSync(*m_b);
    }

private slots:
    void initTestCase()
    {
        // No secret service: a bus that is not there. Nothing reaches the user's keyring.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kithbook-test-bus");
        QStandardPaths::setTestModeEnabled(true);
        // Return presses a focused button, as in the program.
        ControlActivation::install();
        QVERIFY2(m_server.start(), qPrintable(m_server.error()));
    }

    // Each test starts with no address book on the server and two new devices.
    void init()
    {
        DavTransport transport(
            {QString::fromLatin1(RadicaleServer::kUser), QString::fromLatin1(RadicaleServer::kPassword)});
        CardDavClient client(transport);
        const Result<QList<AddressBookInfo>> books = client.addressBooks(m_server.home());
        QVERIFY2(books.ok(), qPrintable(books.error()));
        for (const AddressBookInfo &book : *books)
            QVERIFY(transport.send("DELETE", book.url).ok());
        m_a = std::make_unique<Device>(m_now);
        m_b = std::make_unique<Device>(m_now);
    }

    void cleanup()
    {
        m_a.reset();
        m_b.reset();
        if (!m_server.isRunning())
            QVERIFY2(m_server.start(), qPrintable(m_server.error()));
    }

    // A device (its vault with it) can go before the secret service has answered it, as
    // a test's does, or the program's at quitting.
    void vaultGoneBeforeItsAnswerHearsNothing()
    {
        bool heard = false;
        {
            PasswordVault vault;
            vault.read(u"anna@http://127.0.0.1:1/"_s, [&](const PasswordVault::Read &) { heard = true; });
            vault.write(u"anna@http://127.0.0.1:1/"_s, u"secret"_s, [&](bool) { heard = true; });
            vault.remove(u"anna@http://127.0.0.1:1/"_s);
        }
        // Answers come in order: once a later read has its answer, those have theirs.
        PasswordVault later;
        std::optional<PasswordVault::Read> read;
        later.read(u"anna@http://127.0.0.1:1/"_s, [&](const PasswordVault::Read &answer) { read = answer; });
        QTRY_VERIFY_WITH_TIMEOUT(read.has_value(), kNetworkWaitMs);
        QCOMPARE(read->outcome, PasswordVault::Read::Outcome::NoSecretService);
        QVERIFY(!heard);
    }

    void signInListsBooksMakesKithbookAndSyncsBothWays()
    {
        m_a->add(u"Anna Berg"_s)->setPhone(u"+49 30 1234"_s);
        QVERIFY(m_a->context().save().ok());
        signInBoth();
        QCOMPARE(m_a->viewModel.accountText(), u"anna on 127.0.0.1, address book “Kithbook”"_s);
        QVERIFY(m_b->named(u"Anna Berg"_s));
        QCOMPARE(m_b->named(u"Anna Berg"_s)->phone(), u"+49 30 1234"_s);

        // Without a secret service the password was not kept: each later sync asks for it.
        m_b->named(u"Anna Berg"_s)->setPhone(u"+49 30 9999"_s);
        QVERIFY(m_b->context().save().ok());
        m_b->viewModel.syncNow();
        QTRY_VERIFY_WITH_TIMEOUT(m_b->viewModel.needsPassword(), kNetworkWaitMs);
        QCOMPARE(m_b->viewModel.statusText(), u"Enter the password to sync"_s);
        QVERIFY(m_b->viewModel.passwordHint().contains(u"No keyring"_s));
        syncNow(*m_b);
        QCOMPARE(m_b->viewModel.statusText(), u"Synced just now"_s);
        QVERIFY(m_b->viewModel.property("password").toString().isEmpty());

        m_a->viewModel.syncNow();
        QTRY_VERIFY_WITH_TIMEOUT(m_a->viewModel.needsPassword(), kNetworkWaitMs);
        syncNow(*m_a);
        QCOMPARE(m_a->named(u"Anna Berg"_s)->phone(), u"+49 30 9999"_s);
        m_a->clock().setNow(m_now.addSecs(2 * 60));
        QCOMPARE(m_a->viewModel.statusText(), u"Synced 2 minutes ago"_s);
    }

    void wrongEntriesAreSaidInWords_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("error");
        QTest::newRow("wrong password") << QString() << u"wrong"_s << u"The server refused the password"_s;
        QTest::newRow("plain http to another machine")
            << u"http://cloud.example.com"_s << u"x"_s
            << u"This address is not secure: use one that starts with https://."_s;
        QTest::newRow("no password") << QString() << QString() << u"Enter your user name and password."_s;
    }

    void wrongEntriesAreSaidInWords()
    {
        QFETCH(QString, server);
        QFETCH(QString, password);
        QFETCH(QString, error);
        m_a->enter(server.isEmpty() ? m_server.root() : QUrl(server), password);
        m_a->viewModel.signIn();
        QTRY_VERIFY_WITH_TIMEOUT(m_a->viewModel.stage() != Stage::SigningIn, kNetworkWaitMs);
        QCOMPARE(m_a->viewModel.stage(), Stage::SignedOut);
        QCOMPARE(m_a->viewModel.errorText(), error);
        QVERIFY(!m_a->service.signedIn());
    }

    // Each step of signing in hides the controls of the last, the one with the keyboard among
    // them; the keyboard goes on to the first control of the new step, unless the user has
    // taken it elsewhere meanwhile.
    void theKeyboardGoesOnToEachStepsFirstControl()
    {
        QQmlEngine engine;
        engine.addImportPath(u"qrc:/qt/qml"_s);
        AppEnvironment environment({.viewContext = &m_a->context(), .settings = &m_a->settings, .sync = &m_a->service});
        AppEnvironment::publish(engine, environment);
        QQmlComponent component(&engine);
        component.setData(
            "import QtQuick\nimport QtQuick.Controls\nimport Kithbook\n"
            "Column { width: 390; SyncSettingsSection { width: 390 } TextField { objectName: \"elsewhere\" } }",
            QUrl(u"qrc:/test.qml"_s));
        std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(root, qPrintable(component.errorString()));
        QQuickWindow window;
        window.resize(390, 844);
        root->setParentItem(window.contentItem());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QObject *viewModel =
            root->findChild<QObject *>(u"syncSettingsSection"_s)->property("viewModel").value<QObject *>();
        const auto focused = [&] {
            return window.activeFocusItem() ? window.activeFocusItem()->objectName() : QString();
        };
        const auto item = [&](const QString &name) { return root->findChild<QQuickItem *>(name); };
        // Where the keyboard is, and whether it came there as by Tab, which a control shows
        // with the focus ring.
        const auto ringOn = [&] {
            const int reason = window.activeFocusItem()->property("focusReason").toInt();
            return focused()
                + (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ? u" (ring)"_s : u""_s);
        };
        // Presses `button` by the keyboard and waits for the step it leads to; all but signing
        // out ask the server first.
        const auto press = [&](const QString &button, Stage next) {
            item(button)->forceActiveFocus(Qt::TabFocusReason);
            QTest::keyClick(&window, Qt::Key_Return);
            if (button != u"syncSignOutButton"_s)
                QCOMPARE(viewModel->property("stage").value<Stage>(), Stage::SigningIn);
            QTRY_VERIFY_WITH_TIMEOUT(viewModel->property("stage").value<Stage>() != Stage::SigningIn, kNetworkWaitMs);
            QCOMPARE(viewModel->property("stage").value<Stage>(), next);
        };
        viewModel->setProperty("server", m_server.root().toString());
        viewModel->setProperty("user", QString::fromLatin1(RadicaleServer::kUser));

        viewModel->setProperty("password", u"wrong"_s);
        press(u"syncSignInButton"_s, Stage::SignedOut);
        QCOMPARE(viewModel->property("errorText").toString(), u"The server refused the password"_s);
        QTRY_COMPARE(ringOn(), u"syncSignInButton (ring)"_s);

        viewModel->setProperty("password", QString::fromLatin1(RadicaleServer::kPassword));
        press(u"syncSignInButton"_s, Stage::ChoosingBook);
        QTRY_COMPARE(ringOn(), u"syncMakeBookButton (ring)"_s);
        press(u"syncMakeBookButton"_s, Stage::SignedIn);
        QTRY_COMPARE(ringOn(), u"syncNowButton (ring)"_s);
        waitForSync(*m_a);
        // No keyring keeps the password here: Sync Now asks for it, and Return in it syncs.
        QTest::keyClick(&window, Qt::Key_Return);
        QTRY_COMPARE(focused(), u"syncPasswordAgainField"_s);
        for (const char key : std::string_view(RadicaleServer::kPassword))
            QTest::keyClick(&window, key);
        QTest::keyClick(&window, Qt::Key_Return);
        QVERIFY(m_a->service.syncing());
        QTRY_COMPARE(ringOn(), u"syncNowButton (ring)"_s);
        waitForSync(*m_a);
        QCOMPARE(viewModel->property("statusText").toString(), u"Synced just now"_s);
        press(u"syncSignOutButton"_s, Stage::SignedOut);
        QTRY_COMPARE(ringOn(), u"syncServerField (ring)"_s);

        // Taken elsewhere while the server answers, the keyboard stays there.
        viewModel->setProperty("password", QString::fromLatin1(RadicaleServer::kPassword));
        root->findChild<QQuickItem *>(u"syncSignInButton"_s)->forceActiveFocus();
        QTest::keyClick(&window, Qt::Key_Return);
        QCOMPARE(viewModel->property("stage").value<Stage>(), Stage::SigningIn);
        root->findChild<QQuickItem *>(u"elsewhere"_s)->forceActiveFocus();
        QTRY_COMPARE_WITH_TIMEOUT(viewModel->property("stage").value<Stage>(), Stage::ChoosingBook, kNetworkWaitMs);
        QCOMPARE(focused(), u"elsewhere"_s);
        QCOMPARE(viewModel->property("bookNames").toStringList(), QStringList{u"Kithbook"_s});
        QTest::keyClick(&window, Qt::Key_Tab, Qt::ShiftModifier);
        QTRY_COMPARE(ringOn(), u"syncCancelButton (ring)"_s);
        QTest::keyClick(&window, Qt::Key_Return);
        QCOMPARE(viewModel->property("stage").value<Stage>(), Stage::SignedOut);
        QTRY_COMPARE(ringOn(), u"syncServerField (ring)"_s);

        // Signed in by taps, the keyboard goes on without a ring.
        const auto tap = [&](QQuickItem *on) {
            QTest::mouseClick(&window, Qt::LeftButton, {},
                              on->mapToScene(QPointF(on->width() / 2, on->height() / 2)).toPoint());
        };
        tap(item(u"syncUserField"_s));
        tap(item(u"syncPasswordField"_s));
        QCOMPARE(focused(), u"syncPasswordField"_s);
        tap(item(u"syncSignInButton"_s));
        QCOMPARE(viewModel->property("stage").value<Stage>(), Stage::SigningIn);
        QTRY_COMPARE_WITH_TIMEOUT(viewModel->property("stage").value<Stage>(), Stage::ChoosingBook, kNetworkWaitMs);
        QTRY_COMPARE(ringOn(), u"syncBook0"_s);
    }

    void signingOutKeepsEveryFriendAndForgetsTheBook()
    {
        m_a->add(u"Anna Berg"_s);
        m_a->add(u"Ben Adler"_s);
        QVERIFY(m_a->context().save().ok());
        signInBoth();
        m_a->viewModel.signOut();
        QCOMPARE(m_a->viewModel.stage(), Stage::SignedOut);
        QCOMPARE(m_a->viewModel.statusText(), u"Not signed in"_s);
        QVERIFY(!m_a->settings.syncAccount().isSignedIn());
        QCOMPARE(m_a->context().fetch(FetchRequest::all<ContactEntity>()).size(), 2);
        // The record of the book goes, so that another book starts afresh.
        QTRY_VERIFY(CardSyncState::read(m_a->store.storePath())->cards.isEmpty());
        // Signed out, saves start no sync.
        m_a->named(u"Ben Adler"_s)->setPhone(u"1"_s);
        QVERIFY(m_a->context().save().ok());
        QVERIFY(!m_a->service.dueAt().isValid());
    }

    void offlineSaysHowManyChangesWait()
    {
        m_a->add(u"Anna Berg"_s);
        m_a->add(u"Ben Adler"_s);
        QVERIFY(m_a->context().save().ok());
        signInBoth();
        m_server.kill();
        m_a->named(u"Anna Berg"_s)->setPhone(u"1"_s);
        m_a->add(u"Cleo Dahl"_s);
        QVERIFY(m_a->context().save().ok());
        m_a->context().remove(m_a->named(u"Ben Adler"_s));
        QVERIFY(m_a->context().save().ok());
        m_a->viewModel.syncNow();
        QTRY_VERIFY_WITH_TIMEOUT(m_a->viewModel.needsPassword(), kNetworkWaitMs);
        syncNow(*m_a);
        QCOMPARE(m_a->viewModel.statusText(), u"Offline — 3 changes waiting"_s);
        QVERIFY(m_a->viewModel.statusIsProblem());

        QVERIFY2(m_server.start(), qPrintable(m_server.error()));
        m_a->viewModel.syncNow();
        QTRY_VERIFY_WITH_TIMEOUT(m_a->viewModel.needsPassword(), kNetworkWaitMs);
        syncNow(*m_a);
        QCOMPARE(m_a->viewModel.statusText(), u"Synced just now"_s);
    }

    // A friend whose edit the user has not saved (a form whose save failed) is neither
    // saved nor sent by a sync; what the sync brings for other friends is saved.
    void aSyncSavesNoEditTheUserHasNotSaved()
    {
        m_a->add(u"Anna Berg"_s)->setPhone(u"1"_s);
        m_a->add(u"Ben Adler"_s)->setPhone(u"2"_s);
        QVERIFY(m_a->context().save().ok());
        signInBoth();
        m_b->named(u"Ben Adler"_s)->setPhone(u"22"_s);
        QVERIFY(m_b->context().save().ok());
        m_b->viewModel.syncNow();
        QTRY_VERIFY_WITH_TIMEOUT(m_b->viewModel.needsPassword(), kNetworkWaitMs);
        syncNow(*m_b);

        ContactEntity *anna = m_a->named(u"Anna Berg"_s);
        anna->setPhone(u"half-typed"_s);
        m_a->viewModel.syncNow();
        QTRY_VERIFY_WITH_TIMEOUT(m_a->viewModel.needsPassword(), kNetworkWaitMs);
        syncNow(*m_a);
        QCOMPARE(m_a->viewModel.statusText(), u"Synced just now"_s);
        QCOMPARE(m_a->named(u"Ben Adler"_s)->phone(), u"22"_s);
        QVERIFY(m_a->context().hasPendingChanges(anna));
        QVERIFY(m_a->context().discardChanges(anna).ok());
        QCOMPARE(anna->phone(), u"1"_s);

        m_b->viewModel.syncNow();
        QTRY_VERIFY_WITH_TIMEOUT(m_b->viewModel.needsPassword(), kNetworkWaitMs);
        syncNow(*m_b);
        QCOMPARE(m_b->named(u"Anna Berg"_s)->phone(), u"1"_s);
    }

    // Deleting most friends here waits for the user's word, which holds while the password
    // is asked for.
    void deletingMostFriendsWaitsForTheUsersWord()
    {
        for (int i = 0; i < SyncEngine::kMassDeleteMinimum + 2; ++i)
            m_a->add(u"Friend %1"_s.arg(i));
        m_a->add(u"Kept"_s);
        QVERIFY(m_a->context().save().ok());
        signInBoth();
        for (int i = 0; i < SyncEngine::kMassDeleteMinimum + 2; ++i)
            m_b->context().remove(m_b->named(u"Friend %1"_s.arg(i)));
        QVERIFY(m_b->context().save().ok());
        m_b->viewModel.syncNow();
        QTRY_VERIFY_WITH_TIMEOUT(m_b->viewModel.needsPassword(), kNetworkWaitMs);
        syncNow(*m_b);
        QVERIFY(m_b->viewModel.deletionsHeldBack());
        QCOMPARE(m_b->viewModel.statusText(), u"The sync would delete 12 friends and waits for your word"_s);

        m_b->viewModel.continueDeletions();
        QTRY_VERIFY_WITH_TIMEOUT(m_b->viewModel.needsPassword(), kNetworkWaitMs);
        syncNow(*m_b);
        QCOMPARE(m_b->viewModel.statusText(), u"Synced just now"_s);
        DavTransport transport(
            {QString::fromLatin1(RadicaleServer::kUser), QString::fromLatin1(RadicaleServer::kPassword)});
        CardDavClient client(transport);
        const Result<CollectionChanges> cards = client.changesSince(m_b->settings.syncAccount().addressBook, {});
        QVERIFY(cards.ok());
        QCOMPARE(cards->changed.size(), 1);
    }

    // A server whose certificate the system does not trust: its fingerprint is shown, and
    // once trusted the sign-in goes on and the account keeps it.
    void untrustedCertificateIsTrustedByItsFingerprint()
    {
        RadicaleServer tls;
        QVERIFY2(tls.useTls(), qPrintable(tls.error()));
        QVERIFY2(tls.start(), qPrintable(tls.error()));
        const QList<QSslCertificate> certificates = QSslCertificate::fromPath(tls.certificatePath());
        QVERIFY(!certificates.isEmpty());
        const QByteArray fingerprint = certificates.first().digest(QCryptographicHash::Sha256);

        m_a->enter(tls.root(), QString::fromLatin1(RadicaleServer::kPassword));
        m_a->viewModel.signIn();
        QTRY_VERIFY_WITH_TIMEOUT(m_a->viewModel.stage() != Stage::SigningIn, kNetworkWaitMs);
        QCOMPARE(m_a->viewModel.stage(), Stage::SignedOut);
        QCOMPARE(m_a->viewModel.errorText(), u"This server's certificate is not trusted by this device."_s);
        QCOMPARE(m_a->viewModel.certificateFingerprint(), ServerAddress::fingerprintText(fingerprint));

        m_a->viewModel.trustCertificate();
        QTRY_COMPARE_WITH_TIMEOUT(m_a->viewModel.stage(), Stage::ChoosingBook, kNetworkWaitMs);
        QVERIFY(m_a->viewModel.certificateFingerprint().isEmpty());
        m_a->viewModel.makeKithbookBook();
        QTRY_COMPARE_WITH_TIMEOUT(m_a->viewModel.stage(), Stage::SignedIn, kNetworkWaitMs);
        waitForSync(*m_a);
        QCOMPARE(m_a->viewModel.statusText(), u"Synced just now"_s);
        QCOMPARE(m_a->settings.syncAccount().trustedCertificate, fingerprint);
    }

    // At start, a few seconds after a save, and every 15 minutes, by the service's clock.
    void syncsAtStartAfterSavesAndEveryQuarterHour()
    {
        signInBoth();
        QCOMPARE(m_a->service.dueAt(), m_now.addSecs(15 * 60));
        m_a->clock().setNow(m_now.addSecs(60));
        m_a->add(u"Anna Berg"_s);
        QVERIFY(m_a->context().save().ok());
        QCOMPARE(m_a->service.dueAt(), m_now.addSecs(60 + 3));
        m_a->service.wake();
        QVERIFY(!m_a->service.syncing());
        m_a->clock().setNow(m_now.addSecs(60 + 3));
        m_a->service.wake();
        QTRY_VERIFY_WITH_TIMEOUT(m_a->viewModel.needsPassword(), kNetworkWaitMs);
        // Waiting for the user's password, a save starts nothing behind their back.
        m_a->add(u"Ben Adler"_s);
        QVERIFY(m_a->context().save().ok());
        QVERIFY(!m_a->service.dueAt().isValid());

        Device restarted(m_now);
        restarted.settings.setSyncAccount(m_a->settings.syncAccount());
        restarted.service.start();
        QCOMPARE(restarted.service.dueAt(), m_now);
    }

    // Groups put in an order by hand on one device show in that order on the other, which
    // showed them by name before; groups only made there leave the other as it was.
    void groupsArrangedOnTheOtherDeviceShowInItsOrder()
    {
        syncedGroups::add(m_a->context(), u"Work"_s, 0);
        syncedGroups::add(m_a->context(), u"Family"_s, 1);
        QVERIFY(m_a->context().save().ok());
        signInBoth();
        QCOMPARE(syncedGroups::names(m_b->context()), (QStringList{u"Work"_s, u"Family"_s}));
        QCOMPARE(m_b->settings.sortOrderPreference(), Settings::SortOrder::Default);

        syncedGroups::named(m_a->context(), u"Family"_s)->setOrder(0);
        syncedGroups::named(m_a->context(), u"Work"_s)->setOrder(1);
        QVERIFY(m_a->context().save().ok());
        for (Device *device : {m_a.get(), m_b.get()}) {
            device->viewModel.syncNow();
            QTRY_VERIFY_WITH_TIMEOUT(device->viewModel.needsPassword(), kNetworkWaitMs);
            syncNow(*device);
        }
        QCOMPARE(syncedGroups::names(m_b->context()), (QStringList{u"Family"_s, u"Work"_s}));
        QCOMPARE(m_b->settings.sortOrderPreference(), Settings::SortOrder::Custom);
    }

    // Signing in to a server slow to answer: the Sign In button says that it waits for the
    // server while it does, and no longer once the sign-in ends.
    void signingInSaysWhenItWaitsForTheServer_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QString>("error");
        QTest::newRow("slow") << false << u"The server answered with an error (404)."_s;
        QTest::newRow("never answers") << true << u"The server could not be reached."_s;
    }

    void signingInSaysWhenItWaitsForTheServer()
    {
        QFETCH(bool, silent);
        QFETCH(QString, error);
        TestHttpServer server([&](const TestHttpServer::Request &) {
            if (silent)
                return TestHttpServer::Response::silence();
            TestHttpServer::Response response = TestHttpServer::Response::withStatus(404);
            response.delay = 600ms;
            return response;
        });
        QVERIFY(server.listen());
        m_a->service.setServerLimits({.answer = 1500ms, .listing = 1500ms, .quiet = 200ms});
        QList<bool> shown;
        connect(&m_a->viewModel, &SyncSettingsViewModel::changed, this, [&] {
            if (shown.isEmpty() || shown.last() != m_a->viewModel.serverWaiting())
                shown.append(m_a->viewModel.serverWaiting());
        });
        m_a->enter(server.url(), QString::fromLatin1(RadicaleServer::kPassword));
        m_a->viewModel.signIn();
        QTRY_VERIFY_WITH_TIMEOUT(m_a->viewModel.serverWaiting(), kNetworkWaitMs);
        QCOMPARE(m_a->viewModel.stage(), Stage::SigningIn);
        QTRY_VERIFY_WITH_TIMEOUT(m_a->viewModel.stage() != Stage::SigningIn, kNetworkWaitMs);
        QCOMPARE(m_a->viewModel.errorText(), error);
        QVERIFY(!m_a->viewModel.serverWaiting());
        // The well-known address and the address itself were each waited for in turn.
        QCOMPARE(shown, silent ? (QList<bool>{false, true, false}) : (QList<bool>{false, true, false, true, false}));
    }

    // Cancel while signing in to a server that never answers stops waiting for it: the form
    // is back at once, and signing in elsewhere goes through without waiting the first out.
    void cancellingASignInStopsWaitingForTheServer()
    {
        TestHttpServer silent([](const TestHttpServer::Request &) { return TestHttpServer::Response::silence(); });
        QVERIFY(silent.listen());
        m_a->service.setServerLimits({.answer = 60s, .listing = 60s, .quiet = 100ms});
        m_a->enter(silent.url(), QString::fromLatin1(RadicaleServer::kPassword));
        m_a->viewModel.signIn();
        QTRY_VERIFY_WITH_TIMEOUT(m_a->viewModel.serverWaiting(), kNetworkWaitMs);
        m_a->viewModel.cancelSignIn();
        QCOMPARE(m_a->viewModel.stage(), Stage::SignedOut);
        QVERIFY(!m_a->viewModel.serverWaiting());
        QVERIFY(m_a->viewModel.errorText().isEmpty());

        m_a->enter(m_server.root(), QString::fromLatin1(RadicaleServer::kPassword));
        m_a->viewModel.signIn();
        QTRY_COMPARE_WITH_TIMEOUT(m_a->viewModel.stage(), Stage::ChoosingBook, 5000);
        // Nothing of the sign-in cancelled comes after.
        QTest::qWait(200);
        QCOMPARE(m_a->viewModel.stage(), Stage::ChoosingBook);
        QVERIFY(m_a->viewModel.errorText().isEmpty());
    }

    // A server slow to list the address book: the status line says that the sync waits for
    // it, says "Syncing…" again once it answers, and the sync goes through.
    void aSlowListingIsWaitedForInWords()
    {
        TestHttpServer server([](const TestHttpServer::Request &request) {
            TestHttpServer::Response response = oneCardBook::answer(request);
            if (request.body.contains("sync-collection"))
                response.delay = 1500ms;
            return response;
        });
        QVERIFY(server.listen());
        m_a->signInTo(server, {.answer = 500ms, .listing = 10s, .quiet = 200ms});
        m_a->recordStatus();
        m_a->service.syncWithPassword(QString::fromLatin1(RadicaleServer::kPassword));
        QTRY_COMPARE_WITH_TIMEOUT(m_a->viewModel.statusText(), kWaitingText, kNetworkWaitMs);
        QVERIFY(m_a->viewModel.syncing());
        QVERIFY(!m_a->viewModel.statusIsProblem());
        waitForSync(*m_a);
        QCOMPARE(m_a->shown, (QStringList{u"Syncing…"_s, kWaitingText, u"Syncing…"_s, u"Synced just now"_s}));
        QVERIFY(m_a->named(u"Anna Berg"_s));
    }

    // A server that takes the connection and never answers: the sync waits out the
    // listing's limit, then is offline with the changes waiting.
    void aServerThatNeverAnswersEndsOffline()
    {
        TestHttpServer server([](const TestHttpServer::Request &) { return TestHttpServer::Response::silence(); });
        QVERIFY(server.listen());
        m_a->add(u"Cleo Dahl"_s);
        QVERIFY(m_a->context().save().ok());
        const DavLimits limits{.answer = 300ms, .listing = 1500ms, .quiet = 100ms};
        m_a->signInTo(server, limits);
        m_a->recordStatus();
        QElapsedTimer took;
        took.start();
        m_a->service.syncWithPassword(QString::fromLatin1(RadicaleServer::kPassword));
        waitForSync(*m_a);
        QCOMPARE(m_a->shown, (QStringList{u"Syncing…"_s, kWaitingText, u"Offline — 1 change waiting"_s}));
        QVERIFY(m_a->viewModel.statusIsProblem());
        QVERIFY2(took.elapsed() >= limits.listing.count() * 9 / 10, qPrintable(QString::number(took.elapsed())));
    }

    // Sign Out while the server keeps the sync waiting stops that sync: signed in again,
    // the next one goes through at once rather than after the one stopped.
    void signingOutStopsASyncTheServerKeepsWaiting()
    {
        bool answering = false;
        TestHttpServer server([&](const TestHttpServer::Request &request) {
            return answering ? oneCardBook::answer(request) : TestHttpServer::Response::silence();
        });
        QVERIFY(server.listen());
        const DavLimits limits{.answer = 300ms, .listing = 60s, .quiet = 100ms};
        m_a->signInTo(server, limits);
        m_a->service.syncWithPassword(QString::fromLatin1(RadicaleServer::kPassword));
        QTRY_COMPARE_WITH_TIMEOUT(m_a->viewModel.statusText(), kWaitingText, kNetworkWaitMs);
        m_a->viewModel.signOut();
        QCOMPARE(m_a->viewModel.statusText(), u"Not signed in"_s);
        QVERIFY(!m_a->viewModel.syncing());

        answering = true;
        m_a->signInTo(server, limits);
        m_a->recordStatus();
        m_a->service.syncWithPassword(QString::fromLatin1(RadicaleServer::kPassword));
        QTRY_COMPARE_WITH_TIMEOUT(m_a->viewModel.statusText(), u"Synced just now"_s, 5000);
        QVERIFY(m_a->named(u"Anna Berg"_s));
        // Nothing of the stopped sync comes after.
        QTest::qWait(200);
        QCOMPARE(m_a->shown, (QStringList{u"Syncing…"_s, u"Synced just now"_s}));
    }
};

QTEST_MAIN(TestSyncSettings)
#include "tst_syncsettings.moc"
