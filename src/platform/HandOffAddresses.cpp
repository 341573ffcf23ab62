/*
 * Turns phone, e-mail and postal texts into URLs, with an empty QUrl as the one sign that there is
 * nothing to hand off. Call and mail texts go through the strict parser as they are, while map and
 * message texts are percent-encoded first and then joined to a fixed prefix. No state is kept, so
 * the functions can be called in any order.
 */
#include "platform/HandOffAddresses.h"

namespace handoff {
namespace {
// The full address as one query value: everything but the unreserved characters encoded,
// so '&', '#', '?', line breaks and every non-Latin letter (as UTF-8) arrive intact.
QByteArray queryValue(const QString &text)
{
    return QUrl::toPercentEncoding(text);
}

QUrl strict(const QString &text)
{
    QUrl url(text, QUrl::StrictMode);
    // Callers test isEmpty(), so a refused text is replaced by a default-constructed URL, which is
    // certain to be empty.
    return url.isValid() ? url : QUrl();
}
} // namespace

QString phoneDigits(const QString &phone)
{
    QString digits;
    // The range test takes ASCII digits only; QChar::isDigit() would also let through digits of
    // other scripts.
    for (QChar character : phone)
        if (character >= QLatin1Char('0') && character <= QLatin1Char('9'))
            digits.append(character);
    return digits;
}

QUrl callAddress(const QString &phone)
{
    const QString digits = phoneDigits(phone);
    return digits.isEmpty() ? QUrl() : strict(QStringLiteral("tel:") + digits);
}

QUrl videoCallAddress(const QString &phone)
{
    const QString digits = phoneDigits(phone);
    return digits.isEmpty() ? QUrl() : strict(QStringLiteral("facetime:") + digits);
}

QUrl mailAddress(const QString &email)
{
    return email.isEmpty() ? QUrl() : strict(QStringLiteral("mailto:") + email);
}

QUrl groupMailAddress(const QStringList &emails)
{
    QStringList present;
    for (const QString &email : emails)
        if (!email.isEmpty())
            present.append(email);
    return present.isEmpty() ? QUrl() : strict(QStringLiteral("mailto:") + present.join(QLatin1Char(',')));
}

QUrl mapsAddress(const QString &fullAddress)
{
    if (fullAddress.isEmpty())
        return {};
    return QUrl::fromEncoded("geo:0,0?q=" + queryValue(fullAddress), QUrl::StrictMode);
}

QUrl mapsSearchPage(const QString &fullAddress)
{
    if (fullAddress.isEmpty())
        return {};
    return QUrl::fromEncoded("https://www.openstreetmap.org/search?query=" + queryValue(fullAddress), QUrl::StrictMode);
}

QUrl messageAddress(const QStringList &phoneNumbers)
{
    QByteArrayList recipients;
    // "+" and parentheses stay readable, so "+49 (1)" becomes "+49%20(1)". A comma inside a number
    // becomes "%2C", which leaves the commas of the join as the only separators.
    for (const QString &number : phoneNumbers)
        if (!number.isEmpty())
            recipients.append(QUrl::toPercentEncoding(number, "+()"));
    if (recipients.isEmpty())
        return {};
    return QUrl::fromEncoded("sms:" + recipients.join(','), QUrl::StrictMode);
}

} // namespace handoff
