/*
 * Finds a text's direction from the bidirectional class of its characters. paragraphDirection
 * stops at the first strong character that agrees with the interface, and withDirectionMark adds a
 * mark only where a first-strong guess would differ from that result.
 */
#include "core/text/paragraph_direction.h"

namespace velu {
namespace {

enum class Strong { none, left, right };

Strong strongOf(QChar c)
{
    // Directional embeddings, overrides and isolates count like letters of their direction;
    // digits, punctuation and spaces count as none.
    switch (c.direction()) {
    case QChar::DirL:
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirLRI:
        return Strong::left;
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirRLI:
        return Strong::right;
    default:
        return Strong::none;
    }
}

Strong firstStrong(const QString& text)
{
    for (const QChar c : text) {
        if (const Strong s = strongOf(c); s != Strong::none)
            return s;
    }
    return Strong::none;
}

}  // namespace

Qt::LayoutDirection paragraphDirection(const QString& text, Qt::LayoutDirection interface)
{
    // Anything but right to left, the automatic value included, is taken as left to right.
    const Qt::LayoutDirection own = interface == Qt::RightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
    const Strong ownStrong = own == Qt::RightToLeft ? Strong::right : Strong::left;
    bool other = false;
    for (const QChar c : text) {
        const Strong s = strongOf(c);
        if (s == ownStrong)
            return own;
        if (s != Strong::none)
            other = true;
    }
    // Empty text, or text of digits and punctuation alone, follows the interface.
    if (!other)
        return own;
    return own == Qt::RightToLeft ? Qt::LeftToRight : Qt::RightToLeft;
}

QString withDirectionMark(const QString& text, Qt::LayoutDirection interface)
{
    const Qt::LayoutDirection wanted = paragraphDirection(text, interface);
    const Strong guess = firstStrong(text);
    // Qt takes a text without a strong letter as left to right.
    const bool guessedRight =
        guess == Strong::none ? wanted == Qt::LeftToRight : (guess == Strong::right) == (wanted == Qt::RightToLeft);
    if (guessedRight)
        return text;
    // For example, "GPS استخدم" on an Arabic screen starts with a left-to-right letter but runs
    // right to left, so it gets U+200F.
    return (wanted == Qt::RightToLeft ? QChar(0x200F) : QChar(0x200E)) + text;
}

}  // namespace velu
