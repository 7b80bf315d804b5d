#include "core/ui/router/navigator.h"

#include "core/router/route_table.h"
#include "core/shell/not_found_page.h"
#include "core/state/state.h"
#include "core/ui/accessible_role.h"

#include <QLoggingCategory>

namespace velu {

Q_DECLARE_LOGGING_CATEGORY(lcRouter)

namespace {

const char* const kBuiltBelow = "veluBuiltBelow";

}  // namespace

Navigator::Navigator(Router& router, Scope& scope, const PageBuilders& builders, QWidget* parent)
    : QStackedWidget(parent), m_router(router), m_scope(scope), m_builders(builders)
{
    // A stack of pages is layout, not something to read: an unnamed group,
    // which readers pass over where they say a stack's role at each page.
    markGroup(this);
}

Navigator::~Navigator() = default;

QWidget* Navigator::build(const PageEntry& entry)
{
    QWidget* page = nullptr;
    const auto it = m_builders.find(entry.notFound ? route::notFound : entry.route);
    if (it != m_builders.end() && it->second) {
        try {
            page = it->second(m_scope, entry.args, this);
        } catch (...) {
            // A page that cannot be built is as good as missing; the error is logged once here.
            qCWarning(lcRouter) << "page of" << entry.route << "failed:" << describeError(std::current_exception());
            page = nullptr;
        }
    }
    if (!page)
        page = new NotFoundPage(this);
    if (!entry.pageKey.isEmpty())
        page->setObjectName(entry.pageKey);
    return page;
}

void Navigator::setEntries(const std::vector<PageEntry>& entries)
{
    std::vector<std::pair<quint64, QPointer<QWidget>>> next;
    next.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const PageEntry& entry = entries[i];
        const auto kept = std::find_if(m_pages.begin(), m_pages.end(),
                                       [&](const auto& p) { return p.first == entry.id && p.second; });
        if (kept != m_pages.end()) {
            next.emplace_back(entry.id, kept->second);
            continue;
        }
        QWidget* page = build(entry);
        if (i + 1 < entries.size())
            page->setProperty(kBuiltBelow, true);
        next.emplace_back(entry.id, QPointer<QWidget>(page));
    }
    for (const auto& [id, page] : m_pages) {
        if (!page)
            continue;
        const bool stays = std::any_of(next.begin(), next.end(), [&](const auto& p) { return p.second == page; });
        if (!stays) {
            removeWidget(page);
            page->hide();
            // Later: the page may be the one whose back control asked for this.
            page->deleteLater();
        }
    }
    m_pages = std::move(next);
    for (int i = 0; i < int(m_pages.size()); ++i) {
        if (indexOf(m_pages[i].second) != i) {
            removeWidget(m_pages[i].second);
            insertWidget(i, m_pages[i].second);
        }
    }
    if (!m_pages.empty())
        setCurrentWidget(m_pages.back().second);
}

QList<QWidget*> Navigator::pages() const
{
    QList<QWidget*> out;
    for (const auto& [id, page] : m_pages)
        out << page.data();
    return out;
}

QWidget* Navigator::topPage() const
{
    return m_pages.empty() ? nullptr : m_pages.back().second.data();
}

bool Navigator::hasPageBelow(const QWidget* page) const
{
    // A page may show a frame of its own inside it (the reader's not-found state).
    for (size_t i = 0; i < m_pages.size(); ++i) {
        if (m_pages[i].second == page || (m_pages[i].second && m_pages[i].second->isAncestorOf(page)))
            return i > 0;
    }
    return false;
}

void Navigator::popPage()
{
    m_router.pop();
}

bool Navigator::wasBuiltBelow(const QWidget* page)
{
    for (const QWidget* w = page; w; w = w->parentWidget()) {
        if (qobject_cast<const Navigator*>(w->parentWidget()))
            return w->property(kBuiltBelow).toBool();
    }
    return false;
}

Navigator* Navigator::of(const QWidget* widget)
{
    for (QObject* o = widget ? widget->parent() : nullptr; o; o = o->parent()) {
        if (auto* navigator = qobject_cast<Navigator*>(o))
            return navigator;
    }
    return nullptr;
}

}  // namespace velu
