#include "features/quran/presentation/ruled_text.h"

#include "core/ui/theme/palette_theme.h"
#include "features/quran/presentation/quran_text_scope.h"

#include <QEvent>
#include <QLocale>
#include <QPainter>
#include <QTextLine>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace velu {
namespace {

bool sameShape(const QuranSpan& a, const QuranSpan& b)
{
    if (a.style.family != b.style.family || a.style.fontSize != b.style.fontSize
        || a.style.lineHeight != b.style.lineHeight || a.children.size() != b.children.size())
        return false;
    for (qsizetype i = 0; i < a.children.size(); ++i) {
        if (a.children[i].text != b.children[i].text || a.children[i].family != b.children[i].family)
            return false;
    }
    return true;
}

}  // namespace

RuledTextLayout::RuledTextLayout(const QuranSpan& span, Qt::Alignment align)
    : m_span(span), m_align(align), m_layout(std::make_unique<QTextLayout>(span.plainText(), span.style.font()))
{
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    // QTextLayout does not mirror a leading alignment for right-to-left text
    // (Qt::AlignLeading is Qt::AlignLeft); the start of verse text is the right.
    const Qt::Alignment horizontal = align & Qt::AlignHorizontal_Mask;
    option.setAlignment(horizontal == Qt::AlignLeading ? Qt::AlignRight | Qt::AlignAbsolute : align);
    option.setWrapMode(QTextOption::WordWrap);
    option.setUseDesignMetrics(true);
    m_layout->setTextOption(option);
    m_layout->setCacheEnabled(true);

    // Families go into the shaping; a marker's mark and digits stay one run
    // of one font, which is what lets the font enclose the number.
    QList<QTextLayout::FormatRange> families;
    int start = 0;
    for (const InlineSpan& child : span.children) {
        if (child.family && *child.family != span.style.family && !child.text.isEmpty()) {
            QTextLayout::FormatRange range;
            range.start = start;
            range.length = int(child.text.size());
            range.format.setFontFamilies({*child.family});
            families.append(range);
        }
        start += int(child.text.size());
    }
    m_layout->setFormats(families);
    setColours(span);
}

RuledTextLayout::~RuledTextLayout() = default;

bool RuledTextLayout::shapesLike(const QuranSpan& span, Qt::Alignment align) const
{
    return align == m_align && sameShape(span, m_span);
}

void RuledTextLayout::setColours(const QuranSpan& span)
{
    m_span = span;
    m_colours.clear();
    int start = 0;
    for (const InlineSpan& child : span.children) {
        if ((child.color || child.highlight) && !child.text.isEmpty()) {
            QTextLayout::FormatRange range;
            range.start = start;
            range.length = int(child.text.size());
            if (child.color)
                range.format.setForeground(*child.color);
            else
                range.format.setForeground(span.style.color);
            if (child.highlight)
                range.format.setBackground(*child.highlight);
            m_colours.append(range);
        }
        start += int(child.text.size());
    }
}

void RuledTextLayout::layout(double width)
{
    if (width == m_width)
        return;
    m_width = width;
    m_rules.clear();
    const double lineBox = m_span.style.lineHeight * m_span.style.fontSize;
    double top = 0;
    // Where the last line's glyphs end: a line box smaller than the font's
    // height leaves its descent (and the marks below it) past the box.
    double inkBottom = 0;
    m_layout->beginLayout();
    for (;;) {
        QTextLine line = m_layout->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(qMax(0.0, width));
        const double ascent = line.ascent();
        const double descent = line.descent();
        // The line box is exactly lineHeight × size; ascent and descent keep
        // their proportion inside it.
        const double scale = ascent + descent > 0 ? lineBox / (ascent + descent) : 1.0;
        const double baseline = top + ascent * scale;
        line.setPosition(QPointF(0, baseline - ascent));
        m_rules.append(baseline + 0.55 * descent * scale);
        top += lineBox;
        inkBottom = baseline + descent;
    }
    m_layout->endLayout();
    m_height = std::max(top, inkBottom);
}

int RuledTextLayout::lineCount() const
{
    return m_layout->lineCount();
}

QList<QRectF> RuledTextLayout::rangeRects(int from, int length) const
{
    QList<QRectF> boxes;
    for (int i = 0; i < m_layout->lineCount(); ++i) {
        const QTextLine line = m_layout->lineAt(i);
        const int a = std::max(from, line.textStart());
        const int b = std::min(from + length, line.textStart() + line.textLength());
        if (a >= b)
            continue;
        const double x1 = line.cursorToX(a);
        const double x2 = line.cursorToX(b);
        boxes.append(QRectF(std::min(x1, x2), line.y(), std::abs(x2 - x1), line.height()));
    }
    return boxes;
}

void RuledTextLayout::paintText(QPainter& painter, const QPointF& origin) const
{
    painter.save();
    painter.setPen(m_span.style.color);
    m_layout->draw(&painter, origin, m_colours);
    painter.restore();
}

