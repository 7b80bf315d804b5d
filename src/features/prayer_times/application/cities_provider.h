#pragma once

#include "core/state/state.h"
#include "features/prayer_times/domain/city_search.h"

#include <QList>

namespace velu {

// Reads "assets/geo/cities.tsv" and parses it on a short-lived worker thread, once
// per scope. A bad coordinate leaves the provider in its error state ("Invalid
// double"), which is final: the same asset would fail again.
QCoro::Task<QList<CityRow>> loadCities(QString path);

inline const FutureProvider<QList<CityRow>> citiesProvider{
    "citiesProvider", [](Ref&) { return loadCities(QString()); }, ProviderOptions{KeepAlive, neverRetry}};

}  // namespace velu
