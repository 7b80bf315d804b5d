/*
 * Paints the small icon, chip and pill widgets of the prayer screens, and adds a prompt, a
 * wrapping row and a helper that merges refresh requests. The painted widgets keep only a glyph or
 * text plus pointers to palette members, and read the colours from paletteOf() on each paint.
 * Setters store the new value and ask for a repaint; where the text decides the size, they also
 * call updateGeometry() so that the parent layout reads sizeHint() again. Sizing and painting
 * repeat the same paddings, so the two must be changed together.
 */
#include "features/prayer_times/presentation/prayer_widgets.h"

#include "core/theme/palette_theme.h"
#include "core/ui/chip.h"
#include "core/ui/decorative.h"
#include "core/ui/icons.h"
#include "core/ui/themed_label.h"
#include "l10n/gen/app_localizations.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace velu {

PrayerIcon::PrayerIcon(char16_t glyph, int size, RoleColour role, QWidget* parent)
    : QWidget(parent), m_glyph(glyph), m_role(role)
{
    setFixedSize(size, size);
    // Lets clicks through to whatever lies beneath, so an icon placed on a clickable parent
    // doesn't swallow them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    markDecorative(this);
}

PrayerIcon::~PrayerIcon() = default;

void PrayerIcon::setGlyph(char16_t glyph, RoleColour role)
{
    if (glyph != m_glyph || role != m_role) {
        m_glyph = glyph;
        m_role = role;
        update();
    }
}

void PrayerIcon::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The role is a pointer to a VeluPalette member, resolved here and not stored as a colour, so
    // a repaint picks up the current palette.
    paintIcon(p, rect(), m_glyph, width(), paletteOf(this).*m_role);
}

RoundIconButton::RoundIconButton(char16_t glyph, RoleColour role, QWidget* parent)
    : QAbstractButton(parent), m_glyph(glyph), m_role(role)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(40, 40);
}

RoundIconButton::~RoundIconButton() = default;

void RoundIconButton::setGlyph(char16_t glyph, RoleColour role)
{
    if (glyph != m_glyph || role != m_role) {
        m_glyph = glyph;
        m_role = role;
        update();
    }
}

void RoundIconButton::paintEvent(QPaintEvent*)
{
    const VeluPalette palette = paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isDown() || underMouse() || hasFocus()) {
        QColor wash = palette.primary;
        // A press takes precedence over hover and focus: 0.16 while down, otherwise 0.08.
        wash.setAlphaF(isDown() ? 0.16 : 0.08);
        p.setPen(Qt::NoPen);
        p.setBrush(wash);
        // The inset of one pixel keeps the antialiased edge of the circle inside the widget.
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    paintIcon(p, rect(), m_glyph, 24, palette.*m_role);
}

PlaceChip::PlaceChip(bool pill, QWidget* parent) : QAbstractButton(parent), m_pill(pill)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

PlaceChip::~PlaceChip() = default;

void PlaceChip::setName(const QString& name)
{
    m_name = name;
    setAccessibleName(name);
    updateGeometry();
    update();
}

// Adds up padding, icon, a gap of 6 and the name, then caps the width at m_maxWidth. A pill whose
// name measures 50 px gets 24 + 16 + 6 + 50 + 1 = 97 by 36; without a name it is 40 wide.
// paintEvent() subtracts the same numbers.
QSize PlaceChip::sizeHint() const
{
    const int icon = m_pill ? 16 : 20;
    const int pad = m_pill ? 12 : 4;
    int w = pad * 2 + icon;
    if (!m_name.isEmpty()) {
        // The extra pixel is slack, so that a name given its full width isn't elided through
        // rounding.
        w += 6 + QFontMetrics(textFont(m_pill ? TextStyle::labelLarge : TextStyle::titleMedium))
                     .horizontalAdvance(m_name) + 1;
    }
    return {std::min(w, m_maxWidth), m_pill ? 36 : 40};
}

