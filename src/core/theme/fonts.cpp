#include "core/theme/fonts.h"

#include "core/platform/assets.h"

#include <QFont>
#include <QFontDatabase>
#include <QLoggingCategory>

namespace velu {
namespace {

Q_LOGGING_CATEGORY(lcFonts, "velu.theme.fonts")

struct BundledFamily {
    QString name;
    QStringList files;
};

// The families every page uses: the interface font and the icons.
QList<BundledFamily> interfaceFamilies()
{
    // The interface font is a tabular-figure copy of IBM Plex Sans Arabic under
    // its own name (see assets/fonts/README.md).
    return {
        {kInterfaceFontFamily,
         {"VeluSansArabic-Regular.ttf", "VeluSansArabic-Medium.ttf", "VeluSansArabic-SemiBold.ttf",
          "VeluSansArabic-Bold.ttf"}},
        {kIconsRoundFamily, {"MaterialIconsRound-Regular.ttf"}},
        {kIconsOutlinedFamily, {"MaterialIconsOutlined-Regular.ttf"}},
    };
}

// The reading families of the Quran and duas text.
QList<BundledFamily> readingFamilies()
{
    return {
        {kAmiriQuranFamily, {"AmiriQuran-Regular.ttf"}},
        {kScheherazadeNewFamily, {"ScheherazadeNew-Regular.ttf", "ScheherazadeNew-Bold.ttf"}},
        {kNotoNaskhArabicFamily, {"NotoNaskhArabic-Regular.ttf", "NotoNaskhArabic-Bold.ttf"}},
        {kLateefFamily, {"Lateef-Regular.ttf", "Lateef-Bold.ttf"}},
        {kHarmattanFamily, {"Harmattan-Regular.ttf", "Harmattan-Bold.ttf"}},
    };
}

bool registerFamilies(const QList<BundledFamily>& families)
{
    bool allLoaded = true;
    for (const BundledFamily& family : families) {
        QStringList declared;
        for (const QString& file : family.files) {
            const QString path = assetPath(QStringLiteral("assets/fonts/") + file);
            const int id = QFontDatabase::addApplicationFont(path);
            if (id < 0) {
                qCWarning(lcFonts) << "cannot load font" << path;
                allLoaded = false;
                continue;
            }
            for (const QString& name : QFontDatabase::applicationFontFamilies(id)) {
                if (!declared.contains(name))
                    declared << name;
            }
        }
        declared.removeAll(family.name);
        // A family declared under the application name itself needs no mapping.
        if (!declared.isEmpty())
            QFont::insertSubstitutions(family.name, declared);
    }
    return allLoaded;
}

}  // namespace

bool registerInterfaceFonts()
{
    static const bool loaded = registerFamilies(interfaceFamilies());
    return loaded;
}

bool registerAppFonts()
{
    const bool interface = registerInterfaceFonts();
    static const bool reading = registerFamilies(readingFamilies());
    return interface && reading;
}

}  // namespace velu
