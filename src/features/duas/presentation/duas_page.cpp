/*
 * Shows the duas by keeping one column of widgets and toggling which are visible. Tab, query,
 * topic, language and scroll changes, and data changes through refresh(), end in showContent().
 * That runs fillContent() first as a plan that only records names, and again for real only if the
 * plan differs from m_plan or m_stale is set. The second run makes missing widgets and collects
 * them in m_placed with a rank, which applyContent() uses to order and show them. The place
 * functions therefore have to record the same names in both runs, and create widgets only when
 * m_planning is off.
 */
#include "features/duas/presentation/duas_page.h"

#include "core/router/locations.h"
#include "core/router/router.h"
#include "core/router/router_provider.h"
#include "core/text/text_limits.h"
#include "core/theme/text_styles.h"
#include "core/ui/accessible_role.h"
#include "core/ui/chip.h"
#include "core/ui/choice_keys.h"
#include "core/ui/hero_header.h"
#include "core/ui/icon_view.h"
#include "core/ui/icons.h"
#include "core/ui/load_state.h"
#include "core/ui/scroll_list.h"
#include "core/ui/search_field.h"
#include "core/ui/star_mark.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/themed_label.h"
#include "core/ui/wrap_row.h"
#include "features/duas/application/duas_providers.h"
#include "features/duas/data/duas_repository.h"
#include "features/duas/presentation/quranic_dua_card.h"
#include "features/duas/presentation/user_dua_card.h"
#include "features/quran/application/language_of.h"
#include "features/quran/application/quran_providers.h"
#include "l10n/gen/app_localizations.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace velu {
namespace {

// kTabs and kTabKeys are read by the same index, as are m_tabChips and the labels in
// retranslate(), so a reordering has to touch them together.
constexpr std::array<DuasTab, 4> kTabs = {DuasTab::quran, DuasTab::mine, DuasTab::favourites, DuasTab::adhkar};
constexpr std::array<const char*, 4> kTabKeys = {"duas-tab-quran", "duas-tab-mine", "duas-tab-favourites",
                                                 "duas-tab-adhkar"};

// The order of the column, which every tab and search keeps: what one view
// shows is a part of it in the same order.
constexpr int kRankNoMatch = 0;
constexpr int kRankQuranNote = 1;
constexpr int kRankTopics = 2;
constexpr int kRankQuranic = 10;  // + the dua's index among the 41
constexpr int kRankMineNote = 100;
constexpr int kRankUser = 1000;  // + the dua's index in the list
// User ranks grow with the list, so what follows them starts far above, at 1073741824; a list of
// 5000 duas ends at rank 5999.
constexpr int kRankFavouritesNote = 1 << 30;
constexpr int kRankAdhkarNote = kRankFavouritesNote + 1;
// Passage 0 has its title at +10 and its card at +11, passage 1 at +12 and +13; the hadith note at
// +100 leaves room for 45 passages.
constexpr int kRankAdhkar = kRankFavouritesNote + 10;  // + twice the passage's index: its title, then its card
constexpr int kRankHadithNote = kRankFavouritesNote + 100;

constexpr int kCardGap = 12;
// The person's duas are shown this many at a time; scrolling to the end of
// them shows as many more, so a long list builds the cards that were reached.
constexpr int kUserCardsPerStep = 20;
constexpr int kAdhkarGap = kCardGap + 8;

// The rank and the gap below the card of a Quranic dua or adhkar passage.
std::pair<int, int> quranicSlot(const QString& key)
{
    // Built on the first call and kept, since placeQuranic() looks up a slot for each card it
    // places. The second passage's card, for example, gets kRankAdhkar + 3 and a gap of 20.
    static const QHash<QString, std::pair<int, int>> table = [] {
        QHash<QString, std::pair<int, int>> all;
        const QList<QuranicRange>& duas = quranicDuas();
        for (int i = 0; i < duas.size(); ++i)
            all.insert(quranicDuaKey(duas.at(i)), {kRankQuranic + i, kCardGap});
        for (int i = 0; i < int(kQuranicAdhkar.size()); ++i)
            all.insert(quranicDuaKey(adhkarRange(kQuranicAdhkar[i])), {kRankAdhkar + 2 * i + 1, kAdhkarGap});
        return all;
    }();
    return table.value(key, {kRankQuranic, kCardGap});
}

// A note of the page: the star ornament (or an icon) and a muted line.
class DuaNote : public QWidget {
public:
    DuaNote(const QString& text, std::optional<char16_t> icon, QWidget* parent) : QWidget(parent)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 12);
        row->setSpacing(8);
        QWidget* mark = nullptr;
        // Only the star is remembered in m_star; an IconView is given a palette role instead of a
        // fixed colour, so paintEvent() leaves it alone.
        if (icon)
            mark = new IconView(*icon, 20, PaletteRole::accent, this);
        else
            mark = m_star = new StarMark(paletteOf(this).accent, 20, this);
        mark->setFixedSize(20, 20);
        row->addWidget(mark, 0, Qt::AlignTop);
        m_text = new ThemedLabel(text, TextStyle::bodySmall, PaletteRole::inkMuted, this);
        m_text->setWordWrap(true);
        m_text->setObjectName(QStringLiteral("note-text"));
        row->addWidget(m_text, 1);
    }
    QString text() const { return m_text->text(); }
    void setText(const QString& text) { m_text->setText(text); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The star's colour is fixed at construction: follow the theme.
        if (m_star)
            m_star->setColour(paletteOf(this).accent);
    }

