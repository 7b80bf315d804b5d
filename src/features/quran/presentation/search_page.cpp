/*
 * Paints verse search hits as two-line rows and runs the page that finds them. Each change of the
 * field's text reaches setQuery, which stores it, swaps the two search subscriptions in watchQuery
 * and draws what is known so far in showResults. Later answers, and changes of the surah list, go
 * through the coalesced refresh to showResults again, so one method alone chooses between
 * suggestions, load state and rows. It reads the providers afresh at each call and merges their
 * hits into one list.
 */
#include "features/quran/presentation/search_page.h"

#include "core/router/locations.h"
#include "core/router/router.h"
#include "core/router/router_provider.h"
#include "core/text/text_limits.h"
#include "core/theme/text_styles.h"
#include "core/ui/accessible_role.h"
#include "core/ui/chip.h"
#include "core/ui/coalesced_refresh.h"
#include "core/ui/empty_state.h"
#include "core/ui/icons.h"
#include "core/ui/lazy_list_view.h"
#include "core/ui/search_field.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/themed_label.h"
#include "features/quran/application/language_of.h"
#include "features/quran/application/quran_providers.h"
#include "features/quran/domain/bismillah.h"
#include "features/quran/presentation/quran_load_state.h"
#include "features/quran/presentation/quran_text_style.h"
#include "features/translations/application/translation_providers.h"
#include "features/translations/presentation/translation_block.h"
#include "l10n/gen/app_localizations.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QStackedWidget>
#include <QStyle>
#include <QTextLayout>
#include <QVBoxLayout>

#include <cmath>

