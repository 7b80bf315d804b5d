/*
 * Builds the location texts that the route table matches, as plain functions without state. Fixed
 * places return a literal. Those with a parameter append it through number() or segment(), so
 * digits and free text reach the path in a form that matchLocation can split and decode back to
 * the same value.
 */
#include "core/router/locations.h"

#include <QUrl>

namespace velu::location {
namespace {

// A text parameter as one path segment: "/" and "?" inside it must not split it.
QString segment(const QString& text)
{
    // Percent-encoding leaves only ASCII, so fromLatin1 loses nothing: "a/b" becomes "a%2Fb", one
    // segment that is decoded after the split.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString number(std::int64_t n)
{
    // Plain digits without group separators, with a "-" for negatives, which is a form
    // readRouteInt reads.
    return QString::number(n);
}

}  // namespace

QString welcome()
{
    return QStringLiteral("/welcome");
}

QString home()
{
    return QStringLiteral("/");
}
QString qibla()
{
    return QStringLiteral("/qibla");
}
QString tawaf()
{
    return QStringLiteral("/tawaf");
}
QString prayer()
{
    return QStringLiteral("/prayer");
}
QString prayerSettings()
{
    return QStringLiteral("/prayer/settings");
}
QString prayerPlace()
{
    return QStringLiteral("/prayer/place");
}

QString quran()
{
    return QStringLiteral("/quran");
}
QString quranBookmarks()
{
    return QStringLiteral("/quran/bookmarks");
}
QString quranSearch()
{
    return QStringLiteral("/quran/search");
}
QString plans()
{
    return QStringLiteral("/quran/plans");
}
QString planNew()
{
    return QStringLiteral("/quran/plans/new");
}
QString planEdit(const QString& planId)
{
    return QStringLiteral("/quran/plans/") + segment(planId);
}
QString quranPage(int page)
{
    return QStringLiteral("/quran/page/") + number(page);
}
QString juz(int juz)
{
    // This place has no page of its own to show: the redirect in route_pages.cpp leads on to the
    // first page of the juz.
    return QStringLiteral("/quran/juz/") + number(juz);
}
QString reader(int surah)
{
    return QStringLiteral("/quran/") + number(surah);
}

QString reader(int surah, int ayah, std::optional<int> to)
{
    // reader(2, 5, 7) gives "/quran/2/5?to=7"; without `to` the query is left out.
    QString text = reader(surah) + QLatin1Char('/') + number(ayah);
    if (to)
        text += QStringLiteral("?to=") + number(*to);
    return text;
}

QString ayahShare(int surah, int ayah)
{
    // Passes no `to`: a query would stand before "/share" and swallow it.
    return reader(surah, ayah) + QStringLiteral("/share");
}

QString duas()
{
    return QStringLiteral("/duas");
}
QString duaNew()
{
    return QStringLiteral("/duas/new");
}
QString duaEdit(std::int64_t id)
{
    return QStringLiteral("/duas/%1/edit").arg(number(id));
}
QString duaShare(const QString& key)
{
    return QStringLiteral("/duas/share/") + segment(key);
}

QString zikr()
{
    return QStringLiteral("/zikr");
}
QString zikrNew()
{
    return QStringLiteral("/zikr/new");
}
QString zikrEdit(std::int64_t id)
{
    return QStringLiteral("/zikr/%1/edit").arg(number(id));
}
QString zikrSession(std::int64_t id)
{
    return QStringLiteral("/zikr/%1/session").arg(number(id));
}
QString zikrShare(std::int64_t id)
{
    return QStringLiteral("/zikr/%1/share").arg(number(id));
}

QString more()
{
    return QStringLiteral("/more");
}
QString translations()
{
    return QStringLiteral("/more/translations");
}
QString counterSettings()
{
    return QStringLiteral("/more/counter");
}
QString about()
{
    return QStringLiteral("/more/about");
}
QString terms()
{
    return QStringLiteral("/more/terms");
}
QString credits()
{
    return QStringLiteral("/more/credits");
}

}  // namespace velu::location
