/*
 * Stands the caller's content in a panel at the bottom edge and lets a handle drag change its
 * height. placePanel sets the panel's geometry from the overlay's progress and a height: the
 * dragged one while a drag runs, else the resting one. The handle passes mouse positions to
 * beginDrag, dragTo and endDrag, which share the drag fields and settle whether the sheet is
 * expanded or closed. A layout request from the content arrives through the event filter and
 * places the panel again.
 */
#include "core/ui/bottom_sheet.h"

#include "core/ui/decorative.h"
#include "core/ui/keyboard_focus.h"
#include "core/ui/scroll_list.h"
#include "core/ui/theme/palette_theme.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velu {
namespace {

// Both the column layout and naturalHeight use these, so the computed height matches what is laid
// out.
constexpr int kHandleHeight = 24;
constexpr int kSpacing = 4;
constexpr int kBottomMargin = 24;
constexpr int kSideMargin = 24;
// A drag shorter than this is a tap: the sheet stays as it was.
constexpr int kDragSlop = 24;

// Works in global positions because the handle moves with the panel during a drag, which would
// shift local ones under the pointer.
class DragHandle : public QWidget {
public:
    DragHandle(BottomSheet* sheet, QWidget* parent) : QWidget(parent), m_sheet(sheet)
    {
        setObjectName(QStringLiteral("bottomSheetHandle"));
        setFixedHeight(kHandleHeight);
        setCursor(Qt::SizeVerCursor);
        markDecorative(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(paletteOf(this).inkMuted, 0.4));
        p.drawRoundedRect(QRectF(width() / 2.0 - 16, 10, 32, 4), 2, 2);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_sheet->beginDrag(qRound(event->globalPosition().y()));
        event->accept();
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (event->buttons() & Qt::LeftButton)
            m_sheet->dragTo(qRound(event->globalPosition().y()));
        event->accept();
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_sheet->endDrag(qRound(event->globalPosition().y()));
        event->accept();
    }

private:
    BottomSheet* m_sheet;
};

}  // namespace

BottomSheet* BottomSheet::show(QWidget* host, QWidget* content, const QString& title, SheetHeights heights)
{
    auto* sheet = new BottomSheet(host, content, title, heights);
    sheet->open();
    return sheet;
}

// Null content is replaced by an empty widget, so the other methods use m_content unchecked.
BottomSheet::BottomSheet(QWidget* host, QWidget* content, const QString& title, SheetHeights heights)
    : ModalOverlay(host, "sheet"), m_content(content ? content : new QWidget), m_heights(heights)
{
    setObjectName(QStringLiteral("bottomSheet"));
    setTitle(title);
    panel()->setObjectName(QStringLiteral("bottomSheetPanel"));
    auto* column = new QVBoxLayout(panel());
    column->setContentsMargins(kSideMargin, 0, kSideMargin, kBottomMargin);
    column->setSpacing(kSpacing);
    m_handle = new DragHandle(this, panel());
    column->addWidget(m_handle);
    // The panel's card shows through the content.
    m_body = makeScrollArea(panel(), QStringLiteral("bottomSheetBody"), m_content, ScrollBackground::seeThrough);
    column->addWidget(m_body, 1);
    m_content->installEventFilter(this);
    updateBodyFocus();
    // A control reached by Tab inside the body scrolls into view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // `now` is null when no widget has the focus, as when the application loses it.
        if (now && m_content->isAncestorOf(now))
            m_body->ensureWidgetVisible(now, 0, 16);
    });
}

void BottomSheet::updateBodyFocus()
{
    // A sheet to read (no control of its own) is read from its body.
    focusBodyWhenBare(m_body, m_content);
}

bool BottomSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_content && event->type() == QEvent::LayoutRequest) {
        // The new layout may have brought the content its first control or taken its last, so the
        // body's focus is settled again.
        updateBodyFocus();
        placePanel(progress());
    }
    return ModalOverlay::eventFilter(watched, event);
}

// At width 640 the content gets 592; if it needs 300 there, the result is 1 + 24 + 4 + 300 + 24 =
// 353. Content without a usable height for width falls back to its size hint.
int BottomSheet::naturalHeight(int width) const
{
    const int inner = width - 2 * kSideMargin;
    int content = m_content->hasHeightForWidth() ? m_content->heightForWidth(inner) : -1;
    if (content <= 0)
        content = m_content->sizeHint().height();
    // The panel's top border, the handle, the spacing and the bottom margin.
    return 1 + kHandleHeight + kSpacing + content + kBottomMargin;
}

int BottomSheet::tallest(int width) const
{
    const int most = int(height() * m_heights.maximum);
    return m_heights.fill ? most : qMin(naturalHeight(width), most);
}

int BottomSheet::restingHeight(int width) const
{
    // An initial share above the maximum is held to the maximum, so the sheet cannot open taller
    // than a drag could make it.
    const int first = int(height() * qMin(m_heights.initial, m_heights.maximum));
    if (m_expanded)
        return tallest(width);
    return m_heights.fill ? first : qMin(naturalHeight(width), first);
}

void BottomSheet::beginDrag(int globalY)
{
    m_dragging = true;
    m_dragStartY = globalY;
    m_dragStartHeight = panel()->height();
    m_dragHeight = m_dragStartHeight;
}

void BottomSheet::dragTo(int globalY)
{
    if (!m_dragging)
        return;
    const int width = panel()->width();
    // Global y grows downwards: a pointer going from 700 to 600 adds 100 to the starting height.
    m_dragHeight = qBound(0, m_dragStartHeight + (m_dragStartY - globalY), tallest(width));
    placePanel(progress());
}

void BottomSheet::endDrag(int globalY)
{
    if (!m_dragging)
        return;
    // Must run before m_dragging is cleared, or dragTo would return without taking the release
    // position.
    dragTo(globalY);
    m_dragging = false;
    const int moved = m_dragStartY - globalY;
    // A sheet 600 high closes after 200 down; one 240 high needs 96, since its third is only 80.
    if (-moved >= qMax(96, m_dragStartHeight / 3)) {
        finish(-1);
        return;
    }
    // 30 up expands, 30 down returns an expanded sheet to its opening height, and 10 either way
    // leaves the flag alone.
    if (moved >= kDragSlop)
        m_expanded = true;
    else if (-moved >= kDragSlop)
        m_expanded = false;
    placePanel(progress());
}

void BottomSheet::placePanel(qreal progress)
{
    const int width = qMin(kMaxWidth, this->width());
    const int height = m_dragging ? m_dragHeight : restingHeight(width);
    const int x = (this->width() - width) / 2;
    // The panel keeps its full height and slides: 400 high in a window of 800, progress 0.5 puts
    // its top at 600, with the lower half below the edge.
    const int y = this->height() - int(height * progress);
    panel()->setGeometry(x, y, width, height);
}

}  // namespace velu
