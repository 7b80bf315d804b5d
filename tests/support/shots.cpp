#include "support/shots.h"

#include <QDir>
#include <QPixmap>
#include <QTest>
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

void addShotRows(const QList<int>& widths)
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<int>("width");
    for (const char* language : {"en", "ar", "ur"}) {
        for (const bool dark : {false, true}) {
            for (const int width : widths)
                QTest::addRow("%s-%s-%d", language, dark ? "dark" : "light", width)
                    << QString::fromLatin1(language) << dark << width;
        }
    }
}

}  // namespace velu::test
