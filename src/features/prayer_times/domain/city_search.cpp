#include "features/prayer_times/domain/city_search.h"

#include "core/text/normalize_arabic.h"

#include <QStringView>

#include <array>
#include <cmath>

namespace velu {

namespace {

constexpr int kMaxResults = 20;

char16_t foldedUnit(char16_t c)
{
    switch (c) {
    case 0x00E1: case 0x00E0: case 0x00E2: case 0x00E4: case 0x00E3: case 0x00E5: case 0x0101:
        return u'a';
    case 0x00E9: case 0x00E8: case 0x00EA: case 0x00EB: case 0x0113:
        return u'e';
    case 0x00ED: case 0x00EC: case 0x00EE: case 0x00EF: case 0x012B: case 0x0131:
        return u'i';
    case 0x00F3: case 0x00F2: case 0x00F4: case 0x00F6: case 0x00F5: case 0x014D:
        return u'o';
    case 0x00FA: case 0x00F9: case 0x00FB: case 0x00FC: case 0x016B:
        return u'u';
    case 0x00E7: return u'c';
    case 0x00F1: return u'n';
    case 0x015F: return u's';
    case 0x011F: return u'g';
    case 0x06A9: return 0x0643;                          // keheh -> kaf
    case 0x06CC: case 0x06D2: return 0x064A;             // Farsi yeh, yeh barree -> yeh
    case 0x06C1: case 0x06C3: case 0x06BE: return 0x0647; // heh goal, teh marbuta goal, heh doachashmee -> heh
    default:
        return c;
    }
}

int rankOf(const QString& key, const QString& q, const QString& wordQ)
{
    const qsizetype at = key.indexOf(q);
    if (at < 0)
        return 4;
    if (at == 0)
        return key.size() == q.size() ? 0 : 1;
    return key.contains(wordQ) ? 2 : 3;
}

double toRadians(double degrees)
{
    return degrees * 3.141592653589793 / 180;
}

}  // namespace

Place CityRow::toPlace(bool fromGps) const
{
    return Place{name, nameAr, country, lat, lng, tz, fromGps};
}

CityTableFormatException::CityTableFormatException(const QString& source)
    : std::runtime_error("Invalid double")
    , m_source(source)
{
}

QString foldCityKey(const QString& text)
{
    QString folded = normalizeArabic(text.toLower());
    for (QChar& c : folded)
        c = QChar(foldedUnit(c.unicode()));
    return folded;
}

QList<CityRow> parseCities(const QString& text)
{
    QList<CityRow> rows;
    rows.reserve(text.count(u'\n') + 1);
    const auto parseDouble = [](QStringView column) {
        bool ok = false;
        const double value = column.toDouble(&ok);
        if (!ok || !std::isfinite(value))
            throw CityTableFormatException(column.toString());
        return value;
    };
    for (const QStringView line : QStringView(text).split(u'\n')) {
        std::array<QStringView, 7> cols;
        int n = 0;
        for (const QStringView col : line.split(u'\t')) {
            if (n < 7)
                cols[n] = col;
            ++n;
        }
        if (n != 7)
            continue;
        CityRow row;
        row.name = cols[0].toString();
        if (!cols[1].isEmpty())
            row.nameAr = cols[1].toString();
        row.country = cols[3].toString();
        row.lat = parseDouble(cols[4]);
        row.lng = parseDouble(cols[5]);
        row.tz = cols[6].toString();

        const auto addKey = [&row](const QString& source) {
            QString key = foldCityKey(source);
            if (!key.isEmpty() && !row.keys.contains(key))
                row.keys.append(std::move(key));
        };
        addKey(row.name);
        if (row.nameAr)
            addKey(*row.nameAr);
        if (!cols[2].isEmpty()) {
            for (const QStringView alias : cols[2].split(u'|'))
                addKey(alias.toString());
        }
        rows.append(std::move(row));
    }
    return rows;
}

QList<CityRow> searchCities(const QList<CityRow>& cities, const QString& query)
{
    const QString q = foldCityKey(query);
    if (q.isEmpty())
        return {};
    const QString wordQ = QLatin1Char(' ') + q;
    std::array<QList<const CityRow*>, 4> byRank;
    for (const CityRow& row : cities) {
        int best = 4;
        for (const QString& key : row.keys) {
            best = std::min(best, rankOf(key, q, wordQ));
            if (best == 0)
                break;
        }
        if (best < 4 && byRank[best].size() < kMaxResults)
            byRank[best].append(&row);
    }
    QList<CityRow> result;
    for (const auto& rank : byRank) {
        for (const CityRow* row : rank) {
            if (result.size() == kMaxResults)
                return result;
            result.append(*row);
        }
    }
    return result;
}

std::optional<CityRow> nearestCity(const QList<CityRow>& cities, double latitude, double longitude)
{
    const CityRow* best = nullptr;
    double bestA = 0;
    const double phi1 = toRadians(latitude);
    const double cosPhi1 = std::cos(phi1);
    for (const CityRow& row : cities) {
        const double phi2 = toRadians(row.lat);
        const double dPhi = toRadians(row.lat - latitude);
        const double dLambda = toRadians(row.lng - longitude);
        const double a = std::sin(dPhi / 2) * std::sin(dPhi / 2)
            + cosPhi1 * std::cos(phi2) * std::sin(dLambda / 2) * std::sin(dLambda / 2);
        if (!best || a < bestA) {
            best = &row;
            bestA = a;
        }
    }
    if (!best)
        return std::nullopt;
    return *best;
}

}  // namespace velu
