#include "core/ui/scroll_list.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace velu {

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
