#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// A desktop session of a test's own, for the end-to-end tests: session buses, an X server
// and the services a test runs on them, each started here and all stopped, newest first,
// when the session goes. Nothing reaches the user's own bus or display.
class PrivateSession
{
public:
    // `folder` holds the buses' sockets and each service's error output (<program>.log).
    explicit PrivateSession(QString folder);
    ~PrivateSession();
    PrivateSession(const PrivateSession &) = delete;
    PrivateSession &operator=(const PrivateSession &) = delete;

    // Starts `program` (found on PATH, or a full path); null when it is missing or did not start.
    QProcess *start(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment);
    // A session bus with nothing to start on demand; its address, or empty. `process` gets
    // the bus daemon, for a test that stops it.
    QString startBus(const QProcessEnvironment &environment, const QString &name, QProcess **process = nullptr);
    // An X server (Xvfb) of `size` ("640x480x24"); its display (":5"), or empty.
    QString startDisplay(const QProcessEnvironment &environment, const QString &size);
    // Stops every service, newest first.
    void stop();

    static constexpr int kStartTimeoutMs = 15000;

private:
    QString m_folder;
    std::vector<std::unique_ptr<QProcess>> m_services;
};