void PlaceChip::paintEvent(QPaintEvent*)
{
    const VeluPalette palette = paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A pen 1 px wide is centred on the path, so the half-pixel inset puts the border exactly on
    // the outermost pixels instead of clipping it.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = box.height() / 2;
    if (m_pill) {
        p.setPen(QPen(palette.line, 1));
        p.setBrush(palette.card);
        p.drawRoundedRect(box, radius, radius);
    }
    if (isDown() || hasFocus()) {
        QColor wash = palette.primary;
        wash.setAlphaF(0.10);
        p.setPen(Qt::NoPen);
        p.setBrush(wash);
        p.drawRoundedRect(box, radius, radius);
    }
    const int icon = m_pill ? 16 : 20;
    const int pad = m_pill ? 12 : 4;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF iconBox(rtl ? width() - pad - icon : pad, (height() - icon) / 2.0, icon, icon);
    paintIcon(p, iconBox, prayerIcons::locationOn, icon, palette.primary);
    if (m_name.isEmpty()) {
        return;
    }
    const QFont font = textFont(m_pill ? TextStyle::labelLarge : TextStyle::titleMedium);
    p.setFont(font);
    p.setPen(palette.ink);
    const double textWidth = width() - pad * 2 - icon - 6;
    const QRectF textBox(rtl ? pad : pad + icon + 6, 0, textWidth, height());
    // Shortens the name when m_maxWidth has capped the chip: a pill 80 px wide leaves 80 - 24 - 16
    // - 6 = 34 px for text.
    const QString shown = QFontMetrics(font).elidedText(m_name, Qt::ElideRight, int(textWidth));
    p.drawText(textBox, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), shown);
}

PillLabel::PillLabel(TextStyle style, RoleColour fill, RoleColour ink, QWidget* parent)
    : QWidget(parent), m_style(style), m_fill(fill), m_ink(ink)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

PillLabel::~PillLabel() = default;

void PillLabel::setText(const QString& text)
{
    if (text == m_text) {
        return;
    }
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

QSize PillLabel::sizeHint() const
{
    const QFontMetrics metrics(textFont(m_style));
    // Leaves 10 px at each side and 4 px above and below: text of 30 by 16 gives a pill of 50 by
    // 24, painted with a corner radius of 12.
    return {metrics.horizontalAdvance(m_text) + 20, metrics.height() + 8};
}

void PillLabel::paintEvent(QPaintEvent*)
{
    const VeluPalette palette = paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(palette.*m_fill);
    const QRectF box = rect();
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    p.setFont(textFont(m_style));
    p.setPen(palette.*m_ink);
    p.drawText(box, Qt::AlignCenter, m_text);
}

ChoosePlacePrompt::ChoosePlacePrompt(std::function<void()> choose, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("choosePlacePrompt"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    column->addStretch(1);
    column->addWidget(new PrayerIcon(prayerIcons::locationOn, 48, &VeluPalette::accent, this), 0, Qt::AlignHCenter);
    column->addSpacing(12);
    m_text = new ThemedLabel(QString(), TextStyle::bodyLarge, PaletteRole::ink, this);
    m_text->setObjectName(QStringLiteral("choosePlaceText"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    column->addWidget(m_text);
    column->addSpacing(16);
    m_button = makeFilledButton(QString(), this);
    m_button->setObjectName(QStringLiteral("choosePlaceButton"));
    // The lambda keeps its own copy of the callback. It must not be empty, since calling an empty
    // std::function throws.
    connect(m_button, &QPushButton::clicked, this, [choose] { choose(); });
    column->addWidget(m_button, 0, Qt::AlignHCenter);
    column->addStretch(1);
    // Fills in the label and button, both created with empty text. It has to come after both
    // exist, because it dereferences them.
    retranslate();
}

ChoosePlacePrompt::~ChoosePlacePrompt() = default;

void ChoosePlacePrompt::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange) {
        retranslate();
    }
    QWidget::changeEvent(event);
}

void ChoosePlacePrompt::retranslate()
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    m_text->setText(l10n.choosePlacePromptText());
    m_button->setText(l10n.choosePlaceButton());
}

}  // namespace velu

