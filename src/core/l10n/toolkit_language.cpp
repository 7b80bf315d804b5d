#include "core/l10n/toolkit_language.h"

#include "core/l10n/locale_controller.h"

#include <QDir>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace velu {
namespace {

struct Loaded {
    QString language;
    std::unique_ptr<QTranslator> translator;
};

Loaded& loaded()
{
    static Loaded state;
    return state;
}

// Beside the program first (a bundle brings its own), then Qt's installed ones.
std::unique_ptr<QTranslator> catalogueFor(const QString& language)
{
    const QString name = QStringLiteral("qtbase_") + language;
    const QStringList folders{QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    for (const QString& folder : folders) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(name, folder))
            return translator;
    }
    return nullptr;
}

}  // namespace

bool useToolkitLanguage(const QString& language)
{
    // Set explicitly: Qt would otherwise take the direction from the catalogue
    // alone, which leaves Urdu, without one, left to right.
    QGuiApplication::setLayoutDirection(directionOf(language));
    Loaded& state = loaded();
    if (state.language == language)
        return state.translator != nullptr;
    if (state.translator)
        QCoreApplication::removeTranslator(state.translator.get());
    state.language = language;
    // Qt's source texts are English.
    state.translator = language == QLatin1String("en") ? nullptr : catalogueFor(language);
    if (state.translator)
        QCoreApplication::installTranslator(state.translator.get());
    return state.translator != nullptr;
}

}  // namespace velu