namespace velu {
namespace {

// sizeHint reserves room with these same values that paintContent draws by, so a change to one use
// needs the other.
constexpr qreal kSide = 16;
constexpr qreal kVertical = 12;
constexpr qreal kQuranSize = 20;

}  // namespace

// The base gets an empty subtitle because paintContent draws both texts itself.
SearchResultRow::SearchResultRow(const QString& title, const QString& subtitle, bool quranText, bool rightToLeft,
                                 QWidget* parent)
    : ListRow(title, QString(), parent), m_title(title), m_subtitle(subtitle), m_quran(quranText), m_rtl(rightToLeft)
{
    // For a translation the style keeps its defaults; subtitleFont and subtitleLineHeight test
    // m_quran before they read it.
    if (m_quran)
        m_style = quranTextStyle(this);
    // Painted text is no label that a screen reader could find, so both texts are also given as
    // accessible properties.
    setAccessibleName(title);
    setAccessibleDescription(subtitle);
}

SearchResultRow::~SearchResultRow() = default;

QFont SearchResultRow::subtitleFont() const
{
    if (!m_quran)
        return textFont(TextStyle::bodyMedium);
    // The reader's Quran text style (font family of the settings), at 20.
    return quranFont(m_style.family, kQuranSize);
}

// Quran text scales its fixed size by the style's factor: a factor of 1.8 gives 20 * 1.8 = 36
// pixels a line. A translation takes 1.3 times its font's height.
qreal SearchResultRow::subtitleLineHeight() const
{
    return m_quran ? kQuranSize * m_style.lineHeight : QFontMetricsF(subtitleFont()).height() * 1.3;
}

QSize SearchResultRow::sizeHint() const
{
    // Two subtitle lines are reserved even if the text fills one, so rows of one kind share a
    // height. With a title of 20 and lines of 36 that is 12 + 20 + 4 + 72 + 12 + 1 = 121; the last
    // pixel holds the dividing line.
    const qreal title = QFontMetricsF(textFont(TextStyle::labelLarge)).height();
    return {320, int(std::ceil(kVertical + title + 4 + 2 * subtitleLineHeight() + kVertical + 1))};
}

QStringList SearchResultRow::subtitleLines(int width) const
{
    // Text and direction are fixed at construction, so the width alone is the cache key. It starts
    // at -1, which paintContent never asks for, since it passes at least 1.
    if (m_linesWidth == width)
        return m_lines;
    const QFont font = subtitleFont();
    const QFontMetricsF metrics(font);
    // Only the start of a long verse can reach the two lines: shaping a
    // generous prefix (three lines of the narrowest letters) keeps a
    // keystroke from shaping whole verses.
    const qreal narrow = std::max<qreal>(1, metrics.horizontalAdvance(QLatin1Char('i')) * 0.5);
    // For a width of 288 and an "i" 4 wide, narrow is 2 and the prefix is 432 + 8 = 440
    // characters. The floor of 1 on narrow keeps the division from meeting zero.
    const qsizetype prefix = qsizetype(std::ceil(3.0 * width / narrow)) + 8;
    const QString head = m_subtitle.left(prefix);
    QTextLayout layout(head, font);
    QTextOption option;
    option.setTextDirection(m_rtl ? Qt::RightToLeft : Qt::LeftToRight);
    // A word wider than the row is broken inside, so the first line cannot run over.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    int secondStart = -1;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1, width));
        // The second line is laid out just to learn where it starts; its text is taken below, so
        // no further lines are needed.
        if (lines.size() == 1) {
            secondStart = line.textStart();
            break;
        }
        lines << head.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    // A start of -1 means that the text ended within one line.
    if (secondStart >= 0) {
        // The second line takes the rest, cut with an ellipsis.
        lines << metrics.elidedText(head.mid(secondStart).trimmed(), Qt::ElideRight, width);
    }
    m_linesWidth = width;
    m_lines = lines;
    return lines;
}

void SearchResultRow::paintContent(QPainter& p)
{
    const VeluPalette palette = paletteOf(this);
    const qreal width = std::max<qreal>(1, this->width() - 2 * kSide);
    const QFont titleFont = textFont(TextStyle::labelLarge);
    const qreal titleH = QFontMetricsF(titleFont).height();
    p.setFont(titleFont);
    p.setPen(palette.ink);
    // The title's side follows the interface direction, while the subtitle below follows the
    // direction of its own text.
    p.drawText(QRectF(kSide, kVertical, width, titleH),
               QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft) | Qt::AlignVCenter, m_title);
    p.setFont(subtitleFont());
    p.setPen(m_quran ? palette.ink : palette.inkMuted);
    const qreal lineH = subtitleLineHeight();
    qreal y = kVertical + titleH + 4;
    // Without AlignAbsolute, Qt would swap left and right once more for a right-to-left text
    // direction.
    QTextOption option(Qt::AlignAbsolute | (m_rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    option.setTextDirection(m_rtl ? Qt::RightToLeft : Qt::LeftToRight);
    // The lines are already broken to the width rounded down; the painter must not break them a
    // second time.
    option.setWrapMode(QTextOption::NoWrap);
    for (const QString& line : subtitleLines(int(width))) {
        p.drawText(QRectF(kSide, y, width, lineH), line, option);
        y += lineH;
    }
    p.fillRect(QRectF(0, height() - 1, this->width(), 1), palette.line);
}

// ---------------------------------------------------------------------------

const QStringList& SearchPage::suggestions()
{
    // Built on the first call and shared by later ones, so the returned reference outlives any
    // page.
    static const QStringList words{
        QStringLiteral("الرحمن"), QStringLiteral("رحمة"), QStringLiteral("صبر"),
        QStringLiteral("نور"),    QStringLiteral("توبة"), QStringLiteral("جنة"),
    };
    return words;
}

SearchPage::SearchPage(Scope& scope, QWidget* parent)
    : PageFrame(QString(), parent), m_scope(scope), m_refresh(this, [this] { showResults(); })
{
    setObjectName(QStringLiteral("page-search"));
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("search-field"));
    // A pasted page is cut: no one searches for more.
    m_field->setMaxLength(kSearchLengthLimit);
    m_field->setFrame(false);
    m_field->setLayoutDirection(Qt::RightToLeft);
    // The field takes each text's own direction, so a Latin query and the hint of
    // the English interface would stand at the left: the field reads from the right.
    m_field->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    m_field->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; }"));
    m_field->setFont(textFont(TextStyle::bodyLarge));
    setTitleWidget(m_field);
    // textChanged fires for typing and for setText alike, so the chips and outside callers of
    // setQuery take the same path.
    connect(m_field, &QLineEdit::textChanged, this, &SearchPage::setQuery);

    QVBoxLayout* body = bodyLayout();
    body->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    body->addWidget(m_stack, 1);

