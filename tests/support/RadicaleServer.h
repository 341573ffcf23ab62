#pragma once

#include "common/Result.h"
#include "sync/CardDavClient.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

// Debian's Radicale on 127.0.0.1, with a folder of its own and one htpasswd user, for the
// tests and benchmarks of the address-book sync. Start it once per test binary: it takes
// about a second to come up. It can be killed and started again on the same port over the
// same folder, as a server that went away in the middle of a sync and came back.
class RadicaleServer
{
public:
    static constexpr const char *kUser = "anna";
    static constexpr const char *kPassword = "correct horse";

    RadicaleServer();
    ~RadicaleServer();
    RadicaleServer(const RadicaleServer &) = delete;
    RadicaleServer &operator=(const RadicaleServer &) = delete;

    // Serves HTTPS with a self-signed certificate for 127.0.0.1 made here (by openssl),
    // from the next start on; false when it could not be made. The certificate is at
    // certificatePath().
    bool useTls();
    QString certificatePath() const;

    // Starts the server (on the port it had before, else on a free one) and waits until it
    // answers; false with the reason in error() when it does not come up.
    bool start();
    // Ends it at once (SIGKILL), as a crash or a pulled cable would.
    void kill();
    bool isRunning() const { return m_process.state() == QProcess::Running; }

    quint16 port() const { return m_port; }
    // http://127.0.0.1:<port>/ (https with TLS)
    QUrl root() const;
    // The user's own collection, where clients make their address books.
    QUrl home() const;
    // Makes an address book named `name` in the user's collection, as a client would.
    Result<AddressBookInfo> makeAddressBook(const QString &name) const;
    // The folder the server keeps its collections in.
    QString storageFolder() const;
    const QString &error() const { return m_error; }

private:
    bool writeConfig();

    QTemporaryDir m_folder;
    QProcess m_process;
    quint16 m_port = 0;
    bool m_tls = false;
    QString m_error;
};