namespace velu {

WrapRow::WrapRow(int spacing, QWidget* parent) : QWidget(parent), m_spacing(spacing)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Makes a parent layout ask heightForWidth(), as the height depends on how many lines the
    // items need.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

WrapRow::~WrapRow() = default;

void WrapRow::addWidget(QWidget* widget)
{
    // Reparenting hands the widget to Qt's parent ownership, so it is deleted along with this row.
    widget->setParent(this);
    m_items.append(widget);
    updateGeometry();
}

// Walks the visible items line by line and returns the total height; geometry is set only when
// `apply` is true. With width 100, spacing 8 and items of 60x20 and 50x30, the second would end at
// 68 + 50 = 118, so it moves to y = 20 + 4 = 24 and the result is 54.
int WrapRow::place(int width, bool apply)
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    int x = 0;
    int y = 0;
    int lineHeight = 0;
    for (QWidget* item : m_items) {
        if (item->isHidden()) {
            continue;
        }
        const QSize hint = item->sizeHint();
        // The x > 0 test keeps an item wider than the row on its current line; without it, a first
        // item that is too wide would leave an empty line above itself.
        if (x > 0 && x + hint.width() > width) {
            x = 0;
            y += lineHeight + 4;
            lineHeight = 0;
        }
        if (apply) {
            const int w = std::min(hint.width(), width);
            // Right-to-left mirrors x: at width 100, an item 60 wide at x = 0 is placed at 40.
            item->setGeometry(rtl ? width - x - w : x, y, w, hint.height());
        }
        x += hint.width() + m_spacing;
        lineHeight = std::max(lineHeight, hint.height());
    }
    return y + lineHeight;
}

int WrapRow::heightForWidth(int width) const
{
    // Dropping const is harmless here, because place() changes no geometry or member when `apply`
    // is false.
    return const_cast<WrapRow*>(this)->place(width, false);
}

QSize WrapRow::sizeHint() const
{
    int w = 0;
    int h = 0;
    for (QWidget* item : m_items) {
        w += item->sizeHint().width() + (w > 0 ? m_spacing : 0);
        h = std::max(h, item->sizeHint().height());
    }
    return {w, h};
}

QSize WrapRow::minimumSizeHint() const
{
    int w = 0;
    for (QWidget* item : m_items) {
        w = std::max(w, item->sizeHint().width());
    }
    // Asks for at most 80 px of width, however wide the items are, so the row can shrink and wrap.
    return {std::min(w, 80), heightForWidth(std::min(w, 80))};
}

void WrapRow::resizeEvent(QResizeEvent*)
{
    place(width(), true);
}

bool WrapRow::event(QEvent* event)
{
    // The row has no QLayout, so it must react itself when a child's size hint changes or the
    // reading direction flips; neither need cause a resize.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::LayoutDirectionChange) {
        updateGeometry();
        place(width(), true);
    }
    return QWidget::event(event);
}

}  // namespace velu

namespace velu {

CoalescedRefresh::CoalescedRefresh(QObject* owner, std::function<void()> refresh)
    : m_owner(owner), m_refresh(std::move(refresh))
{
}

void CoalescedRefresh::request()
{
    if (m_pending) {
        return;
    }
    m_pending = true;
    // With m_owner as context, Qt drops the call if the owner is destroyed first. The lambda also
    // uses this object, which must therefore live until the call has run or been dropped, as it
    // does when it is a member of its owner.
    QTimer::singleShot(0, m_owner, [this] {
        // Cleared before the callback runs, so a request made during the refresh schedules another
        // one instead of being lost.
        m_pending = false;
        m_refresh();
    });
}

}  // namespace velu
