/*
 * Builds the shell's navigation in two forms, a bottom bar and a side rail, and a frame that
 * switches between them by width. A click travels up as an index: the button's clicked becomes the
 * control's tabSelected, which the frame emits again. The way back is setCurrentIndex, through
 * which the owner moves the selection and which ends in each button's setSelected. The frame keeps
 * the items and the index itself, because a switch deletes one control and builds the other from
 * them. Once useRail has chosen the control, place must run to give it and the content their
 * geometry.
 */
#include "core/ui/navigation_bar.h"

#include "core/l10n/locale_controller.h"
#include "core/ui/brand_mark.h"
#include "core/ui/icons.h"
#include "core/ui/motion.h"
#include "core/ui/text_direction.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/themed_label.h"
#include "l10n/gen/app_localizations.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace velu {
namespace {

constexpr qreal kIconSize = 22;
constexpr int kPillAnimationMs = 240;
// Desktop text has no user scale factor yet; labels are never drawn larger
// than 1.3 times their style.
constexpr qreal kMaxTextScale = 1.3;

// Presents a destination as a button that also reports whether it is selected. Its single action
// goes through click(), so assistive technology takes the same signal path as the mouse.
class DestinationAccessible final : public QAccessibleWidget {
public:
    explicit DestinationAccessible(NavigationDestination* d) : QAccessibleWidget(d, QAccessible::Button) {}
    NavigationDestination* destination() const { return static_cast<NavigationDestination*>(widget()); }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? destination()->item().label : QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectable = true;
        s.selected = destination()->isChecked();
        return s;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString&) override { destination()->click(); }
};

QAccessibleInterface* destinationFactory(const QString& className, QObject* object)
{
    // Qt asks the factory about objects of other classes too; null leaves those to other
    // factories. The string has to match the class name with its namespace, so renaming the class
    // means changing it here.
    if (className == QLatin1String("velu::NavigationDestination"))
        return new DestinationAccessible(static_cast<NavigationDestination*>(object));
    return nullptr;
}

QFont labelFont(bool selected, qreal scale = 1.0)
{
    QFont font = textFont(TextStyle::labelMedium);
    // Relies on a font sized in pixels, since pixelSize() is −1 for one sized in points. A scale
    // of 2.0 would be cut to 1.3.
    font.setPixelSize(qRound(font.pixelSize() * qMin(scale, kMaxTextScale)));
    font.setWeight(selected ? QFont::DemiBold : QFont::Normal);
    return font;
}

// Draws `text` on one line in `box`; a label too wide fades out at its end.
void drawFadingLabel(QPainter& p, const QRectF& box, const QString& text, const QColor& color, bool rtl)
{
    const QFontMetricsF metrics(p.font());
    const qreal width = metrics.horizontalAdvance(text);
    if (width <= box.width()) {
        p.setPen(color);
        drawParagraph(p, box, Qt::AlignCenter | Qt::TextSingleLine, text, rtl ? Qt::RightToLeft : Qt::LeftToRight);
        return;
    }
    // The gradient serves as the pen's brush, so the glyphs themselves fade. In a box 64 wide the
    // last 12.8 pixels in reading direction run out to clear: the right end for left to right, the
    // left end for right to left. The text is aligned to the leading edge, so what overflows lies
    // at the faded end and is clipped.
    QLinearGradient fade(box.topLeft(), box.topRight());
    const QColor clear = withAlpha(color, 0);
    fade.setColorAt(rtl ? 0.0 : 1.0, clear);
    fade.setColorAt(rtl ? 0.2 : 0.8, color);
    fade.setColorAt(rtl ? 1.0 : 0.0, color);
    p.save();
    p.setClipRect(box);
    p.setPen(QPen(QBrush(fade), 1));
    drawParagraph(p, box, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::TextSingleLine, text,
                  rtl ? Qt::RightToLeft : Qt::LeftToRight);
    p.restore();
}

}  // namespace

// ---------------------------------------------------------------------------

