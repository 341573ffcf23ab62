#pragma once

#include "support/TestHttpServer.h"
#include "common/UserDefaults.h"
#include "platform/maps/MapServices.h"

#include <QColor>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <optional>

// Map services on this machine for tests and benchmarks: a geocoder that places every
// address at `place` and tiles painted all over in a colour that names them (tileColour),
// served by a TestHttpServer, and the program's own MapServices set up for them with
// settings and a cache folder of their own. Each service can be made to fail.
class MapFixture
{
public:
    enum class Fault { None, Slow, ServerError, Garbage, NoPlace };

    // Longer than any timeout the tests give.
    static constexpr std::chrono::milliseconds kSlowAnswer{5000};

    explicit MapFixture(std::chrono::milliseconds timeout = std::chrono::milliseconds(5000),
                        std::chrono::milliseconds geocoderInterval = std::chrono::milliseconds(0))
        : server([this](const TestHttpServer::Request &request) { return answer(request); })
    {
        server.listen();
        defaults = std::make_unique<UserDefaults>(folder.filePath(QStringLiteral("settings.ini")));
        typedSettings = std::make_unique<Settings>(*defaults);
        pointAt(server.port());
        services = std::make_unique<MapServices>(*typedSettings, folder.filePath(QStringLiteral("cache")), timeout,
                                                 geocoderInterval);
    }

    // Points the settings at services on `port`, under /nominatim and /tiles.
    void pointAt(quint16 port)
    {
        const QString root = QStringLiteral("http://127.0.0.1:%1").arg(port);
        typedSettings->setMapGeocoderAddress(root + QStringLiteral("/nominatim"));
        typedSettings->setMapTileAddress(root + QStringLiteral("/tiles/{z}/{x}/{y}.png"));
    }

    static QColor tileColour(int zoom, int x, int y)
    {
        return QColor(40 + (x % 7) * 30, 40 + (y % 7) * 30, 40 + (zoom % 8) * 25);
    }

    Settings &settings() { return services->settings(); }

    std::optional<GeoCoordinate> geocode(const QString &address,
                                         std::chrono::milliseconds deadline = std::chrono::milliseconds(5000))
    {
        QObject context;
        std::optional<std::optional<GeoCoordinate>> result;
        QEventLoop loop;
        services->geocoder().geocodeAddressString(address, QDeadlineTimer(deadline), &context,
                                                  [&](std::optional<GeoCoordinate> place) {
                                                      result = place;
                                                      loop.quit();
                                                  });
        runUntilAnswered(loop);
        return result.value_or(std::nullopt);
    }

    QImage snapshot(GeoCoordinate center, std::chrono::milliseconds deadline = std::chrono::milliseconds(5000))
    {
        QObject context;
        QImage result;
        QEventLoop loop;
        services->snapshotter().start({center}, QDeadlineTimer(deadline), &context, [&](const QImage &picture) {
            result = picture;
            loop.quit();
        });
        runUntilAnswered(loop);
        return result;
    }

    // Runs `loop` until an answer quits it; answers never come before this is called.
    static void runUntilAnswered(QEventLoop &loop)
    {
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
    }

    QTemporaryDir folder;
    TestHttpServer server;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<Settings> typedSettings;
    std::unique_ptr<MapServices> services;
    GeoCoordinate place{52.5163, 13.3777};
    Fault geocoderFault = Fault::None;
    Fault tileFault = Fault::None;
    // How long the geocoder's answers may be used from the cache without asking (0: not
    // said, as Nominatim does), and how long each tile takes to come.
    int geocoderMaxAge = 0;
    std::chrono::milliseconds tileDelay{0};

private:
    TestHttpServer::Response answer(const TestHttpServer::Request &request)
    {
        using Response = TestHttpServer::Response;
        const QString path = request.path();
        if (path == QLatin1String("/nominatim/search")) {
            Response response =
                Response::json(QStringLiteral(R"([{"place_id":1,"lat":"%1","lon":"%2","name":"Somewhere"}])")
                                   .arg(place.latitude, 0, 'f', 10)
                                   .arg(place.longitude, 0, 'f', 10)
                                   .toUtf8());
            if (geocoderMaxAge > 0)
                response.headers.emplaceBack("Cache-Control", "max-age=" + QByteArray::number(geocoderMaxAge));
            return withFault(response, geocoderFault, Response::json("{\"lat\": 52.5,"), Response::json("[]"));
        }
        const QStringList parts = path.split(QLatin1Char('/'));
        if (parts.size() == 5 && parts[1] == QLatin1String("tiles")) {
            QImage tile(256, 256, QImage::Format_RGB32);
            tile.fill(tileColour(parts[2].toInt(), parts[3].toInt(), parts[4].section(QLatin1Char('.'), 0, 0).toInt()));
            Response response = Response::png(tile);
            response.delay = tileDelay;
            Response notAPicture = Response::withStatus(200, "<html><body>Tile unavailable</body></html>");
            notAPicture.contentType = "text/html";
            response = withFault(response, tileFault, notAPicture, notAPicture);
            // Tile servers let tiles be kept for a week, error pages included.
            response.headers.emplaceBack("Cache-Control", "max-age=604800");
            return response;
        }
        return Response::withStatus(404);
    }

    static TestHttpServer::Response withFault(TestHttpServer::Response good, Fault fault,
                                              const TestHttpServer::Response &garbage,
                                              const TestHttpServer::Response &noPlace)
    {
        switch (fault) {
        case Fault::None:
            return good;
        case Fault::Slow:
            good.delay = kSlowAnswer;
            return good;
        case Fault::ServerError:
            return TestHttpServer::Response::withStatus(500, "Internal error");
        case Fault::Garbage:
            return garbage;
        case Fault::NoPlace:
            return noPlace;
        }
        return good;
    }
};
