#include "core/text/outside_text.h"

#include <QList>

#include <optional>

namespace velu {
namespace {

constexpr char16_t kPdf = 0x202C;
constexpr char16_t kFsi = 0x2068;
constexpr char16_t kPdi = 0x2069;

bool isDroppedControl(char16_t c)
{
    return c < 0x20 && c != u'\t' && c != u'\n';
}

enum class Opened { embedding, isolate };

// Appends the closers of what is still open, innermost first.
void closeAll(QString& out, QList<Opened>& open)
{
    while (!open.isEmpty())
        out += open.takeLast() == Opened::isolate ? QChar(kPdi) : QChar(kPdf);
}

// `text` cleaned, each line passed to `line` as it ends (with the paragraph
// separator that ended it, if any).
template <class OnLine>
void cleanLines(const QString& text, OnLine line)
{
    QString current;
    QList<Opened> open;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (isDroppedControl(c))
            continue;
        switch (ch.direction()) {
        case QChar::DirLRE:
        case QChar::DirRLE:
        case QChar::DirLRO:
        case QChar::DirRLO:
            open.append(Opened::embedding);
            break;
        case QChar::DirPDF:
            // Closes only an embedding of its own isolate; a stray one goes.
            if (open.isEmpty() || open.last() != Opened::embedding)
                continue;
            open.removeLast();
            break;
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
            open.append(Opened::isolate);
            break;
        case QChar::DirPDI: {
            // Closes its isolate and what opened inside it; a stray one would
            // close the isolate around the whole text, so it goes.
            const qsizetype at = open.lastIndexOf(Opened::isolate);
            if (at < 0)
                continue;
            open.resize(at);
            break;
        }
        case QChar::DirB:
            // A paragraph separator ends every embedding and isolate anyway.
            closeAll(current, open);
            line(current, ch);
            current.clear();
            continue;
        default:
            break;
        }
        current += ch;
    }
    closeAll(current, open);
    line(current, std::optional<QChar>());
}

}  // namespace

QString outsideText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    cleanLines(text, [&out](const QString& line, std::optional<QChar> end) {
        out += line;
        if (end)
            out += *end;
    });
    return out;
}

QString isolatedOutsideText(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    cleanLines(text, [&out](const QString& line, std::optional<QChar> end) {
        if (!line.isEmpty())
            out += QChar(kFsi) + line + QChar(kPdi);
        if (end)
            out += *end;
    });
    return out;
}

}  // namespace velu
