#include "core/ui/bottom_sheet.h"

#include "core/theme/palette_theme.h"

#include <QEvent>
#include <QFrame>
#include <QPainter>
#include <QVBoxLayout>

namespace velu {
namespace {

class DragHandle : public QWidget {
public:
    explicit DragHandle(QWidget* parent) : QWidget(parent) { setFixedHeight(20); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(paletteOf(this).inkMuted, 0.4));
        p.drawRoundedRect(QRectF(width() / 2.0 - 16, 8, 32, 4), 2, 2);
    }
};

}  // namespace

BottomSheet* BottomSheet::show(QWidget* host, QWidget* content)
{
    auto* sheet = new BottomSheet(host, content);
    sheet->open();
    return sheet;
}

BottomSheet::BottomSheet(QWidget* host, QWidget* content) : ModalOverlay(host, "sheet"), m_content(content)
{
    setObjectName(QStringLiteral("bottomSheet"));
    panel()->setObjectName(QStringLiteral("bottomSheetPanel"));
    auto* column = new QVBoxLayout(panel());
    column->setContentsMargins(24, 0, 24, 24);
    column->setSpacing(8);
    column->addWidget(new DragHandle(panel()));
    if (content)
        column->addWidget(content);
    panel()->installEventFilter(this);
}

bool BottomSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == panel() && event->type() == QEvent::LayoutRequest)
        placePanel(progress());
    return ModalOverlay::eventFilter(watched, event);
}

void BottomSheet::placePanel(qreal progress)
{
    const int width = qMin(kMaxWidth, this->width());
    const int height = qMin(panel()->sizeHint().height(), int(this->height() * 0.9));
    const int x = (this->width() - width) / 2;
    const int y = this->height() - int(height * progress);
    panel()->setGeometry(x, y, width, height);
}

}  // namespace velu
