/*
 * Passes four map settings straight through to UserDefaults and keeps no copy here. The setters do
 * not emit changed() themselves: it follows from the store's own signal, filtered to these four
 * keys.
 */
#include "platform/maps/MapSettings.h"

#include "common/UserDefaults.h"

MapSettings::MapSettings(UserDefaults &defaults, QObject *parent)
    : QObject(parent), m_defaults(defaults)
{
    connect(&m_defaults, &UserDefaults::changed, this, [this](const QString &key) {
        if (key == kShowMapsKey || key == kGeocoderAddressKey || key == kTileAddressKey || key == kAttributionKey)
            emit changed();
    });
}

bool MapSettings::showMaps() const
{
    // Without the contains() test, a setting never written would read as whatever boolForKey()
    // gives for a missing key.
    return !m_defaults.contains(kShowMapsKey) || m_defaults.boolForKey(kShowMapsKey);
}

void MapSettings::setShowMaps(bool show)
{
    m_defaults.setBool(kShowMapsKey, show);
}

QString MapSettings::text(const QString &key, const QString &fallback) const
{
    // value_or() replaces only an absent string; an empty one returned by the store is passed on
    // as it is.
    return m_defaults.stringForKey(key).value_or(fallback);
}

QString MapSettings::geocoderAddress() const
{
    return text(kGeocoderAddressKey, kDefaultGeocoderAddress);
}

void MapSettings::setGeocoderAddress(const QString &address)
{
    m_defaults.setString(kGeocoderAddressKey, address);
}

QString MapSettings::tileAddress() const
{
    return text(kTileAddressKey, kDefaultTileAddress);
}

void MapSettings::setTileAddress(const QString &address)
{
    m_defaults.setString(kTileAddressKey, address);
}

QString MapSettings::attribution() const
{
    return text(kAttributionKey, kDefaultAttribution);
}

void MapSettings::setAttribution(const QString &text)
{
    m_defaults.setString(kAttributionKey, text);
}
