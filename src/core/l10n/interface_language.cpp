#include "core/l10n/interface_language.h"

#include <QLocale>

#include <algorithm>
#include <atomic>

namespace velu {
namespace {

const char* const kInterfaceLanguages[] = {"en", "ar", "ur"};

// An index into kInterfaceLanguages: set by the root view on the GUI thread,
// read anywhere.
std::atomic<int> g_interfaceLanguage{0};

int indexOf(const QString& language)
{
    for (int i = 0; i < 3; ++i) {
        if (language == QLatin1String(kInterfaceLanguages[i]))
            return i;
    }
    return -1;
}

}  // namespace

QString interfaceLanguage()
{
    return QString::fromLatin1(kInterfaceLanguages[g_interfaceLanguage.load(std::memory_order_relaxed)]);
}

void setInterfaceLanguage(const QString& language)
{
    g_interfaceLanguage.store(std::max(indexOf(language), 0), std::memory_order_relaxed);
}

bool isInterfaceLanguage(const QString& code)
{
    return indexOf(code) >= 0;
}

}  // namespace velu
