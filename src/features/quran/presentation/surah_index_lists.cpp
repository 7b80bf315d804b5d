/*
 * Draws the indexes from which a reader opens the Quran: the filterable surah list, with its
 * continue card and chip rows, and the juz, hizb and ruku lists. Both list classes read from a
 * scope and pass a location string to the callback they were given, so neither navigates by
 * itself. In the surah list a provider change requests refresh, which updates the rows and the
 * reading position and ends in applyFilter; typing calls applyFilter directly. A division list has
 * no filter and sets its items anew in rebuild. IndexRow paints the rows of both.
 */
#include "features/quran/presentation/surah_index_lists.h"

#include "core/router/locations.h"
#include "core/text/text_limits.h"
#include "core/theme/text_styles.h"
#include "core/ui/chip.h"
#include "core/ui/icon_view.h"
#include "core/ui/icons.h"
#include "core/ui/lazy_list_view.h"
#include "core/ui/scroll_list.h"
#include "core/ui/search_field.h"
#include "core/ui/soft_card.h"
#include "core/ui/star_badge.h"
#include "core/ui/text_direction.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/themed_label.h"
#include "features/quran/application/language_of.h"
#include "features/quran/application/quran_activity.h"
#include "features/quran/application/quran_providers.h"
#include "features/quran/application/quran_source_note.h"
#include "features/quran/application/reading_progress.h"
#include "features/quran/domain/surah_filter.h"
#include "features/quran/presentation/quran_load_state.h"
#include "l10n/gen/app_localizations.h"

#include <QAction>
#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace velu {
namespace {

// Each index row has this height whatever its texts, and paintContent centres the badge and the
// text block in it.
constexpr int kRowHeight = 72;
constexpr int kBadge = 40;
constexpr qreal kRowSide = 16;

QFont amiriFont(qreal pixelSize)
{
    QFont font(QStringLiteral("AmiriQuran"));
    // QFont takes whole pixels, so a size such as 21.6 becomes 22.
    font.setPixelSize(int(std::lround(pixelSize)));
    return font;
}

}  // namespace

// ---------------------------------------------------------------------------

IndexRow::IndexRow(QWidget* parent) : ListRow(QString(), QString(), parent)
{
    // Fixed and not merely hinted, so a layout with spare room cannot stretch the row.
    setFixedHeight(kRowHeight);
}

IndexRow::~IndexRow() = default;

// Replaces all the texts at once, so a row can be used again for another language without
// leftovers. An empty subtitle or trailing name gives its room back to the title.
void IndexRow::setTexts(const QString& badge, const QString& title, const QString& subtitle,
                        const QString& trailingArabic)
{
    m_badge = badge;
    m_title = title;
    m_subtitle = subtitle;
    m_trailing = trailingArabic;
    // The base is a button with its own text, which is kept equal to the painted title.
    setText(title);
    setAccessibleName(title);
    setAccessibleDescription(subtitle);
    update();
}

void IndexRow::setDivider(bool on)
{
    m_divider = on;
    update();
}

QSize IndexRow::sizeHint() const
{
    return {320, kRowHeight};
}

