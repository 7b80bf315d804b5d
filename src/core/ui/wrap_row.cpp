#include "core/ui/wrap_row.h"

#include <QEvent>

#include <algorithm>

namespace velu {

WrapRow::WrapRow(int spacing, QWidget* parent) : QWidget(parent), m_spacing(spacing)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

WrapRow::~WrapRow() = default;

void WrapRow::addWidget(QWidget* widget)
{
    widget->setParent(this);
    m_items.append(widget);
    updateGeometry();
}

void WrapRow::setLineSpacing(int spacing)
{
    m_lineSpacing = spacing;
    m_placedWidth = -1;
    updateGeometry();
}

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
        if (x > 0 && x + hint.width() > width) {
            x = 0;
            y += lineHeight + m_lineSpacing;
            lineHeight = 0;
        }
        if (apply) {
            const int w = std::min(hint.width(), width);
            item->setGeometry(rtl ? width - x - w : x, y, w, hint.height());
        }
        x += hint.width() + m_spacing;
        lineHeight = std::max(lineHeight, hint.height());
    }
    if (apply) {
        m_placedWidth = width;
        m_placedHints = hints();
    }
    return y + lineHeight;
}

QList<QSize> WrapRow::hints() const
{
    QList<QSize> hints;
    hints.reserve(m_items.size());
    for (QWidget* item : m_items) {
        if (!item->isHidden())
            hints.append(item->sizeHint());
    }
    return hints;
}

int WrapRow::heightForWidth(int width) const
{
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
    return {std::min(w, 80), heightForWidth(std::min(w, 80))};
}

void WrapRow::resizeEvent(QResizeEvent*)
{
    place(width(), true);
}

bool WrapRow::event(QEvent* event)
{
    // A child that changed its text while the row was hidden (a language or
    // place changed on another tab) asked nobody to place it again: showing
    // the row does, so no item keeps a stale width. A row shown as it was
    // placed asks nothing: its card need not be laid out again.
    const bool stale = event->type() == QEvent::Show && (width() != m_placedWidth || hints() != m_placedHints);
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::LayoutDirectionChange || stale) {
        updateGeometry();
        place(width(), true);
    }
    return QWidget::event(event);
}

}  // namespace velu
