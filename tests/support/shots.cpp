#include "support/shots.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace velu::test {

void saveShot(const QImage& image, const QString& name)
{
    const QString dir = qEnvironmentVariable("VELU_SHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    image.save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

void saveShot(QWidget* widget, const QString& name)
{
    if (!qEnvironmentVariableIsEmpty("VELU_SHOT_DIR"))
        saveShot(widget->grab().toImage(), name);
}

}  // namespace velu::test