// Places the badge at the start and the Arabic name at the end, then fits title and subtitle
// between them. The sums are done from the left, and each box is mirrored just before it is drawn.
void IndexRow::paintContent(QPainter& p)
{
    const VeluPalette palette = paletteOf(this);
    const Qt::LayoutDirection dir = layoutDirection();
    const QRectF box = rect();
    // Geometry in left-to-right terms, mirrored for right to left.
    auto visual = [&](const QRectF& r) { return QRectF(QStyle::visualRect(dir, rect(), r.toAlignedRect())); };
    // In a row of 72 the badge starts at (72 - 40) / 2 = 16 from the top. In a row 320 wide it
    // spans 16 to 56, or 264 to 304 once mirrored.
    const QRectF badge(kRowSide, (box.height() - kBadge) / 2, kBadge, kBadge);
    BadgePainter{palette.accent, withAlpha(palette.primary, 0.06)}.paint(p, visual(badge));
    QFont badgeFont = textFont(TextStyle::labelMedium);
    badgeFont.setPixelSize(13);
    p.setFont(badgeFont);
    p.setPen(palette.secondary);
    p.drawText(visual(badge), Qt::AlignCenter, m_badge);

    // The text starts at 16 + 40 + 16 = 72, and in a row of 320 it may run to 304.
    qreal textStart = badge.right() + 16;
    qreal textEnd = box.width() - kRowSide;
    if (!m_trailing.isEmpty()) {
        const QFont arabic = amiriFont(22);
        // The cap of 35 percent keeps a long Arabic name from pushing out the title. At 320 it is
        // 112, which leaves the title the span from 72 to 304 - 112 - 8 = 184.
        const qreal w = std::min(QFontMetricsF(arabic).horizontalAdvance(m_trailing) + 4, box.width() * 0.35);
        const QRectF trailing(textEnd - w, 0, w, box.height());
        p.setFont(arabic);
        p.setPen(palette.secondary);
        // Unclipped: a first letter's mark (the hamza of "إبراهيم") reaches past
        // its advance into the side margin.
        drawParagraph(p, visual(trailing), Qt::AlignVCenter | Qt::AlignRight | Qt::TextDontClip, m_trailing,
                      Qt::RightToLeft);
        textEnd = trailing.left() - 8;
    }
    const QFont titleFont = textFont(TextStyle::bodyLarge);
    const QFont subFont = textFont(TextStyle::bodySmall);
    const qreal titleH = QFontMetricsF(titleFont).height();
    // The gap of 2 counts only with a subtitle, so a title alone is centred. For heights of 24 and
    // 16, subH is 18, the title starts at (72 - 42) / 2 = 15 and the subtitle at 41.
    const qreal subH = m_subtitle.isEmpty() ? 0 : QFontMetricsF(subFont).height() + 2;
    const qreal top = (box.height() - titleH - subH) / 2;
    // In a very narrow row the end can fall before the start; a negative width must not reach the
    // elision.
    const qreal width = std::max<qreal>(0, textEnd - textStart);
    // The painter does not mirror alignment by itself.
    const auto align = QStyle::visualAlignment(dir, Qt::AlignLeft) | Qt::AlignVCenter;
    p.setFont(titleFont);
    p.setPen(palette.ink);
    const QRectF titleBox = visual(QRectF(textStart, top, width, titleH));
    drawParagraph(p, titleBox, align, QFontMetricsF(titleFont).elidedText(m_title, Qt::ElideRight, width), this);
    if (!m_subtitle.isEmpty()) {
        p.setFont(subFont);
        p.setPen(palette.inkMuted);
        const QRectF subBox = visual(QRectF(textStart, top + titleH + 2, width, subH - 2));
        drawParagraph(p, subBox, align, QFontMetricsF(subFont).elidedText(m_subtitle, Qt::ElideRight, width), this);
    }
    if (m_divider) {
        p.setPen(QPen(palette.line, 1));
        // A pen 1 wide covers half a pixel on each side of its line, so the offset of 0.5 fills
        // exactly the last pixel row: 71.5 covers 71 to 72.
        p.drawLine(QPointF(0, box.height() - 0.5), QPointF(box.width(), box.height() - 0.5));
    }
}

// ---------------------------------------------------------------------------

SurahChips::SurahChips(QString kind, QWidget* parent) : QWidget(parent), m_kind(std::move(kind))
{
    // The kind also begins each chip's object name, which tells the chips of two such rows apart
    // when both list the same surah.
    setObjectName(QStringLiteral("chips-") + m_kind);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 4);
    column->setSpacing(8);
    m_title = new ThemedLabel(QString(), TextStyle::labelLarge, PaletteRole::inkMuted, this);
    column->addWidget(m_title);
    m_scroll = new QScrollArea(this);
    // What it holds takes the focus; the area only scrolls it.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The row fills the area when the chips are few and keeps its own minimum width when they are
    // many, which is what makes it scroll.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_row = new QWidget(m_scroll);
    m_row->setAutoFillBackground(false);
    auto* row = new QHBoxLayout(m_row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // This stretch holds the chips at the start. setContent counts on it as the last item and
    // inserts before it.
    row->addStretch(1);
    // QScrollArea wants the widget's layout in place before it takes the widget.
    m_scroll->setWidget(m_row);
    m_scroll->setFixedHeight(44);
    column->addWidget(m_scroll);
    // Stays hidden until setContent has made at least one chip.
    hide();
}

SurahChips::~SurahChips() = default;

