#pragma once

#include "features/prayer_times/domain/place.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace velu {

// One row of the city table with its folded search keys (name, Arabic name, then
// aliases; no duplicates, no empty texts). The aliases themselves are not kept.
struct CityRow {
    QString name;
    std::optional<QString> nameAr;
    QString country;
    double lat = 0;
    double lng = 0;
    QString tz;
    QStringList keys;

    Place toPlace(bool fromGps) const;
};

// A latitude or longitude of the city table that does not read as a number.
class CityTableFormatException : public std::runtime_error {
public:
    explicit CityTableFormatException(const QString& source);
    QString source() const { return m_source; }

private:
    QString m_source;
};

// Parses the table (seven tab-separated columns a line; other lines are skipped).
// Throws CityTableFormatException ("Invalid double") for a bad coordinate.
QList<CityRow> parseCities(const QString& text);

// The search form of a text: lower case, Arabic folding, Latin accents and the
// Persian/Urdu letter shapes folded to one form.
QString foldCityKey(const QString& text);

// At most 20 rows, best first: exact key, key prefix, word prefix, substring; table
// order within each rank. An empty (folded) query finds nothing.
QList<CityRow> searchCities(const QList<CityRow>& cities, const QString& query);

// The row nearest to the point on a sphere (the earlier row on a tie); none for an
// empty table.
std::optional<CityRow> nearestCity(const QList<CityRow>& cities, double latitude, double longitude);

}  // namespace velu