private:
    StarMark* m_star = nullptr;
    ThemedLabel* m_text = nullptr;
};

}  // namespace

DuasPage::DuasPage(Scope& scope, QWidget* parent)
    : PageFrame([](const AppLocalizations& l10n) { return l10n.duasTitle(); }, parent)
    , m_scope(scope)
    , m_refresh(this, [this] { refresh(); })
{
    setObjectName(QStringLiteral("page-duas"));
    QVBoxLayout* body = bodyLayout();
    body->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout* column = nullptr;
    m_list = makeScrollList(this, QStringLiteral("duas-list"), 0, &column);
    body->addWidget(m_list, 1);
    QWidget* inner = m_list->widget();
    // More cards are added from one viewport before the end: with a maximum of 3000 and a viewport
    // of 700, that is from 2300 on. m_userMore stops the steps when the last fill placed the whole
    // list, and showContent() sets it anew.
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        const QScrollBar* bar = m_list->verticalScrollBar();
        if (m_userMore && value >= bar->maximum() - m_list->viewport()->height()) {
            m_userLimit += kUserCardsPerStep;
            showContent();
        }
    });

    auto* headerColumn = new QWidget;
    auto* headerLayout = new QVBoxLayout(headerColumn);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(12);
    m_search = new QLineEdit(headerColumn);
    m_search->setObjectName(QStringLiteral("duas-search"));
    // A pasted page is cut: no one searches for more.
    m_search->setMaxLength(kSearchLengthLimit);
    m_search->setClearButtonEnabled(true);
    m_search->setFont(textFont(TextStyle::bodyMedium));
    addSearchIcon(m_search, paletteOf(this).inkMuted);
    connect(m_search, &QLineEdit::textChanged, this, &DuasPage::setQuery);
    headerLayout->addWidget(m_search);
    // Wrapping onto a second line in a narrow window rather than widening the page.
    auto* chips = new WrapRow(8, headerColumn);
    chips->setObjectName(QStringLiteral("duas-tabs"));
    markGroup(chips);
    for (int i = 0; i < 4; ++i) {
        auto* chip = new Chip(QString(), chips, Chip::Kind::singleChoice);
        chip->setObjectName(QString::fromLatin1(kTabKeys[i]));
        connect(chip, &QPushButton::clicked, this, [this, i] { setTab(kTabs[i]); });
        chips->addWidget(chip);
        m_tabChips[i] = chip;
    }
    // Each row of choices is one Tab stop, its chosen chip; the arrows move the choice.
    keepOneChoiceStop({m_tabChips.begin(), m_tabChips.end()});
    headerLayout->addWidget(chips);
    auto* header = new HeroHeader(headerColumn, inner);
    header->setObjectName(QStringLiteral("duas-header"));
    column->addWidget(header);

    // The person's duas and favourites, while they are not there, in their place.
    Scope* s = &m_scope;
    m_load = new LoadState(
        [s] {
            s->invalidate(userDuasProvider);
            s->invalidate(favoriteDuasProvider);
        },
        inner);
    m_load->setObjectName(QStringLiteral("duas-load"));
    m_load->setContentsMargins(16, 0, 16, 12);
    column->addWidget(m_load);

    auto* content = new QWidget(inner);
    content->setObjectName(QStringLiteral("duas-content"));
    m_content = new QVBoxLayout(content);
    // The floating button must not cover the last card.
    m_content->setContentsMargins(16, 0, 16, 96);
    m_content->setSpacing(0);
    column->addWidget(content);
    column->addStretch(1);
    m_load->setFocusTargets(content, this);

    // The button is a child of the page and in no layout, so placeButton() has to give it its size
    // and position.
    m_add = makeFilledButton(QString(), this);
    m_add->setObjectName(QStringLiteral("duas-add"));
    m_add->setIcon(iconOf(icons::add, 20, paletteOf(this).onPrimary));
    m_add->setMinimumHeight(48);
    connect(m_add, &QPushButton::clicked, this, [this] { m_scope.read(routerProvider)->go(location::duaNew()); });
    m_add->raise();

    auto request = [this](const auto&, const auto&) { m_refresh.request(); };
    scope.listen(quranicDuaAyatProvider, request, this);
    scope.listen(surahsProvider, request, this);
    scope.listen(userDuasProvider, request, this);
    scope.listen(favoriteDuasProvider, request, this);
    // The order matters: retranslate() gives the widgets their texts while m_indexed is still
    // false and so lays nothing out; refresh() then builds the index and makes the first layout.
    retranslate();
    refresh();
}

