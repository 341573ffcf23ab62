#pragma once

#include <QObject>
#include <QStringList>

class UrlHandOff;

// Calls, video calls, e-mail, maps, web pages and text messages handed to the apps on the device.
// A hand-off that no app takes says so in words (`failed`), instead of doing nothing.
class HandOffs : public QObject
{
    Q_OBJECT

public:
    explicit HandOffs(UrlHandOff &urlHandOff, QObject *parent = nullptr);

    Q_INVOKABLE void call(const QString &phone);
    Q_INVOKABLE void videoCall(const QString &phone);
    Q_INVOKABLE void email(const QString &email);
    // Every non-empty address of `emails` in one message.
    Q_INVOKABLE void emailGroup(const QStringList &emails);
    // The address in a map app, or else on OpenStreetMap in the browser.
    Q_INVOKABLE void showOnMap(const QString &fullAddress);
    // A new e-mail carrying `links`, for sharing them.
    Q_INVOKABLE void emailLinks(const QString &subject, const QStringList &links);
    // A web page (the feedback form, the store page) in the browser.
    Q_INVOKABLE void openWebPage(const QString &address);
    // The recipients in the device's messaging app; answered by `messageHandedOff`.
    Q_INVOKABLE void sendMessage(const QStringList &phoneNumbers);

    static QString noCallsText() { return tr("No app on this device can make phone calls."); }
    static QString noVideoCallsText() { return tr("No app on this device can make video calls."); }
    static QString noEmailText() { return tr("No app on this device can send e-mail."); }
    static QString noMapsText() { return tr("No app on this device can show maps."); }
    static QString noBrowserText() { return tr("No app on this device can open web pages."); }
    static QString notAWebAddressText() { return tr("This link is not a web address that can be opened."); }

signals:
    void failed(const QString &message);
    void messageHandedOff(bool taken);

private:
    void open(const QUrl &url, const QString &failure);

    UrlHandOff &m_urlHandOff;
};
