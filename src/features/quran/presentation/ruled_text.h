#pragma once

#include "core/ui/readable_text.h"
#include "features/quran/presentation/quran_text_style.h"

#include <QGlyphRun>
#include <QTextLayout>
#include <QWidget>

#include <memory>

namespace velu {

// One paragraph of Quran text laid out right to left with QTextLayout: runs
// become format ranges (families shape, colours are painted over the shaped
// text), so a change of colour or highlight never shapes again. Lines stand
// `lineHeight` × size apart, ascent and descent scaled to fill that height.
// The rules come from this same layout: one per line, at its baseline +
// 0.55 × its (scaled) descent.
class RuledTextLayout {
public:
    // `align`: Qt::AlignLeading (start), Qt::AlignHCenter or Qt::AlignJustify.
    RuledTextLayout(const QuranSpan& span, Qt::Alignment align);
    ~RuledTextLayout();
    RuledTextLayout(const RuledTextLayout&) = delete;
    RuledTextLayout& operator=(const RuledTextLayout&) = delete;

    // Breaks the text into lines of at most `width`; does nothing when it
    // was laid out at that width already.
    void layout(double width);
    double width() const { return m_width; }
    double height() const { return m_height; }
    int lineCount() const;
    QList<double> ruleOffsets() const { return m_rules; }

    // The text at `origin`, in the span's colour with its runs' colours and
    // highlights.
    void paintText(QPainter& painter, const QPointF& origin) const;
    // One line of `width` per rule, stroke 0.8, under the text.
    void paintRules(QPainter& painter, const QPointF& origin, double width, const QColor& color) const;

    // The boxes a range of the text covers, one per line it stands on.
    QList<QRectF> rangeRects(int from, int length) const;
    // The shaped runs of a range of the text (one per font and direction).
    QList<QGlyphRun> glyphRuns(int from, int length) const { return m_layout->glyphRuns(from, length); }

    // Colours can change without shaping again.
    void setColours(const QuranSpan& span);
    bool shapesLike(const QuranSpan& span, Qt::Alignment align) const;

private:
    QuranSpan m_span;
    Qt::Alignment m_align;
    std::unique_ptr<QTextLayout> m_layout;
    QList<QTextLayout::FormatRange> m_colours;
    QList<double> m_rules;
    double m_width = -1;
    double m_height = 0;
};

// The layouts of one paragraph at the last three widths asked for. Qt shapes
// a QTextLayout's whole text again at every beginLayout(), so each new width
// costs a full shaping; box layouts and scroll areas ask in turn for the
// size hint's width and the widths with and without a scroll bar, which
// three layouts answer without shaping again.
class RuledLayoutCache {
public:
    RuledLayoutCache();
    ~RuledLayoutCache();
    RuledLayoutCache(const RuledLayoutCache&) = delete;
    RuledLayoutCache& operator=(const RuledLayoutCache&) = delete;

    // The span laid out at `width`, with the span's colours.
    RuledTextLayout& at(const QuranSpan& span, Qt::Alignment align, double width);
    // The layout asked for last, if any.
    const RuledTextLayout* last() const { return m_layouts[0].get(); }
    void clear();

private:
    std::unique_ptr<RuledTextLayout> m_layouts[3];  // the most recent first
};

// Right-to-left Quran text, optionally ruled under every line like a printed
// mushaf. Height follows the width (heightForWidth); the rule colour is the
// ornament at alpha 0.6. Read to assistive technology as its text, in Arabic.
class RuledText : public QWidget, public ReadableText {
    Q_OBJECT
public:
    explicit RuledText(QWidget* parent = nullptr);
    RuledText(const QuranSpan& span, bool ruled, Qt::Alignment align, QWidget* parent = nullptr);
    ~RuledText() override;

    void setSpan(const QuranSpan& span);
    const QuranSpan& span() const { return m_span; }
    void setRuled(bool ruled);
    bool isRuled() const { return m_ruled; }
    void setAlignment(Qt::Alignment align);

    // The rules at the current width; empty without rules.
    QList<double> ruleOffsets() const;
    int lineCount() const;
    // Lays the text out for `width` now (the list reader measures ahead).
    double heightFor(double width) const;
    // The layout at the current width.
    const RuledTextLayout& textLayout() const { return layoutFor(width()); }
    QString readableText() const override { return m_span.plainText(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    RuledTextLayout& layoutFor(double width) const;

    QuranSpan m_span;
    bool m_ruled = false;
    Qt::Alignment m_align = Qt::AlignLeading;
    mutable RuledLayoutCache m_layouts;
};

// One verse with its marker, in the scope's Quran style, ruled when the scope
// says so, aligned to the start. Follows the scope, the palette and the
// locale tree it is placed in.
class AyahText : public RuledText {
    Q_OBJECT
public:
    AyahText(const QString& text, const QString& marker, QWidget* parent = nullptr);
    ~AyahText() override;

    QString text() const { return m_text; }
    QString marker() const { return m_marker; }

protected:
    bool event(QEvent* event) override;

private:
    void refresh();

    QString m_text;
    QString m_marker;
};

}  // namespace velu
