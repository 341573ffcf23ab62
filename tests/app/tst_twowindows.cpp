// Two real Kithbooks, each in a private session of its own (bus, X server, accessibility
// bus) with a home of its own, signed in to one address book on a local Radicale: a friend
// added in one shows in the other after one sync. twowindows_walk.py drives each through
// AT-SPI. No secret service runs, so the password is typed at each sync, and it is never
// kept in a settings file nor printed.
#include "support/PrivateSession.h"
#include "support/RadicaleServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// One device: a home, a private session, and Kithbook running in it, signed in.
struct Device
{
    Device(const QString &folder, const QUrl &server, const QUrl &book) : home(folder), session(folder)
    {
        QSettings settings(QDir(home).filePath(u"config/Kithbook/Kithbook.conf"_s), QSettings::IniFormat);
        settings.setValue(u"onboardingShown"_s, true);
        settings.setValue(u"syncServer"_s, server.toString());
        settings.setValue(u"syncUser"_s, QString::fromLatin1(RadicaleServer::kUser));
        settings.setValue(u"syncAddressBook"_s, book.toString());
        settings.setValue(u"syncAddressBookName"_s, u"Kithbook"_s);
        settings.sync();

        environment = QProcessEnvironment::systemEnvironment();
        environment.remove(u"WAYLAND_DISPLAY"_s);
        environment.insert(u"HOME"_s, home);
        for (const QString &kind : {u"DATA"_s, u"CONFIG"_s, u"CACHE"_s})
            environment.insert(u"XDG_%1_HOME"_s.arg(kind), QDir(home).filePath(kind.toLower()));
        const QString runtime = QDir(home).filePath(u"runtime"_s);
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(u"XDG_RUNTIME_DIR"_s, runtime);
    }

    // The bus, the X server, the accessibility bus and the program; false when one is missing.
    bool start()
    {
        const QString bus = session.startBus(environment, u"bus"_s);
        if (bus.isEmpty())
            return false;
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, bus);
        const QString display = session.startDisplay(environment, u"390x844x24"_s);
        if (display.isEmpty())
            return false;
        environment.insert(u"DISPLAY"_s, display);
        if (!session.start(u"/usr/libexec/at-spi-bus-launcher"_s, {u"--launch-immediately"_s}, environment))
            return false;
        QProcessEnvironment program = environment;
        program.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        program.insert(u"QT_LINUX_ACCESSIBILITY_ALWAYS_ON"_s, u"1"_s);
        // See tst_screenreader: libxkbcommon-x11 under AddressSanitizer.
        if (const QString asan = program.value(u"ASAN_OPTIONS"_s); !asan.isEmpty())
            program.insert(u"ASAN_OPTIONS"_s, asan + u":strict_string_checks=0"_s);
        app = session.start(QStringLiteral(KITHBOOK_BINARY), {}, program);
        return app != nullptr;
    }

    // Runs the walk's `part` in this session; what it printed.
    QByteArray walk(const QString &part, bool &ok)
    {
        QProcess walk;
        QProcessEnvironment walkEnvironment = environment;
        walkEnvironment.insert(u"KITHBOOK_SYNC_PASSWORD"_s, QString::fromLatin1(RadicaleServer::kPassword));
        walk.setProcessEnvironment(walkEnvironment);
        walk.setProcessChannelMode(QProcess::MergedChannels);
        walk.start(u"/usr/bin/python3"_s, {QStringLiteral(TWOWINDOWS_WALK), part});
        ok = walk.waitForFinished(120000) && walk.exitStatus() == QProcess::NormalExit && walk.exitCode() == 0;
        return walk.readAll();
    }

    // What the program printed and the settings it wrote, as one text.
    QByteArray everythingKept()
    {
        QByteArray all = app ? app->readAllStandardOutput() : QByteArray();
        for (const QString &name :
             {u"kithbook.log"_s, u"config/Kithbook/Kithbook.conf"_s, u"config/Kithbook/Notifications.conf"_s}) {
            QFile file(QDir(home).filePath(name));
            if (file.open(QIODevice::ReadOnly))
                all += file.readAll();
        }
        return all;
    }

    QString home;
    PrivateSession session;
    QProcessEnvironment environment;
    QProcess *app = nullptr;
};

} // namespace

class TestTwoWindows : public QObject
{
    Q_OBJECT

private slots:
    void friendAddedInOneShowsInTheOtherAfterOneSync();
};

void TestTwoWindows::friendAddedInOneShowsInTheOtherAfterOneSync()
{
    RadicaleServer server;
    QVERIFY2(server.start(), qPrintable(server.error()));
    const Result<AddressBookInfo> book = server.makeAddressBook(u"Kithbook"_s);
    QVERIFY2(book.ok(), qPrintable(book.error()));

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    Device a(folder.filePath(u"a"_s), server.root(), book->url);
    Device b(folder.filePath(u"b"_s), server.root(), book->url);
    QVERIFY2(a.start() && b.start(), "a private session did not start: run scripts/install-deps");

    bool ok = false;
    const QByteArray added = a.walk(u"add"_s, ok);
    qInfo("%s", added.constData());
    QVERIFY2(ok, "the friend was not added and synced in the first window");
    const QByteArray found = b.walk(u"find"_s, ok);
    qInfo("%s", found.constData());
    QVERIFY2(ok, "the second window did not show the friend after its sync");

    // The password went to the server alone.
    for (Device *device : {&a, &b}) {
        const QByteArray kept = device->everythingKept();
        QVERIFY(kept.contains("syncUser=anna")); // the settings were read
        QVERIFY2(!kept.contains(RadicaleServer::kPassword), "the password was kept or logged");
    }
    QVERIFY2(!added.contains(RadicaleServer::kPassword) && !found.contains(RadicaleServer::kPassword),
             "the walk printed the password");
}

QTEST_GUILESS_MAIN(TestTwoWindows)
#include "tst_twowindows.moc"
