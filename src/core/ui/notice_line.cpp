/*
 * Draws a band with a themed label and an icon whose look follows one stored kind. The label is a
 * child widget that shows its own text, while the icon is painted by hand from m_kind, so a change
 * of notice has to reach both. The label's margins and the icon's slot share one width and are
 * swapped together for right-to-left layouts.
 */
#include "core/ui/notice_line.h"

#include "core/ui/icons.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/themed_label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace velu {
namespace {

PaletteRole roleOf(NoticeLine::Kind kind)
{
    switch (kind) {
    case NoticeLine::Kind::success:
        return PaletteRole::tertiary;
    case NoticeLine::Kind::error:
        return PaletteRole::error;
    case NoticeLine::Kind::info:
        break;
    }
    return PaletteRole::primary;
}

char16_t glyphOf(NoticeLine::Kind kind)
{
    switch (kind) {
    case NoticeLine::Kind::success:
        return icons::check;
    case NoticeLine::Kind::error:
        return icons::error;
    case NoticeLine::Kind::info:
        break;
    }
    return icons::info;
}

// Reserves the icon's width for both placeText and paintEvent; changing it in one place only would
// let the text run under the icon.
constexpr int kNoticeIconSlot = 36;

}  // namespace

NoticeLine::NoticeLine(Kind kind, const QString& text, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_label(new ThemedLabel(text, TextStyle::bodyMedium, roleOf(kind), this))
{
    setObjectName(QStringLiteral("noticeLine"));
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_label->setWordWrap(true);
    auto* row = new QHBoxLayout(this);
    row->addWidget(m_label, 1);
    // Comes after the row is created, because placeText goes through layout().
    placeText();
}

void NoticeLine::placeText()
{
    // Layout margins are not mirrored: the icon's slot is at the leading edge.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    layout()->setContentsMargins(rtl ? 14 : kNoticeIconSlot + 4, 10, rtl ? kNoticeIconSlot + 4 : 14, 10);
}

void NoticeLine::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LayoutDirectionChange)
        placeText();
    QWidget::changeEvent(event);
}

NoticeLine::~NoticeLine() = default;

void NoticeLine::setNotice(Kind kind, const QString& text)
{
    m_kind = kind;
    m_label->setRole(roleOf(kind));
    m_label->setText(text);
    setAccessibleName(text);
    // The icon and its colour come from m_kind in paintEvent, so the band itself is repainted
    // besides the label.
    update();
}

QString NoticeLine::text() const
{
    return m_label->text();
}

void NoticeLine::paintEvent(QPaintEvent*)
{
    const VeluPalette palette = paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath band;
    band.addRoundedRect(QRectF(rect()), 12, 12);
    p.fillPath(band, palette.tint);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // At width 300 in right-to-left, the slot runs from 260 to 296 and the text's right margin of
    // 40 ends at 260.
    const QRectF slot = rtl ? QRectF(width() - kNoticeIconSlot - 4, 0, kNoticeIconSlot, height())
                            : QRectF(4, 0, kNoticeIconSlot, height());
    paintIcon(p, slot, glyphOf(m_kind), 20, palette.color(roleOf(m_kind)), IconForm::rounded);
}

}  // namespace velu
