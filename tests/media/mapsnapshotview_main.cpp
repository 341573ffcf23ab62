// Qt Quick tests of the address map view. Each test file gets `mapFixture`: the program's
// map services over a local stand-in server whose answers the test can spoil.
#include "MapFixture.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>
#include <algorithm>
#include <memory>

// A statically linked QML plugin registers itself only if it is imported by name like this.
Q_IMPORT_QML_PLUGIN(KithbookPlugin)

class QmlMapFixture : public QObject
{
    Q_OBJECT
    Q_PROPERTY(MapServices *services READ services CONSTANT)
    Q_PROPERTY(bool geocoderFails READ geocoderFails WRITE setGeocoderFails)
    Q_PROPERTY(int tileDelay READ tileDelay WRITE setTileDelay)

public:
    // The fixture keeps ownership. QML reads this as a property, so its garbage collector does not
    // claim the object.
    MapServices *services() { return m_maps.services.get(); }
    bool geocoderFails() const { return m_maps.geocoderFault != MapFixture::Fault::None; }
    void setGeocoderFails(bool fails) { m_maps.geocoderFault = fails ? MapFixture::Fault::NoPlace : MapFixture::Fault::None; }
    int tileDelay() const { return int(m_maps.tileDelay.count()); }
    void setTileDelay(int milliseconds) { m_maps.tileDelay = std::chrono::milliseconds(milliseconds); }

    Q_INVOKABLE int requestCount() const { return m_maps.server.requestCount(); }
    // Counts only paths ending in "/search"; requestCount() takes in every request.
    Q_INVOKABLE int searchCount() const
    {
        const QList<TestHttpServer::Request> &requests = m_maps.server.requests();
        return int(std::count_if(requests.begin(), requests.end(), [](const TestHttpServer::Request &request) {
            return request.path().endsWith(QLatin1String("/search"));
        }));
    }
    // Restores the faults and the setting but not the server's request counts, so a test should
    // compare against a count taken beforehand.
    Q_INVOKABLE void reset()
    {
        setGeocoderFails(false);
        setTileDelay(0);
        m_maps.settings().setShowMaps(true);
    }

private:
    MapFixture m_maps{std::chrono::milliseconds(3000)};
};

class Setup : public QObject
{
    Q_OBJECT

public slots:
    // Qt Quick Test finds this slot by name and calls it for each test file, before the file is
    // loaded. Every file therefore gets a new fixture.
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_fixture = std::make_unique<QmlMapFixture>();
        engine->rootContext()->setContextProperty(QStringLiteral("mapFixture"), m_fixture.get());
    }

private:
    // A context property does not own its object, so it is kept alive here.
    std::unique_ptr<QmlMapFixture> m_fixture;
};

QUICK_TEST_MAIN_WITH_SETUP(kithbook_media_mapview, Setup)

#include "mapsnapshotview_main.moc"