void SurahChips::setContent(const QString& title, const QList<int>& surahs, const QList<Surah>& all,
                            std::function<void(int)> open)
{
    m_surahs = surahs;
    m_title->setText(title);
    // The cast holds because the constructor gave m_row a QHBoxLayout.
    auto* row = static_cast<QHBoxLayout*>(m_row->layout());
    // Removes from the front until just the stretch is left. takeAt hands over the layout item,
    // which does not own its widget, so both are deleted.
    while (row->count() > 1) {
        QLayoutItem* item = row->takeAt(0);
        delete item->widget();
        delete item;
    }
    const bool english = languageOf(this) == QLatin1String("en");
    int at = 0;
    for (int number : surahs) {
        // Surah numbers start at 1. With 114 surahs, 0 and 115 are passed over and the other chips
        // still appear.
        if (number < 1 || number > all.size())
            continue;
        const Surah& surah = all.at(number - 1);
        auto* chip = new Chip(english ? surah.nameTranslit : surah.nameArabic, m_row);
        chip->setCheckable(false);
        chip->setObjectName(m_kind + QLatin1Char('-') + QString::number(number));
        // The callback and the number are copied into the connection, since both are gone when
        // setContent returns.
        connect(chip, &QPushButton::clicked, this, [open, number] { open(number); });
        row->insertWidget(at++, chip);
    }
    // Counts the chips made and not the numbers given, so a list of nothing but unknown numbers
    // hides the title too.
    setVisible(at > 0);
}

// ---------------------------------------------------------------------------

