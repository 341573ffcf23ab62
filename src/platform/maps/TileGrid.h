#pragma once

#include "platform/maps/GeoCoordinate.h"

#include <QRectF>

// Where a square region of the earth lies in the standard slippy-map tiles (web Mercator,
// 256-pixel tiles numbered z/x/y from the north-west corner).
//
// The zoom is the least one at which the region spans at least `side` pixels, so that the
// picture is made by reducing tiles, never by enlarging them; the region then spans fewer
// than 2 x `side` pixels, a 3 x 3 block of tiles for a 300-pixel picture in most places.
struct TileGrid
{
    static constexpr int kTileSize = 256;
    static constexpr int kMaximumZoom = 19;
    // Web Mercator's limit: the world is square up to these latitudes.
    static constexpr double kMaximumLatitude = 85.0511287798066;

    // The region `meters` from west to east and from north to south around `center`,
    // for a picture of `side` x `side` pixels.
    static TileGrid forRegion(GeoCoordinate center, double meters, int side);

    // Tiles per side of the world at `zoom`.
    static int tilesAcross(int zoom) { return 1 << zoom; }

    int zoom = 0;
    // The region in world pixels at `zoom`; x may lie beyond the antimeridian on either
    // side, and y beyond the poles' edge.
    QRectF region;
    // The tiles the region touches, by tile number; x not yet wrapped around the world.
    int firstX = 0;
    int lastX = 0;
    int firstY = 0;
    int lastY = 0;
};
