/*
 * Builds a modal page with two stacked views, the searchable surah list at index 0 and the ayah
 * choice at index 1. m_chosen tells which level is active: choose() sets it and moves to the
 * second view, back() clears it and returns. On the second view every edit runs updateChoice(),
 * which asks steps() for the outcome and enables the add button accordingly. add() asks steps()
 * again, keeps the answer in m_result and finishes with 1, and pick() waits for that to hand the
 * steps to its caller.
 */
#include "features/audio/presentation/surah_step_picker.h"

#include "core/text/text_limits.h"
#include "core/ui/accessible_role.h"
#include "core/ui/chip.h"
#include "core/ui/icons.h"
#include "core/ui/l10n/language_of.h"
#include "core/ui/list_rows.h"
#include "core/ui/round_icon_button.h"
#include "core/ui/scroll_list.h"
#include "core/ui/star_badge.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/themed_label.h"
#include "features/quran/application/language_of.h"
#include "features/quran/application/quran_providers.h"
#include "features/quran/domain/surah_filter.h"
#include "l10n/gen/app_localizations.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <qcorosignal.h>

namespace velu {

namespace {

// One surah of the list: its number on the badge star, its name over its
// meta line, and its Arabic name at the end.
class SurahPickRow : public ListRow {
public:
    // The search keys are computed once here, so filter() only compares them on each keystroke.
    // The base gets empty texts because the child widgets show the surah.
    SurahPickRow(const Surah& surah, QWidget* parent)
        : ListRow(QString(), QString(), parent), keys(SurahKeys::of(surah))
    {
        setObjectName(QStringLiteral("r-surah-") + QString::number(surah.number));
        setFocusPolicy(Qt::TabFocus);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(8, 8, 12, 8);
        row->setSpacing(12);
        badge = new StarBadge(QString(), 40, this);
        row->addWidget(badge);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        name = new ThemedLabel(QString(), TextStyle::titleSmall, PaletteRole::ink, this);
        meta = new ThemedLabel(QString(), TextStyle::bodySmall, PaletteRole::inkMuted, this);
        texts->addWidget(name);
        texts->addWidget(meta);
        row->addLayout(texts, 1);
        arabic = new QLabel(surah.nameArabic, this);
        QFont font(QStringLiteral("AmiriQuran"));
        font.setPointSizeF(20);
        arabic->setFont(font);
        arabic->setLayoutDirection(Qt::RightToLeft);
        arabic->setTextFormat(Qt::PlainText);
        row->addWidget(arabic);
        // The children let mouse events through, so a press on the badge or a label reaches the
        // row itself and counts as its click.
        for (QWidget* w : {static_cast<QWidget*>(badge), static_cast<QWidget*>(name), static_cast<QWidget*>(meta),
                           static_cast<QWidget*>(arabic)})
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
        setTexts(surah);
    }
    void setTexts(const Surah& surah)
    {
        badge->setLabel(digitsOf(this, surah.number));
        name->setText(surahName(this, surah));
        meta->setText(surahMeta(this, surah));
        // The button has no text of its own to be read out, so the surah's name is given
        // explicitly.
        setAccessibleName(name->text());
    }
    QSize sizeHint() const override { return layout()->sizeHint(); }
    SurahKeys keys;
    StarBadge* badge;
    ThemedLabel* name;
    ThemedLabel* meta;
    QLabel* arabic;

protected:
    // The badge and the labels show the surah.
    void paintContent(QPainter&) override {}
};

}  // namespace

SurahStepPicker* SurahStepPicker::open(QWidget* host, Scope& scope)
{
    auto* picker = new SurahStepPicker(host, scope);
    // The static open(host, scope) hides the inherited open(), so the base call has to be
    // qualified.
    picker->ModalOverlay::open();
    return picker;
}

QCoro::Task<std::optional<QList<PlanStep>>> SurahStepPicker::pick(QWidget* host, Scope& scope)
{
    QPointer<SurahStepPicker> picker = open(host, scope);
    // The handler and the coroutine share this holder, so the answer can still be read after the
    // picker is gone.
    auto result = std::make_shared<std::optional<QList<PlanStep>>>();
    // Connected before the await below, so the steps are stored by the time the coroutine resumes
    // on the same signal. add() finishes with 1 and back() with -1, so leaving the page keeps the
    // result empty.
    QObject::connect(picker, &ModalOverlay::finished, picker, [picker, result](int answer) {
        if (answer == 1 && picker)
            *result = picker->m_result;
    });
    co_await qCoro(picker.data(), &ModalOverlay::finished);
    co_return *result;
}

SurahStepPicker::SurahStepPicker(QWidget* host, Scope& scope) : ModalOverlay(host, "page"), m_scope(scope)
{
    setObjectName(QStringLiteral("surahStepPicker"));
    // It lies over the window, outside the tree that carries the language.
    setLocale(host->locale());
    setLayoutDirection(host->layoutDirection());
    QFrame* page = panel();
    // A child frame paints no background by default; filling it keeps the window underneath from
    // showing through.
    page->setAutoFillBackground(true);
    QPalette colours = page->palette();
    colours.setColor(QPalette::Window, paletteOf(host).background);
    page->setPalette(colours);

    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(8);
    auto* bar = new QHBoxLayout;
    bar->setSpacing(4);
    // The arrow is picked by layoutDirection(), so the host's direction must already have been
    // applied above.
    auto* back = new RoundIconButton(mirroredGlyph(icons::arrowBack, layoutDirection()), PaletteRole::ink, page);
    back->setObjectName(QStringLiteral("r-back"));
    m_back = back;
    connect(back, &QAbstractButton::clicked, this, &SurahStepPicker::back);
    bar->addWidget(back);
    m_title = new ThemedLabel(QString(), TextStyle::titleLarge, PaletteRole::ink, page);
    m_title->setObjectName(QStringLiteral("r-title"));
    markHeading(m_title);
    bar->addWidget(m_title, 1);
    column->addLayout(bar);

    m_views = new QStackedWidget(page);
    column->addWidget(m_views, 1);

    // The list.
    auto* listView = new QWidget(m_views);
    auto* listColumn = new QVBoxLayout(listView);
    listColumn->setContentsMargins(8, 0, 8, 0);
    listColumn->setSpacing(8);
    m_search = new QLineEdit(listView);
    m_search->setObjectName(QStringLiteral("r-search"));
    // A pasted page is cut: no one searches for more.
    m_search->setMaxLength(kSearchLengthLimit);
    m_search->setClearButtonEnabled(true);
    listColumn->addWidget(m_search);
    m_list = makeScrollList(listView, QString(), QMargins(0, 0, 0, 16), &m_rows);
    QWidget* rows = m_list->widget();
    m_noMatch = new ThemedLabel(QString(), TextStyle::bodyMedium, PaletteRole::inkMuted, rows);
    m_noMatch->setObjectName(QStringLiteral("r-no-match"));
    m_noMatch->setWordWrap(true);
    m_noMatch->setAlignment(Qt::AlignCenter);
    // The no-match line and the stretch must stay the last two items of this layout: fillList()
    // inserts its rows at count() - 2.
    m_rows->addWidget(m_noMatch);
    m_rows->addStretch(1);
    listColumn->addWidget(m_list, 1);
    m_views->addWidget(listView);
    connect(m_search, &QLineEdit::textChanged, this, &SurahStepPicker::filter);
    // Typing can start at once.
    setInitialFocus(m_search);

    // The ayah choice.
    auto* choice = new QWidget(m_views);
    auto* choiceColumn = new QVBoxLayout(choice);
    choiceColumn->setContentsMargins(8, 0, 8, 8);
    choiceColumn->setSpacing(8);
    m_meta = new ThemedLabel(QString(), TextStyle::bodyMedium, PaletteRole::inkMuted, choice);
    m_meta->setObjectName(QStringLiteral("r-meta"));
    choiceColumn->addWidget(m_meta);
    // The whole surah or some ayahs: one single choice, read as its group.
    m_extent = new QWidget(choice);
    markGroup(m_extent);
    auto* extent = new QVBoxLayout(m_extent);
    extent->setContentsMargins(0, 0, 0, 0);
    extent->setSpacing(choiceColumn->spacing());
    // choose() checks only m_whole and steps() reads only m_some, so the two rows have to exclude
    // each other.
    m_whole = new RadioRow(QString(), QString(), m_extent);
    m_whole->setObjectName(QStringLiteral("r-whole"));
    m_some = new RadioRow(QString(), QString(), m_extent);
    m_some->setObjectName(QStringLiteral("r-some"));
    extent->addWidget(m_whole);
    extent->addWidget(m_some);
    choiceColumn->addWidget(m_extent);
    // The field, the count and the error share one container, so updateChoice() can hide them
    // together when the whole surah is taken.
    m_selection = new QWidget(choice);
    auto* selection = new QVBoxLayout(m_selection);
    selection->setContentsMargins(0, 0, 0, 0);
    selection->setSpacing(4);
    m_ayahs = new QLineEdit(m_selection);
    m_ayahs->setObjectName(QStringLiteral("r-ayahs"));
    m_count = new ThemedLabel(QString(), TextStyle::bodySmall, PaletteRole::inkMuted, m_selection);
    m_count->setObjectName(QStringLiteral("r-count"));
    m_error = new ThemedLabel(QString(), TextStyle::bodySmall, PaletteRole::error, m_selection);
    m_error->setObjectName(QStringLiteral("r-error"));
    m_error->setWordWrap(true);
    selection->addWidget(m_ayahs);
    selection->addWidget(m_count);
    selection->addWidget(m_error);
    choiceColumn->addWidget(m_selection);
    choiceColumn->addStretch(1);
    m_add = makeFilledButton(QString(), choice);
    m_add->setObjectName(QStringLiteral("r-add"));
    choiceColumn->addWidget(m_add);
    m_views->addWidget(choice);
    connect(m_whole, &QAbstractButton::clicked, this, &SurahStepPicker::updateChoice);
    connect(m_some, &QAbstractButton::clicked, this, [this] {
        // This comes first so that the field is already visible when it receives the focus.
        updateChoice();
        m_ayahs->setFocus(Qt::OtherFocusReason);
    });
    connect(m_ayahs, &QLineEdit::textChanged, this, &SurahStepPicker::updateChoice);
    connect(m_ayahs, &QLineEdit::returnPressed, this, &SurahStepPicker::add);
    connect(m_add, &QPushButton::clicked, this, &SurahStepPicker::add);

    // Later changes of the surah list reach fillList() through m_fill; the direct call below does
    // the first fill from what the provider holds now.
    m_subs.push_back(m_scope.listen(
        surahsProvider, [this](const auto&, const auto&) { m_fill.request(); }, this));
    retranslate();
    fillList();
}

SurahStepPicker::~SurahStepPicker() = default;

void SurahStepPicker::placePanel(qreal progress)
{
    // The whole window, rising a little as it fades in.
    const int lift = qRound((1 - progress) * 48);
    panel()->setGeometry(rect().translated(0, lift));
}

void SurahStepPicker::keyPressEvent(QKeyEvent* event)
{
    // Escape is taken before the base class sees it, so that it goes back one level instead of
    // leaving from either view.
    if (event->key() == Qt::Key_Escape) {
        back();
        return;
    }
    ModalOverlay::keyPressEvent(event);
}

void SurahStepPicker::back()
{
    if (m_chosen) {
        // Cleared before retranslate(), which takes the title from m_chosen. The search field is
        // not touched, so the rows stay filtered as they were.
        m_chosen.reset();
        m_views->setCurrentIndex(0);
        retranslate();
        m_search->setFocus(Qt::OtherFocusReason);
        return;
    }
    finish(-1);
}

// Sets the texts that depend only on the language and on m_chosen. The meta line belongs to
// showChoice(), the count and error lines to updateChoice().
void SurahStepPicker::retranslate()
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    m_back->setToolTip(l10n.navBack());
    m_back->setAccessibleName(m_back->toolTip());
    m_title->setText(m_chosen ? surahName(this, *m_chosen) : l10n.stepPickerTitle());
    setTitle(m_title->text());
    m_search->setPlaceholderText(l10n.stepPickerSearch());
    m_search->setAccessibleName(l10n.stepPickerSearch());
    m_noMatch->setText(l10n.stepPickerNoMatch());
    m_extent->setAccessibleName(l10n.stepPickerAyahs());
    m_whole->setText(l10n.stepPickerWhole());
    m_whole->setAccessibleName(m_whole->text());
    m_some->setText(l10n.stepPickerSome());
    m_some->setAccessibleName(m_some->text());
    m_ayahs->setPlaceholderText(l10n.stepPickerHint());
    // The placeholder is read as the field's description: the option names it.
    m_ayahs->setAccessibleName(m_some->text());
    m_add->setText(l10n.stepPickerAdd());
}