SurahList::SurahList(Scope& scope, std::function<void(const QString&)> go, QWidget* parent)
    : QWidget(parent), m_scope(scope), m_go(std::move(go))
{
    setObjectName(QStringLiteral("surah-list"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout* column = nullptr;
    // Besides the scroll area this hands back the column of its content, to which the parts below
    // are added from top to bottom.
    m_scroll = makeScrollList(this, QStringLiteral("surahListScroll"), QMargins(0, 8, 0, 16), &column);
    column->setSpacing(4);
    outer->addWidget(m_scroll);
    QWidget* content = m_scroll->widget();

    m_field = new QLineEdit(content);
    m_field->setObjectName(QStringLiteral("surah-filter"));
    // A pasted page is cut: no one searches for more.
    m_field->setMaxLength(kSearchLengthLimit);
    addSearchIcon(m_field, paletteOf(this).inkMuted);
    m_clear = m_field->addAction(iconOf(icons::close, 20, paletteOf(this).inkMuted), QLineEdit::TrailingPosition);
    m_clear->setObjectName(QStringLiteral("surah-filter-clear"));
    m_clear->setVisible(false);
    // Clearing changes the text, so the filter runs again through textChanged and needs no call of
    // its own.
    connect(m_clear, &QAction::triggered, m_field, &QLineEdit::clear);
    connect(m_field, &QLineEdit::textChanged, this, [this] { applyFilter(); });
    auto* fieldRow = new QHBoxLayout;
    fieldRow->setContentsMargins(16, 0, 16, 4);
    fieldRow->addWidget(m_field);
    column->addLayout(fieldRow);

    auto* cardBody = new QWidget;
    auto* cardRow = new QHBoxLayout(cardBody);
    cardRow->setContentsMargins(0, 0, 0, 0);
    cardRow->setSpacing(12);
    cardRow->addWidget(new IconView(icons::menuBook, 24, PaletteRole::primary, cardBody));
    auto* cardText = new QVBoxLayout;
    cardText->setSpacing(2);
    m_continueTitle = new ThemedLabel(QString(), TextStyle::labelMedium, PaletteRole::inkMuted, cardBody);
    m_continueWhere = new ThemedLabel(QString(), TextStyle::titleMedium, PaletteRole::ink, cardBody);
    m_continueWhere->setObjectName(QStringLiteral("quran-continue-where"));
    cardText->addWidget(m_continueTitle);
    cardText->addWidget(m_continueWhere);
    cardRow->addLayout(cardText, 1);
    cardRow->addWidget(new IconView(icons::chevronRight, 24, PaletteRole::inkMuted, cardBody));
    m_continue = new SoftCard(cardBody, true, content);
    m_continue->setObjectName(QStringLiteral("quran-continue"));
    // The position is read at the tap, so the card opens the latest one that refresh accepted.
    m_continue->setTapAction([this] {
        if (m_position)
            m_go(location::reader(m_position->surah, m_position->ayah));
    });
    m_continue->hide();
    auto* cardWrap = new QHBoxLayout;
    cardWrap->setContentsMargins(16, 4, 16, 4);
    cardWrap->addWidget(m_continue);
    column->addLayout(cardWrap);

    m_recent = new SurahChips(QStringLiteral("recent"), content);
    m_most = new SurahChips(QStringLiteral("most"), content);
    column->addWidget(m_recent);
    column->addWidget(m_most);

    m_noMatch = new ThemedLabel(QString(), TextStyle::bodySmall, PaletteRole::inkMuted, content);
    m_noMatch->setObjectName(QStringLiteral("surah-no-match"));
    m_noMatch->setWordWrap(true);
    m_noMatch->setContentsMargins(16, 12, 16, 12);
    m_noMatch->hide();
    column->addWidget(m_noMatch);

    // The rows have a layout of their own so that buildRows can append to it and still keep them
    // above the source note.
    m_rowsLayout = new QVBoxLayout;
    m_rowsLayout->setSpacing(0);
    column->addLayout(m_rowsLayout);

    m_sourceNote = new ThemedLabel(QString(), TextStyle::bodySmall, PaletteRole::inkMuted, content);
    m_sourceNote->setObjectName(QStringLiteral("quran-source-note"));
    m_sourceNote->setWordWrap(true);
    m_sourceNote->setContentsMargins(16, 16, 16, 8);
    column->addWidget(m_sourceNote);
    column->addStretch(1);

    // One callback serves all four providers, because refresh reads each of them again and need
    // not know which one changed.
    auto changed = [this](const auto&, const auto&) { m_refresh.request(); };
    m_scope.listen(surahsProvider, changed, this);
    m_scope.listen(readingProgressProvider, changed, this);
    m_scope.listen(recentlyReadProvider, changed, this);
    m_scope.listen(mostReadProvider, changed, this);
    // Runs last, since it touches nearly all the widgets made above.
    retranslate();
    refresh();
}

SurahList::~SurahList() = default;

QString SurahList::query() const
{
    // The field is the one place that holds the filter text.
    return m_field->text();
}

void SurahList::setQuery(const QString& query)
{
    // Filtering follows through textChanged; setting the text that is already there does nothing.
    m_field->setText(query);
}

QList<int> SurahList::shownSurahs() const
{
    QList<int> shown;
    for (int i = 0; i < m_rows.size(); ++i) {
        // isHidden tells the row's own flag, so the answer also holds while the whole list is off
        // screen, when isVisible would be false for every row.
        if (!m_rows.at(i)->isHidden())
            shown.push_back(i + 1);
    }
    return shown;
}

void SurahList::retranslate()
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    nameSearchField(m_field, l10n.quranFilterHint());
    m_clear->setToolTip(l10n.quranFilterClear());
    m_clear->setText(l10n.quranFilterClear());
    m_continueTitle->setText(l10n.quranContinueReading());
    m_noMatch->setText(l10n.quranNoSurahMatches());
    m_sourceNote->setText(quranSourceNote(l10n));
    // A new language leaves the surahs equal, so refresh would see no reason to set the row texts
    // again.
    if (!m_surahs.isEmpty())
        buildRows(m_surahs);
    refresh();
}

void SurahList::refresh()
{
    const AsyncValue<QList<Surah>>& surahs = m_scope.read(surahsProvider);
    if (!surahs.hasValue()) {
        // The filter and the note have nothing to act on yet: only the placeholder shows.
        m_scroll->hide();
        updateQuranLoadState(m_loadState, {surahs}, static_cast<QBoxLayout*>(layout()), 1);
        return;
    }
    // Reset along with the delete, since the loading branch passes this pointer on again.
    delete m_loadState;
    m_loadState = nullptr;
    m_scroll->show();
    // A change of progress or of the chip lists leaves the surahs as they were, and the row texts
    // are then left alone.
    if (m_surahs != surahs.value() || m_rows.isEmpty())
        buildRows(surahs.value());
    const AsyncValue<std::optional<AyahRef>>& progress = m_scope.read(readingProgressProvider);
    // Progress that is still loading or has failed counts as no position, and the card stays away.
    m_position = progress.hasValue() ? progress.value() : std::nullopt;
    // Checked after buildRows, because it indexes the surahs stored there. A surah outside the
    // list clears the position, which both hides the card and disarms its tap.
    if (m_position && m_position->surah >= 1 && m_position->surah <= m_surahs.size()) {
        m_continueWhere->setText(surahName(this, m_surahs.at(m_position->surah - 1)) + QLatin1Char(' ')
                                 + digitsOf(this, m_position->ayah));
    } else {
        m_position.reset();
    }
    // Comes last: it needs the new rows, their keys and the settled position.
    applyFilter();
}

void SurahList::buildRows(const QList<Surah>& surahs)
{
    // retranslate passes m_surahs itself, so the argument can be this very member; assigning a
    // QList to itself leaves it intact.
    m_surahs = surahs;
    // Keys and rows share an index, which applyFilter uses to match them.
    m_keys.clear();
    for (const Surah& surah : surahs)
        m_keys.push_back(SurahKeys::of(surah));
    const bool english = languageOf(this) == QLatin1String("en");
    // Existing rows are used again and just the lacking ones are made, so a change of language
    // creates no widgets.
    while (m_rows.size() < surahs.size()) {
        // The rows layout is nested, and its parentWidget is the scrolled content, which becomes
        // the owner of the row.
        auto* row = new IndexRow(m_rowsLayout->parentWidget());
        // A row keeps the number of its place, so the surahs must come in order of number: the row
        // at index 1 opens surah 2.
        const int number = int(m_rows.size()) + 1;
        row->setObjectName(QStringLiteral("surah-") + QString::number(number));
        connect(row, &QAbstractButton::clicked, this, [this, number] { m_go(location::reader(number)); });
        m_rowsLayout->addWidget(row);
        m_rows.push_back(row);
    }
    // Every row gets its texts again, as one made earlier may still carry another language.
    for (int i = 0; i < surahs.size(); ++i) {
        const Surah& surah = surahs.at(i);
        // The Arabic name stands at the row's end in English alone; otherwise the empty text
        // leaves that room to the title.
        m_rows.at(i)->setTexts(digitsOf(this, surah.number), surahName(this, surah), surahMeta(this, surah),
                               english ? surah.nameArabic : QString());
    }
}

// Decides what the list shows for the current text. It runs for each keystroke and at the end of
// each refresh, so it must give the same result when nothing has changed.
void SurahList::applyFilter()
{
    const QString text = m_field->text();
    // The text is not trimmed here: a single space already counts as a filter and puts away the
    // card and the chips.
    const bool empty = text.isEmpty();
    m_clear->setVisible(!empty);
    m_continue->setVisible(empty && m_position.has_value());
    const AppLocalizations& l10n = AppLocalizations::of(this);
    auto open = [this](int number) { m_go(location::reader(number)); };
    if (empty) {
        // None while loading: a row without surahs shows nothing.
        const AsyncValue<QList<int>>& recent = m_scope.read(recentlyReadProvider);
        const AsyncValue<QList<int>>& most = m_scope.read(mostReadProvider);
        // setContent shows or hides the row by its chips, so no visibility is set here.
        m_recent->setContent(l10n.quranLastRead(), recent.valueOr({}), m_surahs, open);
        m_most->setContent(l10n.quranMostRead(), most.valueOr({}), m_surahs, open);
    } else {
        m_recent->hide();
        m_most->hide();
    }
    int shown = 0;
    const SurahFilter filter(text);
    // Each row shown lays out the whole list again at once (Qt activates the
    // layouts above a widget it shows): the list is laid out once, after all.
    QLayout* column = m_scroll->widget()->layout();
    column->setEnabled(false);
    // Both sizes are bounds, since a key is read for each row.
    for (int i = 0; i < m_rows.size() && i < m_keys.size(); ++i) {
        const bool match = filter.matches(m_keys.at(i));
        // Touches just the rows whose state must change: hidden and matching is shown, visible and
        // not matching is hidden. A row that was never shown counts as hidden, so new rows appear
        // here too.
        if (m_rows.at(i)->isHidden() == match)
            m_rows.at(i)->setVisible(match);
        shown += match ? 1 : 0;
    }
    // With no surahs loaded, nothing was searched, and the message would mislead.
    m_noMatch->setVisible(!m_surahs.isEmpty() && shown == 0);
    column->setEnabled(true);
    // Must follow the enabling, because a disabled layout ignores activate.
    column->activate();
}

// ---------------------------------------------------------------------------

int rukuInSurah(int index)
{
    // Counts back while the entries belong to the same surah, so the entries of one surah must
    // stand together. If entries 1 to 3 are of one surah, index 3 gives 1 + 2 = 3. Index 0 gives 1
    // without reading before the table.
    int n = 1;
    for (int i = index - 1; i >= 0 && rukuStarts[i].surah == rukuStarts[index].surah; --i)
        ++n;
    return n;
}

DivisionList::DivisionList(Scope& scope, Kind kind, std::function<void(const QString&)> go, QWidget* parent)
    : QWidget(parent), m_scope(scope), m_kind(kind), m_go(std::move(go))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_list = new LazyListView(this);
    m_list->setObjectName(kind == Kind::juz    ? QStringLiteral("juz-list")
                          : kind == Kind::hizb ? QStringLiteral("hizb-list")
                                               : QStringLiteral("ruku-list"));
    column->addWidget(m_list);
    // The rows name surahs, so the list is made again when these arrive or change.
    m_scope.listen(
        surahsProvider, [this](const auto&, const auto&) { rebuild(); }, this);
    rebuild();
}

