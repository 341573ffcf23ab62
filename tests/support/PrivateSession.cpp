/*
 * Launches the helper processes of an end-to-end test and ends them again. Buses and displays go
 * through start(), which keeps ownership of the running process; the address or display number is
 * then read from the first line it prints. A failure shows as a null process or an empty string,
 * not as an abort. Pointers handed out stay good until stop() or the destructor destroys the
 * processes.
 */
#include "support/PrivateSession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {
// Reads the first line a service prints on standard output (its address or display).
QString firstLine(QProcess &process)
{
    // Waiting in slices of 100 ms lets the loop notice a process that exits or the end of the time
    // allowed. Without a newline, indexOf() gives -1 and left(-1) is empty, so half a line is
    // never taken for an address.
    QByteArray seen;
    QElapsedTimer timer;
    timer.start();
    while (!seen.contains('\n') && timer.elapsed() < PrivateSession::kStartTimeoutMs
           && process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(100);
        seen += process.readAllStandardOutput();
    }
    return QString::fromUtf8(seen.left(seen.indexOf('\n'))).trimmed();
}
} // namespace

PrivateSession::PrivateSession(QString folder) : m_folder(std::move(folder))
{
}

PrivateSession::~PrivateSession()
{
    stop();
}

QProcess *PrivateSession::start(const QString &program, const QStringList &arguments,
                                const QProcessEnvironment &environment)
{
    // A bare name is looked up on this process's PATH, not on the one in `environment`.
    const QString path = program.contains(u'/') ? program : QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return nullptr;
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    // firstLine() reads standard output, so error messages must not mix with it.
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->setStandardErrorFile(QDir(m_folder).filePath(QFileInfo(program).fileName() + u".log"_s));
    process->start(path, arguments);
    if (!process->waitForStarted(kStartTimeoutMs))
        return nullptr;
    // Only a started process is kept; the pointer returned outlives growth of the vector, which
    // moves just the owners.
    m_services.push_back(std::move(process));
    return m_services.back().get();
}

QString PrivateSession::startBus(const QProcessEnvironment &environment, const QString &name, QProcess **process)
{
    const QDir folder(QDir(m_folder).filePath(name));
    if (!folder.mkpath(u"."_s))
        return {};
    // With unix:dir= the daemon picks the socket's name itself, so its address is known only once
    // it prints it.
    const QByteArray busConfig = "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                                 " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                 "<busconfig><type>session</type><listen>unix:dir="
        + QFile::encodeName(folder.path())
        + "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
          "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
          "<allow own=\"*\"/></policy></busconfig>\n";
    QFile config(folder.filePath(u"bus.conf"_s));
    if (!config.open(QIODevice::WriteOnly) || config.write(busConfig) != busConfig.size())
        return {};
    // Closing flushes the file before the daemon reads it. --nofork below keeps the daemon as our
    // direct child, which stop() can then end.
    config.close();
    QProcess *bus =
        start(u"dbus-daemon"_s,
              {u"--config-file="_s + config.fileName(), u"--nofork"_s, u"--nopidfile"_s, u"--print-address=1"_s},
              environment);
    if (process)
        *process = bus;
    return bus ? firstLine(*bus) : QString();
}

QString PrivateSession::startDisplay(const QProcessEnvironment &environment, const QString &size)
{
    // Xvfb picks a free display and writes its number to descriptor 1: "5" becomes ":5".
    QProcess *display =
        start(u"Xvfb"_s, {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, size, u"-nolisten"_s, u"tcp"_s}, environment);
    const QString number = display ? firstLine(*display) : QString();
    return number.isEmpty() ? QString() : u":"_s + number;
}

void PrivateSession::stop()
{
    // Later services may depend on earlier ones, such as a bus, so the last goes first. Each gets
    // 3 seconds to end politely before it is killed. The emptied list makes a second call, as from
    // the destructor, harmless.
    while (!m_services.empty()) {
        QProcess &service = *m_services.back();
        service.terminate();
        if (!service.waitForFinished(3000)) {
            service.kill();
            service.waitForFinished(3000);
        }
        m_services.pop_back();
    }
}
