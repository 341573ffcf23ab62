/*
 * Forms an address with the handoff functions, gives it to the UrlHandOff and turns the answer
 * into a signal. A request without a usable address ends silently, except in sendMessage(), which
 * answers false at once. The UrlHandOff is held by reference and must stay alive while these
 * methods are in use.
 */
#include "platform/HandOffs.h"

#include "platform/HandOffAddresses.h"
#include "platform/UrlHandOff.h"

#include <QPointer>

HandOffs::HandOffs(UrlHandOff &urlHandOff, QObject *parent) : QObject(parent), m_urlHandOff(urlHandOff)
{
}

void HandOffs::open(const QUrl &url, const QString &failure)
{
    if (url.isEmpty())
        return;
    // The answer may come after this object is gone; the QPointer is then null and nothing is
    // emitted.
    m_urlHandOff.open(url, [self = QPointer(this), failure](bool taken) {
        if (self && !taken)
            emit self->failed(failure);
    });
}

void HandOffs::call(const QString &phone)
{
    open(handoff::callAddress(phone), noCallsText());
}

void HandOffs::videoCall(const QString &phone)
{
    open(handoff::videoCallAddress(phone), noVideoCallsText());
}

void HandOffs::email(const QString &email)
{
    open(handoff::mailAddress(email), noEmailText());
}

void HandOffs::emailGroup(const QStringList &emails)
{
    open(handoff::groupMailAddress(emails), noEmailText());
}

void HandOffs::showOnMap(const QString &fullAddress)
{
    const QUrl address = handoff::mapsAddress(fullAddress);
    if (address.isEmpty())
        return;
    // A refusal here is no failure yet: the search page is tried next, and `failed` follows only
    // if that is refused too.
    m_urlHandOff.open(address, [self = QPointer(this), fullAddress](bool taken) {
        if (self && !taken)
            self->open(handoff::mapsSearchPage(fullAddress), noMapsText());
    });
}

void HandOffs::sendMessage(const QStringList &phoneNumbers)
{
    const QUrl address = handoff::messageAddress(phoneNumbers);
    if (address.isEmpty()) {
        emit messageHandedOff(false);
        return;
    }
    m_urlHandOff.open(address, [self = QPointer(this)](bool taken) {
        if (self)
            emit self->messageHandedOff(taken);
    });
}