DuasPage::~DuasPage() = default;

void DuasPage::retranslate()
{
    PageFrame::retranslate();
    if (!m_search)
        return;
    const AppLocalizations& l10n = AppLocalizations::of(this);
    nameSearchField(m_search, l10n.duasSearchHint());
    const std::array<QString, 4> labels = {l10n.duasTabQuran(), l10n.duasTabMine(), l10n.duasTabFavourites(),
                                           l10n.duasTabAdhkar()};
    for (int i = 0; i < 4; ++i)
        m_tabChips[i]->setText(labels[i]);
    m_tabChips[0]->parentWidget()->setAccessibleName(l10n.duasLists());
    m_add->setText(l10n.duasAdd());
    m_add->adjustSize();
    placeButton();
    if (m_topics) {
        // The first chip stands for all topics, so chip i carries topic i - 1: chip 3 shows
        // kDuaTopics[2].
        m_topicChips.first()->setText(l10n.duasAllTopics());
        m_topicChips.first()->parentWidget()->setAccessibleName(l10n.duasTopics());
        for (int i = 1; i < m_topicChips.size(); ++i)
            m_topicChips[i]->setText(duaTopicName(l10n, kDuaTopics[i - 1]));
    }
    // The notes carry texts of the language: lay the content out again.
    if (m_indexed)
        showContent();
}

void DuasPage::changeEvent(QEvent* event)
{
    PageFrame::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        placeButton();
    // The icon is drawn in a fixed colour, so a new palette needs a new icon. m_add is still null
    // for events that come early in the constructor.
    if (event->type() == QEvent::PaletteChange && m_add)
        m_add->setIcon(iconOf(icons::add, 20, paletteOf(this).onPrimary));
}

void DuasPage::resizeEvent(QResizeEvent* event)
{
    PageFrame::resizeEvent(event);
    placeButton();
}

void DuasPage::placeButton()
{
    if (!m_add)
        return;
    const QSize size = m_add->sizeHint().expandedTo(QSize(0, 48));
    m_add->resize(size);
    // Left to right, a page 400 wide and a button 140 wide give x = 400 - 16 - 140 = 244; right to
    // left, the button sits 16 from the left edge.
    const int x = layoutDirection() == Qt::RightToLeft ? 16 : width() - 16 - size.width();
    m_add->move(x, height() - 16 - size.height());
    m_add->raise();
}

void DuasPage::setTab(DuasTab tab)
{
    m_tab = tab;
    // A new view starts again at the first 20 duas, even if the last one had been scrolled
    // further.
    m_userLimit = kUserCardsPerStep;
    for (int i = 0; i < 4; ++i)
        m_tabChips[i]->setChecked(kTabs[i] == tab);
    // During a search the tab is not part of the plan, so this only moves the checked chip, unless
    // the reset limit shortens the list of hits.
    showContent();
}

