#include "core/text/normalize_arabic.h"

namespace velu {
namespace {

bool isDropped(char16_t c)
{
    return (c >= 0x064B && c <= 0x065F) || c == 0x0670 || (c >= 0x06D6 && c <= 0x06ED) || c == 0x0640;
}

char16_t folded(char16_t c)
{
    switch (c) {
    case 0x0623:
    case 0x0625:
    case 0x0622:
    case 0x0671:
        return 0x0627;
    case 0x0649:
    case 0x0626:
        return 0x064A;
    case 0x0629:
        return 0x0647;
    case 0x0624:
        return 0x0648;
    default:
        return c;
    }
}

// The C0 spaces, the space separators (Zs), the line and paragraph separators
// and U+FEFF; U+0085 is not one of them.
bool isSpace(char16_t c)
{
    switch (c) {
    case 0x0009:
    case 0x000A:
    case 0x000B:
    case 0x000C:
    case 0x000D:
    case 0x0020:
    case 0x00A0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

char16_t arabicLetterOf(char16_t c)
{
    switch (c) {
    case 0x06A9:  // keheh
        return 0x0643;
    case 0x06CC:  // Farsi yeh
    case 0x06D2:  // yeh barree
        return 0x064A;
    case 0x06C1:  // heh goal
    case 0x06BE:  // heh doachashmee
    case 0x06C3:  // teh marbuta goal, as normalizeArabic reads teh marbuta
        return 0x0647;
    default:
        return c;
    }
}

}  // namespace

QString normalizeArabic(const QString& text)
{
    // Written through a pointer: the result is never longer than the text (a space
    // is only written before a kept unit that follows it).
    QString out(text.size(), Qt::Uninitialized);
    char16_t* const begin = reinterpret_cast<char16_t*>(out.data());
    char16_t* end = begin;
    bool pendingSpace = false;
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (isDropped(c))
            continue;
        if (isSpace(c)) {
            pendingSpace = end != begin;
            continue;
        }
        if (pendingSpace) {
            *end++ = u' ';
            pendingSpace = false;
        }
        *end++ = folded(c);
    }
    out.truncate(end - begin);
    return out;
}

QString searchForm(const QString& text)
{
    QString out = normalizeArabic(text);
    for (QChar& c : out)
        c = QChar(arabicLetterOf(c.unicode()));
    return out;
}

}  // namespace velu
