/*
 * Splits a location text into encoded path segments and a query, and joins them again without the
 * fragment.
 */
#include "core/router/location.h"

#include <QUrl>
#include <QUrlQuery>

namespace velu {

std::optional<Location> Location::parse(const QString& text)
{
    QString rest = text;
    // The fragment goes first, so a "?" behind "#" starts no query.
    const qsizetype hash = rest.indexOf(u'#');
    if (hash >= 0)
        rest.truncate(hash);
    if (!rest.startsWith(u'/'))
        return std::nullopt;

    Location location;
    const qsizetype mark = rest.indexOf(u'?');
    if (mark >= 0) {
        location.queryText = rest.mid(mark + 1);
        rest.truncate(mark);
        const QUrlQuery query(location.queryText);
        for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded))
            location.query[key] = value;
    }
    location.segments = rest.split(u'/', Qt::SkipEmptyParts);
    return location;
}

QString Location::pathOf(qsizetype count) const
{
    if (count <= 0)
        return QStringLiteral("/");
    return u'/' + segments.mid(0, count).join(u'/');
}

QString Location::path() const
{
    return pathOf(segments.size());
}

QString Location::toString() const
{
    // For "/a/?" the query text is empty, so the result is "/a" without the mark.
    return queryText.isEmpty() ? path() : path() + u'?' + queryText;
}

}  // namespace velu
