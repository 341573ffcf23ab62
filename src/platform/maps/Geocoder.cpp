/*
 * Asks a search service for an address and passes on the first place of its JSON answer, or none.
 * geocodeAddressString builds the URL from the address in the settings, books a time slot and
 * sends the request through the map client, whose answer firstPlace reads. Requests start at least
 * m_minimumInterval apart, except those the client has a fresh copy of, which go out at once. A
 * `context` deleted during the wait gets no call of `done`.
 */
#include "platform/maps/Geocoder.h"

#include "platform/maps/MapServiceClient.h"
#include "common/Settings.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <cmath>

namespace {
// Nominatim writes degrees as text; other services as numbers.
std::optional<double> degrees(const QJsonValue &value)
{
    bool ok = value.isDouble();
    const double number = ok ? value.toDouble() : value.toString().toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}
} // namespace

Geocoder::Geocoder(const Settings &settings, MapServiceClient &client, std::chrono::milliseconds minimumInterval)
    : m_settings(settings), m_client(client), m_minimumInterval(minimumInterval)
{
    m_clock.start();
}

std::optional<QUrl> Geocoder::searchUrl(const QString &serviceAddress, const QString &address)
{
    QUrl url(serviceAddress.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        || url.host().isEmpty())
        return std::nullopt;
    QString path = url.path();
    // The service's own path is kept: "/maps/" becomes "/maps/search", and no path at all
    // "/search".
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QLatin1String("/search"));
    // Everything but letters, digits and -._~ is escaped, so that "&", "#", "?", "+" and
    // line breaks in an address stay part of it.
    QString query = url.query(QUrl::FullyEncoded);
    // Parameters the service address already carries stay in front of the search: "lang=en"
    // becomes "lang=en&q=...".
    if (!query.isEmpty())
        query += QLatin1Char('&');
    query += QLatin1String("q=") + QString::fromLatin1(QUrl::toPercentEncoding(address))
        + QLatin1String("&format=jsonv2&limit=1");
    url.setQuery(query, QUrl::StrictMode);
    url.setFragment({});
    return url;
}

std::optional<GeoCoordinate> Geocoder::firstPlace(const QJsonDocument &answer)
{
    // For a document that is no array this is empty, so broken JSON and a search without a match
    // both give none.
    const QJsonArray places = answer.array();
    if (places.isEmpty() || !places.first().isObject())
        return std::nullopt;
    const QJsonObject place = places.first().toObject();
    const std::optional<double> latitude = degrees(place.value(QLatin1String("lat")));
    const std::optional<double> longitude = degrees(place.value(QLatin1String("lon")));
    if (!latitude || !longitude || std::abs(*latitude) > 90 || std::abs(*longitude) > 180)
        return std::nullopt;
    return GeoCoordinate{*latitude, *longitude};
}

std::chrono::milliseconds Geocoder::waitBeforeAsking(const QUrl &url)
{
    // An answer from a copy takes up no slot.
    if (m_minimumInterval <= std::chrono::milliseconds::zero() || m_client.hasFreshCopy(url))
        return std::chrono::milliseconds::zero();
    const std::chrono::milliseconds now{m_clock.elapsed()};
    // Calling this books the slot, so it may be called only once per request. At an interval of
    // 1000 ms, three searches at 5000 ms with no slot pending wait 0, 1000 and 2000 ms, and the
    // next slot is 8000.
    const std::chrono::milliseconds slot = std::max(now, m_nextSlot);
    m_nextSlot = slot + m_minimumInterval;
    return slot - now;
}

void Geocoder::geocodeAddressString(const QString &address, QDeadlineTimer deadline, QObject *context, Done done)
{
    const std::optional<QUrl> url =
        address.trimmed().isEmpty() ? std::nullopt : searchUrl(m_settings.mapGeocoderAddress(), address);
    if (!url) {
        // Queued, so that `done` runs from the event loop of the context's thread and not inside
        // this call.
        QMetaObject::invokeMethod(
            context, [done = std::move(done)] { done(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    // Holds `this`, so the geocoder has to outlive its pending searches.
    auto ask = [this, url = *url, deadline, context = QPointer<QObject>(context), done = std::move(done)] {
        if (!context)
            return;
        m_client.get(url, deadline, context, [this, url, done](const std::optional<QByteArray> &body) {
            if (!body) {
                done(std::nullopt);
                return;
            }
            const QJsonDocument answer = QJsonDocument::fromJson(*body);
            // An empty array is a proper answer, "no such place", and is not forgotten.
            if (!answer.isArray())
                m_client.forget(url); // not an answer; the next search asks again
            done(firstPlace(answer));
        });
    };
    // The timer is precise because a coarse one may fire some percent early, before its slot.
    const std::chrono::milliseconds wait = waitBeforeAsking(*url);
    if (wait > std::chrono::milliseconds::zero())
        QTimer::singleShot(wait, Qt::PreciseTimer, context, std::move(ask));
    else
        ask();
}
