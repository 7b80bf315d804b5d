/*
 * Declares the route tree and the rules that turn path and query texts into typed RouteArgs. A
 * rule gets the parameters of the whole matched location and returns nothing to refuse its level.
 * Order counts within a list, since matchLocation takes the first route whose shape fits and does
 * not come back when a rule refuses. buildTable assembles the tree from the inside out, and
 * appRouteTable keeps the one copy it hands out.
 */
#include "core/router/route_table.h"

#include "core/router/route_int.h"

namespace velu {
namespace {

// Inclusive upper bounds for readBounded; the lower bound is 1.
constexpr std::int64_t kPages = 604;
constexpr std::int64_t kJuz = 30;
constexpr std::int64_t kSurahs = 114;

std::optional<std::int64_t> readInt(const RouteParams& params, const QString& name)
{
    const auto text = params.segment(name);
    return text ? readRouteInt(*text) : std::nullopt;
}

std::optional<std::int64_t> readBounded(const RouteParams& params, const QString& name, std::int64_t bound)
{
    const auto n = readInt(params, name);
    if (!n || *n < 1 || *n > bound)
        return std::nullopt;
    return n;
}

RouteRule bounded(const QString& name, std::int64_t bound)
{
    // Captures by value, as the rule lives on in the static table after this call. With a bound of
    // 604, "604" gives page=604 and "605" is refused.
    return [name, bound](const RouteParams& params) -> std::optional<RouteArgs> {
        const auto n = readBounded(params, name, bound);
        if (!n)
            return std::nullopt;
        return RouteArgs().set(name, *n);
    };
}

RouteRule integer(const QString& name)
{
    // Checks the form only, not the range: "/duas/-3/edit" passes with id=-3, "/duas/x/edit" is
    // refused.
    return [name](const RouteParams& params) -> std::optional<RouteArgs> {
        const auto n = readInt(params, name);
        if (!n)
            return std::nullopt;
        return RouteArgs().set(name, *n);
    };
}

RouteRule text(const QString& name)
{
    return [name](const RouteParams& params) -> std::optional<RouteArgs> {
        const auto value = params.segment(name);
        if (!value)
            return std::nullopt;
        return RouteArgs().set(name, *value);
    };
}

// "/quran/:surah": a "to" query needs an ayah somewhere in the location.
std::optional<RouteArgs> surahRule(const RouteParams& params)
{
    const auto surah = readBounded(params, QStringLiteral("surah"), kSurahs);
    if (!surah)
        return std::nullopt;
    // The ayah may come from the child level: "/quran/2/5?to=7" passes here, "/quran/2?to=7" is
    // refused.
    if (params.query(QStringLiteral("to")) && !params.segment(QStringLiteral("ayah")))
        return std::nullopt;
    return RouteArgs().set(QStringLiteral("surah"), *surah);
}

// "/quran/:surah/:ayah?to=": the ayah and "to" only need to read; the reader
// checks them against the surah.
std::optional<RouteArgs> ayahRule(const RouteParams& params)
{
    const auto surah = readBounded(params, QStringLiteral("surah"), kSurahs);
    const auto ayah = readInt(params, QStringLiteral("ayah"));
    if (!surah || !ayah)
        return std::nullopt;
    RouteArgs args;
    args.set(QStringLiteral("surah"), *surah).set(QStringLiteral("ayah"), *ayah);
    // An unreadable "to" refuses the level instead of being ignored; without one the argument is
    // left out.
    if (const auto to = params.query(QStringLiteral("to"))) {
        const auto last = readRouteInt(*to);
        if (!last)
            return std::nullopt;
        args.set(QStringLiteral("to"), *last);
    }
    return args;
}

// The poster page validates the verse itself: a segment that does not read is 0.
std::optional<RouteArgs> ayahShareRule(const RouteParams& params)
{
    // Does not refuse, whatever the parents decide: "/quran/abc/5/share" gives surah=0 and ayah=5
    // here, while the two levels directly above are not found.
    return RouteArgs()
        .set(QStringLiteral("surah"), readInt(params, QStringLiteral("surah")).value_or(0))
        .set(QStringLiteral("ayah"), readInt(params, QStringLiteral("ayah")).value_or(0));
}

RouteSpec leaf(const QString& name, const QString& pattern, RouteRule rule = {})
{
    // Page key and children stay empty; a caller that needs children assigns them afterwards.
    return RouteSpec{name, pattern, std::move(rule), {}, {}};
}

RouteTable buildTable()
{
    const QString id = QStringLiteral("id");
    RouteTable table;
    table.outside = {leaf(route::welcome, QStringLiteral("/welcome"))};

    ShellBranchSpec home{QStringLiteral("/"), {}};
    // "/" consumes no segment, so the children are "/qibla" and "/tawaf"; a path that fits neither
    // fails here and the search goes on to "/prayer".
    home.routes.push_back(
        RouteSpec{route::home,
                  QStringLiteral("/"),
                  {},
                  QStringLiteral("page-home"),
                  {leaf(route::qibla, QStringLiteral("qibla")), leaf(route::tawaf, QStringLiteral("tawaf"))}});
    // Stands beside home, not below it: "/prayer/settings" opens the prayer and settings levels,
    // without home under them.
    home.routes.push_back(RouteSpec{
        route::prayer,
        QStringLiteral("/prayer"),
        {},
        QStringLiteral("page-prayer"),
        {leaf(route::prayerSettings, QStringLiteral("settings")), leaf(route::placePicker, QStringLiteral("place"))}});

    ShellBranchSpec quran{QStringLiteral("/quran"), {}};
    RouteSpec plans = leaf(route::plans, QStringLiteral("plans"));
    // "new" must come before ":planId", which would take it as a plan id.
    plans.children = {leaf(route::planNew, QStringLiteral("new")),
                      leaf(route::planEditor, QStringLiteral(":planId"), text(QStringLiteral("planId")))};
    // Specs are copied into their parent, so each must be complete before it is assigned: ayah,
    // then surah, then the branch.
    RouteSpec ayah = leaf(route::readerAyah, QStringLiteral(":ayah"), ayahRule);
    ayah.children = {leaf(route::ayahShare, QStringLiteral("share"), ayahShareRule)};
    RouteSpec surah = leaf(route::reader, QStringLiteral(":surah"), surahRule);
    surah.children = {ayah};
    // `surah` comes last because ":surah" fits any single segment: placed first, it would claim
    // "/quran/bookmarks" and its rule would refuse it.
    quran.routes.push_back(RouteSpec{
        route::surahIndex,
        QStringLiteral("/quran"),
        {},
        QStringLiteral("page-quran"),
        {leaf(route::bookmarks, QStringLiteral("bookmarks")), leaf(route::search, QStringLiteral("search")), plans,
         leaf(route::pageReader, QStringLiteral("page/:page"), bounded(QStringLiteral("page"), kPages)),
         leaf(route::juz, QStringLiteral("juz/:juz"), bounded(QStringLiteral("juz"), kJuz)), surah}});

    ShellBranchSpec duas{QStringLiteral("/duas"), {}};
    duas.routes.push_back(RouteSpec{
        route::duas,
        QStringLiteral("/duas"),
        {},
        {},
        {leaf(route::duaNew, QStringLiteral("new")), leaf(route::duaEditor, QStringLiteral(":id/edit"), integer(id)),
         leaf(route::duaShare, QStringLiteral("share/:key"), text(QStringLiteral("key")))}});

    ShellBranchSpec zikr{QStringLiteral("/zikr"), {}};
    // The three id routes differ only in their second segment, so "/zikr/5/share" fails on the
    // first two and fits the third.
    zikr.routes.push_back(RouteSpec{
        route::zikrList,
        QStringLiteral("/zikr"),
        {},
        {},
        {leaf(route::zikrNew, QStringLiteral("new")), leaf(route::zikrEditor, QStringLiteral(":id/edit"), integer(id)),
         leaf(route::zikrSession, QStringLiteral(":id/session"), integer(id)),
         leaf(route::zikrShare, QStringLiteral(":id/share"), integer(id))}});

    ShellBranchSpec more{QStringLiteral("/more"), {}};
    more.routes.push_back(
        RouteSpec{route::more,
                  QStringLiteral("/more"),
                  {},
                  {},
                  {leaf(route::translations, QStringLiteral("translations")),
                   leaf(route::counterSettings, QStringLiteral("counter")), leaf(route::about, QStringLiteral("about")),
                   leaf(route::terms, QStringLiteral("terms")), leaf(route::credits, QStringLiteral("credits"))}});

    // The position here is the number that RouteMatch::branch reports: home 0, quran 1, duas 2,
    // zikr 3, more 4.
    table.branches = {home, quran, duas, zikr, more};
    return table;
}

}  // namespace

const RouteTable& appRouteTable()
{
    static const RouteTable table = buildTable();
    return table;
}

}  // namespace velu
