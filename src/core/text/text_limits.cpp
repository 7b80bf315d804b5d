/*
 * Cuts text by code units, giving up one more where a pair would split.
 */
#include "core/text/text_limits.h"

namespace velu {

QString cutToLength(const QString& text, int limit)
{
    if (text.size() <= limit)
        return text;
    qsizetype end = limit;
    if (end > 0 && text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end);
}

}  // namespace velu
