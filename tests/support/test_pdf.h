#pragma once

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

namespace velu::test {

// A PDF of `pages` pages made here, each with its number written large.
inline QString makePdf(const QString& path, int pages, QPageSize size = QPageSize(QPageSize::A5))
{
    QPdfWriter writer(path);
    writer.setPageSize(size);
    writer.setResolution(72);
    QPainter painter(&writer);
    for (int i = 1; i <= pages; ++i) {
        if (i > 1)
            writer.newPage();
        QFont font = painter.font();
        font.setPixelSize(60);
        painter.setFont(font);
        painter.drawText(QRect(0, 0, 280, 200), Qt::AlignCenter, QString::number(i));
    }
    painter.end();
    return path;
}

}  // namespace velu::test
