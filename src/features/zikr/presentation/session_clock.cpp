/*
 * Turns a duration into clock text, formatted with ASCII digits first and localized at the end.
 */
#include "features/zikr/presentation/session_clock.h"

#include "core/text/digits.h"

#include <algorithm>

namespace velu {

QString sessionClock(std::chrono::milliseconds duration, const QString& language)
{
    // Part seconds are dropped and negative durations show as zero. 3907900 ms gives 3907 seconds,
    // hence 1:05:07.
    const qint64 total = std::max<qint64>(0, duration.count() / 1000);
    const qint64 h = total / 3600;
    const qint64 m = (total / 60) % 60;
    const qint64 s = total % 60;
    const QString text = h > 0 ? QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QChar(u'0')).arg(s, 2, 10, QChar(u'0'))
                               : QStringLiteral("%1:%2").arg(m, 2, 10, QChar(u'0')).arg(s, 2, 10, QChar(u'0'));
    return localizeAsciiDigits(text, language);
}

}  // namespace velu
