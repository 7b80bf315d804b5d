#include "core/ui/snack_bar.h"

#include "core/theme/palette_theme.h"
#include "core/theme/text_styles.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace velu {

namespace {
const QString kName = QStringLiteral("snackBar");
}  // namespace

SnackBar* SnackBar::current(QWidget* anchor)
{
    QWidget* window = anchor ? anchor->window() : nullptr;
    return window ? window->findChild<SnackBar*>(kName, Qt::FindDirectChildrenOnly) : nullptr;
}

SnackBar* SnackBar::show(QWidget* anchor, const QString& text)
{
    if (SnackBar* shown = current(anchor)) {
        shown->hide();
        shown->setObjectName(QString());
        shown->deleteLater();
    }
    auto* bar = new SnackBar(anchor->window(), text);
    bar->QWidget::show();
    bar->raise();
    return bar;
}

SnackBar::SnackBar(QWidget* window, const QString& text) : QFrame(window)
{
    setObjectName(kName);
    setAccessibleName(text);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    m_label = new QLabel(text, this);
    m_label->setObjectName(QStringLiteral("snackBarText"));
    m_label->setWordWrap(true);
    m_label->setFont(textFont(TextStyle::bodyMedium));
    QPalette colours = m_label->palette();
    colours.setColor(QPalette::WindowText, paletteOf(window).background);
    m_label->setPalette(colours);
    row->addWidget(m_label);
    window->installEventFilter(this);
    place();
    QTimer::singleShot(kShownMs, this, [this] {
        hide();
        deleteLater();
    });
}

QString SnackBar::text() const
{
    return m_label->text();
}

void SnackBar::place()
{
    QWidget* window = parentWidget();
    const int width = std::min(window->width() - 32, 560);
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    setGeometry((window->width() - width) / 2, window->height() - height - 24, width, height);
}

bool SnackBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        place();
    }
    return QFrame::eventFilter(watched, event);
}

void SnackBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(paletteOf(this).ink);
    p.drawRoundedRect(rect(), 12, 12);
}

}  // namespace velu
