/*
 * Runs the built program as a child process in a throwaway home and judges it from outside: by the
 * files it makes, its standard output, and whether it is still running. Each test gets its
 * programs from `start()`, which records them so that `cleanup()` can kill them. Programs in one
 * test share the data and config folders; the runtime folder decides whether they belong to the
 * same session.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Starts the real program as a user would and watches what it prints and does.
class TestLaunch : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls `init()` before and `cleanup()` after each test function, also when the test
    // failed, so no program outlives its test.
    void init();
    void cleanup();
    void opensWithAnEmptyStore();
    void startMakesTheDaysBackup();
    void damagedStoreShowsTheProblemAndKeepsTheFile();
    void secondLaunchHandsItsUrlToTheRunningInstance();
    void secondSessionWaitsUntilTheFirstIsGone();

private:
    // The program with the test's home folders; `runtime` names its session's runtime folder.
    QProcess *start(const QStringList &arguments = {}, const QString &runtime = QStringLiteral("runtime"));
    // Waits until the program has printed `lines`, in this order, one per line.
    static bool waitForLines(QProcess &process, const QStringList &lines, int timeoutMs = 10000);

    // Replaced by each `init()`, which deletes the previous test's folder with all that was in it.
    std::unique_ptr<QTemporaryDir> m_home;
    // Owns the processes: they have no parent, and `cleanup()` deletes them.
    QList<QProcess *> m_processes;
};

void TestLaunch::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    for (const QString &runtime : {QStringLiteral("runtime"), QStringLiteral("runtime-2")}) {
        QDir(m_home->path()).mkpath(runtime);
        // For the owner alone, as the XDG rules ask of a runtime folder.
        QFile::setPermissions(m_home->filePath(runtime), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

void TestLaunch::cleanup()
{
    for (QProcess *process : std::as_const(m_processes)) {
        // Does nothing to a program that has already ended, so tests may stop theirs early.
        process->kill();
        process->waitForFinished();
        delete process;
    }
    m_processes.clear();
}

// Returns without waiting for the program to be up; a test that needs that calls
// `waitForStarted()`.
QProcess *TestLaunch::start(const QStringList &arguments, const QString &runtime)
{
    auto *process = new QProcess;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home->filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home->filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home->filePath(runtime));
    // No display is needed: the windows are drawn into memory.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->start(QStringLiteral(KITHBOOK_BINARY), arguments);
    m_processes.append(process);
    return process;
}

bool TestLaunch::waitForLines(QProcess &process, const QStringList &lines, int timeoutMs)
{
    QByteArray seen;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        // Waits in short steps, so that a program that ended is noticed well before the timeout.
        process.waitForReadyRead(100);
        // Output read here is gone from the process: a later call sees just what comes after it.
        seen += process.readAllStandardOutput();
        // Split anew from the start each round, as a line may arrive in two pieces. Other lines
        // may stand in between: for A, B the output A, x, B takes `next` from 0 to 1, 1 and 2.
        const QList<QByteArray> printed = seen.split('\n');
        qsizetype next = 0;
        for (const QByteArray &line : printed)
            if (next < lines.size() && line == lines[next].toUtf8())
                ++next;
        if (next == lines.size())
            return true;
        // Checked after reading and matching, so the last lines of a program that has ended still
        // count.
        if (process.state() == QProcess::NotRunning)
            break;
    }
    qWarning("standard output so far: %s", seen.constData());
    return false;
}

void TestLaunch::opensWithAnEmptyStore()
{
    QProcess *app = start();
    QVERIFY(app->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_home->filePath(QStringLiteral("data/Kithbook/Kithbook_2.sqlite"))), 10000);
    // The store exists before start-up is over; the extra time lets a crash soon after show.
    // `qWait` also runs the event loop, through which QProcess learns of an exit.
    QTest::qWait(300);
    QCOMPARE(app->state(), QProcess::Running);
}

// The day's backup waits for the window to show, and is made then.
void TestLaunch::startMakesTheDaysBackup()
{
    QProcess *app = start();
    QVERIFY(app->waitForStarted());
    const QDir backups(m_home->filePath(QStringLiteral("data/Kithbook/backups")));
    // The pattern is Kithbook_2-, then 4, 2 and 2 characters parted by hyphens. The question marks
    // are escaped because two of them before a hyphen form a trigraph. The list is simply empty
    // while the folder does not exist.
    QTRY_VERIFY_WITH_TIMEOUT(
        !backups.entryList({QStringLiteral("Kithbook_2-\?\?\?\?-\?\?-\?\?.sqlite")}, QDir::Files).isEmpty(), 15000);
    QCOMPARE(app->state(), QProcess::Running);
}

void TestLaunch::damagedStoreShowsTheProblemAndKeepsTheFile()
{
    const QString folder = m_home->filePath(QStringLiteral("data/Kithbook"));
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/Kithbook_2.sqlite");
    // These 15 characters begin a real SQLite header, but the zero byte that should follow is 0x7F
    // here, like the 5000 bytes of filler. The file looks like a database only at first sight.
    QByteArray damaged = "SQLite format 3";
    damaged += QByteArray(5000, '\x7F');
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(damaged);
    // Closed before the program starts, so that all the bytes are on disk for it to read.
    file.close();

    QProcess *app = start();
    QVERIFY(waitForLines(
        *app,
        {QStringLiteral("Error loading persistent stores: The file is not a Kithbook store, or it is damaged.")}));
    QTest::qWait(300);
    QCOMPARE(app->state(), QProcess::Running); // the explanation window is up
    // Stopped before the comparison, so that nothing can write to the file while it is read.
    app->kill();
    app->waitForFinished();
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), damaged);
}

void TestLaunch::secondLaunchHandsItsUrlToTheRunningInstance()
{
    QProcess *first = start();
    QVERIFY(first->waitForStarted());
    // The second launch must find the first one's socket, so it waits until that is there.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_home->filePath(QStringLiteral("runtime/kithbook.socket"))), 10000);

    QProcess *second = start({QStringLiteral("kithbook://open?friend=1")});
    QVERIFY(second->waitForFinished(10000));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    QVERIFY(waitForLines(
        *first, {QStringLiteral("Configuring the analytics service"), QStringLiteral("Analytics service configured")}));
    QCOMPARE(first->state(), QProcess::Running);
}

// Two programs on one store would each write back their own copy of it: the second session's
// waits, saying why, and opens once the first is gone (here killed, leaving its claim behind).
void TestLaunch::secondSessionWaitsUntilTheFirstIsGone()
{
    QProcess *first = start();
    QVERIFY(first->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_home->filePath(QStringLiteral("data/Kithbook/Kithbook_2.sqlite"))), 10000);

    // Another runtime folder but the same data folder: the second program does not see the first
    // one's socket there, yet meets the same store.
    QProcess *second = start({}, QStringLiteral("runtime-2"));
    QVERIFY(
        waitForLines(*second, {QStringLiteral("The notebook is open in another Kithbook; waiting for it to close.")}));
    // Still waiting after a while, neither giving up nor ending.
    QTest::qWait(1500);
    QCOMPARE(second->state(), QProcess::Running);

    first->kill();
    // Waits until the first is really gone; only then is the second expected to report it.
    QVERIFY(first->waitForFinished());
    QVERIFY(waitForLines(*second, {QStringLiteral("The other Kithbook closed; opening the notebook.")}));
    QTest::qWait(500);
    QCOMPARE(second->state(), QProcess::Running); // the notebook's window is up
}

// The test itself needs no GUI application, just an event loop; the windows belong to the programs
// it starts.
QTEST_GUILESS_MAIN(TestLaunch)
#include "tst_launch.moc"
