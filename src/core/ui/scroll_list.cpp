#include "core/ui/scroll_list.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace velu {

QScrollArea* makeScrollList(QWidget* parent, const QString& key, int padding, QVBoxLayout** column)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(key);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    content->setObjectName(key + QStringLiteral("-content"));
    content->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(0);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    *column = layout;
    return scroll;
}

}  // namespace velu
