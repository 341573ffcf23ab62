#pragma once

// A point on the earth in degrees (WGS 84), as geocoders give it.
struct GeoCoordinate
{
    double latitude = 0;
    double longitude = 0;

    bool operator==(const GeoCoordinate &) const = default;
};