DivisionList::~DivisionList() = default;

// Returns a view of the table for the kind and copies nothing; titles, locations and the row count
// all go by its order.
std::span<const DivisionStart> DivisionList::starts() const
{
    switch (m_kind) {
    case Kind::juz:
        return juzStarts;
    case Kind::hizb:
        return hizbStarts();
    case Kind::ruku:
        return rukuStarts;
    }
    return {};
}

QString DivisionList::titleOf(int index) const
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    // Indexes start at 0 and the shown numbers at 1.
    const QString n = digitsOf(this, index + 1);
    switch (m_kind) {
    case Kind::juz:
        return l10n.quranJuzRow(n);
    case Kind::hizb:
        return l10n.quranHizbRow(n);
    case Kind::ruku: {
        // A ruku is titled by its surah and its place within it, while the row's badge shows its
        // number in the whole list.
        const DivisionStart start = starts()[index];
        const QString name = start.surah <= m_surahs.size() ? surahName(this, m_surahs.at(start.surah - 1)) : QString();
        return l10n.quranRukuRow(name, digitsOf(this, rukuInSurah(index)));
    }
    }
    return {};
}

// A juz has a location of its own by number; a hizb or ruku opens the reader at the ayah where it
// starts.
QString DivisionList::locationOf(int index) const
{
    if (m_kind == Kind::juz)
        return location::juz(index + 1);
    const DivisionStart start = starts()[index];
    return location::reader(start.surah, start.ayah);
}

