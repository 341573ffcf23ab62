#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class UserDefaults;

// The map services' settings: whether maps are shown at all (off: nothing is asked of any
// service), the geocoder's address (a Nominatim-compatible search service), the tile
// address with {z}, {x} and {y} in it, and the attribution the tile provider asks to be
// shown on its maps. A setting never written reads as its default.
class MapSettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The program's map settings are handed to QML")
    Q_PROPERTY(bool showMaps READ showMaps WRITE setShowMaps NOTIFY changed)
    Q_PROPERTY(QString geocoderAddress READ geocoderAddress WRITE setGeocoderAddress NOTIFY changed)
    Q_PROPERTY(QString tileAddress READ tileAddress WRITE setTileAddress NOTIFY changed)
    Q_PROPERTY(QString attribution READ attribution WRITE setAttribution NOTIFY changed)

public:
    static inline const QString kShowMapsKey = QStringLiteral("showMaps");
    static inline const QString kGeocoderAddressKey = QStringLiteral("mapGeocoderAddress");
    static inline const QString kTileAddressKey = QStringLiteral("mapTileAddress");
    static inline const QString kAttributionKey = QStringLiteral("mapAttribution");

    static inline const QString kDefaultGeocoderAddress = QStringLiteral("https://nominatim.openstreetmap.org");
    static inline const QString kDefaultTileAddress = QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png");
    static inline const QString kDefaultAttribution = QStringLiteral("© OpenStreetMap contributors");

    explicit MapSettings(UserDefaults &defaults, QObject *parent = nullptr);

    bool showMaps() const;
    void setShowMaps(bool show);
    QString geocoderAddress() const;
    void setGeocoderAddress(const QString &address);
    QString tileAddress() const;
    void setTileAddress(const QString &address);
    QString attribution() const;
    void setAttribution(const QString &text);

signals:
    void changed();

private:
    QString text(const QString &key, const QString &fallback) const;

    UserDefaults &m_defaults;
};
