/*
 * Turns the city table's text into rows and answers two questions about them: which rows match a
 * typed query, and which row lies nearest to a point. Table names and queries go through the same
 * folding, so matching is plain comparison of UTF-16 units. Parsed rows are laid out once in a
 * CityTable, whose key text, key ends and key rows run in parallel; the search scans that text
 * from front to back and ranks rows as it goes. The nearest-row lookup needs only the row list.
 */
#include "features/prayer_times/domain/city_search.h"

#include "core/text/normalize_arabic.h"

#include <QStringTokenizer>
#include <QStringView>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace velu {

namespace {

constexpr int kMaxResults = 20;

// Knows lower-case letters only, so the caller lowers the text first. One unit becomes one unit,
// which lets foldCityKey replace characters in place.
char16_t foldedUnit(char16_t c)
{
    switch (c) {
    case 0x00E1:
    case 0x00E0:
    case 0x00E2:
    case 0x00E4:
    case 0x00E3:
    case 0x00E5:
    case 0x0101:
        return u'a';
    case 0x00E9:
    case 0x00E8:
    case 0x00EA:
    case 0x00EB:
    case 0x0113:
        return u'e';
    case 0x00ED:
    case 0x00EC:
    case 0x00EE:
    case 0x00EF:
    case 0x012B:
    case 0x0131:
        return u'i';
    case 0x00F3:
    case 0x00F2:
    case 0x00F4:
    case 0x00F6:
    case 0x00F5:
    case 0x014D:
        return u'o';
    case 0x00FA:
    case 0x00F9:
    case 0x00FB:
    case 0x00FC:
    case 0x016B:
        return u'u';
    case 0x00E7:
        return u'c';
    case 0x00F1:
        return u'n';
    case 0x015F:
        return u's';
    case 0x011F:
        return u'g';
    default:
        return c;
    }
}

// A number as the table writes it ("-12.345": a sign, digits, a point and digits),
// read exactly as Qt's parser would (both round to the nearest double) at a
// fraction of its cost. Anything else is left to that parser.
std::optional<double> plainDecimal(QStringView text)
{
    // from_chars needs plain char input, so the checked characters are copied here; longer texts
    // go to Qt's parser.
    std::array<char, 32> buffer;
    if (text.isEmpty() || text.size() > qsizetype(buffer.size()))
        return std::nullopt;
    qsizetype digitsBefore = 0;
    qsizetype digitsAfter = 0;
    bool point = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9')
            ++(point ? digitsAfter : digitsBefore);
        else if (c == u'.' && !point && digitsBefore > 0)
            point = true;
        else if (c != u'-' || i != 0)
            return std::nullopt;
        buffer[i] = char(c);
    }
    // Rejects "-", which has no digit, and "12.", which has none after the point.
    if (digitsBefore == 0 || (point && digitsAfter == 0))
        return std::nullopt;
    double value = 0;
    const char* const end = buffer.data() + text.size();
    const auto [stop, error] = std::from_chars(buffer.data(), end, value);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return value;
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

CityTableFormatException::CityTableFormatException(const QString& source) : Error("Invalid double"), m_source(source) {}

QString foldCityKey(QString text)
{
    // Lowering comes first because foldedUnit leaves capitals such as É unchanged.
    QString folded = searchForm(std::move(text).toLower());
    for (QChar& c : folded)
        c = QChar(foldedUnit(c.unicode()));
    return folded;
}

QList<CityRow> parseCities(const QString& text)
{
    QList<CityRow> rows;
    rows.reserve(text.count(u'\n') + 1);
    const auto parseDouble = [](QStringView column) {
        if (const std::optional<double> value = plainDecimal(column))
            return *value;
        bool ok = false;
        const double value = column.toDouble(&ok);
        // Qt also reads "inf" and "nan" as numbers; such a coordinate would spoil the distance
        // comparison, so it counts as malformed. The exception ends the whole parse, not just this
        // line.
        if (!ok || !std::isfinite(value))
            throw CityTableFormatException(column.toString());
        return value;
    };
    for (const QStringView line : qTokenize(QStringView(text), u'\n')) {
        std::array<QStringView, 7> cols;
        int n = 0;
        // Empty columns are still tokens, so a row without an Arabic name or aliases keeps its
        // count of seven.
        for (const QStringView col : qTokenize(line, u'\t')) {
            if (n < 7)
                cols[n] = col;
            // Counting goes on past the seventh column, so that a line with eight is skipped
            // rather than cut short.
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

        // Different spellings can fold to one key: an alias "São Paulo" adds nothing to the name
        // "Sao Paulo".
        const auto addKey = [&row](QString source) {
            QString key = foldCityKey(std::move(source));
            if (!key.isEmpty() && std::find(row.keys.cbegin(), row.keys.cend(), key) == row.keys.cend())
                row.keys.append(std::move(key));
        };
        addKey(row.name);
        if (row.nameAr)
            addKey(*row.nameAr);
        if (!cols[2].isEmpty()) {
            for (const QStringView alias : qTokenize(cols[2], u'|'))
                addKey(alias.toString());
        }
        rows.append(std::move(row));
    }
    return rows;
}

CityTable::CityTable(QList<CityRow> rows) : m_rows(std::move(rows))
{
    // The first pass only measures, one extra unit a key for its line break, so the buffers get
    // their final size before pointers into them are taken. Keys "cairo" and "giza" need 11 units
    // and have their ends at 5 and 10.
    qsizetype units = 0;
    qsizetype keys = 0;
    for (const CityRow& row : std::as_const(m_rows)) {
        for (const QString& key : row.keys)
            units += key.size() + 1;
        keys += row.keys.size();
    }
    m_keyText.resize(units);
    m_keyEnds.resize(keys);
    m_keyRows.resize(keys);
    char16_t* out = reinterpret_cast<char16_t*>(m_keyText.data());
    char16_t* const begin = out;
    qint32* ends = m_keyEnds.data();
    qint32* keyRows = m_keyRows.data();
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        for (const QString& key : m_rows.at(i).keys) {
            out = std::copy_n(key.utf16(), key.size(), out);
            *ends++ = qint32(out - begin);
            *out++ = u'\n';
            *keyRows++ = qint32(i);
        }
    }
}

QList<CityRow> searchCities(const CityTable& table, const QString& query)
{
    const QString q = foldCityKey(query);
    if (q.isEmpty())
        return {};
    const QStringView text = table.m_keyText;
    const char16_t* const units = text.utf16();
    const qsizetype n = q.size();
    const QChar first = q.front();
    // The first unit has already matched through indexOf; the length check comes first so that the
    // comparison never reads past the text.
    const auto restMatches = [&](qsizetype at) {
        return at + n <= text.size() && std::equal(q.utf16() + 1, q.utf16() + n, units + at + 1);
    };

    // Each occurrence of q in the key text ranks its key: at the key's start (0 when
    // it is the whole key, else 1), after a space (2) or elsewhere (3). A row's rank
    // is the best of its occurrences; rows come in table order, as their keys do.
    std::array<QVarLengthArray<qint32, kMaxResults>, 4> byRank;
    qint32 row = -1;
    int best = 4;
    // Files the finished row under its best rank. Each rank stops at 20, since the result can't
    // use more from one rank.
    const auto keep = [&] {
        if (row >= 0 && byRank[best].size() < kMaxResults)
            byRank[best].append(row);
    };
    qsizetype key = 0;
    qsizetype from = 0;
    // Once 20 rows rank 0, no later row can change the result.
    while (byRank[0].size() < kMaxResults) {
        const qsizetype at = text.indexOf(first, from);
        if (at < 0)
            break;
        if (!restMatches(at)) {
            from = at + 1;
            continue;
        }
        // Matches are found at rising positions, so the key index only moves forward and the whole
        // scan passes over the keys once.
        while (table.m_keyEnds[key] < at)
            ++key;
        const qsizetype keyEnd = table.m_keyEnds[key];
        // A key starts one past the previous key's line break. In "cairo\ngiza\n" the query "giza"
        // is found at 6, with start 6 and end 10: the length 4 equals the query's, so the rank is
        // 0.
        const qsizetype keyStart = key == 0 ? 0 : table.m_keyEnds[key - 1] + 1;
        const int rank = at == keyStart ? (keyEnd - keyStart == n ? 0 : 1) : (units[at - 1] == u' ' ? 2 : 3);
        const qint32 keyRow = table.m_keyRows[key];
        // A row's keys stand together, so a match in another row means that the previous row is
        // complete.
        if (keyRow != row) {
            keep();
            row = keyRow;
            best = rank;
        } else {
            best = std::min(best, rank);
        }
        if (best == 0) {
            // Nothing beats an exact key: go on with the next row's keys.
            while (key + 1 < table.m_keyRows.size() && table.m_keyRows[key + 1] == row)
                ++key;
            from = table.m_keyEnds[key] + 1;
        } else if (rank <= 2) {
            // Later occurrences in this key rank no better.
            from = keyEnd + 1;
        } else {
            // A later occurrence in the same key may still rank better: "an" in "san antonio" is
            // first found at 1 with rank 3, then at 4 with rank 2.
            from = at + 1;
        }
    }
    // Rows are filed when the next one begins, so the last one is still pending here.
    keep();

    QList<CityRow> result;
    result.reserve(kMaxResults);
    // Better ranks fill the result first: with 3 exact, 12 prefix and 9 word matches, only 5 of
    // the word matches are returned.
    for (const auto& rank : byRank) {
        for (const qint32 i : rank) {
            if (result.size() == kMaxResults)
                return result;
            result.append(table.m_rows[i]);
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
        // The haversine term grows with the great-circle distance, so comparing it is enough and
        // the root, arc sine and radius are left out. Longitudes 179 and -179 come out 2 degrees
        // apart, because the squared sine of half the difference repeats every 360 degrees.
        const double a = std::sin(dPhi / 2) * std::sin(dPhi / 2)
                         + cosPhi1 * std::cos(phi2) * std::sin(dLambda / 2) * std::sin(dLambda / 2);
        // The strict comparison keeps the earlier row on a tie.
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
