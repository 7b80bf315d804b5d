/*
 * Supplies the dialogs and the sheet in which an editor asks for a prayer anchor, a Quran range, a
 * text of the user's own or one of the saved duas. The three dialogs share one pattern: the
 * constructor fills the content widget handed to ContentDialog, the buttons finish with 0 or 1,
 * and a const getter turns the current state into a value. The coroutines at the end present a
 * dialog, copy that value out when it finishes with 1, and return nullopt otherwise. The dua sheet
 * instead closes with the index of the chosen row.
 */
#include "features/zikr/presentation/zikr_editor_dialogs.h"

#include "core/state/state.h"
#include "core/text/digits.h"
#include "core/text/text_limits.h"
#include "core/theme/fonts.h"
#include "core/ui/accessible_role.h"
#include "core/ui/arabic_keyboard.h"
#include "core/ui/bottom_sheet.h"
#include "core/ui/bounded_text_edit.h"
#include "core/ui/chip.h"
#include "core/ui/icons.h"
#include "core/ui/l10n/language_of.h"
#include "core/ui/length_limit.h"
#include "core/ui/list_rows.h"
#include "core/ui/number_field.h"
#include "core/ui/page_action.h"
#include "core/ui/round_icon_button.h"
#include "core/ui/segmented_buttons.h"
#include "core/ui/text_editing.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/themed_label.h"
#include "core/ui/wrap_row.h"
#include "features/duas/application/my_duas.h"
#include "features/prayer_times/application/prayer_name.h"
#include "features/quran/application/language_of.h"
#include "features/quran/application/quran_providers.h"
#include "l10n/gen/app_localizations.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>

#include <cmath>

