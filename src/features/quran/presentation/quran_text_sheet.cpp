/*
 * Builds the bottom sheet in which the reader sets colours, font, size and layout of the Quran
 * text, and the button that opens it. A click on a control starts a page action that calls the
 * notifier of the settings or of the reading mode; the sheet listens to both providers and writes
 * their values back into its controls in refresh(). The controls are thus a view of the providers
 * and keep no settings of their own. showQuranTextSheet puts the content into a BottomSheet and
 * finishes when that sheet does.
 */
#include "features/quran/presentation/quran_text_sheet.h"

#include "core/state/state.h"
#include "core/theme/text_styles.h"
#include "core/ui/accessible_role.h"
#include "core/ui/bottom_sheet.h"
#include "core/ui/chip.h"
#include "core/ui/icons.h"
#include "core/ui/list_rows.h"
#include "core/ui/page_action.h"
#include "core/ui/round_icon_button.h"
#include "core/ui/segmented_buttons.h"
#include "core/ui/text_direction.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/themed_label.h"
#include "core/ui/wrap_row.h"
#include "features/quran/application/language_of.h"
#include "features/quran/application/quran_providers.h"
#include "features/quran/application/quran_text_settings_controller.h"
#include "features/quran/presentation/ruled_text.h"
#include "l10n/gen/app_localizations.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <qcorosignal.h>

#include <cmath>

namespace velu {
namespace {

constexpr double kMaxHeightShare = 0.7;

// One font of the list: its name, a radio mark at the end, and, once surah 1
// is loaded, its first verse drawn in that font.
class FontRow : public ListRow {
public:
    static constexpr double kPad = 12;
    static constexpr double kSide = 16;
    static constexpr double kMark = 28;