    auto* chips = new QWidget;
    chips->setObjectName(QStringLiteral("search-suggestions"));
    chips->setLayoutDirection(Qt::RightToLeft);
    auto* chipRow = new QHBoxLayout(chips);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(8);
    chipRow->addStretch(1);
    for (const QString& word : suggestions()) {
        auto* chip = new Chip(word, chips);
        chip->setCheckable(false);
        chip->setObjectName(QStringLiteral("suggest-") + word);
        // Setting the text starts the search through textChanged. The focus goes back to the field
        // because the chips disappear with the suggestions.
        connect(chip, &QPushButton::clicked, this, [this, word] {
            m_field->setText(word);
            m_field->setFocus();
        });
        chipRow->addWidget(chip);
    }
    chipRow->addStretch(1);
    // Title and message stay empty here; retranslate finds their labels by object name and fills
    // them.
    m_empty = new EmptyState(QString(), QString(), EmptyState::Options{icons::search, nullptr, chips, false}, m_stack);
    m_empty->setObjectName(QStringLiteral("search-empty"));
    m_stack->addWidget(m_empty);

    m_resultsPane = new QWidget(m_stack);
    auto* column = new QVBoxLayout(m_resultsPane);
    column->setContentsMargins(0, 0, 0, 0);
    m_noResults = new ThemedLabel(QString(), TextStyle::bodyMedium, PaletteRole::inkMuted, m_resultsPane);
    m_noResults->setObjectName(QStringLiteral("search-no-results"));
    m_noResults->setAlignment(Qt::AlignCenter);
    m_noResults->setWordWrap(true);
    m_noResults->setContentsMargins(24, 24, 24, 24);
    column->addWidget(m_noResults);
    m_results = new LazyListView(m_resultsPane);
    m_results->setObjectName(QStringLiteral("search-results"));
    // Its rows are the Tab stops: the list itself only holds a focus it is given.
    m_results->setFocusPolicy(Qt::ClickFocus);
    column->addWidget(m_results, 1);
    m_stack->addWidget(m_resultsPane);

    // Surah names do not depend on the query, so this listener stays while watchQuery replaces the
    // other two.
    m_scope.listen(
        surahsProvider, [this](const auto&, const auto&) { m_refresh.request(); }, this);
    retranslate();
    // A null string equals the field's empty text, so setQuery does not forward to the field but
    // runs through and opens on the suggestions.
    setQuery(QString());
}

SearchPage::~SearchPage()
{
    // The callbacks use m_query and m_refresh, so they are cancelled before those members are
    // destroyed.
    for (auto* sub : {&m_arabicSub, &m_translationSub}) {
        if (*sub)
            (*sub)->cancel();
    }
}

void SearchPage::retranslate()
{
    PageFrame::retranslate();
    if (!m_field)
        return;
    const AppLocalizations& l10n = AppLocalizations::of(this);
    nameSearchField(m_field, l10n.quranSearchHint());
    if (auto* title = m_empty->findChild<QLabel*>(QStringLiteral("emptyStateTitle")))
        title->setText(l10n.quranSearchEmptyTitle());
    if (auto* message = m_empty->findChild<QLabel*>(QStringLiteral("emptyStateMessage")))
        message->setText(l10n.quranSearchEmptyMessage());
    m_noResults->setText(l10n.quranSearchNoResults());
    // Row titles and digits depend on the language too, so the rows are made anew.
    showResults();
}

void SearchPage::showEvent(QShowEvent* event)
{
    PageFrame::showEvent(event);
    // The focus is taken at the first showing alone; a later one leaves it where it was.
    if (!m_focused) {
        m_focused = true;
        m_field->setFocus(Qt::OtherFocusReason);
    }
}

// A text that differs from the field's is handed to the field, whose signal calls this again with
// equal text, so the search runs once. The field also cuts a long text first, and m_query then
// holds the cut form.
void SearchPage::setQuery(const QString& query)
{
    if (m_field->text() != query) {
        m_field->setText(query);  // comes back here through textChanged
        return;
    }
    // watchQuery and showResults both read m_query, so it is set before them.
    m_query = query;
    watchQuery();
    showResults();
}

void SearchPage::watchQuery()
{
    // Only the current query is listened to: an answer to an earlier one is dropped.
    for (auto* sub : {&m_arabicSub, &m_translationSub}) {
        if (*sub) {
            (*sub)->cancel();
            sub->reset();
        }
    }
    // Blank text is no search; showResults makes the same test and shows the suggestions.
    if (m_query.trimmed().isEmpty())
        return;
    const QString query = m_query;
    // Listeners hear of a change while the provider still builds: show on the next turn.
    auto answered = [this, query](const auto&, const auto&) {
        if (query == m_query)
            m_refresh.request();
    };
    // The provider key is the query as typed, outer spaces included. showResults reads with the
    // same string; trimming it in one place would read an answer that nothing listens to.
    m_arabicSub = m_scope.listen(searchResultsProvider(query), answered, this);
    m_translationSub = m_scope.listen(translationSearchProvider(query), answered, this);
}

