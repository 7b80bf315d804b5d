#pragma once

#include "core/prefs/preference_store.h"
#include "core/theme/palette.h"
#include "support/find_widget.h"

#include <QLocale>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

namespace velu::test {

// The process-wide set-up of a screen test, for initTestCase(): standard
// paths in test mode, `locale` (the interface language) as the default, the
// application's fonts and one palette's theme.
void setUpScreens(const QLocale& locale = QLocale(QLocale::English), PaletteKind palette = PaletteKind::light);

// One test's own folders: a temporary directory that the standard folders
// point into, and a fresh preference store in it. Make one in init().
struct ScreenFolders {
    QTemporaryDir dir;
    PreferenceStorePtr prefs;

    ScreenFolders();
    QString path(const QString& name) const { return dir.filePath(name); }
};

}  // namespace velu::test
