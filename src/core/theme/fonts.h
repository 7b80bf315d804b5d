#pragma once

#include <QString>
#include <QStringList>

namespace velu {

// Family names the application's text asks for. Each is mapped onto the family
// its bundled files declare, so code never depends on a file's own naming.
inline const QString kInterfaceFontFamily = QStringLiteral("IBMPlexSansArabic");
inline const QString kAmiriQuranFamily = QStringLiteral("AmiriQuran");
inline const QString kScheherazadeNewFamily = QStringLiteral("ScheherazadeNew");
inline const QString kNotoNaskhArabicFamily = QStringLiteral("NotoNaskhArabic");
inline const QString kLateefFamily = QStringLiteral("Lateef");
inline const QString kHarmattanFamily = QStringLiteral("Harmattan");

// The standard icon set (codepoints of its glyphs: core/ui/icons.h): the
// rounded form for selected states, the outlined form otherwise.
inline const QString kIconsRoundFamily = QStringLiteral("MaterialIconsRound");
inline const QString kIconsOutlinedFamily = QStringLiteral("MaterialIconsOutlined");

// Loads every bundled font file from "assets/fonts" and registers each family
// under its application name. Process-wide and idempotent: later calls do
// nothing. Needs a QGuiApplication. Returns false when a file could not be
// loaded (logged); the other families are still registered.
bool registerAppFonts();

// Only the interface font and the icons, which the first page needs: the entry
// registers these before the first frame and the rest (the reading families)
// right after it, which shortens the start. Idempotent like registerAppFonts.
bool registerInterfaceFonts();

}  // namespace velu
