/*
 * Saves test pictures when VELU_SHOT_DIR names a folder and supplies the table rows for taking
 * them. Both saveShot forms ask shotDir() on each call, and the widget form grabs an image and
 * hands it to the other.
 */
#include "support/shots.h"

#include <QDir>
#include <QPixmap>
#include <QTest>
#include <QWidget>

namespace velu::test {

QString shotDir()
{
    const QString dir = qEnvironmentVariable("VELU_SHOT_DIR");
    if (!dir.isEmpty())
        QDir().mkpath(dir);
    return dir;
}

QString shotDirOr(const QString& fallback)
{
    const QString dir = shotDir();
    if (!dir.isEmpty())
        return dir;
    QDir().mkpath(fallback);
    return fallback;
}

void saveShot(const QImage& image, const QString& name)
{
    const QString dir = shotDir();
    if (!dir.isEmpty())
        image.save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

void saveShot(QWidget* widget, const QString& name)
{
    // Checked before the grab, so an ordinary run does not pay for rendering the widget.
    if (!shotDir().isEmpty())
        saveShot(widget->grab().toImage(), name);
}

void addShotRows(const QList<int>& widths)
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<int>("width");
    // With the default widths this makes 3 × 2 × 2 = 12 rows, from "en-light-600" to
    // "ur-dark-1280".
    for (const char* language : {"en", "ar", "ur"}) {
        for (const bool dark : {false, true}) {
            for (const int width : widths)
                QTest::addRow("%s-%s-%d", language, dark ? "dark" : "light", width)
                    << QString::fromLatin1(language) << dark << width;
        }
    }
}

}  // namespace velu::test