namespace velu {

namespace {

// The chips of AnchorDialog are created in this order; a prayer left out here cannot be chosen
// there.
constexpr Prayer kAnchorPrayers[] = {Prayer::fajr, Prayer::dhuhr, Prayer::asr, Prayer::maghrib, Prayer::isha};
// Offsets in minutes without a sign, as the side is chosen separately; 0 gets its own wording. A
// starting m_minutes that is not in this list would leave no chip checked.
constexpr int kAnchorMinutes[] = {0, 5, 10, 15, 20, 30, 45, 60};

// Chips of one choice: exactly one checked.
QButtonGroup* exclusiveGroup(QObject* owner)
{
    auto* group = new QButtonGroup(owner);
    group->setExclusive(true);
    return group;
}

}  // namespace

WrapRow* editorWrapRow(QWidget* parent)
{
    auto* row = new WrapRow(8, parent);
    // An explicit minimum overrides the one the row would derive from its contents, so a narrow
    // dialog can shrink it and let the chips wrap. It has to be above 0, which Qt takes as not
    // set.
    row->setMinimumSize(1, 1);
    return row;
}

// Makes a chip that acts as a plain button. The icon is tinted from the parent's palette at
// creation, so the parent must not be null.
Chip* glyphChip(char16_t glyph, const QString& label, QWidget* parent)
{
    auto* chip = new Chip(label, parent);
    chip->setCheckable(false);
    chip->setIcon(iconOf(glyph, 18, paletteOf(parent).primary));
    chip->setIconSize(QSize(18, 18));
    return chip;
}

// The sign of the minutes carries the side and the text shows the absolute value: -10 reads as 10
// before the prayer, 15 as 15 after it, and 0 as at the prayer itself.
QString anchorLabel(const AppLocalizations& l10n, const PrayerAnchor& anchor)
{
    const QString prayer = prayerName(l10n, anchor.prayer);
    const QString m = localizedDigits(std::abs(anchor.minutes), l10n.localeName());
    if (anchor.minutes == 0)
        return l10n.zikrAnchorAt(prayer);
    return anchor.minutes < 0 ? l10n.zikrAnchorBefore(m, prayer) : l10n.zikrAnchorAfter(m, prayer);
}

// Keeps the choice in m_prayer, m_after and m_minutes rather than in the widgets: the controls are
// set from these members once, and each click writes back to them for anchor() to read.
AnchorDialog::AnchorDialog(QWidget* host)
    : ContentDialog(host, AppLocalizations::of(host).zikrEditorAroundPrayer(), new QWidget,
                    {AppLocalizations::of(host).zikrEditorCancel(), AppLocalizations::of(host).zikrDialogAdd()})
{
    setObjectName(QStringLiteral("anchorDialog"));
    const AppLocalizations& l10n = AppLocalizations::of(host);
    const QString language = languageOf(host);
    button(0)->setObjectName(QStringLiteral("anchor-cancel"));
    button(1)->setObjectName(QStringLiteral("anchor-add"));
    // The numbers are the dialog's answers; askPrayerAnchor takes a value only for 1.
    connect(button(0), &QPushButton::clicked, this, [this] { finish(0); });
    connect(button(1), &QPushButton::clicked, this, [this] { finish(1); });

    QWidget* body = content();
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    auto* prayers = editorWrapRow(body);
    markGroup(prayers, l10n.zikrDialogPrayer());
    // Prayers and minutes each get a group of their own; in a shared one, choosing a minute would
    // uncheck the prayer.
    QButtonGroup* prayerGroup = exclusiveGroup(this);
    for (Prayer prayer : kAnchorPrayers) {
        auto* chip = new Chip(prayerName(l10n, prayer), prayers, Chip::Kind::singleChoice);
        chip->setObjectName(QStringLiteral("anchor-") + prayerKey(prayer));
        chip->setChecked(prayer == m_prayer);
        prayerGroup->addButton(chip);
        // Listens to clicked, which setChecked does not emit, so setting the initial check above
        // does not count as a choice.
        connect(chip, &QPushButton::clicked, this, [this, prayer] { m_prayer = prayer; });
        prayers->addWidget(chip);
    }
    layout->addWidget(prayers);

    auto* side = new SegmentedButtons({l10n.zikrDialogBefore(), l10n.zikrDialogAfter()}, body);
    side->setObjectName(QStringLiteral("anchor-side"));
    side->setAccessibleName(l10n.zikrDialogSide());
    for (int i = 0; i < side->count(); ++i)
        side->segment(i)->setObjectName(QStringLiteral("anchor-side-%1").arg(i));
    side->setShowsCheckMark(false);
    side->setCurrentIndex(m_after ? 1 : 0);
    // Segment 0 is before and 1 is after, in the order of the labels given above.
    connect(side, &SegmentedButtons::selected, this, [this](int index) { m_after = index == 1; });
    layout->addWidget(side);

    auto* minutes = editorWrapRow(body);
    markGroup(minutes, l10n.zikrDialogMinutesGroup());
    QButtonGroup* minuteGroup = exclusiveGroup(this);
    for (int n : kAnchorMinutes) {
        auto* chip =
            new Chip(n == 0 ? l10n.zikrDialogAtTheTime() : l10n.zikrDialogMinutes(localizedDigits(n, language)),
                     minutes, Chip::Kind::singleChoice);
        chip->setObjectName(QStringLiteral("anchor-min-%1").arg(n));
        chip->setChecked(n == m_minutes);
        minuteGroup->addButton(chip);
        connect(chip, &QPushButton::clicked, this, [this, n] { m_minutes = n; });
        minutes->addWidget(chip);
    }
    layout->addWidget(minutes);
}

AnchorDialog::~AnchorDialog() = default;

// Puts the side back into the sign: 10 minutes before becomes -10, after stays 10. At 0 both sides
// give the same anchor.
PrayerAnchor AnchorDialog::anchor() const
{
    return PrayerAnchor{m_prayer, m_after ? m_minutes : -m_minutes};
}

// Each edit of a field and each change of the surah list leads to refresh(), which judges the
// input through range(). The same range() guards the add button and later supplies the result, so
// the rules live in one place.
QuranRangeDialog::QuranRangeDialog(QWidget* host, Scope& scope)
    : ContentDialog(host, AppLocalizations::of(host).zikrEditorQuranAyat(), new QWidget,
                    {AppLocalizations::of(host).zikrEditorCancel(), AppLocalizations::of(host).zikrDialogAdd()})
    , m_scope(scope)
{
    setObjectName(QStringLiteral("quranRangeDialog"));
    const AppLocalizations& l10n = AppLocalizations::of(host);
    button(0)->setObjectName(QStringLiteral("q-cancel"));
    button(1)->setObjectName(QStringLiteral("q-add"));
    connect(button(0), &QPushButton::clicked, this, [this] { finish(0); });
    // Checks again at the click, so that the dialog finishes with 1 only while the fields form a
    // valid range, whatever state the button was last given.
    connect(button(1), &QPushButton::clicked, this, [this] {
        if (range())
            finish(1);
    });

    QWidget* body = content();
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    const NumberField surah = makeNumberField(QStringLiteral("q-surah"), l10n.zikrDialogSurahNumber(), body);
    m_surah = surah.field;
    m_surahName = new ThemedLabel(QString(), TextStyle::bodySmall, PaletteRole::inkMuted, body);
    m_surahName->setObjectName(QStringLiteral("q-surah-name"));
    const NumberField from = makeNumberField(QStringLiteral("q-from"), l10n.zikrDialogFromAyah(), body);
    m_from = from.field;
    // Set before the textChanged connections below: refresh() uses m_to, m_error and the other
    // widgets, which do not exist yet at this point.
    m_from->setText(QStringLiteral("1"));
    const NumberField to = makeNumberField(QStringLiteral("q-to"), l10n.zikrDialogToAyah(), body);
    m_to = to.field;
    m_error = new ThemedLabel(l10n.zikrDialogCheckRange(), TextStyle::bodySmall, PaletteRole::error, body);
    m_error->setObjectName(QStringLiteral("q-error"));
    m_error->setWordWrap(true);
    auto* surahBlock = new QVBoxLayout;
    surahBlock->setSpacing(4);
    surahBlock->addWidget(surah.box);
    surahBlock->addWidget(m_surahName);
    layout->addLayout(surahBlock);
    layout->addWidget(from.box);
    layout->addWidget(to.box);
    layout->addWidget(m_error);
    for (QLineEdit* field : {m_surah, m_from, m_to})
        connect(field, &QLineEdit::textChanged, this, [this] { refresh(); });
    // The surah list may still be loading when the dialog opens.
    scope.listen(
        surahsProvider, [this](const auto&, const auto&) { m_surahsRefresh.request(); }, this);
    // Sets the button, the name and the error for the untouched fields, for which no signal has
    // fired.
    refresh();
    setInitialFocus(m_surah);
}

QuranRangeDialog::~QuranRangeDialog() = default;

// Returns a range only when the surah list is loaded and all bounds hold, and nullopt otherwise.
// Numbers go through parseLocalizedInt, the same parser refresh() uses for the surah name.
std::optional<QuranRangeSource> QuranRangeDialog::range() const
{
    const AsyncValue<QList<Surah>>& surahs = m_scope.read(surahsProvider);
    if (!surahs.hasValue())
        return std::nullopt;
    const std::optional<std::int64_t> s = parseLocalizedInt(m_surah->text());
    const std::optional<std::int64_t> f = parseLocalizedInt(m_from->text());
    // Surah numbers start at 1 and the list at 0, so the number may equal the size. The comparison
    // is made in 64 bits, before the narrowing to int further down.
    if (!s || !f || *s < 1 || *s > surahs.value().size())
        return std::nullopt;
    // Without a readable end the range is a single ayah: from 5 with an empty end gives 5 to 5.
    const std::int64_t t = parseLocalizedInt(m_to->text()).value_or(*f);
    const int count = surahs.value().at(int(*s) - 1).ayahCount;
    // Demands 1 <= from <= to <= count. In a surah of 7 ayat, 2 to 7 passes, while 5 to 3 and 1 to
    // 8 are refused. Both ends then fit an int, as the casts below require.
    if (*f < 1 || *f > t || t > count)
        return std::nullopt;
    return QuranRangeSource{AyahRef{int(*s), int(*f)}, AyahRef{int(*s), int(t)}};
}

// Brings the surah name, the add button and the error in line with the fields; it changes none of
// the three inputs, so it cannot trigger itself.
void QuranRangeDialog::refresh()
{
    const AsyncValue<QList<Surah>>& surahs = m_scope.read(surahsProvider);
    const std::optional<std::int64_t> s = parseLocalizedInt(m_surah->text());
    QString name;
    // Checks the surah on its own instead of asking range(), so the name already appears while the
    // ayah numbers are missing or wrong.
    if (surahs.hasValue() && s && *s >= 1 && *s <= surahs.value().size())
        name = surahName(this, surahs.value().at(int(*s) - 1));
    m_surahName->setText(name);
    m_surahName->setVisible(!name.isEmpty());
    const bool valid = range().has_value();
    button(1)->setEnabled(valid);
    // The error waits until both the surah and the end are filled in, so a half-typed form just
    // keeps its button disabled.
    m_error->setVisible(!valid && !m_surah->text().isEmpty() && !m_to->text().isEmpty());
}

// Field and on-screen keyboard work on one text through m_controller: it is bound to the field
// here, handed to the keyboard below, and read by text().
OwnTextDialog::OwnTextDialog(QWidget* host)
    : ContentDialog(host, AppLocalizations::of(host).zikrEditorOwnText(), new QWidget,
                    {AppLocalizations::of(host).zikrEditorCancel(), AppLocalizations::of(host).zikrDialogAdd()})
{
    setObjectName(QStringLiteral("ownTextDialog"));
    const AppLocalizations& l10n = AppLocalizations::of(host);
    button(0)->setObjectName(QStringLiteral("own-cancel"));
    button(1)->setObjectName(QStringLiteral("own-add"));
    connect(button(0), &QPushButton::clicked, this, [this] { finish(0); });
    connect(button(1), &QPushButton::clicked, this, [this] { finish(1); });

    QWidget* body = content();
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    auto* field = new BoundedTextEdit(body);
    m_field = field;
    m_field->setObjectName(QStringLiteral("own-text"));
    m_field->setPlaceholderText(l10n.zikrDialogWriteZikr());
    m_field->setAccessibleName(l10n.zikrDialogWriteZikr());
    m_field->setTabChangesFocus(true);
    // One to five lines: the field grows with its text up to five.
    const int line = m_field->fontMetrics().lineSpacing();
    // Height follows the text: with a line spacing of 20, three lines give 3 * 20 + 28 = 88 px,
    // and seven lines stop at 5 * 20 + 28 = 128 px with the scroll bar allowed.
    const auto fit = [this, line] {
        // The layout of a plain text document reports its height in lines, not pixels, which is
        // why the value can be bounded by 1 and 5 directly.
        const int wanted = int(m_field->document()->size().height());
        const int lines = qBound(1, wanted, 5);
        m_field->setFixedHeight(lines * line + 28);
        m_field->setVerticalScrollBarPolicy(wanted > 5 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    };
    connect(m_field->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, fit);
    // Sizes the field once by hand, as the signal comes only when the document's size changes.
    fit();
    m_controller = new TextEditingController(this);
    m_controller->bind(m_field);
    m_toggle = new RoundIconButton(icons::keyboard, PaletteRole::primary, body);
    m_toggle->setObjectName(QStringLiteral("arabic-keyboard-toggle"));
    m_toggle->setToolTip(l10n.zikrDialogArabicKeyboard());
    m_toggle->setAccessibleName(l10n.zikrDialogArabicKeyboard());
    // Flips the state kept in m_keyboardShown; showKeyboard() is the place that stores the new
    // one.
    connect(m_toggle, &QAbstractButton::clicked, this, [this] { showKeyboard(!m_keyboardShown); });
    row->addWidget(m_field, 1);
    row->addWidget(m_toggle, 0, Qt::AlignTop);
    layout->addLayout(row);
    layout->addWidget(limitLength(field, kLongTextLengthLimit));
    m_keyboard = new ArabicKeyboard(m_controller, body);
    m_keyboard->setObjectName(QStringLiteral("own-text-keyboard"));
    m_keyboard->setFixedWidth(360);
    m_keyboard->hide();
    layout->addWidget(m_keyboard, 0, Qt::AlignHCenter);
    setInitialFocus(m_field);
}

OwnTextDialog::~OwnTextDialog() = default;

// Trims both ends, so a text of nothing but blanks comes back as an empty string, which askOwnText
// passes on as a value, unlike the nullopt after Cancel.
QString OwnTextDialog::text() const
{
    return m_controller->text().trimmed();
}

void OwnTextDialog::showKeyboard(bool on)
{
    m_keyboardShown = on;
    // Has to come before the flags below, because setReadOnly chooses interaction flags of its own
    // and would overwrite them. Switching back needs no extra step: setReadOnly(false) restores
    // the editing flags.
    m_field->setReadOnly(on);
    // Read-only, the field still shows where the on-screen keys write.
    if (on)
        m_field->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    m_toggle->setGlyph(on ? icons::keyboardHide : icons::keyboard, PaletteRole::primary);
    m_keyboard->setVisible(on);
    // The click may have moved the focus to the toggle; returning it to the field keeps the cursor
    // in view and typing possible.
    m_field->setFocus();
}

namespace {

// One user dua of the sheet: its Arabic text (two lines at most) over its
// translation (one line), the whole row one button.
class DuaPickRow : public ListRow {
public:
    // The base row gets empty strings because paintContent draws both texts itself. The accessible
    // name reads the members, as the parameters have been moved from by then.
    DuaPickRow(QString arabic, QString translation, QWidget* parent)
        : ListRow(QString(), QString(), parent), m_arabic(std::move(arabic)), m_translation(std::move(translation))
    {
        setAccessibleName(m_arabic.isEmpty() ? m_translation : m_arabic);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    static QFont arabicFont()
    {
        QFont font(kInterfaceFontFamily);
        font.setPixelSize(18);
        return font;
    }
    // The height of one Arabic slot, 34.2 px, shared by the size calculation and the painting so
    // that the two agree.
    static qreal arabicLine() { return 18 * 1.9; }

    // Sums the top inset, the Arabic lines, 22 px for a translation if there is one, and the
    // bottom inset: two lines with a translation give 16 + 69 + 22 + 12 = 119, one line without
    // gives 16 + 35 + 12 = 63.
    QSize sizeHint() const override
    {
        // 32 is the two side insets of 16. The floor of 100 keeps the line count reasonable while
        // the row has no real width yet.
        const int lines = arabicLines(qMax(100, width() - 32));
        const int height = 16 + int(std::ceil(lines * arabicLine())) + (m_translation.isEmpty() ? 0 : 22) + 12;
        return {320, height};
    }
    bool hasHeightForWidth() const override { return true; }
    // The same sum as in sizeHint() but for the width the layout proposes; the two formulas have
    // to change together.
    int heightForWidth(int width) const override
    {
        const int lines = arabicLines(qMax(100, width - 32));
        return 16 + int(std::ceil(lines * arabicLine())) + (m_translation.isEmpty() ? 0 : 22) + 12;
    }

protected:
    void paintContent(QPainter& p) override
    {
        const VeluPalette palette = paletteOf(this);
        // These insets are the 32 px of width and the 16 and 12 px of height that the size
        // calculation sets aside.
        const QRectF area = QRectF(rect()).adjusted(16, 16, -16, -12);
        // The Arabic text right to left in at most two lines, the second cut with an ellipsis.
        QTextLayout layout(m_arabic, arabicFont());
        QTextOption option(Qt::AlignRight);
        option.setTextDirection(Qt::RightToLeft);
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine first = layout.createLine();
        QTextLine second;
        if (first.isValid()) {
            first.setLineWidth(area.width());
            // Centres the line in its slot, whatever height the font gives it; the second line
            // does the same one slot further down.
            first.setPosition(QPointF(0, (arabicLine() - first.height()) / 2));
            // No third line is requested, so longer text simply stays out of the layout and is
            // dealt with when the second line is drawn.
            second = layout.createLine();
            if (second.isValid()) {
                second.setLineWidth(area.width());
                second.setPosition(QPointF(0, arabicLine() + (arabicLine() - second.height()) / 2));
            }
        }
        layout.endLayout();
        p.setPen(palette.ink);
        qreal y = area.top();
        if (first.isValid()) {
            first.draw(&p, area.topLeft());
            y += arabicLine();
        }
        if (second.isValid()) {
            // Tells whether the second line reaches the end: starting at 30 with length 28 it ends
            // at 58, so a text of 58 characters is drawn as laid out, while one of 80 has
            // everything from 30 on elided to one line.
            if (second.textStart() + second.textLength() >= m_arabic.size()) {
                second.draw(&p, area.topLeft());
            } else {
                p.setFont(arabicFont());
                p.setLayoutDirection(Qt::RightToLeft);
                const QString rest = QFontMetricsF(arabicFont())
                                         .elidedText(m_arabic.mid(second.textStart()), Qt::ElideRight, area.width());
                p.drawText(QRectF(area.left(), y, area.width(), arabicLine()), Qt::AlignRight | Qt::AlignVCenter, rest);
            }
            y += arabicLine();
        }
        // With no line laid out, y still moves down one slot, matching the minimum of one line
        // that arabicLines() reports.
        if (!first.isValid())
            y += arabicLine();
        if (!m_translation.isEmpty()) {
            p.setFont(textFont(TextStyle::bodySmall));
            p.setPen(palette.inkMuted);
            const QString shown = QFontMetricsF(p.font()).elidedText(m_translation, Qt::ElideRight, area.width());
            // The translation aligns with the row's layout direction, whereas the Arabic text
            // stays at the right in every language.
            p.drawText(QRectF(area.left(), y, area.width(), 22),
                       Qt::AlignVCenter | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft),
                       shown);
        }
    }

private:
    // Lays the text out at the given width just to count its lines. It stops at two, the most that
    // paintContent shows, and reports at least one so that an empty text still takes up a slot.
    int arabicLines(int width) const
    {
        QTextLayout layout(m_arabic, arabicFont());
        layout.beginLayout();
        int lines = 0;
        while (lines < 2) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            ++lines;
        }
        layout.endLayout();
        return qMax(1, lines);
    }

    QString m_arabic;
    QString m_translation;
};

}  // namespace

// Shows the dialog and resumes once it is answered; nullopt means that it ended with something
// other than the add button.
QCoro::Task<std::optional<PrayerAnchor>> askPrayerAnchor(QWidget* host)
{
    auto* dialog = new AnchorDialog(host);
    auto chosen = std::make_shared<std::optional<PrayerAnchor>>();
    // Copies the anchor while the dialog is certain to exist. After the wait just the shared
    // optional is read, so the result does not depend on the dialog's lifetime.
    QObject::connect(dialog, &ModalOverlay::finished, dialog, [dialog, chosen](int answer) {
        if (answer == 1)
            *chosen = dialog->anchor();
    });
    dialog->present();
    co_await answerOf(dialog);
    co_return *chosen;
}

QCoro::Task<std::optional<QuranRangeSource>> askQuranRange(QWidget* host, Scope& scope)
{
    auto* dialog = new QuranRangeDialog(host, scope);
    auto chosen = std::make_shared<std::optional<QuranRangeSource>>();
    QObject::connect(dialog, &ModalOverlay::finished, dialog, [dialog, chosen](int answer) {
        // range() is itself optional, so an input that no longer passes its checks at this moment
        // ends as nullopt too.
        if (answer == 1)
            *chosen = dialog->range();
    });
    dialog->present();
    co_await answerOf(dialog);
    co_return *chosen;
}

QCoro::Task<std::optional<QString>> askOwnText(QWidget* host)
{
    auto* dialog = new OwnTextDialog(host);
    auto chosen = std::make_shared<std::optional<QString>>();
    // Connected before present(), so the handler is in place before the user can answer.
    QObject::connect(dialog, &ModalOverlay::finished, dialog, [dialog, chosen](int answer) {
        if (answer == 1)
            *chosen = dialog->text();
    });
    dialog->present();
    co_await answerOf(dialog);
    co_return *chosen;
}

QCoro::Task<std::optional<QString>> pickFromMyDuas(QWidget* host, Scope& scope)
{
    // The host may be destroyed while the duas load; the guard is tested before host is used
    // again.
    QPointer<QWidget> guard(host);
    // Holding the shared pointer in the coroutine keeps the object alive until its all() has
    // completed.
    const std::shared_ptr<const MyDuas> myDuas = scope.read(myDuasProvider);
    QList<MyDua> duas;
    try {
        duas = co_await myDuas->all();
    } catch (...) {
        // Wraps the failure with a message meant for the user and carries the original exception
        // along.
        throw WordedFailure(&AppLocalizations::zikrEditorDuasUnreadable, std::current_exception());
    }
    if (!guard)
        co_return std::nullopt;

    // Created without a parent, so it cannot inherit the host's locale and layout direction; they
    // are copied before the rows are built.
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("myDuasSheet"));
    content->setLocale(host->locale());
    content->setLayoutDirection(host->layoutDirection());
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 8, 0, 16);
    layout->setSpacing(0);
    BottomSheet* sheet = nullptr;
    QList<DuaPickRow*> rows;
    if (duas.isEmpty()) {
        auto* message = new ThemedLabel(AppLocalizations::of(host).zikrDialogNoDuas(), TextStyle::bodyMedium,
                                        PaletteRole::inkMuted, content);
        message->setObjectName(QStringLiteral("my-duas-empty"));
        message->setAlignment(Qt::AlignCenter);
        message->setWordWrap(true);
        message->setContentsMargins(24, 24, 24, 24);
        layout->addWidget(message);
    } else {
        for (const MyDua& dua : duas) {
            auto* row = new DuaPickRow(dua.arabic, dua.translation, content);
            row->setObjectName(QStringLiteral("my-dua-%1").arg(dua.id));
            layout->addWidget(row);
            rows << row;
        }
    }
    sheet = BottomSheet::show(host, content, AppLocalizations::of(host).zikrEditorFromMyDuas());
    // Connected only now because the handlers need the sheet, which in turn needs the finished
    // content. Rows were added in the order of duas, so index i names the same entry in both
    // lists.
    for (int i = 0; i < rows.size(); ++i)
        QObject::connect(rows[i], &QAbstractButton::clicked, sheet, [sheet, i] { sheet->close(i); });
    const int answer = co_await answerOf(sheet);
    // Turns a negative answer, or one past the end, into nullopt before it is used as an index;
    // with an empty list no answer can pass.
    if (answer < 0 || answer >= duas.size())
        co_return std::nullopt;
    co_return duas.at(answer).arabic;
}

}  // namespace velu