NavigationDestination::NavigationDestination(const NavigationItem& item, bool rail, QWidget* parent)
    : QAbstractButton(parent), m_rail(rail)
{
    // The static's initialiser runs once, with the first destination constructed.
    static const bool installed = [] {
        QAccessible::installFactory(destinationFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint on enter and leave, which the hover pill in paintEvent needs.
    setAttribute(Qt::WA_Hover);
    // Tab reaches the button, but a click does not take the focus from the content.
    setFocusPolicy(Qt::TabFocus);
    setItem(item);
}

NavigationDestination::~NavigationDestination() = default;

void NavigationDestination::setItem(const NavigationItem& item)
{
    m_item = item;
    setObjectName(QStringLiteral("nav-") + item.key);
    setText(item.label);
    setAccessibleName(item.label);
    update();
}

void NavigationDestination::setSelected(bool selected)
{
    // Must be read before setChecked, which would make the two equal.
    const bool changed = isChecked() != selected;
    setChecked(selected);
    const qreal target = selected ? 1.0 : 0.0;
    if (m_animation)
        m_animation->stop();
    const int duration = motionDuration(kPillAnimationMs);
    // With the state unchanged or motion reduced, the pill goes straight to its target; this also
    // ends a fade that was still running.
    if (!changed || duration == 0) {
        m_pill = target;
        update();
        return;
    }
    auto* animation = new QVariantAnimation(this);
    m_animation = animation;
    animation->setDuration(duration);
    // Starts from the present opacity, so a selection reversed at 0.4 fades on from 0.4 instead of
    // jumping.
    animation->setStartValue(m_pill);
    animation->setEndValue(target);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_pill = v.toReal();
        update();
    });
    // The animation deletes itself when it ends or is stopped; m_animation is a QPointer and
    // becomes null with it, so the next call never stops a deleted object.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

QSize NavigationDestination::sizeHint() const
{
    return m_rail ? QSize(NavigationRail::kWidth, 72) : QSize(72, VeluNavBar::kHeight);
}

QRectF NavigationDestination::pillRect() const
{
    const qreal w = m_rail ? 56 : 64;
    const qreal top = m_rail ? 6 : 10;
    // Centred, so it needs no mirroring for right to left: in a rail button 96 wide the pill
    // starts at 20.
    return QRectF((width() - w) / 2, top, w, 32);
}

void NavigationDestination::paintEvent(QPaintEvent*)
{
    const VeluPalette palette = paletteOf(this);
    const bool selected = isChecked();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = pillRect();
    // The selection pill takes precedence over the hover pill, which appears only at opacity 0.
    // Icon and label follow the checked state at once; only the pill fades.
    if (m_pill > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(palette.highlight, m_pill));
        p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    } else if (underMouse()) {
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(palette.highlight, 0.5));
        p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    }
    const QColor color = selected ? palette.primary : palette.inkMuted;
    const char16_t glyph = iconGlyph(selected ? m_item.activeIcon : m_item.icon);
    paintIcon(p, pill, glyph, kIconSize, color, selected ? IconForm::rounded : IconForm::outlined);
    p.setFont(labelFont(selected));
    const QFontMetricsF metrics(p.font());
    // Starts 4 below the pill, at y = 46 in the bar and 42 in the rail, and keeps 4 clear on
    // either side.
    const QRectF label(4, pill.bottom() + 4, width() - 8, metrics.height());
    drawFadingLabel(p, label, m_item.label, color, layoutDirection() == Qt::RightToLeft);
}

// ---------------------------------------------------------------------------

NavigationControl::NavigationControl(int currentIndex, QWidget* parent) : QWidget(parent), m_current(currentIndex) {}

NavigationControl::~NavigationControl() = default;

void NavigationControl::addDestinations(const QList<NavigationItem>& items, bool rail,
                                        const std::function<void(NavigationDestination*)>& place)
{
    for (int i = 0; i < items.size(); ++i) {
        auto* destination = new NavigationDestination(items[i], rail, this);
        place(destination);
        // Each button reports its position in `items`, so their order defines the tab indexes.
        // m_current stays as it is until the owner calls setCurrentIndex.
        connect(destination, &QAbstractButton::clicked, this, [this, i] { Q_EMIT tabSelected(i); });
        m_destinations << destination;
    }
    // Runs after the loop because the buttons must exist before one of them can be selected.
    setCurrentIndex(m_current);
}

void NavigationControl::setItems(const QList<NavigationItem>& items)
{
    // Updates in place by position and never adds or removes a button: with four items for five
    // buttons, the fifth keeps its old item.
    for (int i = 0; i < qMin(items.size(), m_destinations.size()); ++i)
        m_destinations[i]->setItem(items[i]);
    itemsChanged();
}

