/*
 * Shows one message at a time at the bottom of a window, as a direct child of that window found
 * again through a fixed object name. Showing a bar dismisses the earlier one, then builds the new
 * one, gives it the anchor's direction and locale and raises it. The bar filters the window's
 * resize events to stay in place, and a one-shot timer dismisses it, paused while the pointer or
 * the focus is on it.
 */
#include "core/ui/snack_bar.h"

#include "core/theme/text_styles.h"
#include "core/ui/accessible_role.h"
#include "core/ui/theme/palette_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace velu {

namespace {
const QString kName = QStringLiteral("snackBar");
// How long a bar with an action stays (one without it stays kShownMs).
constexpr int kShownWithActionMs = 10000;
}  // namespace

SnackBar* SnackBar::current(QWidget* anchor)
{
    QWidget* window = anchor ? anchor->window() : nullptr;
    return window ? window->findChild<SnackBar*>(kName, Qt::FindDirectChildrenOnly) : nullptr;
}

SnackBar* SnackBar::show(QWidget* anchor, const QString& text)
{
    return show(anchor, text, QString(), {});
}

SnackBar* SnackBar::show(QWidget* anchor, const QString& text, const QString& action, std::function<void()> onAction)
{
    // `anchor` must not be null here, although current() accepts that.
    if (SnackBar* shown = current(anchor))
        shown->dismiss();
    auto* bar = new SnackBar(anchor->window(), text, action, std::move(onAction));
    // It lives on the window, which may not carry the page's language: it reads as the page does.
    bar->setLayoutDirection(anchor->layoutDirection());
    bar->setLocale(anchor->locale());
    // Qualified because the static show() overloads hide QWidget's.
    bar->QWidget::show();
    bar->raise();
    announceAlert(bar);
    return bar;
}

SnackBar::SnackBar(QWidget* window, const QString& text, const QString& action, std::function<void()> onAction)
    : QFrame(window)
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
    row->addWidget(m_label, 1);
    // The callback decides whether there is a button; an action text without a callback is
    // ignored.
    if (onAction) {
        m_action = new QPushButton(action, this);
        m_action->setObjectName(QStringLiteral("snackBarAction"));
        m_action->setFlat(true);
        m_action->setCursor(Qt::PointingHandCursor);
        m_action->setFont(textFont(TextStyle::labelLarge));
        // Light on the dark bar (dark on the light bar of a dark palette), as the text is.
        m_action->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; "
                                               "padding: 4px 8px; text-decoration: underline; }")
                                    .arg(paletteOf(window).background.name()));
        m_action->setAccessibleName(action);
        connect(m_action, &QPushButton::clicked, this, [this, onAction = std::move(onAction)] {
            // dismiss() only schedules the deletion, so the captured callback is still alive when
            // it is called. Going first, it also leaves the window free for a bar the callback may
            // show.
            dismiss();
            onAction();
        });
        row->addWidget(m_action, 0, Qt::AlignVCenter);
    }
    window->installEventFilter(this);
    place();
    // A person needs time to reach an action; none goes while it is being reached.
    auto* timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("snackBarHideTimer"));
    timer->setSingleShot(true);
    // The interval stays with the timer, so the start() in eventFilter() runs the full time again.
    timer->setInterval(m_action ? kShownWithActionMs : kShownMs);
    connect(timer, &QTimer::timeout, this, &SnackBar::dismiss);
    timer->start();
    // The bar filters itself as well, so that its Enter and Leave events and the button's focus
    // events are judged in one place.
    installEventFilter(this);
    if (m_action)
        m_action->installEventFilter(this);
}

void SnackBar::dismiss()
{
    hide();
    // deleteLater() leaves the bar a child of the window until the event loop runs; without its
    // name, current() no longer finds it.
    setObjectName(QString());
    deleteLater();
}

QString SnackBar::text() const
{
    return m_label->text();
}

void SnackBar::place()
{
    QWidget* window = parentWidget();
    // A 400 px wide window gives 400 - 32 = 368 px with 16 px at each side; a 1000 px one is
    // capped at 560 with 220 px at each side. The height follows the wrapped text at that width,
    // with the size hint as fallback when the layout has no height for width.
    const int width = std::min(window->width() - 32, 560);
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    setGeometry((window->width() - width) / 2, window->height() - height - 24, width, height);
}

bool SnackBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        place();
    }
    const QEvent::Type type = event->type();
    if ((watched == this && (type == QEvent::Enter || type == QEvent::Leave))
        || (watched == m_action && (type == QEvent::FocusIn || type == QEvent::FocusOut))) {
        // Held while the pointer or the focus is on it; counted afresh once both have left.
        auto* timer = findChild<QTimer*>(QStringLiteral("snackBarHideTimer"), Qt::FindDirectChildrenOnly);
        // The source of the event is judged by the event itself, the other source by its present
        // state. If the pointer leaves while the button has the focus, the first half is false and
        // hasFocus() is true, so the timer stays stopped.
        const bool inUse = (watched == this ? type == QEvent::Enter : underMouse())
                           || (m_action && (watched == m_action ? type == QEvent::FocusIn : m_action->hasFocus()));
        if (inUse)
            timer->stop();
        else if (!timer->isActive())
            timer->start();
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