void DuasPage::setQuery(const QString& query)
{
    // Text longer than the field's limit comes back cut, so m_query holds what the field shows
    // rather than what was passed.
    if (m_search->text() != query) {
        m_search->setText(query);  // comes back here through textChanged
        return;
    }
    if (query == m_query)
        return;
    m_query = query;
    m_userLimit = kUserCardsPerStep;
    showContent();
}

void DuasPage::setTopic(std::optional<DuaTopic> topic)
{
    m_topic = topic;
    showContent();
}

void DuasPage::refresh()
{
    const auto& ayat = m_scope.read(quranicDuaAyatProvider);
    const auto& surahs = m_scope.read(surahsProvider);
    const auto& users = m_scope.read(userDuasProvider);
    const QList<UserDuaRow> rows = users.hasValue() ? users.value() : QList<UserDuaRow>();
    // A change of favourites alone does not enter this block: the index does not depend on them,
    // and showContent() picks up the new marks.
    if (!m_indexed || ayat.hasValue() != m_indexedAyat || surahs.hasValue() != m_indexedSurahs || rows != m_userDuas) {
        m_indexedAyat = ayat.hasValue();
        m_indexedSurahs = surahs.hasValue();
        m_userDuas = rows;
        m_index = DuaSearch(ayat.hasValue() ? ayat.value() : DuaAyat(),
                            surahs.hasValue() ? surahs.value() : QList<Surah>(), rows);
        m_indexed = true;
        // Needed even if the new plan has the same keys: an edited dua keeps its id, so its key
        // alone would not show that the card has to be made again.
        m_stale = true;
        // A user card's rank is its row's index, so a row added or removed shifts the ranks of
        // those after it, and the ranks stored in m_slots no longer hold.
        m_reorder = true;
        // Cards of duas that changed or went are made again or dropped.
        for (auto it = m_user.begin(); it != m_user.end();) {
            const auto row =
                std::find_if(rows.begin(), rows.end(), [&](const UserDuaRow& r) { return r.id == it.key(); });
            if (row == rows.end() || !(*row == it.value()->row())) {
                UserDuaCard* card = it.value();
                // The column must forget the card before it goes: applyContent() walks m_slots and
                // would touch a deleted widget. The gap is deleted at once but the card through
                // deleteLater(), so it is hidden to stay out of sight until then.
                m_slots.removeIf([card](const Slot& slot) { return slot.widget == card; });
                delete m_gaps.take(card);
                card->deleteLater();
                card->hide();
                it = m_user.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (int i = 0; i < 4; ++i)
        m_tabChips[i]->setChecked(kTabs[i] == m_tab);
    m_load->setStatus(LoadStatus::of(users) | LoadStatus::of(m_scope.read(favoriteDuasProvider)));
    showContent();
}

void DuasPage::place(QWidget* widget, int rank, int gap)
{
    // The lookup leaves a null entry for elements without a gap. A gap once made keeps its first
    // height, so callers have to pass the same gap for a widget each time.
    QWidget*& below = m_gaps[widget];
    if (!below && gap > 0) {
        below = new QWidget(m_content->parentWidget());
        below->setFixedHeight(gap);
        below->hide();
    }
    m_placed.append({widget, below, rank});
}

void DuasPage::placeQuranic(const QuranicRange& range)
{
    const QString key = quranicDuaKey(range);
    // The key is recorded in both runs; a card is built only in the second, so planning costs no
    // widgets.
    m_shownKeys << key;
    if (m_planning)
        return;
    QuranicDuaCard*& card = m_quranic[key];
    if (!card)
        card = new QuranicDuaCard(m_scope, range, m_content->parentWidget());
    const auto [rank, gap] = quranicSlot(key);
    place(card, rank, gap);
}

void DuasPage::placeUser(int index, bool favourite)
{
    // With 45 duas and a limit of 20, the 21st call sets m_userMore and places nothing. A limit of
    // 40 leaves out five, and one of 60 places them all, so the flag stays false.
    if (m_userPlaced == m_userLimit) {
        m_userMore = true;
        return;
    }
    ++m_userPlaced;
    const UserDuaRow& row = m_userDuas.at(index);
    // The star puts the favourite state into the plan: without it, marking a dua would leave the
    // plan equal and the card unchanged. showContent() strips it before contentShown() is emitted.
    m_shownKeys << userDuaKey(row.id) + (favourite ? QStringLiteral("*") : QString());
    if (m_planning)
        return;
    UserDuaCard*& card = m_user[row.id];
    if (!card)
        card = new UserDuaCard(m_scope, row, favourite, m_content->parentWidget());
    else if (card->isFavourite() != favourite)
        card->setFavourite(favourite);
    // The index counts in the whole list, not among the cards shown, so the dua at index 7 has
    // rank 1007 in a search as in the tabs.
    place(card, kRankUser + index, kCardGap);
}

void DuasPage::placeNote(const QString& name, int rank, const QString& text, std::optional<char16_t> icon)
{
    m_shownNotes << name;
    if (m_planning)
        return;
    QWidget*& note = m_notes[name];
    if (!note) {
        note = new DuaNote(text, icon, m_content->parentWidget());
        note->setObjectName(name);
    } else {
        // A kept note is given its text again, since the language may have changed; the icon is
        // only set on creation.
        static_cast<DuaNote*>(note)->setText(text);
    }
    place(note, rank, 0);
}

void DuasPage::applyContent()
{
    QSet<QWidget*> wanted;
    for (const Slot& slot : std::as_const(m_placed))
        wanted.insert(slot.widget);
    const auto show = [](const Slot& slot, bool shown) {
        for (QWidget* widget : {slot.widget, slot.gap}) {
            if (widget && widget->isHidden() == shown)
                widget->setVisible(shown);
        }
    };
    // Every element shown would lay the whole column out again: once, at the end.
    m_content->setEnabled(false);
    // Hide before m_slots is replaced below: an element that leaves the column is reachable only
    // through the old list.
    for (const Slot& slot : std::as_const(m_slots)) {
        if (!wanted.contains(slot.widget))
            show(slot, false);
    }
    // m_placed is in the order fillContent() placed it. If that is not rising in rank, inserting
    // by rank would not reproduce it, so the column is rebuilt from m_placed as it stands.
    const bool ordered =
        std::is_sorted(m_placed.begin(), m_placed.end(), [](const Slot& a, const Slot& b) { return a.rank < b.rank; });
    if (m_reorder || !ordered) {
        // takeAt() gives up the layout item only; the widgets stay children of the content and can
        // be inserted again later.
        while (QLayoutItem* item = m_content->takeAt(0))
            delete item;
        m_slots = m_placed;
        for (const Slot& slot : std::as_const(m_slots)) {
            m_content->addWidget(slot.widget);
            if (slot.gap)
                m_content->addWidget(slot.gap);
        }
        m_reorder = false;
    } else {
        // Elements seen for the first time go to their place in the order.
        QSet<QWidget*> laid;
        for (const Slot& slot : std::as_const(m_slots))
            laid.insert(slot.widget);
        for (const Slot& slot : std::as_const(m_placed)) {
            if (laid.contains(slot.widget))
                continue;
            // Elements of equal or lower rank stay in front: among ranks 10, 11 and 13, a new 12
            // goes before 13. The layout position comes from the widget found, not from the slot's
            // index, because a slot with a gap takes two places in the layout.
            const auto next = std::upper_bound(m_slots.begin(), m_slots.end(), slot.rank,
                                               [](int rank, const Slot& other) { return rank < other.rank; });
            int at = next == m_slots.end() ? m_content->count() : m_content->indexOf(next->widget);
            m_content->insertWidget(at, slot.widget);
            if (slot.gap)
                m_content->insertWidget(at + 1, slot.gap);
            // Recording the slot at once lets the next new element of this loop be placed relative
            // to this one too.
            m_slots.insert(next, slot);
        }
    }
    for (const Slot& slot : std::as_const(m_placed))
        show(slot, true);
    // Lay the column out now, and what holds it, as showing one element would
    // have (a layout request that came while the layout was off went unheard).
    m_content->setEnabled(true);
    m_content->invalidate();
    // Activation climbs from the content outwards, since a holder's size depends on what is inside
    // it, and stops at a window or a holder that is not visible.
    for (QWidget* holder = m_content->parentWidget(); holder && holder->layout(); holder = holder->parentWidget()) {
        holder->layout()->activate();
        if (!holder->isVisible() || holder->isWindow())
            break;
    }
}

QWidget* DuasPage::topicRow()
{
    // Built the first time the Quran tab is laid out without a query; later calls only bring the
    // checked chips up to date with m_topic.
    if (!m_topics) {
        auto* scroll = new QScrollArea(m_content->parentWidget());
        scroll->setObjectName(QStringLiteral("duas-topics"));
        // The chips take the focus; the strip only scrolls them.
        scroll->setFocusPolicy(Qt::NoFocus);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        auto* row = new QWidget(scroll);
        row->setObjectName(QStringLiteral("duas-topic-chips"));
        scroll->setWidget(row);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 4);
        layout->setSpacing(8);
        const AppLocalizations& l10n = AppLocalizations::of(this);
        markGroup(row, l10n.duasTopics());
        auto* all = new Chip(l10n.duasAllTopics(), row, Chip::Kind::singleChoice);
        all->setObjectName(QStringLiteral("topic-all"));
        connect(all, &QPushButton::clicked, this, [this] { setTopic(std::nullopt); });
        layout->addWidget(all);
        m_topicChips = {all};
        for (DuaTopic topic : kDuaTopics) {
            auto* chip = new Chip(duaTopicName(l10n, topic), row, Chip::Kind::singleChoice);
            chip->setObjectName(QStringLiteral("topic-") + duaTopicKey(topic));
            // Clicking the chosen topic again clears it, which brings all duas back and checks the
            // first chip.
            connect(chip, &QPushButton::clicked, this,
                    [this, topic] { setTopic(m_topic == topic ? std::nullopt : std::optional<DuaTopic>(topic)); });
            layout->addWidget(chip);
            m_topicChips << chip;
        }
        layout->addStretch(1);
        keepOneChoiceStop({m_topicChips.cbegin(), m_topicChips.cend()});
        // Room for the horizontal bar is part of the fixed height, so the strip does not jump and
        // the chips stay uncovered when the bar appears.
        scroll->setFixedHeight(row->sizeHint().height() + scroll->horizontalScrollBar()->sizeHint().height());
        revealFocusInStrip(scroll);
        m_topics = scroll;
    }
    m_topicChips.first()->setChecked(!m_topic);
    for (int i = 1; i < m_topicChips.size(); ++i)
        m_topicChips[i]->setChecked(m_topic == kDuaTopics[i - 1]);
    return m_topics;
}

void DuasPage::showContent()
{
    if (!m_content)
        return;
    // A keystroke that leaves the same cards on screen changes nothing: the
    // plan is made first and laid out only when it differs from the last one.
    m_planning = true;
    m_shownKeys.clear();
    m_shownNotes.clear();
    fillContent();
    m_planning = false;
    // Keys and notes alone do not tell some views apart. The language covers the translated texts,
    // the topic covers the checked chip, and the tab covers elements that record no name, such as
    // the adhkar titles. A search counts as -1, so switching tabs under it does not alter this
    // entry.
    const QStringList plan =
        QStringList{languageOf(this), QString::number(int(m_query.trimmed().isEmpty() ? int(m_tab) : -1)),
                    m_topic ? duaTopicKey(*m_topic) : QString()}
        + m_shownKeys + m_shownNotes;
    if (plan == m_plan && !m_stale) {
        // The planning run has already filled both lists with the right names, so they can be kept
        // once the stars are gone.
        for (QString& key : m_shownKeys)
            key.remove(u'*');
        // Emitted although nothing was laid out, so a listener hears of a query or tab change even
        // when the same cards stay.
        Q_EMIT contentShown();
        return;
    }
    m_plan = plan;
    m_stale = false;
    QWidget* content = m_content->parentWidget();
    // Painting stays off while elements come and go, so half-built states of the column are not
    // drawn.
    content->setUpdatesEnabled(false);
    m_placed.clear();
    m_shownKeys.clear();
    m_shownNotes.clear();
    fillContent();
    applyContent();
    content->setUpdatesEnabled(true);
    // Shown without the favourite marks the plan carries.
    for (QString& key : m_shownKeys)
        key.remove(u'*');
    Q_EMIT contentShown();
}

void DuasPage::fillContent()
{
    QWidget* content = m_content->parentWidget();
    const AppLocalizations& l10n = AppLocalizations::of(this);
    const QList<QuranicRange>& duas = quranicDuas();
    const auto& favouriteValue = m_scope.read(favoriteDuasProvider);
    const QSet<QString> favourites = favouriteValue.hasValue() ? favouriteValue.value() : QSet<QString>();
    auto isFavourite = [&](const UserDuaRow& row) { return favourites.contains(userDuaKey(row.id)); };
    // Counted anew in each run, so that planning and filling stop at the same dua.
    m_userPlaced = 0;
    m_userMore = false;
    // What is not known to be empty is not said to be.
    const auto known = [](const auto& value) { return value.hasValue() && !value.hasError(); };
    const bool listsKnown = known(m_scope.read(userDuasProvider)) && known(favouriteValue);

    if (!m_query.trimmed().isEmpty()) {
        // The search covers both kinds of dua, whatever the tab. Its hits are positions in duas
        // and m_userDuas, which is why refresh() replaces m_index and m_userDuas together.
        const DuaSearch::Hits hits = m_index.find(m_query);
        for (int i : hits.quranic)
            placeQuranic(duas.at(i));
        for (int i : hits.user)
            placeUser(i, isFavourite(m_userDuas.at(i)));
        if (hits.quranic.isEmpty() && hits.user.isEmpty())
            placeNote(QStringLiteral("note-no-match"), kRankNoMatch, l10n.duasNoMatch());
    } else {
        switch (m_tab) {
        case DuasTab::quran: {
            placeNote(QStringLiteral("note-quran"), kRankQuranNote, l10n.duasQuranNote());
            if (!m_planning)
                place(topicRow(), kRankTopics, kCardGap);
            for (const QuranicRange& range : duas) {
                if (!m_topic || duaTopics(range).contains(*m_topic))
                    placeQuranic(range);
            }
            break;
        }
        case DuasTab::mine:
            if (listsKnown && m_userDuas.isEmpty())
                placeNote(QStringLiteral("note-mine"), kRankMineNote, l10n.duasMineNote());
            for (int i = 0; i < m_userDuas.size(); ++i)
                placeUser(i, isFavourite(m_userDuas.at(i)));
            break;
        case DuasTab::favourites: {
            for (const QuranicRange& range : duas) {
                if (favourites.contains(quranicDuaKey(range)))
                    placeQuranic(range);
            }
            for (int i = 0; i < m_userDuas.size(); ++i) {
                if (isFavourite(m_userDuas.at(i)))
                    placeUser(i, true);
            }
            // showContent() clears m_shownKeys before each run, so an empty list here means that
            // neither kind of dua had a favourite.
            if (listsKnown && m_shownKeys.isEmpty())
                placeNote(QStringLiteral("note-favourites"), kRankFavouritesNote, l10n.duasFavouritesEmpty());
            break;
        }
        case DuasTab::adhkar:
            placeNote(QStringLiteral("note-adhkar"), kRankAdhkarNote, l10n.duasAdhkarNote());
            for (QuranicAdhkar passage : kQuranicAdhkar) {
                const QString key = quranicDuaKey(adhkarRange(passage));
                if (!m_planning) {
                    QWidget*& title = m_titles[key];
                    if (!title) {
                        title = new ThemedLabel(QString(), TextStyle::titleSmall, PaletteRole::ink, content);
                        title->setObjectName(QStringLiteral("adhkar-title-") + key);
                        markHeading(title);
                        title->setContentsMargins(4, 4, 4, 8);
                    }
                    static_cast<ThemedLabel*>(title)->setText(adhkarTitle(l10n, passage));
                    // The title takes the rank just before its card: passage 1 has its card at
                    // kRankAdhkar + 3 and its title at kRankAdhkar + 2.
                    place(title, quranicSlot(key).first - 1, 0);
                }
                placeQuranic(adhkarRange(passage));
            }
            placeNote(QStringLiteral("note-adhkar-hadith"), kRankHadithNote, l10n.duasAdhkarHadithNote(),
                      icons::verified);
            break;
        }
    }
}

}  // namespace velu