void DivisionList::rebuild()
{
    const AsyncValue<QList<Surah>>& surahs = m_scope.read(surahsProvider);
    if (!surahs.hasValue()) {
        m_list->hide();
        updateQuranLoadState(m_loadState, {surahs}, static_cast<QBoxLayout*>(layout()));
        return;
    }
    // From here the list takes the place of the load state, which must not be left as a dangling
    // pointer.
    delete m_loadState;
    m_loadState = nullptr;
    m_list->show();
    // Stored before the items are set, because the row builder and titleOf read the names from it.
    m_surahs = surahs.value();
    const QString kind = m_kind == Kind::juz    ? QStringLiteral("juz")
                         : m_kind == Kind::hizb ? QStringLiteral("hizb")
                                                : QStringLiteral("ruku");
    const int count = int(starts().size());
    // The builder copies kind and count, but reads the surahs through the list at the time a row
    // is made.
    m_list->setItems(count, [this, kind, count](int index, QWidget* parent) -> QWidget* {
        auto* row = new IndexRow(parent);
        row->setObjectName(kind + QLatin1Char('-') + QString::number(index + 1));
        const DivisionStart start = starts()[index];
        const QString where =
            start.surah <= m_surahs.size() ? surahName(this, m_surahs.at(start.surah - 1)) : QString();
        row->setTexts(digitsOf(this, index + 1), titleOf(index),
                      AppLocalizations::of(this).quranStartsAt(where, digitsOf(this, start.ayah)), QString());
        // The last row has no line under it: of 30 rows, index 29 gives 30 < 30, which is false.
        row->setDivider(index + 1 < count);
        // Worked out when the row is made and copied into the connection, so a click needs no
        // index.
        const QString location = locationOf(index);
        connect(row, &QAbstractButton::clicked, this, [this, location] { m_go(location); });
        return row;
    });
}

void DivisionList::changeEvent(QEvent* event)
{
    // Texts are fixed when a row is made, so a new locale needs new rows. Before the surahs arrive
    // there are none to replace.
    if (event->type() == QEvent::LocaleChange && !m_surahs.isEmpty())
        rebuild();
    QWidget::changeEvent(event);
}

}  // namespace velu
