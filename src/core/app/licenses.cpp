#include "core/app/licenses.h"

#include "core/platform/assets.h"

#include <QFile>
#include <QHash>

#include <stdexcept>

namespace velu {
namespace {

QList<LicenseCollector>& collectors()
{
    static QList<LicenseCollector> list;
    return list;
}

// The first collection reads each file; later ones reuse the text.
QString cachedAssetText(const QString& name)
{
    static QHash<QString, QString> cache;
    auto it = cache.constFind(name);
    if (it != cache.cend())
        return *it;
    QFile file(assetPath(name));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Unable to load asset: " + name.toStdString());
    const QString text = QString::fromUtf8(file.readAll());
    cache.insert(name, text);
    return text;
}

const char* const kGeographicLibLicense =
    "Copyright (c) 2008-2022, Charles Karney\n"
    "\n"
    "MIT License\n"
    "\n"
    "Permission is hereby granted, free of charge, to any person obtaining a copy of this software and associated "
    "documentation files (the \"Software\"), to deal in the Software without restriction, including without "
    "limitation the rights to use, copy, modify, merge, publish, distribute, sublicense, and/or sell copies of the "
    "Software, and to permit persons to whom the Software is furnished to do so, subject to the following "
    "conditions:\n"
    "\n"
    "The above copyright notice and this permission notice shall be included in all copies or substantial portions "
    "of the Software.\n"
    "\n"
    "THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR IMPLIED, INCLUDING BUT NOT LIMITED "
    "TO THE WARRANTIES OF MERCHANTABILITY, FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL "
    "THE AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER LIABILITY, WHETHER IN AN ACTION OF "
    "CONTRACT, TORT OR OTHERWISE, ARISING FROM, OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER "
    "DEALINGS IN THE SOFTWARE.\n";

}  // namespace

void LicenseRegistry::addCollector(LicenseCollector collector)
{
    collectors().append(std::move(collector));
}

void LicenseRegistry::collect(const std::function<bool(const LicenseEntry&)>& sink)
{
    bool go = true;
    auto guarded = [&](const LicenseEntry& e) {
        if (go)
            go = sink(e);
        return go;
    };
    for (const auto& c : collectors()) {
        if (!go)
            return;
        c(guarded);
    }
}

QList<LicenseEntry> LicenseRegistry::collectAll()
{
    QList<LicenseEntry> all;
    collect([&](const LicenseEntry& e) {
        all.append(e);
        return true;
    });
    return all;
}

void LicenseRegistry::reset()
{
    collectors().clear();
}

void registerVeluLicenses()
{
    LicenseRegistry::addCollector([](const std::function<bool(const LicenseEntry&)>& sink) {
        static const std::pair<const char*, const char*> fonts[] = {
            {"Amiri Quran", "assets/fonts/AmiriQuran-OFL.txt"},
            {"IBM Plex Sans Arabic", "assets/fonts/IBMPlexSansArabic-OFL.txt"},
            {"Scheherazade New", "assets/fonts/ScheherazadeNew-OFL.txt"},
            {"Noto Naskh Arabic", "assets/fonts/NotoNaskhArabic-OFL.txt"},
            {"Lateef", "assets/fonts/Lateef-OFL.txt"},
            {"Harmattan", "assets/fonts/Harmattan-OFL.txt"},
        };
        for (const auto& [package, asset] : fonts) {
            if (!sink(LicenseEntry{{QString::fromUtf8(package)}, cachedAssetText(QString::fromUtf8(asset))}))
                return;
        }
        sink(LicenseEntry{{QStringLiteral("GeographicLib")}, QString::fromUtf8(kGeographicLibLicense)});
    });
}

}  // namespace velu
