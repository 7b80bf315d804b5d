#pragma once

#include <QString>
#include <Qt>

#include <memory>
#include <optional>
#include <vector>

class QFont;
class QPainter;
class QPointF;
class QTextLayout;
class QWidget;

namespace velu {

// Wrapping for text a person typed, where one word may be wider than the
// widget (a name with no space): lines break at word boundaries and, inside
// a word too wide for a line, at any character. In time linear in the text:
// the text is laid out in windows a few lines long, each from a line's start
// (Qt's own wrap measures the whole rest of a long word again for every line
// it fills).

// Text wrapped so at one width, its lines kept: measured and drawn without
// being shaped again (each width Qt lays out is shaped anew).
class WrappedText {
public:
    // `text` within `width`, each line of it a paragraph in its own direction
    // as shown in `widget`, aligned by `alignment` (horizontal flags) as
    // `widget` aligns its text.
    WrappedText(const QFont& font, const QString& text, int width, Qt::Alignment alignment, const QWidget* widget);
    WrappedText(WrappedText&&) noexcept;
    WrappedText& operator=(WrappedText&&) noexcept;
    ~WrappedText();

    int width() const { return m_width; }
    int height() const;
    // Whether a line broke inside a word: word wrap alone would leave a line
    // wider than the width.
    bool brokeInsideWord() const { return m_brokeInsideWord; }
    // The height of the text unwrapped, each paragraph one line as high as
    // its tallest line here.
    int unwrappedHeight() const;
    // Draws the lines from `topLeft` with the painter's pen, those that start
    // above `bottom`.
    void draw(QPainter& painter, const QPointF& topLeft, qreal bottom) const;

private:
    // A window of the text laid out, with how many of its first lines are kept.
    struct Piece {
        std::unique_ptr<QTextLayout> layout;
        int lines = 0;
    };
    std::vector<Piece> m_pieces;
    int m_width = 0;
    qreal m_height = 0;
    qreal m_unwrapped = 0;
    bool m_brokeInsideWord = false;
};

// `text` wrapped so within `width` where word wrap alone would leave a line
// wider than that (a word too wide for it); nothing where it fits at words,
// where the width is not positive and for no text.
std::optional<WrappedText> wrappedIfOverflowing(const QFont& font, const QString& text, int width,
                                                Qt::Alignment alignment, const QWidget* widget);

}  // namespace velu
