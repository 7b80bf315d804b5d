#pragma once

#include <QImage>
#include <QList>
#include <QString>

class QWidget;

namespace velu::test {

// Saves a picture to look at as <name>.png in the folder VELU_SHOT_DIR names;
// does nothing when it names none.
void saveShot(const QImage& image, const QString& name);
void saveShot(QWidget* widget, const QString& name);

// The rows of a screenshot table: columns "language" (QString), "dark" (bool)
// and "width" (int), one row "<language>-<light|dark>-<width>" for each
// interface language (en, ar, ur), palette and width of `widths`.
void addShotRows(const QList<int>& widths = {600, 1280});

}  // namespace velu::test