    FontRow(QuranFont font, QWidget* parent) : ListRow(QString(), QString(), parent), m_font(font)
    {
        setObjectName(QStringLiteral("quran-font-") + quranFontName(font));
        // Before the name and state, which screen readers hear of at once.
        markSingleChoice(this);
        setCheckable(true);
        // Without auto-exclusion Qt lets a click uncheck the selected row. The sheet's refresh()
        // after each click checks it again and keeps exactly the row of the current font marked.
        setAutoExclusive(false);
        setAccessibleName(quranFontDisplayName(font));
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    QuranFont font() const { return m_font; }
    bool hasSample() const { return m_sample != nullptr; }

    void setSample(const QString& text)
    {
        // The text is kept next to the layout because painting builds the span again with the
        // colours of that moment.
        m_sample = std::make_unique<RuledTextLayout>(sampleSpan(text, paletteOf(this)), Qt::AlignLeading);
        m_sampleText = text;
        // The row grows by the verse, so the layout around it has to ask for the size hint again.
        updateGeometry();
        update();
    }

    QSize sizeHint() const override
    {
        // Before the first layout there is no width, and 360 stands in. The verse then wraps at
        // 360 - 2 × 16 - 28 = 300, and the height is 24 plus the title's line, plus 4 and the
        // verse's height once there is a sample.
        const double w = width() > 0 ? width() : 360;
        double h = 2 * kPad + titleHeight();
        if (m_sample) {
            m_sample->layout(sampleWidth(w));
            h += 4 + m_sample->height();
        }
        return QSize(int(w), int(std::ceil(h)));
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        ListRow::resizeEvent(event);
        // The verse wraps differently at another width, so the height from sizeHint() no longer
        // holds after a resize.
        updateGeometry();
    }

    void paintContent(QPainter& p) override
    {
        const VeluPalette palette = paletteOf(this);
        const bool rtl = isRightToLeft();
        const double w = width();
        // At a width of 360 the mark takes 316 to 344 from left to right, and the title 16 to 316.
        // From right to left the mark takes 16 to 44 and the title starts at 44, so the two never
        // overlap.
        const QRectF mark(rtl ? kSide : w - kSide - kMark, 0, kMark, height());
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(isChecked() ? palette.primary : palette.inkMuted, 2));
        p.drawEllipse(mark.center(), 9, 9);
        if (isChecked()) {
            p.setPen(Qt::NoPen);
            p.setBrush(palette.primary);
            p.drawEllipse(mark.center(), 5, 5);
        }
        const QRectF title(rtl ? kSide + kMark : kSide, kPad, sampleWidth(w), titleHeight());
        p.setPen(palette.ink);
        p.setFont(textFont(TextStyle::bodyLarge));
        drawParagraph(p, title, int(rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                      quranFontDisplayName(m_font), this);
        if (m_sample) {
            // Colours come from the palette at paint time, so a theme change needs no new sample.
            // The layout is repeated because sizeHint() may have run last with another width.
            m_sample->setColours(sampleSpan(m_sampleText, palette));
            m_sample->layout(sampleWidth(w));
            m_sample->paintText(p, QPointF(title.left(), title.bottom() + 4));
        }
    }

private:
    // The first verse of surah 1 at 24 with line height 1.8.
    QuranSpan sampleSpan(const QString& text, const VeluPalette& palette) const
    {
        return QuranSpan{QuranTextStyle{quranFontFamily(m_font), 24, 1.8, palette.ink}, {InlineSpan{text}}};
    }
    static double titleHeight() { return textStyle(TextStyle::bodyLarge).lineHeightPx(); }
    // Shared by the size hint, the title and the verse, so the measured and the painted wrapping
    // agree. Stops at 0 for rows narrower than the margins and the mark.
    static double sampleWidth(double w) { return qMax(0.0, w - 2 * kSide - kMark); }

    QuranFont m_font;
    // Mutable because sizeHint() is const and still has to lay the verse out to learn its height.
    // Null until setSample() is called.
    mutable std::unique_ptr<RuledTextLayout> m_sample;
    QString m_sampleText;
};

// The chip's avatar: a disc in the mode's background with "ع" in its text colour.
QIcon modeAvatar(const VeluPalette& palette, qreal dpr)
{
    QPixmap pixmap(QSize(18, 18) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // A thin outline in a quarter of the ink's strength keeps the disc visible on a chip of the
    // same colour as its background.
    p.setPen(QPen(withAlpha(palette.ink, 0.25), 1));
    p.setBrush(palette.background);
    // Inset by half the pen's width: the one-pixel outline then ends exactly at the 18 × 18 edge
    // and is not cut off.
    p.drawEllipse(QRectF(0.5, 0.5, 17, 17));
    QFont font = textFont(TextStyle::labelSmall);
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(palette.ink);
    p.drawText(QRectF(0, 0, 18, 18), Qt::AlignCenter, QStringLiteral("ع"));
    return QIcon(pixmap);
}

// The list, as tall as its content but at most 70 % of the window with the
// sheet's handle and margins.
class SheetScroll : public QScrollArea {
public:
    SheetScroll(QWidget* header, QWidget* parent) : QScrollArea(parent), m_header(header)
    {
        // Its rows take the focus and it scrolls to them; it is no Tab stop of its own.
        setFocusPolicy(Qt::NoFocus);
    }
    QSize sizeHint() const override
    {
        const QWidget* inner = widget();
        const int content = inner ? inner->sizeHint().height() : 0;
        // The sheet's drag handle (20), its spacing (8) and bottom margin (24).
        const int chrome = 20 + 8 + 24 + (m_header ? m_header->sizeHint().height() : 0);
        // In a window 1000 high with a header of 48, chrome is 100 and the limit 700 - 100 = 600:
        // a list of 900 gets 600 and scrolls, one of 300 gets 302. In a window 100 high the limit
        // is -30, and the hint stops at 0.
        const int limit = int(window()->height() * kMaxHeightShare) - chrome;
        return QSize(QScrollArea::sizeHint().width(), qMax(0, qMin(content + 2, limit)));
    }

private:
    // Only measured, not owned; once the header is gone it adds nothing to the height.
    QPointer<QWidget> m_header;
};

// The content of the sheet; follows both providers.
class QuranTextSheet : public QWidget {
public:
    QuranTextSheet(Scope& scope, QWidget* parent) : QWidget(parent), m_scope(&scope)
    {
        setObjectName(QStringLiteral("quran-text-sheet"));
        // The fixed texts are read once, here, in the language of the widget the sheet opens from.
        // Only the size's digits are written again by refresh().
        const AppLocalizations& l10n = AppLocalizations::of(parent ? parent : this);
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->setSpacing(0);

        auto* headerRow = new QWidget(this);
        auto* header = new QHBoxLayout(headerRow);
        // Room for the focus ring round the buttons at the body's edges (the
        // filled "Done" would hide a ring drawn inside its edge).
        header->setContentsMargins(4, 4, 4, 8);
        header->setSpacing(4);
        auto* title = new ThemedLabel(l10n.quranTextTitle(), TextStyle::titleMedium, PaletteRole::ink, this);
        title->setObjectName(QStringLiteral("quran-text-title"));
        markHeading(title);
        // In a narrow window the title takes a second line rather than widening the sheet.
        title->setWordWrap(true);
        header->addWidget(title, 1);
        m_smaller = new RoundIconButton(icons::textDecrease, PaletteRole::ink, this);
        m_smaller->setObjectName(QStringLiteral("quran-size-down"));
        m_smaller->setToolTip(l10n.quranTextSmaller());
        m_smaller->setAccessibleName(l10n.quranTextSmaller());
        header->addWidget(m_smaller);
        m_size = new ThemedLabel(QString(), TextStyle::titleMedium, PaletteRole::ink, this);
        m_size->setObjectName(QStringLiteral("quran-size"));
        m_size->setAlignment(Qt::AlignCenter);
        // The number keeps this width when its digits get narrower, so the buttons beside it stay
        // put under repeated clicks.
        m_size->setMinimumWidth(32);
        header->addWidget(m_size);
        m_larger = new RoundIconButton(icons::textIncrease, PaletteRole::ink, this);
        m_larger->setObjectName(QStringLiteral("quran-size-up"));
        m_larger->setToolTip(l10n.quranTextLarger());
        m_larger->setAccessibleName(l10n.quranTextLarger());
        header->addWidget(m_larger);
        header->addSpacing(8);
        m_done = makeFilledButton(l10n.quranTextDone(), this);
        m_done->setObjectName(QStringLiteral("quran-sheet-done"));
        header->addWidget(m_done);
        outer->addWidget(headerRow);

        // The header stays outside the scrolled list, so size and \"Done\" remain in reach; the
        // list needs it only to subtract its height.
        auto* scroll = new SheetScroll(headerRow, this);
        scroll->setObjectName(QStringLiteral("quran-text-sheet-list"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* inner = new QWidget(scroll);
        inner->setAutoFillBackground(false);
        auto* column = new QVBoxLayout(inner);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        scroll->setWidget(inner);
        scroll->viewport()->setAutoFillBackground(false);
        outer->addWidget(scroll, 1);

        // Wrapping, so a narrow window or a long label never widens the sheet.
        auto* modes = new WrapRow(8, inner);
        modes->setLineSpacing(8);
        markGroup(modes, l10n.quranTextColours());
        // Looked up by the mode's enum value, so the labels must stand in the order of
        // ReadingMode, whatever order allReadingModes() returns.
        const QStringList modeLabels = {l10n.readingModeApp(), l10n.readingModeSepia(), l10n.readingModeNight(),
                                        l10n.readingModeContrast()};
        for (const ReadingMode mode : allReadingModes()) {
            auto* chip = new Chip(modeLabels.at(int(mode)), inner, Chip::Kind::singleChoice);
            chip->setObjectName(QStringLiteral("reading-") + readingModeName(mode));
            chip->setIconSize(QSize(18, 18));
            connect(chip, &QAbstractButton::clicked, this, [this, mode] {
                runPageAction(this, QStringLiteral("reading mode"),
                              [this, mode] { return m_scope->notifier(readingModeProvider).set(mode); });
                // The click may have changed the chip's own checked state. Reading the provider
                // back corrects that even when the same mode was chosen again and no change is
                // announced.
                refresh();
            });
            // Appended in the order of allReadingModes(); refresh() finds a chip's mode by its
            // position here.
            m_modes.append(chip);
            modes->addWidget(chip);
        }
        auto* modesBlock = new QVBoxLayout;
        modesBlock->setContentsMargins(0, 8, 0, 8);
        modesBlock->addWidget(modes);
        column->addLayout(modesBlock);

        auto* fonts = new QWidget(inner);
        markGroup(fonts, l10n.quranTextFont());
        auto* fontColumn = new QVBoxLayout(fonts);
        fontColumn->setContentsMargins(0, 0, 0, 0);
        fontColumn->setSpacing(0);
        column->addWidget(fonts);
        for (const QuranFont font : allQuranFonts()) {
            auto* row = new FontRow(font, fonts);
            connect(row, &QAbstractButton::clicked, this, [this, font] {
                runPageAction(this, QStringLiteral("Quran font"),
                              [this, font] { return m_scope->notifier(quranTextSettingsProvider).setFont(font); });
                // Clicking the current font again unchecks its row although the setting stays the
                // same, so the mark is restored here.
                refresh();
            });
            m_fonts.append(row);
            fontColumn->addWidget(row);
        }

        m_ruled = addSwitch(column, inner, QStringLiteral("quran-ruled"), l10n.quranTextRuled(),
                            l10n.quranTextRuledSubtitle(), [this](bool on) {
                                runPageAction(this, QStringLiteral("Quran rules"), [this, on] {
                                    return m_scope->notifier(quranTextSettingsProvider).setRuled(on);
                                });
                            });

        // The labels, the names and allQuranLineSpacings() must share one order, and the enum's
        // values must follow it: a click turns the index into a spacing through that list, while
        // refresh() turns the spacing into an index by a cast.
        m_spacing = addSegments(
            column, inner, l10n.quranTextSpacing(),
            {l10n.quranTextCompact(), l10n.quranTextNormal(), l10n.quranTextRelaxed()},
            QStringLiteral("quran-spacing-"),
            {quranLineSpacingName(QuranLineSpacing::compact), quranLineSpacingName(QuranLineSpacing::normal),
             quranLineSpacingName(QuranLineSpacing::relaxed)});
        connect(m_spacing, &SegmentedButtons::selected, this, [this](int index) {
            runPageAction(this, QStringLiteral("Quran line spacing"), [this, index] {
                return m_scope->notifier(quranTextSettingsProvider).setSpacing(allQuranLineSpacings().at(index));
            });
        });

        m_frame = addSwitch(column, inner, QStringLiteral("quran-frame"), l10n.quranTextFrame(),
                            l10n.quranTextFrameSubtitle(), [this](bool on) {
                                runPageAction(this, QStringLiteral("mushaf frame"), [this, on] {
                                    return m_scope->notifier(quranTextSettingsProvider).setFrame(on);
                                });
                            });

        // The same rule of order holds here for the labels, the names, allQuranPageTurns() and the
        // values of QuranPageTurn.
        m_turn = addSegments(column, inner, l10n.quranTextPageTurn(), {l10n.quranTextPaper(), l10n.quranTextSlide()},
                             QStringLiteral("quran-turn-"),
                             {quranPageTurnName(QuranPageTurn::paper), quranPageTurnName(QuranPageTurn::slide)});
        connect(m_turn, &SegmentedButtons::selected, this, [this](int index) {
            runPageAction(this, QStringLiteral("page turn"), [this, index] {
                return m_scope->notifier(quranTextSettingsProvider).setPageTurn(allQuranPageTurns().at(index));
            });
        });

        m_sound = addSwitch(column, inner, QStringLiteral("quran-page-sound"), l10n.quranTextPageSound(),
                            l10n.quranTextPageSoundSubtitle(), [this](bool on) {
                                runPageAction(this, QStringLiteral("page sound"), [this, on] {
                                    return m_scope->notifier(quranTextSettingsProvider).setPageSound(on);
                                });
                            });
        // Takes up spare height below the last row, so the rows are not spread out when the list
        // is shorter than its view.
        column->addStretch(1);

        // The second callback passes a step of 0 and not another -1, so running it does not ask
        // for a further change of size. The button for larger text does the same.
        connect(m_smaller, &QAbstractButton::clicked, this, [this] {
            runPageAction(
                this, QStringLiteral("Quran size"),
                [this] { return m_scope->notifier(quranTextSettingsProvider).step(-1); }, nullptr,
                [this] { return m_scope->notifier(quranTextSettingsProvider).step(0); });
        });
        connect(m_larger, &QAbstractButton::clicked, this, [this] {
            runPageAction(
                this, QStringLiteral("Quran size"),
                [this] { return m_scope->notifier(quranTextSettingsProvider).step(1); }, nullptr,
                [this] { return m_scope->notifier(quranTextSettingsProvider).step(0); });
        });

        const auto update = [this](const auto&, const auto&) { refresh(); };
        scope.listen(quranTextSettingsProvider, update, this);
        scope.listen(readingModeProvider, update, this);
        // Surah 1 may still be loading when the sheet opens; the font rows then get their sample
        // verse from the refresh() that its arrival sets off.
        scope.listen(surahAyatProvider(1), update, this);
        // Has to come last: refresh() uses the controls without null checks, so all of them must
        // have been created.
        refresh();
    }

    QAbstractButton* doneButton() const { return m_done; }

protected:
    void changeEvent(QEvent* event) override
    {
        // The avatar of a mode without its own palette is drawn in the sheet's colours, and a
        // finished pixmap does not follow a new palette by itself.
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
            refresh();
        QWidget::changeEvent(event);
    }

private:
    SwitchRow* addSwitch(QVBoxLayout* column, QWidget* parent, const QString& key, const QString& title,
                         const QString& subtitle, std::function<void(bool)> set)
    {
        auto* row = new SwitchRow(title, subtitle, parent);
        row->setObjectName(key);
        // Bound to clicked and not to toggled: refresh() calls setChecked(), which emits toggled
        // and would send the value just read from the provider back to it. Qt flips the row before
        // it emits clicked, so isChecked() is already the value the user wants.
        connect(row, &QAbstractButton::clicked, this, [this, row, set = std::move(set)] {
            set(row->isChecked());
            // Shows what the provider holds after the call, not what the click left on the row.
            refresh();
        });
        column->addWidget(row);
        return row;
    }

    SegmentedButtons* addSegments(QVBoxLayout* column, QWidget* parent, const QString& title, const QStringList& labels,
                                  const QString& keyPrefix, const QStringList& names)
    {
        auto* block = new QVBoxLayout;
        block->setContentsMargins(16, 8, 16, 8);
        block->setSpacing(8);
        auto* heading = new ThemedLabel(title, TextStyle::titleSmall, PaletteRole::ink, parent);
        block->addWidget(heading);
        auto* segments = new SegmentedButtons(labels, parent);
        // The options are read as the group their title names.
        heading->setBuddy(segments);
        segments->setShowsCheckMark(false);
        // Runs over the names, so there must be a label, and with it a segment, for each of them.
        // A name is appended to the prefix to form the segment's object name.
        for (int i = 0; i < names.size(); ++i)
            segments->segment(i)->setObjectName(keyPrefix + names.at(i));
        block->addWidget(segments);
        column->addLayout(block);
        return segments;
    }

    // Writes the state of both providers into all controls. It may run at any time and any number
    // of times, since it changes no setting.
    void refresh()
    {
        const QuranTextSettings s = m_scope->read(quranTextSettingsProvider);
        const ReadingMode mode = m_scope->read(readingModeProvider);
        m_size->setText(digitsOf(this, std::lround(s.size)));
        // At the smallest or largest size the button for that direction is disabled, so a click
        // cannot ask for a step beyond the range.
        m_smaller->setEnabled(s.size > QuranTextSettings::kMinSize);
        m_larger->setEnabled(s.size < QuranTextSettings::kMaxSize);
        for (QAbstractButton* chip : m_modes) {
            const ReadingMode own = allReadingModes().at(int(m_modes.indexOf(chip)));
            chip->setChecked(own == mode);
            // A mode that brings no palette gets the one the sheet is drawn in. The pixel ratio is
            // read each time, so the avatar is drawn for the screen the sheet is on now.
            chip->setIcon(modeAvatar(readingPaletteOf(own).value_or(paletteOf(this)), devicePixelRatioF()));
        }
        const AsyncValue<QList<Ayah>>& fatihah = m_scope->read(surahAyatProvider(1));
        for (FontRow* row : m_fonts) {
            row->setChecked(row->font() == s.font);
            // A row gets its verse once and keeps it. The test for an empty list guards first(),
            // which needs at least one element.
            if (!row->hasSample() && fatihah.hasValue() && !fatihah.value().isEmpty())
                row->setSample(fatihah.value().first().text);
        }
        m_ruled->setChecked(s.ruled);
        // The cast relies on the enum's values counting from 0 in the order of the segments.
        m_spacing->setCurrentIndex(int(s.spacing));
        m_frame->setChecked(s.frame);
        m_turn->setCurrentIndex(int(s.pageTurn));
        m_sound->setChecked(s.pageSound);
    }

    Scope* m_scope;
    QAbstractButton* m_smaller = nullptr;
    QAbstractButton* m_larger = nullptr;
    QLabel* m_size = nullptr;
    QPushButton* m_done = nullptr;
    QList<QAbstractButton*> m_modes;
    QList<FontRow*> m_fonts;
    SwitchRow* m_ruled = nullptr;
    SegmentedButtons* m_spacing = nullptr;
    SwitchRow* m_frame = nullptr;
    SegmentedButtons* m_turn = nullptr;
    SwitchRow* m_sound = nullptr;
};

}  // namespace

// Finishes at once, without a sheet, when there is no context or no scope around it; otherwise it
// stays suspended until the sheet has finished.
QCoro::Task<void> showQuranTextSheet(QWidget* context)
{
    Scope* scope = context ? Scope::of(context) : nullptr;
    if (!scope)
        co_return;
    auto* content = new QuranTextSheet(*scope, context);
    // The sheet lies over the window, outside the tree that carries the
    // interface language and direction: it takes them from where it opened.
    content->setLocale(context->locale());
    // Set before the sheet is shown, so it appears in the right direction from the start. FontRow,
    // for one, picks the side of its radio mark by it.
    content->setLayoutDirection(context->layoutDirection());
    QPointer<BottomSheet> sheet = BottomSheet::show(context, content, AppLocalizations::of(context).quranTextTitle());
    // The sheet is the receiver, so the connection ends with it, and the guarded pointer turns
    // null if it is destroyed.
    QObject::connect(content->doneButton(), &QAbstractButton::clicked, sheet, [sheet] {
        if (sheet)
            sheet->close(0);
    });
    // Nothing after this wait uses context, which may have been destroyed while the sheet was
    // open.
    co_await qCoro(sheet.data(), &BottomSheet::finished);
}

QuranTextButton::QuranTextButton(QWidget* parent) : RoundIconButton(icons::textFields, PaletteRole::ink, parent)
{
    setObjectName(QStringLiteral("quran-text-button"));
    // The button is the sheet's context, so the sheet uses the scope, the language and the
    // direction found at the button's place in the tree.
    connect(this, &QAbstractButton::clicked, this,
            [this] { runPageAction(this, QStringLiteral("Quran text sheet"), showQuranTextSheet(this)); });
    retranslate();
}

QuranTextButton::~QuranTextButton() = default;

void QuranTextButton::retranslate()
{
    // Outside a tree with an interface language there is no text yet.
    if (locale().language() == QLocale::C)
        return;
    const QString tip = AppLocalizations::of(this).quranTextTitle();
    setToolTip(tip);
    // The button shows only an icon, so screen readers depend on this name.
    setAccessibleName(tip);
}

void QuranTextButton::changeEvent(QEvent* event)
{
    // A button built outside the tree has no tip after its constructor; it gets one when the
    // tree's locale reaches it.
    if (event->type() == QEvent::LocaleChange)
        retranslate();
    RoundIconButton::changeEvent(event);
}

}  // namespace velu