void SurahStepPicker::fillList()
{
    const AsyncValue<QList<Surah>>& surahs = m_scope.read(surahsProvider);
    // While the list loads it counts as empty.
    const QList<Surah> list = surahs.hasValue() ? surahs.value() : QList<Surah>{};
    // An equal list keeps the existing rows, and with them their focus and the scroll position.
    if (list == m_surahs)
        return;
    m_surahs = list;
    // Deleting a widget also takes it out of its layout, so only the list of pointers is left to
    // clear.
    qDeleteAll(m_rowButtons);
    m_rowButtons.clear();
    QWidget* rows = m_list->widget();
    for (const Surah& surah : m_surahs) {
        auto* row = new SurahPickRow(surah, rows);
        // The handler holds its own copy of the surah, since m_surahs may be replaced later.
        connect(row, &QAbstractButton::clicked, this, [this, surah] { choose(surah); });
        // Inserts ahead of the two trailing items. With only those present count() is 2 and the
        // first row goes to 0, the next to 1, so the rows keep the list's order.
        m_rows->insertWidget(m_rows->count() - 2, row);
        m_rowButtons << row;
    }
    // New rows know nothing of the text already typed, so the current search is applied to them at
    // once.
    filter();
}

void SurahStepPicker::filter()
{
    const SurahFilter match(m_search->text());
    int shown = 0;
    for (QAbstractButton* button : m_rowButtons) {
        // The cast holds because fillList() is the only place that fills m_rowButtons, and it adds
        // SurahPickRow objects.
        auto* row = static_cast<SurahPickRow*>(button);
        const bool visible = match.matches(row->keys);
        // Calls setVisible() just for rows whose state changes: hidden and matching, or shown and
        // not matching. isHidden() is the row's own flag, so the test also works while the page is
        // off screen, when isVisible() would be false throughout.
        if (row->isHidden() == visible)
            row->setVisible(visible);
        shown += visible ? 1 : 0;
    }
    m_noMatch->setVisible(shown == 0);
}

