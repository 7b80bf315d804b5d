#pragma once

#include "core/state/errors.h"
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
class CityTableFormatException : public Error {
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
QString foldCityKey(QString text);

// The rows with their search keys laid out once for scanning: every key of every
// row, in table order, each ended by a line break, in one text. A folded key or
// query never holds a line break, so no match runs across two keys. Copies share
// their data.
class CityTable {
public:
    CityTable() = default;
    explicit CityTable(QList<CityRow> rows);

    const QList<CityRow>& rows() const { return m_rows; }

private:
    friend QList<CityRow> searchCities(const CityTable& table, const QString& query);

    QList<CityRow> m_rows;
    QString m_keyText;
    QList<qint32> m_keyEnds;  // per key: where its line break stands in m_keyText
    QList<qint32> m_keyRows;  // per key: its row
};

// At most 20 rows, best first: exact key, key prefix, word prefix, substring; table
// order within each rank. An empty (folded) query finds nothing.
QList<CityRow> searchCities(const CityTable& table, const QString& query);

// The row nearest to the point on a sphere (the earlier row on a tie); none for an
// empty table.
std::optional<CityRow> nearestCity(const QList<CityRow>& cities, double latitude, double longitude);

}  // namespace velu