void RuledTextLayout::paintRules(QPainter& painter, const QPointF& origin, double width, const QColor& color) const
{
    painter.save();
    painter.setPen(QPen(color, 0.8));
    for (const double y : m_rules)
        painter.drawLine(QPointF(origin.x(), origin.y() + y), QPointF(origin.x() + width, origin.y() + y));
    painter.restore();
}

RuledLayoutCache::RuledLayoutCache() = default;
RuledLayoutCache::~RuledLayoutCache() = default;

RuledTextLayout& RuledLayoutCache::at(const QuranSpan& span, Qt::Alignment align, double width)
{
    const int kCount = int(std::size(m_layouts));
    int found = kCount - 1;  // else the least recent makes way: laid out at a new width it shapes anew anyway
    for (int i = 0; i < kCount; ++i) {
        if (m_layouts[i] && m_layouts[i]->width() == width && m_layouts[i]->shapesLike(span, align)) {
            found = i;
            break;
        }
    }
    std::rotate(m_layouts, m_layouts + found, m_layouts + found + 1);
    std::unique_ptr<RuledTextLayout>& front = m_layouts[0];
    if (!front || !front->shapesLike(span, align))
        front = std::make_unique<RuledTextLayout>(span, align);
    else
        front->setColours(span);
    front->layout(width);
    return *front;
}

void RuledLayoutCache::clear()
{
    for (auto& held : m_layouts)
        held.reset();
}

RuledText::RuledText(QWidget* parent) : QWidget(parent)
{
    readableTextSupport();
    setLocale(QLocale(QLocale::Arabic));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

RuledText::RuledText(const QuranSpan& span, bool ruled, Qt::Alignment align, QWidget* parent) : RuledText(parent)
{
    m_span = span;
    m_ruled = ruled;
    m_align = align;
}

RuledText::~RuledText() = default;

void RuledText::setSpan(const QuranSpan& span)
{
    if (span == m_span)
        return;
    const bool reshape = !sameShape(span, m_span);
    m_span = span;
    if (reshape)
        updateGeometry();
    update();
}

void RuledText::setRuled(bool ruled)
{
    if (ruled == m_ruled)
        return;
    m_ruled = ruled;
    update();
}

void RuledText::setAlignment(Qt::Alignment align)
{
    if (align == m_align)
        return;
    m_align = align;
    m_layouts.clear();
    update();
}

RuledTextLayout& RuledText::layoutFor(double width) const
{
    return m_layouts.at(m_span, m_align, width);
}

QList<double> RuledText::ruleOffsets() const
{
    if (!m_ruled)
        return {};
    return layoutFor(width()).ruleOffsets();
}

int RuledText::lineCount() const
{
    return layoutFor(width()).lineCount();
}

double RuledText::heightFor(double width) const
{
    return layoutFor(width).height();
}

int RuledText::heightForWidth(int width) const
{
    // A scroll area measures its widget at once, at the default size of a
    // viewport not yet placed (about 100 px); no reading column is that
    // narrow, and laying out there would cost a full shaping. A tall guess
    // (about one word a line) tells it as much: the text overflows.
    constexpr int kNoColumn = 128;
    if (width < kNoColumn && !testAttribute(Qt::WA_Resized)) {
        const double lineBox = m_span.style.lineHeight * m_span.style.fontSize;
        const qsizetype words = m_span.plainText().count(u' ') + 1;
        return int(std::ceil(lineBox * double(words)));
    }
    return int(std::ceil(heightFor(width)));
}

QSize RuledText::sizeHint() const
{
    if (testAttribute(Qt::WA_Resized) && width() > 0)
        return QSize(width(), heightForWidth(width()));
    // Not placed yet: Qt's default width is no width it will be shown at, and
    // laying out at a guess costs a full shaping. The layout asked for last
    // answers when there is one; else one line stands for the hint (box
    // layouts take the real height from heightForWidth).
    if (const RuledTextLayout* last = m_layouts.last())
        return QSize(int(last->width()), int(std::ceil(last->height())));
    return QSize(0, int(std::ceil(m_span.style.lineHeight * m_span.style.fontSize)));
}

QSize RuledText::minimumSizeHint() const
{
    return QSize(0, 0);
}

void RuledText::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    update();
}

void RuledText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const RuledTextLayout& layout = layoutFor(width());
    if (m_ruled)
        layout.paintRules(painter, QPointF(0, 0), width(), withAlpha(paletteOf(this).accent, 0.6));
    layout.paintText(painter, QPointF(0, 0));
}

AyahText::AyahText(const QString& text, const QString& marker, QWidget* parent)
    : RuledText(parent), m_text(text), m_marker(marker)
{
    setAlignment(Qt::AlignLeading);
    refresh();
}

AyahText::~AyahText() = default;

bool AyahText::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::Polish:
        refresh();
        break;
    default:
        if (event->type() == QuranTextScope::changeEventType()) {
            refresh();
            return true;
        }
        break;
    }
    return RuledText::event(event);
}

void AyahText::refresh()
{
    setSpan(QuranSpan{quranTextStyle(this), ayahSpans(this, m_text, m_marker)});
    setRuled(QuranTextScope::of(this).ruled);
}

}  // namespace velu
