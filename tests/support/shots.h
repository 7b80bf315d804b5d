#pragma once

#include <QImage>
#include <QList>
#include <QString>

class QWidget;

namespace velu::test {

// The folder VELU_SHOT_DIR names, where tests save pictures to look at (made
// when missing); empty when the variable names none. The one place the
// variable is read.
QString shotDir();
// The same folder, or `fallback` (made when missing) when VELU_SHOT_DIR names none.
QString shotDirOr(const QString& fallback);

// Saves a picture to look at as <name>.png in shotDir(); does nothing when
// that is empty.
void saveShot(const QImage& image, const QString& name);
void saveShot(QWidget* widget, const QString& name);

// The rows of a screenshot table: columns "language" (QString), "dark" (bool)
// and "width" (int), one row "<language>-<light|dark>-<width>" for each
// interface language (en, ar, ur), palette and width of `widths`.
void addShotRows(const QList<int>& widths = {600, 1280});

}  // namespace velu::test
