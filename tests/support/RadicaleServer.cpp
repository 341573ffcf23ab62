/*
 * Runs a real Radicale server as a child process on loopback, with its users, configuration,
 * certificate and collections in one folder. useTls(), when wanted, comes before start(), which
 * writes the configuration, launches the program and reads its log until the port is known. The
 * addresses and makeAddressBook() build on that port, so they are of use only after a successful
 * start. After kill(), another start() finds the same collections and asks for the same port.
 */
#include "support/RadicaleServer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {
constexpr int kStartTimeoutMs = 20000;
}

RadicaleServer::RadicaleServer()
{
    m_process.setProgram(u"radicale"_s);
    // start() reads the log with readAll(), which sees both output streams only when they are
    // merged.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

RadicaleServer::~RadicaleServer()
{
    if (isRunning()) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            kill();
    }
}

bool RadicaleServer::writeConfig()
{
    // The password is kept as written ("plain"), which is enough for a server on loopback
    // that lives as long as a test.
    QFile users(m_folder.filePath(u"users"_s));
    if (!users.open(QIODevice::WriteOnly))
        return false;
    users.write(QByteArray(kUser) + ':' + kPassword + '\n');
    // Closing flushes the line to disk before the server reads the file; the name stays available
    // for the configuration below.
    users.close();

    QFile config(m_folder.filePath(u"config"_s));
    if (!config.open(QIODevice::WriteOnly))
        return false;
    // Port 0 lets the server take a free one, which it names in its log; a restart asks for
    // the same one again.
    QString tls;
    if (m_tls) {
        tls = QStringLiteral("ssl = True\ncertificate = %1\nkey = %2\n")
                  .arg(certificatePath(), m_folder.filePath(u"key.pem"_s));
    }
    // The first arg() fills %1, the second the remaining places in order: %2 users, %3 storage, %4
    // TLS. The TLS lines stand under [server], where they belong, and are empty without TLS.
    config.write(QStringLiteral("[server]\nhosts = 127.0.0.1:%1\n%4"
                                "[auth]\ntype = htpasswd\nhtpasswd_filename = %2\nhtpasswd_encryption = plain\n"
                                "delay = 0\n"
                                "[storage]\nfilesystem_folder = %3\n"
                                "[logging]\nlevel = info\n")
                     .arg(m_port)
                     .arg(users.fileName(), storageFolder(), tls)
                     .toUtf8());
    return true;
}

bool RadicaleServer::useTls()
{
    QProcess openssl;
    // Clients check an IP address against the subjectAltName, so the common name alone would not
    // do. -nodes leaves the key without a passphrase, which nobody could type in for the server.
    openssl.start(u"openssl"_s,
                  {u"req"_s, u"-x509"_s, u"-newkey"_s, u"ec"_s, u"-pkeyopt"_s, u"ec_paramgen_curve:P-256"_s,
                   u"-nodes"_s, u"-days"_s, u"2"_s, u"-subj"_s, u"/CN=127.0.0.1"_s, u"-addext"_s,
                   u"subjectAltName=IP:127.0.0.1"_s, u"-keyout"_s, m_folder.filePath(u"key.pem"_s), u"-out"_s,
                   certificatePath()});
    if (!openssl.waitForFinished(20000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        m_error = u"openssl made no certificate: "_s + QString::fromUtf8(openssl.readAllStandardError());
        return false;
    }
    m_tls = true;
    return true;
}

QString RadicaleServer::certificatePath() const
{
    return m_folder.filePath(u"certificate.pem"_s);
}

bool RadicaleServer::start()
{
    m_error.clear();
    if (!m_folder.isValid() || !writeConfig()) {
        m_error = u"Radicale's folder could not be written"_s;
        return false;
    }
    m_process.setArguments({u"--config"_s, m_folder.filePath(u"config"_s)});
    m_process.start();
    if (!m_process.waitForStarted()) {
        m_error = u"radicale could not be started: "_s + m_process.errorString();
        return false;
    }
    static const QRegularExpression listening(uR"(Listening on '\[?127\.0\.0\.1\]?:(\d+)')"_s);
    QByteArray log;
    const QDeadlineTimer deadline(kStartTimeoutMs);
    while (!deadline.hasExpired() && isRunning()) {
        // Waits a second at most, so a server that exits or a passed deadline is noticed soon.
        // With 300 ms left it waits 300 ms.
        m_process.waitForReadyRead(int(qMin<qint64>(deadline.remainingTime(), 1000)));
        log += m_process.readAll();
        // Searches the whole log so far, since a line may arrive split over two reads.
        const QString text = QString::fromUtf8(log);
        if (!text.contains(u"Radicale server ready"_s))
            continue;
        const QRegularExpressionMatch match = listening.match(text);
        if (match.hasMatch()) {
            // Kept for the addresses and for the next writeConfig(), which then asks for this port
            // instead of 0.
            m_port = quint16(match.captured(1).toUInt());
            return true;
        }
    }
    m_error = u"radicale did not come up:\n"_s + QString::fromUtf8(log);
    // Leaves no half-started server behind, so start() can be called again.
    kill();
    return false;
}

void RadicaleServer::kill()
{
    m_process.kill();
    // Waits for the process to be gone, since a restart needs its port and can't start a QProcess
    // that is still running.
    m_process.waitForFinished(5000);
}

QUrl RadicaleServer::root() const
{
    return QUrl(QStringLiteral("%1://127.0.0.1:%2/").arg(m_tls ? u"https"_s : u"http"_s).arg(m_port));
}

QUrl RadicaleServer::home() const
{
    // The closing slash makes the user a folder, so names resolved against it land below it rather
    // than replace it.
    return root().resolved(QUrl(QString::fromLatin1(kUser) + u'/'));
}

Result<AddressBookInfo> RadicaleServer::makeAddressBook(const QString &name) const
{
    // Signs in with the same name and password that writeConfig() puts in the users file.
    DavTransport transport({QString::fromLatin1(kUser), QString::fromLatin1(kPassword)});
    return CardDavClient(transport).makeAddressBook(home(), name);
}

QString RadicaleServer::storageFolder() const
{
    return m_folder.filePath(u"collections"_s);
}
