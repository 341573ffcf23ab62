#pragma once

#include <QObject>
#include <QString>
#include <functional>

// The sync's password, kept by the desktop's secret service (through QtKeychain) under the
// account it opens, never in the settings file. Every operation answers later, on the
// calling thread.
class PasswordVault : public QObject
{
    Q_OBJECT

public:
    struct Read
    {
        enum class Outcome { Found, Missing, NoSecretService };
        Outcome outcome = Outcome::Missing;
        QString password;
    };

    explicit PasswordVault(QObject *parent = nullptr) : QObject(parent) {}

    // `account` names the entry: the user and the server.
    void read(const QString &account, std::function<void(const Read &)> done);
    // `done(stored)`: false when no secret service took it.
    void write(const QString &account, const QString &password, std::function<void(bool stored)> done);
    void remove(const QString &account);
};
