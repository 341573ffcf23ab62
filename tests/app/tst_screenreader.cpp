// The real program as a screen reader user meets it: a private session (bus, X server, and
// the accessibility bus with its registry, as a desktop starts them), the program in it, and
// a walk driving it through AT-SPI with the press action and the keyboard alone: the main
// path (screenreader_walk.py), and a password typed into the sync settings, of which the bus
// gives no character (password_walk.py).
#include "support/PrivateSession.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestScreenReader : public QObject
{
    Q_OBJECT

private slots:
    void mainPathByPressActionAndKeyboard();
    void passwordFieldGivesNoCharacterOfThePassword();

private:
    // Runs the walk `script` against the program started in a private session of its own.
    static void walkInPrivateSession(const QString &script);
};

void TestScreenReader::mainPathByPressActionAndKeyboard()
{
    walkInPrivateSession(QStringLiteral(SCREENREADER_WALK));
}

void TestScreenReader::passwordFieldGivesNoCharacterOfThePassword()
{
    walkInPrivateSession(QStringLiteral(PASSWORD_WALK));
}

void TestScreenReader::walkInPrivateSession(const QString &script)
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    PrivateSession session(folder.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"WAYLAND_DISPLAY"_s);
    for (const QString &kind : {u"DATA"_s, u"CONFIG"_s, u"CACHE"_s})
        environment.insert(u"XDG_%1_HOME"_s.arg(kind), folder.filePath(kind.toLower()));

    const QString bus = session.startBus(environment, u"bus"_s);
    QVERIFY2(!bus.isEmpty(), "the private session bus did not start: is dbus-daemon there (scripts/install-deps)?");
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, bus);
    // The phone's own size, so the window fills the screen and typed keys reach it.
    const QString display = session.startDisplay(environment, u"390x844x24"_s);
    QVERIFY2(!display.isEmpty(), "the private X server did not start: is Xvfb there (scripts/install-deps)?");
    environment.insert(u"DISPLAY"_s, display);
    QVERIFY2(session.start(u"/usr/libexec/at-spi-bus-launcher"_s, {u"--launch-immediately"_s}, environment),
             "at-spi2-core is missing: run scripts/install-deps");

    QProcessEnvironment program = environment;
    program.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    // Accessibility on from the start, as when a screen reader runs.
    program.insert(u"QT_LINUX_ACCESSIBILITY_ALWAYS_ON"_s, u"1"_s);
    // Under AddressSanitizer: libxkbcommon-x11, which the xcb platform loads, hands strndup a
    // buffer without a final NUL (as strndup allows), which strict string checks call an overflow.
    if (const QString asan = program.value(u"ASAN_OPTIONS"_s); !asan.isEmpty())
        program.insert(u"ASAN_OPTIONS"_s, asan + u":strict_string_checks=0"_s);
    QVERIFY(session.start(QStringLiteral(KITHBOOK_BINARY), {}, program));

    QProcess walk;
    walk.setProcessEnvironment(environment);
    walk.setProcessChannelMode(QProcess::MergedChannels);
    walk.start(u"/usr/bin/python3"_s, {script});
    QVERIFY2(walk.waitForFinished(150000), "the walk did not end");
    const QByteArray said = walk.readAll();
    qInfo("%s", said.constData());
    QVERIFY2(walk.exitStatus() == QProcess::NormalExit && walk.exitCode() == 0, said.constData());
}

QTEST_GUILESS_MAIN(TestScreenReader)
#include "tst_screenreader.moc"
