#include "core/ui/modal_overlay.h"

#include "core/theme/palette_theme.h"
#include "core/ui/motion.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace velu {

ModalOverlay::ModalOverlay(QWidget* host, const char* panelRole) : QWidget(host ? host->window() : nullptr)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    // The overlay lives on the window, above the view that carries the
    // language: it takes the host's, so its panel reads and mirrors as the
    // page behind it does.
    if (host) {
        setLayoutDirection(host->layoutDirection());
        setLocale(host->locale());
    }
    m_panel = new QFrame(this);
    m_panel->setProperty("veluRole", QString::fromLatin1(panelRole));
    m_panel->setAttribute(Qt::WA_StyledBackground);
    if (parentWidget())
        parentWidget()->installEventFilter(this);
}

ModalOverlay::~ModalOverlay()
{
    // Destroyed with its window before an answer: whoever waits hears a
    // dismissal instead of waiting for ever.
    if (!m_finished) {
        m_finished = true;
        Q_EMIT finished(-1);
    }
}

void ModalOverlay::open()
{
    m_previousFocus = QApplication::focusWidget();
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    show();
    raise();
    setFocus(Qt::PopupFocusReason);
    const int duration = motionDuration(220);
    if (duration == 0) {
        m_progress = 1;
        placePanel(1);
        return;
    }
    auto* animation = new QVariantAnimation(this);
    m_animation = animation;
    animation->setDuration(duration);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_progress = v.toReal();
        placePanel(m_progress);
        update();
    });
    placePanel(0);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void ModalOverlay::placeCentred(qreal progress, int maxWidth)
{
    const int width = qMin(maxWidth, this->width() - 48);
    const int wanted = m_panel->heightForWidth(width) > 0 ? m_panel->heightForWidth(width) : m_panel->sizeHint().height();
    const int height = qMin(wanted, this->height() - 48);
    const qreal scale = 0.92 + 0.08 * progress;
    const int w = int(width * scale);
    const int h = int(height * scale);
    m_panel->setGeometry((this->width() - w) / 2, (this->height() - h) / 2, w, h);
}

void ModalOverlay::finish(int result)
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_animation)
        m_animation->stop();
    if (m_previousFocus)
        m_previousFocus->setFocus();
    Q_EMIT finished(result);
    close();
}

bool ModalOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void ModalOverlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, int(82 * m_progress)));
}

void ModalOverlay::mousePressEvent(QMouseEvent* event)
{
    if (m_dismissible && !m_panel->geometry().contains(event->position().toPoint()))
        finish(-1);
    event->accept();
}

void ModalOverlay::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && m_dismissible) {
        finish(-1);
        return;
    }
    event->accept();
}

void ModalOverlay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placePanel(m_progress);
}

}  // namespace velu