void NavigationControl::setCurrentIndex(int index)
{
    m_current = index;
    // Passing over every button clears the old selection as well. An index outside the list, such
    // as −1, leaves none selected.
    for (int i = 0; i < m_destinations.size(); ++i)
        m_destinations[i]->setSelected(i == index);
}

NavigationDestination* NavigationControl::destination(int index) const
{
    // Null for an index out of range.
    return m_destinations.value(index);
}

// ---------------------------------------------------------------------------

VeluNavBar::VeluNavBar(const QList<NavigationItem>& items, int currentIndex, QWidget* parent)
    : NavigationControl(currentIndex, parent)
{
    setObjectName(QStringLiteral("veluNavBar"));
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    // The outer labels keep clear of the window's edges.
    row->setContentsMargins(8, 1, 8, 0);
    row->setSpacing(0);
    addDestinations(items, false, [row](NavigationDestination* destination) {
        // With the width hint ignored and equal stretch, long labels cannot widen their button: a
        // bar 376 wide gives five items (376 − 16) / 5 = 72 each.
        destination->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
        row->addWidget(destination, 1);
    });
}

VeluNavBar::~VeluNavBar() = default;

void VeluNavBar::paintEvent(QPaintEvent*)
{
    const VeluPalette palette = paletteOf(this);
    QPainter p(this);
    p.fillRect(rect(), palette.card);
    // The layout's top margin of 1 keeps the buttons off this line.
    p.fillRect(QRect(0, 0, width(), 1), palette.line);
}

// ---------------------------------------------------------------------------

NavigationRail::NavigationRail(const QList<NavigationItem>& items, int currentIndex, QWidget* parent)
    : NavigationControl(currentIndex, parent)
{
    setObjectName(QStringLiteral("navigationRail"));
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 20, 0, 12);
    column->setSpacing(0);
    column->addWidget(new BrandMark(36, this), 0, Qt::AlignHCenter);
    column->addSpacing(4);
    // Empty until retranslate() fills it at the end of the constructor.
    auto* name = new ThemedLabel(QString(), TextStyle::labelMedium, PaletteRole::primary, this);
    name->setObjectName(QStringLiteral("railProductName"));
    name->setAlignment(Qt::AlignHCenter);
    QFont nameFont = name->font();
    nameFont.setWeight(QFont::DemiBold);
    name->setFont(nameFont);
    m_productName = name;
    column->addWidget(name);
    column->addSpacing(24);
    addDestinations(items, true, [column](NavigationDestination* destination) {
        destination->setFixedHeight(72);
        column->addWidget(destination);
        column->addSpacing(4);
    });
    // Takes up the spare height, so the destinations stay together at the top.
    column->addStretch(1);
    retranslate();
}

NavigationRail::~NavigationRail() = default;

void NavigationRail::retranslate()
{
    // A widget outside the localised tree (locale "C") shows the English name
    // rather than throwing from an event handler.
    const QString code = supportedLocaleFor(locale().name()).value_or(QStringLiteral("en"));
    // The cast holds because the constructor stores a ThemedLabel in m_productName.
    static_cast<ThemedLabel*>(m_productName)->setText(lookupAppLocalizations(code).appTitle());
}

void NavigationRail::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void NavigationRail::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), paletteOf(this).card);
}

// ---------------------------------------------------------------------------

NavigationBarAndRail::NavigationBarAndRail(const QList<NavigationItem>& items, QWidget* parent)
    : QWidget(parent), m_items(items)
{
    setObjectName(QStringLiteral("navigationBarAndRail"));
    // Not laid out yet: the window's width is the best guess of this one's, so
    // the first resize rarely has to build the other navigation.
    useRail(window()->width() >= kRailBreakpoint);
}

NavigationBarAndRail::~NavigationBarAndRail() = default;

void NavigationBarAndRail::setContent(QWidget* content)
{
    // Without this, setting the same widget again would delete it and then go on using it.
    if (m_content == content)
        return;
    delete m_content;
    m_content = content;
    if (content) {
        content->setParent(this);
        // setParent hides a widget, so it has to be shown again.
        content->show();
        // Keeps the content below the bar or rail in the stacking order.
        content->lower();
    }
    place();
}

