#include "platform/maps/TileGrid.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr double kEarthRadius = 6378137; // the sphere of web Mercator, in metres

// Metres on the ground per world pixel at `latitude` and `zoom`.
double metersPerPixel(double latitude, int zoom)
{
    const double circumference = 2 * std::numbers::pi * kEarthRadius;
    return circumference * std::cos(latitude * std::numbers::pi / 180)
        / (TileGrid::kTileSize * double(TileGrid::tilesAcross(zoom)));
}
} // namespace

TileGrid TileGrid::forRegion(GeoCoordinate center, double meters, int side)
{
    const double latitude = std::clamp(center.latitude, -kMaximumLatitude, kMaximumLatitude);
    TileGrid grid;
    grid.zoom = kMaximumZoom;
    for (int zoom = 0; zoom <= kMaximumZoom; ++zoom) {
        if (meters / metersPerPixel(latitude, zoom) >= side) {
            grid.zoom = zoom;
            break;
        }
    }
    const double worldSize = double(kTileSize) * tilesAcross(grid.zoom);
    const double phi = latitude * std::numbers::pi / 180;
    const double x = (center.longitude + 180) / 360 * worldSize;
    const double y = (1 - std::asinh(std::tan(phi)) / std::numbers::pi) / 2 * worldSize;
    const double span = meters / metersPerPixel(latitude, grid.zoom);
    grid.region = QRectF(x - span / 2, y - span / 2, span, span);
    // A region edge that falls exactly on a tile edge needs no tile beyond it.
    grid.firstX = int(std::floor(grid.region.left() / kTileSize));
    grid.lastX = int(std::ceil(grid.region.right() / kTileSize)) - 1;
    grid.firstY = int(std::floor(grid.region.top() / kTileSize));
    grid.lastY = int(std::ceil(grid.region.bottom() / kTileSize)) - 1;
    return grid;
}
