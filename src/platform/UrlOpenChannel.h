#pragma once

#include "common/Result.h"

#include <QLocalServer>
#include <QObject>
#include <QStringList>
#include <QUrl>

// Keeps Kithbook to one running instance per user. The first instance listens on a local
// socket; a later launch hands its URLs (possibly none) to it and exits.
class UrlOpenChannel : public QObject
{
    Q_OBJECT

public:
    explicit UrlOpenChannel(QString name = defaultName(), QObject *parent = nullptr);

    // Tries to deliver `urls` to a running instance; true when one took them.
    bool sendToRunningInstance(const QList<QUrl> &urls) const;
    // Starts listening as the running instance; false (with `error`) when that fails.
    Result<> listen();

    // The URLs among command-line arguments that this program answers to.
    static QList<QUrl> urlsFromArguments(const QStringList &arguments);
    static QString defaultName();

signals:
    void urlReceived(const QUrl &url);
    // Another launch happened; the window should come to the front.
    void activationRequested();

private:
    void readConnection(QLocalSocket *socket);

    QString m_name;
    QLocalServer m_server;
};