void NavigationBarAndRail::setItems(const QList<NavigationItem>& items)
{
    // Stored for the next control that useRail builds, not only passed to the present one.
    m_items = items;
    if (m_bar)
        m_bar->setItems(items);
    if (m_rail)
        m_rail->setItems(items);
}

void NavigationBarAndRail::setCurrentIndex(int index)
{
    m_current = index;
    if (m_bar)
        m_bar->setCurrentIndex(index);
    if (m_rail)
        m_rail->setCurrentIndex(index);
}

void NavigationBarAndRail::useRail(bool rail)
{
    // On the first call showsRail() is false although there is no bar either; the second test
    // makes sure that a request for the bar still builds one.
    if (rail == showsRail() && (m_bar || m_rail))
        return;
    // Both are QPointers and turn null on deletion, so showsRail() and place() see only the new
    // control.
    delete m_bar;
    delete m_rail;
    const auto forward = [this](int index) { Q_EMIT tabSelected(index); };
    if (rail) {
        m_rail = new NavigationRail(m_items, m_current, this);
        connect(m_rail, &NavigationRail::tabSelected, this, forward);
        // A child created under a visible parent stays hidden until it is shown. It has no
        // geometry until place() runs.
        m_rail->show();
    } else {
        m_bar = new VeluNavBar(m_items, m_current, this);
        connect(m_bar, &VeluNavBar::tabSelected, this, forward);
        m_bar->show();
    }
    update();
}

void NavigationBarAndRail::place()
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    if (m_rail) {
        const int railWidth = NavigationRail::kWidth;
        m_rail->setGeometry(rtl ? width() - railWidth : 0, 0, railWidth, height());
        // The extra 1 is the divider's column. At width 1200, left to right, the rail takes 0 to
        // 95 and the divider 96; the area starts at 97 and is 1103 wide, so content of 960 begins
        // at 97 + 71 = 168. Right to left, the area starts at 0 and the content at 71.
        const int areaLeft = rtl ? 0 : railWidth + 1;
        const int areaWidth = width() - railWidth - 1;
        const int contentWidth = qMin(kMaxContentWidth, areaWidth);
        if (m_content)
            m_content->setGeometry(areaLeft + (areaWidth - contentWidth) / 2, 0, contentWidth, height());
    } else if (m_bar) {
        m_bar->setGeometry(0, height() - VeluNavBar::kHeight, width(), VeluNavBar::kHeight);
        if (m_content)
            m_content->setGeometry(0, 0, width(), height() - VeluNavBar::kHeight);
    }
}

void NavigationBarAndRail::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Comes before place(), which lays out whichever control exists: 839 gives the bar, 840 the
    // rail.
    useRail(width() >= kRailBreakpoint);
    place();
}

void NavigationBarAndRail::changeEvent(QEvent* event)
{
    // A change of direction brings no resize, so the rail has to be moved to the other side here.
    if (event->type() == QEvent::LayoutDirectionChange)
        place();
    QWidget::changeEvent(event);
}

void NavigationBarAndRail::paintEvent(QPaintEvent*)
{
    const VeluPalette palette = paletteOf(this);
    QPainter p(this);
    p.fillRect(rect(), palette.background);
    // The sides of a wide window continue the surface at the content's edge
    // (a reading mode's colours around the reader).
    if (m_content && m_rail) {
        // Samples the child halfway down the content's left edge; where none lies there, the
        // content's own palette counts.
        const QWidget* edge = m_content->childAt(QPoint(0, m_content->height() / 2));
        const VeluPalette beside = paletteOf(edge ? edge : m_content.data());
        if (beside.background != palette.background) {
            const QRect area = m_content->geometry();
            // right() is the last column inside the rectangle, hence the + 1 and − 1: content from
            // 168 to 1127 in a width of 1200 leaves 72 columns from 1128.
            p.fillRect(QRect(0, 0, area.left(), height()), beside.background);
            p.fillRect(QRect(area.right() + 1, 0, width() - area.right() - 1, height()), beside.background);
        }
    }
    if (m_rail) {
        // The column place() leaves free between rail and content: 96, or 1103 from right to left
        // at width 1200. It is drawn last because the side fills above run across it.
        const int x =
            layoutDirection() == Qt::RightToLeft ? width() - NavigationRail::kWidth - 1 : NavigationRail::kWidth;
        p.fillRect(QRect(x, 0, 1, height()), palette.line);
    }
}

}  // namespace velu
