/*
 * Shows the bookmarked verses as a scrolling column and follows two providers, the bookmarks and
 * the surah list. A surah or language change builds the content anew through rebuild, while a
 * bookmark change goes through followBookmarks, which deletes single rows when verses have only
 * been removed. m_rows mirrors the rows of the column in order, and both paths have to keep it so.
 * The remove button only calls the repository; its row goes once the provider reports the shorter
 * list.
 */
#include "features/quran/presentation/bookmarks_page.h"

#include "core/router/locations.h"
#include "core/router/router_provider.h"
#include "core/ui/chip.h"
#include "core/ui/empty_state.h"
#include "core/ui/icons.h"
#include "core/ui/list_rows.h"
#include "core/ui/load_state.h"
#include "core/ui/page_action.h"
#include "core/ui/round_icon_button.h"
#include "core/ui/scroll_list.h"
#include "features/quran/application/language_of.h"
#include "features/quran/application/quran_providers.h"
#include "features/quran/application/reading_progress.h"
#include "features/quran/presentation/quran_load_state.h"
#include "l10n/gen/app_localizations.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace velu {

BookmarksPage::BookmarksPage(Scope& scope, QWidget* parent)
    : PageFrame([](const AppLocalizations& l10n) { return l10n.bookmarksTitle(); }, parent), m_scope(scope)
{
    setObjectName(QStringLiteral("bookmarks-page"));
    // The bookmarks while they load or could not be read (as saved data, not
    // as the Quran text), in their place.
    Scope* s = &m_scope;
    m_load = new LoadState([s] { s->invalidate(bookmarksProvider); }, this);
    bodyLayout()->addWidget(m_load, 1);
    scope.listen(
        bookmarksProvider, [this](const auto&, const auto&) { followBookmarks(); }, this);
    scope.listen(
        surahsProvider, [this](const auto&, const auto&) { rebuild(); }, this);
    // Until this is set, retranslate leaves the content alone, as rebuild needs m_load.
    m_built = true;
    rebuild();
}

BookmarksPage::~BookmarksPage() = default;

void BookmarksPage::retranslate()
{
    PageFrame::retranslate();
    if (m_built)
        rebuild();
}

void BookmarksPage::followBookmarks()
{
    // A removal drops its rows from the list in place, so the list stays where
    // it was scrolled to; any other change builds the list again.
    const AsyncValue<QList<Bookmark>>& bookmarks = m_scope.read(bookmarksProvider);
    // An empty list goes to rebuild as well, because the empty state replaces the scroll area
    // altogether.
    if (!m_list || !bookmarks.hasValue() || bookmarks.hasError() || bookmarks.value().isEmpty()) {
        rebuild();
        return;
    }
    const QList<Bookmark>& now = bookmarks.value();
    // Tests whether the new list is what remains of the rows after removals, in the same order.
    // With rows A B C and a new list A C, next steps to 1 at A, stays at B and reaches 2 at C, the
    // full size. With D A B C it stays at 0, since D matches no row, and the list is rebuilt.
    qsizetype next = 0;
    for (const Row& row : std::as_const(m_rows)) {
        if (next < now.size() && now.at(next).ref == row.ref)
            ++next;
    }
    if (next != now.size()) {
        rebuild();
        return;
    }
    next = 0;
    // The index moves on only past a row that is kept; after takeAt the following row already sits
    // at i.
    for (qsizetype i = 0; i < m_rows.size();) {
        if (next < now.size() && now.at(next).ref == m_rows.at(i).ref) {
            ++next;
            ++i;
            continue;
        }
        // The divider above the row goes with it; the first row's goes to the one after it.
        const Row gone = m_rows.takeAt(i);
        delete gone.divider;
        // Keeps the rule that the first row has no divider. When A goes from A B C, B moves to
        // position 0 and loses the line above it.
        if (!gone.divider && i < m_rows.size()) {
            delete m_rows[i].divider;
            m_rows[i].divider = nullptr;
        }
        delete gone.row;
    }
}

