#pragma once

#include "platform/maps/MapServices.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

// The small map of an address with its pin. The address is geocoded and the map around the
// place rendered each time the view comes on screen (onScreen, loadSnapshot). Until the first
// answer the view says "Loading map..."; then it shows the map with the tile provider's
// credit, or says that there is no map when the address could not be placed or the map not
// drawn (offline, say). A map once shown stays: a later
// failure leaves it, a later success replaces it. With maps turned off in the settings
// nothing is asked and the view is empty, leaving the address to the lines beside it.
class MapSnapshotViewModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(MapServices *maps READ maps WRITE setMaps NOTIFY mapsChanged REQUIRED)
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY addressChanged REQUIRED)
    Q_PROPERTY(bool onScreen READ onScreen WRITE setOnScreen NOTIFY onScreenChanged)
    Q_PROPERTY(QImage snapshotImage READ snapshotImage NOTIFY snapshotImageChanged)
    Q_PROPERTY(QImage framedImage READ framedImage NOTIFY snapshotImageChanged)
    Q_PROPERTY(QSizeF mapSize READ mapSize NOTIFY snapshotImageChanged)
    Q_PROPERTY(bool loadingFailed READ loadingFailed NOTIFY loadingFailedChanged)
    Q_PROPERTY(Content content READ content NOTIFY contentChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY contentChanged)
    Q_PROPERTY(QString credit READ credit NOTIFY contentChanged)

public:
    enum Content { Loading, Snapshot, Failed, MapsOff };
    Q_ENUM(Content)

    // The map is shown this tall, its corners rounded by this radius (points).
    static constexpr qreal kMapHeight = 90;
    static constexpr qreal kCornerRadius = 10;

    explicit MapSnapshotViewModel(QObject *parent = nullptr);
    MapSnapshotViewModel(MapServices &maps, const QString &address, QObject *parent = nullptr);

    MapServices *maps() const { return m_maps; }
    void setMaps(MapServices *maps);
    QString address() const { return m_address; }
    void setAddress(const QString &address);
    // Whether the view is on screen; each time it comes on screen the map is loaded.
    bool onScreen() const { return m_onScreen; }
    void setOnScreen(bool onScreen);

    // The rendered map; null until one arrives.
    QImage snapshotImage() const { return m_snapshotImage; }
    // The map as shown: kMapHeight tall at the display's scale, keeping its proportions,
    // with rounded corners (transparent outside them).
    QImage framedImage() const { return m_framedImage; }
    // framedImage's size in points; empty without a map.
    QSizeF mapSize() const { return m_framedImage.deviceIndependentSize(); }
    bool loadingFailed() const { return m_loadingFailed; }
    Content content() const;
    // "Loading map..." while loading, "No map available" once it failed, otherwise empty.
    QString statusText() const;
    // The credit the map's tile provider asks for, shown with the map; empty without one.
    QString credit() const;

    // Geocodes the address and renders the map around it; several runs may be under way,
    // each answer sets the state as it comes. Does nothing while maps are off.
    Q_INVOKABLE void loadSnapshot();

    void classBegin() override { m_complete = false; }
    void componentComplete() override;

signals:
    void mapsChanged();
    void onScreenChanged();
    void addressChanged();
    void snapshotImageChanged();
    void loadingFailedChanged();
    void contentChanged();

private:
    void setSnapshotImage(const QImage &image);
    void setLoadingFailed();

    QPointer<MapServices> m_maps;
    QString m_address;
    QImage m_snapshotImage;
    QImage m_framedImage;
    bool m_loadingFailed = false;
    bool m_onScreen = false;
    // False while QML is still setting the properties.
    bool m_complete = true;
};
