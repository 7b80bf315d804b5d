#include "features/quran/presentation/bookmarks_page.h"

#include "core/router/locations.h"
#include "core/router/router_provider.h"
#include "core/ui/chip.h"
#include "core/ui/empty_state.h"
#include "core/ui/icons.h"
#include "core/ui/page_action.h"
#include "core/ui/round_icon_button.h"
#include "core/ui/list_rows.h"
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
    const auto update = [this](const auto&, const auto&) { rebuild(); };
    scope.listen(bookmarksProvider, update, this);
    scope.listen(surahsProvider, update, this);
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

void BookmarksPage::rebuild()
{
    delete m_content;
    m_content = nullptr;
    const AsyncValue<QList<Bookmark>>& bookmarks = m_scope.read(bookmarksProvider);
    const AsyncValue<QList<Surah>>& surahs = m_scope.read(surahsProvider);
    if (!bookmarks.hasValue() || !surahs.hasValue() || bookmarks.hasError() || surahs.hasError()) {
        m_content = quranLoadState({bookmarks, surahs}, this);
        bodyLayout()->addWidget(m_content);
        return;
    }
    const AppLocalizations& l10n = AppLocalizations::of(this);
    if (bookmarks.value().isEmpty()) {
        m_content = new EmptyState(l10n.bookmarksEmptyTitle(), l10n.bookmarksEmptyMessage(),
                                   EmptyState::Options{.icon = icons::bookmarkBorder}, this);
        m_content->setObjectName(QStringLiteral("bookmarks-empty"));
        bodyLayout()->addWidget(m_content);
        return;
    }
    QVBoxLayout* column = nullptr;
    QScrollArea* scroll = makeScrollList(this, QStringLiteral("bookmarks-list"), 0, &column);
    QWidget* inner = scroll->widget();
    Scope* scope = &m_scope;
    const QList<Bookmark>& list = bookmarks.value();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const AyahRef ref = list.at(i).ref;
        if (i > 0)
            column->addWidget(makeDivider(inner));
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
            QTimer::singleShot(0, router.get(), [router, ref] {
                router->go(location::reader(ref.surah, ref.ayah));
            });
        });
        line->addWidget(open, 1);
        auto* remove = new RoundIconButton(icons::bookmarkRemove, PaletteRole::ink, row);
        remove->setObjectName(key + QStringLiteral("-remove"));
        remove->setToolTip(l10n.bookmarksRemove());
        remove->setAccessibleName(l10n.bookmarksRemove());
        connectPageAction(remove, this, QStringLiteral("remove bookmark"),
                          [scope, ref] { return scope->read(bookmarksRepositoryProvider)->remove(ref); },
                          WhileRunning::disabled);
        line->addWidget(remove);
        column->addWidget(row);
    }
    column->addStretch(1);
    m_content = scroll;
    bodyLayout()->addWidget(m_content);
}

}  // namespace velu
