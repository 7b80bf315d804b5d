#include "features/qibla/domain/qibla_geometry.h"

#include <GeographicLib/Geodesic.hpp>

#include <cmath>

namespace velu {

GeodesicInverse geodesicInverse(double latitude, double longitude)
{
    using GeographicLib::Geodesic;
    static const Geodesic& wgs84 = Geodesic::WGS84();
    double s12 = 0;
    double azi1 = 0;
    double azi2 = 0;
    double unused = 0;
    // Only the distance and the azimuths are asked for: the reduced length,
    // scales and area are skipped.
    wgs84.GenInverse(latitude, longitude, kKaabaLatitude, kKaabaLongitude, Geodesic::DISTANCE | Geodesic::AZIMUTH, s12,
                     azi1, azi2, unused, unused, unused, unused);
    return {azi1, s12 + 0.0};  // + 0.0 turns −0 into +0
}

QiblaDirection qiblaFrom(double latitude, double longitude)
{
    const GeodesicInverse g = geodesicInverse(latitude, longitude);
    if (g.distance < 1.0) {
        return {0.0, g.distance};
    }
    return {bearingFromAzimuth(g.azimuth), g.distance};
}

double bearingFromAzimuth(double azimuth)
{
    return std::fmod(azimuth + 360.0, 360.0);
}

}  // namespace velu
