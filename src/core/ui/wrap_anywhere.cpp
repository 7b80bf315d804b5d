#include "core/ui/wrap_anywhere.h"

#include "core/ui/text_direction.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QWidget>
#include <QtMath>

#include <algorithm>
#include <optional>

namespace velu {
namespace {

// The first window: a few lines of typical text, and a name whole.
constexpr qsizetype kFirstWindow = 512;

QTextOption wrapOption(Qt::LayoutDirection direction, Qt::Alignment alignment)
{
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(direction);
    return option;
}

}  // namespace

// Each paragraph (no line feed in it) is laid out in windows of its text,
// each from a line's start: a line that ends before its window does ends
// where it would in the whole text (the word it broke before, or inside, is no
// narrower for what lies beyond the window); the line that reaches the
// window's end starts the next window. A window that is one line is laid out
// again twice as long. So the text is shaped about once, and a long word is
// measured again only within a window.
WrappedText::WrappedText(const QFont& font, const QString& text, int width, Qt::Alignment alignment,
                         const QWidget* widget)
    : m_width(width)
{
    const qreal leading = QFontMetricsF(font).leading();
    qreal y = 0;
    bool firstParagraph = true;
    for (const QString& given : text.split(QLatin1Char('\n'))) {
        const QString paragraph = given.isEmpty() ? QStringLiteral(" ") : given;
        const Qt::LayoutDirection direction = paragraphDirection(paragraph, widget);
        // Aligned as the widget aligns its text, each line in its paragraph's direction.
        const Qt::LayoutDirection aligned = widget ? widget->layoutDirection() : direction;
        const QTextOption option = wrapOption(
            direction, QStyle::visualAlignment(aligned, alignment & Qt::AlignHorizontal_Mask) | Qt::AlignAbsolute);
        // Wrapped, a paragraph starts right below the one before; unwrapped,
        // the paragraphs are lines a leading apart, as Qt measures them.
        if (!firstParagraph)
            m_unwrapped += leading;
        firstParagraph = false;
        std::optional<QTextBoundaryFinder> breaks;
        bool firstLine = true;
        qreal tallest = 0;
        qsizetype start = 0;
        qsizetype window = kFirstWindow;
        while (start < paragraph.size()) {
            const bool whole = start + window >= paragraph.size();
            auto layout =
                std::make_unique<QTextLayout>(whole ? paragraph.mid(start) : paragraph.mid(start, window), font);
            layout->setTextOption(option);
            layout->setCacheEnabled(true);
            const qsizetype size = layout->text().size();
            layout->beginLayout();
            qsizetype taken = 0;
            for (;;) {
                QTextLine line = layout->createLine();
                if (!line.isValid())
                    break;
                line.setLineWidth(width);
                const qsizetype end = line.textStart() + std::max(1, line.textLength());
                if (!whole && end >= size)
                    break;
                taken = end;
            }
            layout->endLayout();
            if (taken == 0) {
                window *= 2;
                continue;
            }
            Piece piece;
            qsizetype longest = 0;
            for (int i = 0; i < layout->lineCount(); ++i) {
                QTextLine line = layout->lineAt(i);
                if (line.textStart() >= taken)
                    break;
                const qsizetype length = std::max(1, line.textLength());
                longest = std::max(longest, length);
                const qsizetype end = start + line.textStart() + length;
                if (!m_brokeInsideWord && end < paragraph.size()) {
                    if (!breaks)
                        breaks.emplace(QTextBoundaryFinder::Line, paragraph);
                    breaks->setPosition(end);
                    m_brokeInsideWord = !breaks->isAtBoundary();
                }
                if (!firstLine)
                    y += leading;
                firstLine = false;
                line.setPosition(QPointF(0, y));
                y += line.height();
                tallest = std::max(tallest, line.height());
                ++piece.lines;
            }
            piece.layout = std::move(layout);
            m_pieces.push_back(std::move(piece));
            start += taken;
            window = std::max(kFirstWindow, 2 * longest);
        }
        m_unwrapped += tallest;
    }
    m_height = y;
}

WrappedText::WrappedText(WrappedText&&) noexcept = default;
WrappedText& WrappedText::operator=(WrappedText&&) noexcept = default;
WrappedText::~WrappedText() = default;

int WrappedText::height() const
{
    return qCeil(m_height);
}

int WrappedText::unwrappedHeight() const
{
    return qCeil(m_unwrapped);
}

void WrappedText::draw(QPainter& painter, const QPointF& topLeft, qreal bottom) const
{
    for (const Piece& piece : m_pieces) {
        for (int i = 0; i < piece.lines; ++i) {
            const QTextLine line = piece.layout->lineAt(i);
            if (topLeft.y() + line.y() >= bottom)
                return;
            line.draw(&painter, topLeft);
        }
    }
}

std::optional<WrappedText> wrappedIfOverflowing(const QFont& font, const QString& text, int width,
                                                Qt::Alignment alignment, const QWidget* widget)
{
    if (width <= 0 || text.isEmpty())
        return std::nullopt;
    // Wrapped anywhere, a line breaks inside a word only where word wrap would overflow.
    WrappedText wrapped(font, text, width, alignment, widget);
    if (!wrapped.brokeInsideWord())
        return std::nullopt;
    return wrapped;
}

}  // namespace velu
