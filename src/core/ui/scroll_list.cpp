#include "core/ui/scroll_list.h"

#include "core/ui/keyboard_focus.h"

#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace velu {
namespace {

// Home and End jump to the ends of the list (the scroll area itself only
// steps and pages), for the area and any child that leaves the key unused;
// after them and Page Up and Down a focus scrolled out of the view moves to
// a row it shows.
class ListKeys : public QObject {
public:
    explicit ListKeys(QScrollArea* area) : QObject(area), m_area(area) { area->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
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

    QScrollArea* m_area;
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
    new ListKeys(scroll);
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

}  // namespace velu