void SurahStepPicker::choose(const Surah& surah)
{
    // Set before the field is cleared: that can emit textChanged, and updateChoice() then has to
    // see the new surah.
    m_chosen = surah;
    m_whole->setChecked(true);
    m_ayahs->clear();
    showChoice();
}

// Needs m_chosen to be set, as it is dereferenced here. The final updateChoice() brings the field,
// count, error and add button in line with the new surah.
void SurahStepPicker::showChoice()
{
    retranslate();
    m_meta->setText(surahMeta(this, *m_chosen));
    m_views->setCurrentIndex(1);
    updateChoice();
}

// Gives nothing without a surah or when the typed selection cannot be parsed. A returned list may
// still be empty, so callers test for both.
std::optional<QList<PlanStep>> SurahStepPicker::steps() const
{
    if (!m_chosen)
        return std::nullopt;
    // The whole surah is one step starting at ayah 1, with no last ayah given instead of the ayah
    // count.
    if (!m_some->isChecked())
        return QList<PlanStep>{PlanStep{m_chosen->number, 1, std::nullopt, 1}};
    const std::optional<QList<AyahRange>> ranges = parseAyahSelection(m_ayahs->text(), m_chosen->ayahCount);
    if (!ranges)
        return std::nullopt;
    return selectionSteps(m_chosen->number, *ranges, m_chosen->ayahCount);
}

void SurahStepPicker::updateChoice()
{
    if (!m_chosen)
        return;
    const AppLocalizations& l10n = AppLocalizations::of(this);
    const bool some = m_some->isChecked();
    m_selection->setVisible(some);
    const QString count = digitsOf(this, m_chosen->ayahCount);
    m_count->setText(l10n.stepPickerCount(count));
    const std::optional<QList<PlanStep>> chosen = steps();
    // A blank field is not an error, merely unfinished: with three spaces typed, the trimmed text
    // is empty and the line stays hidden. Text that does not parse shows it.
    const bool failed = some && !m_ayahs->text().trimmed().isEmpty() && !chosen;
    m_error->setText(l10n.stepPickerError(count));
    m_error->setVisible(failed);
    m_add->setEnabled(chosen && !chosen->isEmpty());
}

void SurahStepPicker::add()
{
    // Return in the field arrives here even while the add button is disabled, so the steps are
    // checked again.
    const std::optional<QList<PlanStep>> chosen = steps();
    if (!chosen || chosen->isEmpty())
        return;
    // Stored before finish(), because the handler in pick() copies m_result when the page reports
    // that it finished.
    m_result = chosen;
    finish(1);
}

}  // namespace velu
