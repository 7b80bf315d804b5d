#pragma once

#include "core/state/state.h"
#include "features/prayer_times/domain/city_search.h"

#include <QList>

namespace velu {

// Reads the city table at `path` (empty: the asset "assets/geo/cities.tsv") and
// parses and indexes it on a short-lived worker thread. Throws CityTableFormatException for a
// bad coordinate.
QCoro::Task<CityTable> loadCities(QString path);

// The table, loaded once per scope. A bad coordinate leaves the provider in its
// error state ("Invalid double"), which is final: the same asset would fail again.

inline const FutureProvider<CityTable> citiesProvider{"citiesProvider", [](Ref&) { return loadCities(QString()); },
                                                      ProviderOptions{KeepAlive, neverRetry}};

}  // namespace velu
