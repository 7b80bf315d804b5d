#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace velu {

// A location of the application: a path of segments and an optional query.
// Empty segments are dropped, so "/quran/" and "/quran" are the same place.
struct Location {
    QStringList segments;              // still percent-encoded, as written
    QString queryText;                 // the text after "?", as written
    std::map<QString, QString> query;  // decoded; the last of repeated keys wins

    // Parses "/a/b?x=1"; a text that does not start with "/" is no location.
    static std::optional<Location> parse(const QString& text);

    QString path() const;  // "/" for the root
    // The path of the first `count` segments ("/" for none).
    QString pathOf(qsizetype count) const;
    QString toString() const;  // path, then "?" and the query when there is one
    bool hasQuery(const QString& key) const { return query.count(key) > 0; }
};

}  // namespace velu
