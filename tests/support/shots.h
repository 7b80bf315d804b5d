#pragma once

#include <QImage>
#include <QString>

class QWidget;

namespace velu::test {

// Saves a picture to look at as <name>.png in the folder VELU_SHOT_DIR names;
// does nothing when it names none.
void saveShot(const QImage& image, const QString& name);
void saveShot(QWidget* widget, const QString& name);

}  // namespace velu::test
