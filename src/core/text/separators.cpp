/*
 * Picks separators by language code and joins parts with them; both separator functions rely on
 * arabicScript to choose the mark.
 */
#include "core/text/separators.h"

namespace velu {

namespace {

bool arabicScript(const QString& language)
{
    // The match is exact, so a code with a region such as "ar-EG" takes the other marks.
    return language == u"ar" || language == u"ur";
}

}  // namespace

QString partSeparator(const QString& language, SeparatorRoom room)
{
    const QString space = room == SeparatorRoom::wide ? QStringLiteral("  ") : QStringLiteral(" ");
    return space + (arabicScript(language) ? QChar(0x2013) : QChar(0x00B7)) + space;
}

QString joinParts(const QStringList& parts, const QString& language, SeparatorRoom room)
{
    // Empty parts go before joining, so "A", "", "B" gets one separator, not two.
    QStringList kept;
    for (const QString& part : parts) {
        if (!part.isEmpty())
            kept << part;
    }
    return kept.join(partSeparator(language, room));
}

QString listSeparator(const QString& language)
{
    return arabicScript(language) ? QStringLiteral("\u060C ") : QStringLiteral(", ");
}

}  // namespace velu
