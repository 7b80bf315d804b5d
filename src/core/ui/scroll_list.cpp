#include "core/ui/scroll_list.h"

#include "core/ui/keyboard_focus.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace velu {
namespace {

// Home and End jump to the ends of the list (the scroll area itself only
// steps and pages), for the area and any child that leaves the key unused;
// after them and Page Up and Down a focus scrolled out of the view moves to
// a row it shows. The area is a Tab stop only while its content has none.
class ListKeys : public QObject {
public:
    explicit ListKeys(QScrollArea* area) : QObject(area), m_area(area)
    {
        area->installEventFilter(this);
        area->setFocusPolicy(Qt::NoFocus);
    }

    void watchContent(QWidget* content)
    {
        if (content)
            content->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::Show && watched == m_area)
            || (event->type() == QEvent::LayoutRequest && watched == m_area->widget()))
            requestBodyFocus();
        if (watched == m_area && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->modifiers() == Qt::NoModifier && scroll(key->key()))
                return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool scroll(int key)
    {
        QScrollBar* bar = m_area->verticalScrollBar();
        switch (key) {
        case Qt::Key_Home:
            bar->setValue(bar->minimum());
            break;
        case Qt::Key_End:
            bar->setValue(bar->maximum());
            break;
        case Qt::Key_PageUp:
            bar->triggerAction(QAbstractSlider::SliderPageStepSub);
            break;
        case Qt::Key_PageDown:
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
            break;
        default:
            return false;
        }
        // Reading on from the top after Home and Page Down, back from the bottom after End and Page Up.
        const bool first = key == Qt::Key_Home || key == Qt::Key_PageDown;
        keepFocusInView(m_area->viewport(), m_area->widget(), first ? ShownEnd::first : ShownEnd::last);
        return true;
    }

    void requestBodyFocus()
    {
        if (std::exchange(m_bodyFocusDue, true))
            return;
        QTimer::singleShot(0, this, [this] {
            m_bodyFocusDue = false;
            if (m_area->widget() && m_area->isVisible())
                focusBodyWhenBare(m_area, m_area->widget());
        });
    }

    QScrollArea* m_area;
    bool m_bodyFocusDue = false;
};

}  // namespace

QScrollArea* makeScrollArea(QWidget* parent, const QString& key, QWidget* content, ScrollBackground background)
{
    auto* scroll = new QScrollArea(parent);
    if (!key.isEmpty())
        scroll->setObjectName(key);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(content);
    (new ListKeys(scroll))->watchContent(content);
    // After setWidget, which turns the content's fill on.
    if (background == ScrollBackground::seeThrough)
        content->setAutoFillBackground(false);
    return scroll;
}

QScrollArea* makeScrollList(QWidget* parent, const QString& key, int padding, QVBoxLayout** column)
{
    return makeScrollList(parent, key, QMargins(padding, padding, padding, padding), column);
}

QScrollArea* makeScrollList(QWidget* parent, const QString& key, const QMargins& margins, QVBoxLayout** column,
                            ScrollBackground background)
{
    auto* content = new QWidget;
    if (!key.isEmpty())
        content->setObjectName(key + QStringLiteral("-content"));
    QScrollArea* scroll = makeScrollArea(parent, key, content, background);
    // The layout after setWidget, which resizes the content to its hint: sized
    // by a padded empty layout, it left a wrapped text field in it scrolling sideways.
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(margins);
    layout->setSpacing(0);
    *column = layout;
    return scroll;
}

void revealFocusInStrip(QScrollArea* strip, int margin)
{
    QObject::connect(qApp, &QApplication::focusChanged, strip, [strip, margin](QWidget*, QWidget* now) {
        if (!now || !strip->widget() || !strip->widget()->isAncestorOf(now))
            return;
        // After the area's own scroll on Tab, which it does once the focus has moved.
        QTimer::singleShot(0, strip, [strip, margin, target = QPointer<QWidget>(now)] {
            if (!target || !strip->widget() || !strip->widget()->isAncestorOf(target))
                return;
            QWidget* viewport = strip->viewport();
            // How far the target stands out past an edge: below 0 past the left, above 0 past the right.
            const auto overshoot = [&] {
                const int x = target->mapTo(viewport, QPoint(0, 0)).x();
                const int room = std::min(margin, std::max(0, (viewport->width() - target->width()) / 2));
                if (x < room)
                    return x - room;
                if (x + target->width() > viewport->width() - room)
                    return x + target->width() - (viewport->width() - room);
                return 0;
            };
            const int need = overshoot();
            if (need == 0)
                return;
            QScrollBar* bar = strip->horizontalScrollBar();
            const int before = bar->value();
            bar->setValue(before + need);
            // Right to left the bar's values run the other way.
            if (std::abs(overshoot()) > std::abs(need))
                bar->setValue(before - need);
        });
    });
}

}  // namespace velu