void BookmarksPage::rebuild()
{
    // The rows and dividers live inside the content and die with it, so m_rows, which holds plain
    // pointers to them, has to be cleared in the same step.
    delete m_content;
    m_content = nullptr;
    m_list = nullptr;
    m_rows.clear();
    const AsyncValue<QList<Bookmark>>& bookmarks = m_scope.read(bookmarksProvider);
    const AsyncValue<QList<Surah>>& surahs = m_scope.read(surahsProvider);
    // A failure of the surah list is shown by quranLoadState below, so m_load gets a default
    // status then and does not report it too.
    m_load->setStatus(surahs.hasError() ? LoadStatus{} : LoadStatus::of(bookmarks) | LoadStatus::of(surahs));
    if (surahs.hasError()) {
        m_content = quranLoadState({surahs}, this);
        bodyLayout()->addWidget(m_content);
        return;
    }
    // Here m_load alone fills the page. m_list stays null, so the next bookmark change comes back
    // to rebuild.
    if (!bookmarks.hasValue() || !surahs.hasValue() || bookmarks.hasError())
        return;
    const AppLocalizations& l10n = AppLocalizations::of(this);
    if (bookmarks.value().isEmpty()) {
        m_content = new EmptyState(l10n.bookmarksEmptyTitle(), l10n.bookmarksEmptyMessage(),
                                   EmptyState::Options{.icon = icons::bookmarkBorder}, this);
        m_content->setObjectName(QStringLiteral("bookmarks-empty"));
        bodyLayout()->addWidget(m_content);
        m_load->setFocusTargets(m_content, this);
        return;
    }
    QVBoxLayout* column = nullptr;
    QScrollArea* scroll = makeScrollList(this, QStringLiteral("bookmarks-list"), 0, &column);
    QWidget* inner = scroll->widget();
    Scope* scope = &m_scope;
    const QList<Bookmark>& list = bookmarks.value();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const AyahRef ref = list.at(i).ref;
        QWidget* divider = nullptr;
        if (i > 0) {
            divider = makeDivider(inner);
            column->addWidget(divider);
        }
        // Surah numbers start at 1 and list positions at 0, so surah 2 is read at position 1. A
        // number outside the list is shown as it is.
        QString name = QString::number(ref.surah);
        if (ref.surah >= 1 && ref.surah <= surahs.value().size())
            name = surahName(this, surahs.value().at(ref.surah - 1));
        const QString key = QStringLiteral("bookmark-%1-%2").arg(ref.surah).arg(ref.ayah);
        auto* row = new QWidget(inner);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 8, 0);
        line->setSpacing(0);
        auto* open = new ListRow(name + u' ' + digitsOf(this, ref.ayah), QString(), row);
        open->setObjectName(key);
        connect(open, &QAbstractButton::clicked, this, [scope, ref] {
            // After the click has been handled: the page may be replaced.
            const auto router = scope->read(routerProvider);
            // The timer's context is the router, not the page, and the lambda holds its own copy
            // of the pointer, so the jump still happens if the page is gone by then.
            QTimer::singleShot(0, router.get(), [router, ref] { router->go(location::reader(ref.surah, ref.ayah)); });
        });
        line->addWidget(open, 1);
        auto* remove = new RoundIconButton(icons::bookmarkRemove, PaletteRole::ink, row);
        remove->setObjectName(key + QStringLiteral("-remove"));
        remove->setToolTip(l10n.bookmarksRemove());
        remove->setAccessibleName(l10n.bookmarksRemove());
        connectPageAction(
            remove, this, QStringLiteral("remove bookmark"),
            [scope, ref] { return scope->read(bookmarksRepositoryProvider)->remove(ref); }, WhileRunning::disabled);
        line->addWidget(remove);
        column->addWidget(row);
        m_rows.append(Row{ref, divider, row});
    }
    column->addStretch(1);
    m_content = scroll;
    // Set only when real rows are shown; this is what allows followBookmarks to edit in place.
    m_list = scroll;
    bodyLayout()->addWidget(m_content);
    m_load->setFocusTargets(m_content, this);
}

}  // namespace velu
