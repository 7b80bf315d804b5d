/*
 * Assembles the Quran index from four top bar actions, a row of tabs and a stack with one slot per
 * tab. A tab click and a direct call both end in setCurrentTab, which builds the tab's content on
 * first use, checks the tab and turns the stack. The tab number is at once the button id, the
 * stack index and the index into m_bodies and m_tabs, so these must keep the same order. Taps in
 * the lists and three of the actions leave through go(), which asks the scope for the router.
 */
#include "features/quran/presentation/surah_index_page.h"

#include "core/router/locations.h"
#include "core/router/router.h"
#include "core/router/router_provider.h"
#include "core/state/state.h"
#include "core/theme/text_styles.h"
#include "core/ui/accessible_role.h"
#include "core/ui/icons.h"
#include "core/ui/page_action.h"
#include "core/ui/round_icon_button.h"
#include "core/ui/text_direction.h"
#include "core/ui/theme/palette_theme.h"
#include "features/quran/presentation/jump_sheet.h"
#include "features/quran/presentation/surah_index_lists.h"
#include "l10n/gen/app_localizations.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace velu {
namespace {

// One tab of the index: its label, underlined in `primary` while current.
class IndexTab : public QAbstractButton {
public:
    explicit IndexTab(QWidget* parent) : QAbstractButton(parent)
    {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // Adds 24 to the label's measured width, so a label 30 wide asks for 54 by 44; the expanding
    // policy then shares out spare width in the row.
    QSize sizeHint() const override
    {
        return {int(QFontMetricsF(textFont(TextStyle::titleSmall)).horizontalAdvance(text())) + 24, 44};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const VeluPalette palette = paletteOf(this);
        if (underMouse() || hasFocus())
            p.fillRect(rect(), withAlpha(palette.highlight, 0.35));
        p.setFont(textFont(TextStyle::titleSmall));
        p.setPen(isChecked() ? palette.primary : palette.inkMuted);
        drawParagraph(p, rect(), Qt::AlignCenter, text(), this);
        if (isChecked())
            p.fillRect(QRectF(8, height() - 3, width() - 16, 3), palette.primary);
        // Painted last and across the full width: at 44 high the underline covers 41 to 44 and
        // this divider goes over its lowest pixel.
        p.fillRect(QRectF(0, height() - 1, width(), 1), palette.line);
    }
};

}  // namespace

SurahIndexPage::SurahIndexPage(Scope& scope, QWidget* parent)
    : PageFrame([](const AppLocalizations& l10n) { return l10n.quranIndexTitle(); }, parent), m_scope(scope)
{
    setObjectName(QStringLiteral("page-quran"));
    // The order here fixes the indices used by the connections below and by the tips in
    // retranslate().
    const std::array<std::pair<const char*, char16_t>, 4> actions{{
        {"quran-plans", icons::playlistPlay},
        {"quran-bookmarks", icons::bookmarks},
        {"quran-search", icons::search},
        {"quran-goto", icons::numbers},
    }};
    for (int i = 0; i < 4; ++i) {
        auto* button = new RoundIconButton(actions[i].second, PaletteRole::ink);
        button->setObjectName(QString::fromLatin1(actions[i].first));
        addTopBarAction(button);
        m_actions[i] = button;
    }
    connect(m_actions[0], &QAbstractButton::clicked, this, [this] { go(location::plans()); });
    connect(m_actions[1], &QAbstractButton::clicked, this, [this] { go(location::quranBookmarks()); });
    connect(m_actions[2], &QAbstractButton::clicked, this, [this] { go(location::quranSearch()); });
    connect(m_actions[3], &QAbstractButton::clicked, this,
            [this] { runPageAction(this, QStringLiteral("quran index go-to"), showJumpSheet(this, 1)); });

    QVBoxLayout* body = bodyLayout();
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    auto* tabs = new QWidget(this);
    tabs->setObjectName(QStringLiteral("quranTabs"));
    markGroup(tabs);
    auto* tabRow = new QHBoxLayout(tabs);
    tabRow->setContentsMargins(0, 0, 0, 0);
    tabRow->setSpacing(0);
    auto* group = new QButtonGroup(this);
    const std::array<const char*, 4> keys{"quran-tab-surahs", "quran-tab-juz", "quran-tab-hizb", "quran-tab-ruku"};
    for (int i = 0; i < 4; ++i) {
        auto* tab = new IndexTab(tabs);
        tab->setObjectName(QString::fromLatin1(keys[i]));
        markSingleChoice(tab);
        // The id equals the Tab value, which lets idClicked feed setCurrentTab directly.
        group->addButton(tab, i);
        tabRow->addWidget(tab);
        m_tabs[i] = tab;
    }
    body->addWidget(tabs);
    m_stack = new QStackedWidget(this);
    body->addWidget(m_stack, 1);
    // Empty slots are added up front so that stack indices match tab values in whatever order the
    // bodies get built; opening ruku before juz still lands on index 3.
    for (int i = 0; i < 4; ++i) {
        auto* slot = new QWidget(m_stack);
        slot->setLayout(new QVBoxLayout);
        slot->layout()->setContentsMargins(0, 0, 0, 0);
        m_stack->addWidget(slot);
    }
    // idClicked reports clicks but not setChecked(), so the setChecked() in setCurrentTab does not
    // call back into it.
    connect(group, &QButtonGroup::idClicked, this, &SurahIndexPage::setCurrentTab);
    // Builds the surah list straight away, before retranslate() so that the list is included in
    // it.
    setCurrentTab(surahs);
    retranslate();
}

SurahIndexPage::~SurahIndexPage() = default;

void SurahIndexPage::setCurrentTab(int tab)
{
    // Out-of-range values go to the nearest tab: -1 shows surahs and 7 shows ruku.
    tab = std::clamp(tab, 0, 3);
    // A body is kept once built, so switching away and back finds the same widget with its state.
    if (!m_bodies[tab]) {
        // This local name hides the member function, hence the explicit this-> inside. The lists
        // sit below this page in the widget tree.
        auto go = [this](const QString& location) { this->go(location); };
        QWidget* slot = m_stack->widget(tab);
        QWidget* built = nullptr;
        switch (tab) {
        case surahs:
            built = m_surahList = new SurahList(m_scope, go, slot);
            break;
        case juz:
            built = new DivisionList(m_scope, DivisionList::Kind::juz, go, slot);
            break;
        case hizb:
            built = new DivisionList(m_scope, DivisionList::Kind::hizb, go, slot);
            break;
        case ruku:
            built = new DivisionList(m_scope, DivisionList::Kind::ruku, go, slot);
            break;
        }
        slot->layout()->addWidget(built);
        m_bodies[tab] = built;
    }
    // Needed when the call does not come from a click; the exclusive button group unchecks the
    // previous tab.
    m_tabs[tab]->setChecked(true);
    m_stack->setCurrentIndex(tab);
}

void SurahIndexPage::retranslate()
{
    PageFrame::retranslate();
    // m_stack is assigned after both the action and tab arrays are filled, so a non-null stack
    // means that the loops below can use every entry.
    if (!m_stack)
        return;
    const AppLocalizations& l10n = AppLocalizations::of(this);
    const std::array<QString, 4> tips{l10n.quranIndexPlans(), l10n.quranIndexBookmarks(), l10n.quranIndexSearch(),
                                      l10n.quranIndexGoTo()};
    for (int i = 0; i < 4; ++i) {
        m_actions[i]->setToolTip(tips[i]);
        m_actions[i]->setAccessibleName(tips[i]);
    }
    const std::array<QString, 4> labels{l10n.quranTabSurahs(), l10n.quranTabJuz(), l10n.quranTabHizb(),
                                        l10n.quranTabRuku()};
    for (int i = 0; i < 4; ++i) {
        m_tabs[i]->setText(labels[i]);
        // The label's width feeds IndexTab::sizeHint, so the row has to be laid out again.
        m_tabs[i]->updateGeometry();
    }
    // The tab row is not kept as a member; it is reached as the parent of its first tab.
    m_tabs[0]->parentWidget()->setAccessibleName(l10n.quranIndexTabs());
    if (m_surahList)
        m_surahList->retranslate();
}

void SurahIndexPage::go(const QString& location)
{
    m_scope.read(routerProvider)->go(location);
}

}  // namespace velu
