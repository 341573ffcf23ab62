#pragma once

#include "sync/SyncService.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// The settings' "Sync" section: signing in to a CardDAV server (address, user name,
// password), choosing one of its address books or making one named "Kithbook", and, once
// signed in, the status line, "Sync Now" and "Sign Out". A certificate the system does not
// trust is shown by its fingerprint to be trusted once; deletions the sync held back wait
// for the user's word; where no secret service keeps the password, it is asked for at
// each sync.
class SyncSettingsViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SyncService *sync READ sync WRITE setSync NOTIFY changed)
    Q_PROPERTY(Stage stage READ stage NOTIFY changed)
    // Signing in, the server has left a request unanswered for a while.
    Q_PROPERTY(bool serverWaiting READ serverWaiting NOTIFY changed)
    Q_PROPERTY(QString server MEMBER m_server NOTIFY changed)
    Q_PROPERTY(QString user MEMBER m_user NOTIFY changed)
    Q_PROPERTY(QString password MEMBER m_password NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QStringList bookNames READ bookNames NOTIFY changed)
    // "AB:CD:…" of a certificate the system does not trust; empty when none was refused.
    Q_PROPERTY(QString certificateFingerprint READ certificateFingerprint NOTIFY changed)
    Q_PROPERTY(QString accountText READ accountText NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusChanged)
    Q_PROPERTY(bool statusIsProblem READ statusIsProblem NOTIFY statusChanged)
    Q_PROPERTY(bool syncing READ syncing NOTIFY statusChanged)
    Q_PROPERTY(bool needsPassword READ needsPassword NOTIFY statusChanged)
    Q_PROPERTY(QString passwordHint READ passwordHint NOTIFY statusChanged)
    Q_PROPERTY(bool deletionsHeldBack READ deletionsHeldBack NOTIFY statusChanged)
    Q_PROPERTY(bool progressVisible READ progressVisible NOTIFY progressChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)

public:
    enum class Stage { SignedOut, SigningIn, ChoosingBook, SignedIn };
    Q_ENUM(Stage)

    // A sync of at least this many cards shows a progress bar.
    static constexpr int kProgressFrom = 50;

    explicit SyncSettingsViewModel(QObject *parent = nullptr);
    explicit SyncSettingsViewModel(SyncService &sync, QObject *parent = nullptr);

    SyncService *sync() const { return m_sync; }
    void setSync(SyncService *sync);
    Stage stage() const { return m_stage; }
    bool serverWaiting() const { return m_serverWaiting; }
    QString errorText() const { return m_error; }
    QStringList bookNames() const;
    QString certificateFingerprint() const;
    QString accountText() const;
    QString statusText() const;
    bool statusIsProblem() const;
    bool syncing() const;
    bool needsPassword() const;
    QString passwordHint() const;
    bool deletionsHeldBack() const;
    bool progressVisible() const;
    double progress() const;

    // Finds the address books with what was entered; a problem is said in errorText.
    Q_INVOKABLE void signIn();
    // Syncs with the address book at `index` of bookNames.
    Q_INVOKABLE void chooseBook(int index);
    // Makes an address book named "Kithbook" and syncs with it.
    Q_INVOKABLE void makeKithbookBook();
    // Back to the sign-in form, from the list of address books or from signing in, which
    // stops waiting for the server.
    Q_INVOKABLE void cancelSignIn();
    Q_INVOKABLE void signOut();
    // Syncs now (nothing while a sync runs); where the password is asked for each sync, with
    // the one entered.
    Q_INVOKABLE void syncNow();
    // Trusts the certificate shown by its fingerprint, and tries again.
    Q_INVOKABLE void trustCertificate();
    Q_INVOKABLE void continueDeletions();

signals:
    void changed();
    void statusChanged();
    void progressChanged();

private:
    void setStage(Stage stage);
    // What the sign-in hears of the server's waits, while this view model lasts.
    SyncService::Waiting serverWaits();
    void setError(const QString &error, const SyncService::Outcome &outcome);
    void use(const AddressBookInfo &book);
    SyncService::SignIn entered() const;

    QPointer<SyncService> m_sync;
    Stage m_stage = Stage::SignedOut;
    bool m_serverWaiting = false;
    QString m_server;
    QString m_user;
    QString m_password;
    QString m_error;
    QUrl m_serverUrl;
    QByteArray m_trusted; // the fingerprint trusted while signing in
    QByteArray m_refused; // the fingerprint refused while signing in
    QUrl m_home;
    QList<AddressBookInfo> m_books;
    // "Synced 2 minutes ago" moves on with the clock.
    QTimer m_minute;
};
