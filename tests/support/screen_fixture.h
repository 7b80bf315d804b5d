#pragma once

#include "core/prefs/preference_store.h"
#include "core/theme/palette.h"
#include "support/find_widget.h"

#include <QLocale>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace velu::test {

// The system locale of every program that links the screen set-up, whatever
// the environment it was started in (LC_ALL and LANG are set to it before the
// application starts; the ctest runs set the same).
inline constexpr char kScreenTestLocale[] = "C.UTF-8";

// The process-wide set-up of a screen test, for initTestCase(): standard
// paths in test mode, `locale` (the interface language) as the default, the
// repository's assets, the application's fonts and one palette's theme (none
// leaves Qt's own, for what is shown before the application styles it).
void setUpScreens(const QLocale& locale = QLocale(QLocale::English),
                  std::optional<PaletteKind> palette = PaletteKind::light);

// One test's own folders: a temporary directory that the standard folders
// point into, and a fresh preference store in it. Make one in init().
struct ScreenFolders {
    QTemporaryDir dir;
    PreferenceStorePtr prefs;

    ScreenFolders();
    QString path(const QString& name) const { return dir.filePath(name); }
};

}  // namespace velu::test
