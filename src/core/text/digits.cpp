/*
 * Turns numbers into digit text for a language and reads such text back. Formatting goes in
 * stages: the number becomes ASCII text, groupAscii puts in separators where wanted, and
 * localizeAsciiDigits swaps the digits last, so grouping meets only ASCII. Reading goes through
 * digitValue, which accepts all three digit sets whatever the language. Nothing here keeps state.
 */
#include "core/text/digits.h"
#include "core/text/typed_digits.h"

#include <cmath>
#include <limits>

namespace velu {
namespace {

// Each set runs in order from its zero, so callers add a digit's value to this: for "ur", 5
// becomes 0x06F0 + 5 = 0x06F5.
char16_t zeroOf(const QString& language)
{
    if (language == QLatin1String("ar"))
        return 0x0660;
    if (language == QLatin1String("ur"))
        return 0x06F0;
    return u'0';
}

int digitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= 0x0660 && c <= 0x0669)
        return c - 0x0660;
    if (c >= 0x06F0 && c <= 0x06F9)
        return c - 0x06F0;
    return -1;
}

bool isTrimmedSpace(QChar c)
{
    // U+FEFF is tested separately because QChar::isSpace does not count it as a space.
    return c.isSpace() || c.unicode() == 0xFEFF;
}

// Groups an ASCII digit string (optionally with a leading '-') in threes.
QString groupAscii(const QString& digits, const QString& language)
{
    const QChar separator = language == QLatin1String("ar") ? QChar(0x066C) : QChar(u',');
    // The sign is set aside so it does not count as a digit; otherwise "-123" would become
    // "-,123".
    const bool negative = digits.startsWith(u'-');
    const QString body = negative ? digits.mid(1) : digits;
    QString out;
    out.reserve(body.size() + body.size() / 3 + 1);
    for (qsizetype i = 0; i < body.size(); ++i) {
        // Counts the digits left, this one included. In "1234567" it is 6 at i = 1 and 3 at i = 4,
        // giving "1,234,567"; the test on i keeps a separator off the front of "123456".
        const qsizetype after = body.size() - i;
        if (i > 0 && after % 3 == 0)
            out.append(separator);
        out.append(body.at(i));
    }
    return negative ? QStringLiteral("-") + out : out;
}

}  // namespace

QString localizeAsciiDigits(const QString& text, const QString& language)
{
    const char16_t zero = zeroOf(language);
    if (zero == u'0')
        return text;
    QString out = text;
    for (QChar& c : out) {
        if (c.unicode() >= u'0' && c.unicode() <= u'9')
            c = QChar(char16_t(zero + (c.unicode() - u'0')));
    }
    return out;
}

QString toLanguageDigits(const QString& text, const QString& language)
{
    // There is no early return for an ASCII language here, since the text may hold digits of the
    // other sets that must become ASCII.
    const char16_t zero = zeroOf(language);
    QString out = text;
    for (QChar& c : out) {
        const int d = digitValue(c.unicode());
        if (d >= 0)
            c = QChar(char16_t(zero + d));
    }
    return out;
}

QString localizedDigits(std::int64_t n, const QString& language)
{
    return localizeAsciiDigits(QString::number(n), language);
}

QString arabicIndicDigits(std::int64_t n)
{
    return localizedDigits(n, QStringLiteral("ar"));
}

std::optional<std::int64_t> parseLocalizedInt(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmedSpace(text.at(begin)))
        ++begin;
    while (end > begin && isTrimmedSpace(text.at(end - 1)))
        --end;
    // Empty or blank text reads as none, not as zero.
    if (begin == end)
        return std::nullopt;
    std::int64_t value = 0;
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    for (qsizetype i = begin; i < end; ++i) {
        const int d = digitValue(text.at(i).unicode());
        // A sign, a grouping separator or a space between digits ends up here too, so "-5" and
        // "1,234" read as none.
        if (d < 0)
            return std::nullopt;
        // Tested before the multiplication so that it cannot overflow. The maximum ends in 7:
        // after 922337203685477580 a 7 is still accepted and an 8 is not.
        if (value > (max - d) / 10)
            return std::nullopt;
        value = value * 10 + d;
    }
    return value;
}

QString localizedGrouped(std::int64_t n, const QString& language)
{
    return localizeAsciiDigits(groupAscii(QString::number(n), language), language);
}

QString localizedDecimal(double value, const QString& language)
{
    // Round on the decimal value, halves away from zero, so 1.25 gives 1.3
    // although 1.25 is not exact in binary: scale, nudge by the representation
    // error, then round.
    const double scaled = value * 10.0;
    const double nudged = scaled + std::copysign(std::abs(scaled) * 4 * std::numeric_limits<double>::epsilon(), scaled);
    const double tenths = std::round(nudged);
    // Whole part and fraction both come from the rounded tenths, so a carry reaches the whole
    // part: 9.96 gives 100 tenths, then 10 and 0.
    const std::int64_t whole = static_cast<std::int64_t>(std::trunc(std::abs(tenths) / 10.0));
    const int fraction = static_cast<int>(std::fmod(std::abs(tenths), 10.0));
    QString integer = QString::number(whole);
    // The sign comes from the rounded tenths: -0.04 shows as "0.0", while -0.5 keeps its minus
    // although its whole part is 0.
    if (tenths < 0)
        integer.prepend(u'-');
    const QChar separator = language == QLatin1String("ar") ? QChar(0x066B) : QChar(u'.');
    const QString text = groupAscii(integer, language) + separator + QString::number(fraction);
    return localizeAsciiDigits(text, language);
}

}  // namespace velu