void SearchPage::showResults()
{
    if (!m_stack)
        return;
    if (m_query.trimmed().isEmpty()) {
        m_resultRefs.clear();
        m_stack->setCurrentWidget(m_empty);
        return;
    }
    m_stack->setCurrentWidget(m_resultsPane);
    const AsyncValue<QList<Surah>>& surahs = m_scope.read(surahsProvider);
    const AsyncValue<QList<Ayah>>& arabic = m_scope.read(searchResultsProvider(m_query));
    const AsyncValue<QList<AyahTranslation>>& translated = m_scope.read(translationSearchProvider(m_query));
    // Cleared at once, since the next call deletes this pointer again and most paths below make no
    // new one.
    delete m_loadState;
    m_loadState = nullptr;
    // A search that is loading again counts as unanswered even if it still holds a value, while
    // the surah list serves as soon as it has one. A failure without a value also ends here.
    if (!surahs.hasValue() || !arabic.hasValue() || arabic.isLoading() || !translated.hasValue()
        || translated.isLoading()) {
        m_noResults->hide();
        // Rows of the earlier query must not stand beside the load state.
        m_results->setItems(0, {});
        m_loadState = quranLoadState({arabic, surahs, translated}, m_resultsPane);
        m_resultsPane->layout()->addWidget(m_loadState);
        return;
    }
    // An empty translation marks an Arabic hit, and that alone later selects the text, font and
    // direction.
    struct Row {
        Ayah ayah;
        std::optional<QString> translation;
    };
    std::vector<Row> rows;
    QSet<int> listed;
    for (const Ayah& a : arabic.value()) {
        rows.push_back({a, std::nullopt});
        listed.insert(a.id);
    }
    // Then the translation hits that the Arabic did not already list, by verse id.
    for (const AyahTranslation& hit : translated.value()) {
        if (!listed.contains(hit.ayah.id)) {
            rows.push_back({hit.ayah, hit.entry.text});
            // This also drops a second translation hit on one verse: Arabic ids 5, 9 and
            // translated ids 9, 12, 12 list 5, 9, 12.
            listed.insert(hit.ayah.id);
        }
    }
    const std::optional<InstalledPackRow> pack = m_scope.read(activePackProvider);
    // Without an active pack, translations are laid out left to right.
    const bool packRtl = pack && packDirection(*pack) == Qt::RightToLeft;
    m_resultRefs.clear();
    for (const Row& r : rows)
        m_resultRefs.push_back(r.ayah.ref);
    m_noResults->setVisible(rows.empty());
    // The count is said as the answer comes, once a query, wherever the focus is.
    if (m_saidQuery != m_query) {
        m_saidQuery = m_query;
        const int found = int(rows.size());
        announce(this, found == 0 ? m_noResults->text()
                                  : AppLocalizations::of(this).quranSearchResultCount(found, digitsOf(this, found)));
    }
    const QList<Surah> all = surahs.value();
    // The builder holds copies of the rows and surahs, so it can run after this method has
    // returned.
    m_results->setItems(int(rows.size()), [this, rows, all, packRtl](int index, QWidget* parent) -> QWidget* {
        const Row& row = rows.at(index);
        const AyahRef ref = row.ayah.ref;
        // Surah numbers start at 1 and the list at 0: surah 2 is all.at(1). A number outside the
        // list leaves the name empty and keeps the ayah number.
        const QString title =
            (ref.surah >= 1 && ref.surah <= all.size() ? surahName(this, all.at(ref.surah - 1)) : QString())
            + QLatin1Char(' ') + digitsOf(this, ref.ayah);
        const bool quran = !row.translation;
        const QString subtitle = quran ? splitBismillah(ref.ayah, ref.surah, row.ayah.text).rest : *row.translation;
        auto* widget = new SearchResultRow(title, subtitle, quran, quran || packRtl, parent);
        widget->setObjectName(QStringLiteral("result-%1-%2").arg(ref.surah).arg(ref.ayah));
        connect(widget, &QAbstractButton::clicked, this,
                [this, ref] { m_scope.read(routerProvider)->go(location::reader(ref.surah, ref.ayah)); });
        return widget;
    });
    // Sent for an answer without hits as well, but not for the suggestions or the load state.
    Q_EMIT resultsShown();
}

}  // namespace velu
