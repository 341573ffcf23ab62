/*
 * Turns typed text into the URL a sync may use, and decides which URLs are allowed. fromText()
 * applies isAllowed() itself, so an address it returns has passed the same rule.
 */
#include "sync/ServerAddress.h"

#include <QHostAddress>

using namespace Qt::StringLiterals;

namespace ServerAddress {

namespace {

bool isLoopbackHost(const QString &host)
{
    if (host.compare(u"localhost"_s, Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

Result<QUrl> fromText(const QString &text)
{
    QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return Failure{u"Enter the address of your server."_s};
    if (!trimmed.contains(u"://"_s))
        trimmed.prepend(u"https://"_s);
    QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return Failure{u"\"%1\" is not a server address."_s.arg(text.trimmed())};
    const QString scheme = url.scheme().toLower();
    if (scheme != u"https"_s && scheme != u"http"_s)
        return Failure{u"\"%1\" is not a server address."_s.arg(text.trimmed())};
    if (!isAllowed(url))
        return Failure{u"This address is not secure: use one that starts with https://."_s};
    // The password is asked for separately and never travels in the address.
    url.setUserInfo({});
    url.setFragment({});
    if (url.path().isEmpty())
        url.setPath(u"/"_s);
    return url;
}

bool isAllowed(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == u"https"_s)
        return !url.host().isEmpty();
    return scheme == u"http"_s && isLoopbackHost(url.host());
}

QString fingerprintText(const QByteArray &sha256)
{
    // The bytes 0a ff give "0A:FF".
    return QString::fromLatin1(sha256.toHex(':').toUpper());
}

} // namespace ServerAddress
