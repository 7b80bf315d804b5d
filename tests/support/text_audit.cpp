#include "support/text_audit.h"

#include "core/ui/themed_label.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QScrollBar>
#include <QTextDocumentFragment>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace velu::test {
namespace {

// Records every text item drawn, mapped through the painter's transform;
// everything else is dropped.
class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & QPaintEngine::DirtyTransform)
            m_transform = state.transform();
    }
    void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override
    {
        m_pictures.append(m_transform.mapRect(r));
    }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    void drawRects(const QRectF*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawImage(const QRectF& r, const QImage&, const QRectF&, Qt::ImageConversionFlags) override
    {
        m_pictures.append(m_transform.mapRect(r));
    }
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawTextItem(const QPointF& at, const QTextItem& item) override
    {
        const QFontMetricsF metrics(item.font());
        const QRectF ink = metrics.tightBoundingRect(item.text());
        QRectF box(at.x(), at.y() + ink.top(), item.width(), ink.height());
        box = m_transform.mapRect(box);
        // A clip the painter holds (drawText clips to its rectangle) cuts the
        // glyphs' ink, which stays inside the widget and so passes the box checks.
        QRectF clip;
        QRectF inkAcross;
        if (painter() && painter()->hasClipping()) {
            clip = m_transform.mapRect(painter()->clipBoundingRect());
            inkAcross = m_transform.mapRect(QRectF(at.x() + ink.left(), at.y() + ink.top(), ink.width(), ink.height()));
        }
        m_runs.append({item.text(), box, m_transform.map(at).y(), clip, inkAcross});
    }
    Type type() const override { return QPaintEngine::User; }

    QList<TextRun> m_runs;
    QList<QRectF> m_pictures;

private:
    QTransform m_transform;
};

class RecordingDevice : public QPaintDevice {
public:
    explicit RecordingDevice(const QWidget* like) : m_like(like) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }
    QList<TextRun> runs() const { return m_engine.m_runs; }
    QList<QRectF> pictures() const { return m_engine.m_pictures; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_like->width();
        case PdmHeight:
            return m_like->height();
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        case PdmNumColors:
            return INT_MAX;
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return m_like->logicalDpiX();
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return m_like->logicalDpiY();
        case PdmWidthMM:
            return int(m_like->width() * 25.4 / m_like->logicalDpiX());
        case PdmHeightMM:
            return int(m_like->height() * 25.4 / m_like->logicalDpiY());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    const QWidget* m_like;
    mutable RecordingEngine m_engine;
};

bool isMark(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x200E || u == 0x200F || u == 0x061C || (u >= 0x2066 && u <= 0x2069) || (u >= 0x202A && u <= 0x202E);
}

QString withoutMarks(QString text)
{
    text.removeIf(isMark);
    return text;
}

bool isArabicLetter(QChar c)
{
    const char16_t u = c.unicode();
    return c.isLetter()
           && ((u >= 0x0600 && u <= 0x06FF) || (u >= 0x0750 && u <= 0x077F) || (u >= 0xFB50 && u <= 0xFDFF)
               || (u >= 0xFE70 && u <= 0xFEFF));
}

bool isLatinLetter(QChar c)
{
    return c.isLetter() && c.unicode() < 0x0250;
}

bool isIconOnly(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.isSpace() || isMark(c) || c.category() == QChar::Other_Format
               || (c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF);
    });
}

// The text the widget shows, as its reader knows it.
QString sourceText(const QWidget* widget)
{
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        text = label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text())
                   ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                   : label->text();
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        text = button->text();
    } else if (const auto* field = qobject_cast<const QLineEdit*>(widget)) {
        text = field->text().isEmpty() ? field->placeholderText() : field->text();
    } else if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
        text = combo->currentText();
    }
    if (text.isEmpty())
        text = widget->accessibleName();
    text.remove(QLatin1Char('&'));
    return withoutMarks(text).trimmed();
}

// Every text the widget says it shows: its own, and what it tells a screen
// reader (a row's subtitle is its description).
QString allTexts(QWidget* widget)
{
    QString all = sourceText(widget);
    if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget)) {
        all += QLatin1Char('\n') + face->text(QAccessible::Name) + QLatin1Char('\n')
               + face->text(QAccessible::Description);
    }
    return withoutMarks(all);
}

QString describe(const QWidget* widget, const QString& text)
{
    QString name = widget->objectName();
    for (const QWidget* w = widget->parentWidget(); name.isEmpty() && w; w = w->parentWidget())
        name = w->objectName().isEmpty() ? QString() : w->objectName() + QLatin1Char('>');
    return QStringLiteral("%1 (%2) \"%3\"").arg(name, QString::fromLatin1(widget->metaObject()->className()), text);
}

// The honorific ligatures (U+FDF0 to U+FDFF, as "ﷺ" after the Prophet's name)
// are signs an English sentence carries too: alone they do not make it Arabic.
bool isHonorificSign(QChar c)
{
    return c.unicode() >= 0xFDF0 && c.unicode() <= 0xFDFF;
}

QString orderFault(const QList<TextRun>& runs, const QString& text)
{
    const bool arabic =
        std::any_of(text.begin(), text.end(), [](QChar c) { return isArabicLetter(c) && !isHonorificSign(c); });
    const bool latin = std::any_of(text.begin(), text.end(), isLatinLetter);
    if (!arabic && !latin)
        return {};
    qreal firstLine = 1e9;
    for (const TextRun& run : runs)
        firstLine = std::min(firstLine, run.baseline);
    QList<TextRun> line;
    for (const TextRun& run : runs) {
        if (std::abs(run.baseline - firstLine) < 2 && !withoutMarks(run.text).trimmed().isEmpty())
            line.append(run);
    }
    if (line.size() < 2)
        return {};
    // The runs that may hold the text's first characters: the longest ones
    // the text starts with (a run repeated later, as the "۴" of "۴ گھنٹے ۴
    // منٹ", stands for either).
    qsizetype longest = 0;
    for (const TextRun& run : line) {
        const QString piece = withoutMarks(run.text).trimmed();
        if (text.startsWith(piece))
            longest = std::max(longest, piece.size());
    }
    if (longest == 0)
        return {};
    qreal left = 1e9, right = -1e9;
    for (const TextRun& run : line) {
        left = std::min(left, run.box.left());
        right = std::max(right, run.box.right());
    }
    for (const TextRun& run : line) {
        const QString piece = withoutMarks(run.text).trimmed();
        if (piece.size() != longest || !text.startsWith(piece))
            continue;
        if (arabic ? run.box.right() >= right - 1 : run.box.left() <= left + 1)
            return {};
    }
    return arabic ? QStringLiteral("order: starts at the left") : QStringLiteral("order: starts at the right");
}

// A label of outside text (a user's zikr name) that the screen elides on purpose.
bool elidesByDesign(const QWidget* widget)
{
    const auto* label = qobject_cast<const ThemedLabel*>(widget);
    return label && label->elideMode() != Qt::ElideNone;
}

bool scrolls(const QWidget* viewport, Qt::Orientation orientation)
{
    const auto* area = viewport ? qobject_cast<const QAbstractScrollArea*>(viewport->parentWidget()) : nullptr;
    if (!area || area->viewport() != viewport)
        return false;
    const QScrollBar* bar = orientation == Qt::Horizontal ? area->horizontalScrollBar() : area->verticalScrollBar();
    return bar->maximum() > 0;
}

// Whether the painter's clips leave more than a sliver of the run's ink out
// across. A run painted in pieces (the same text at the same place, each time
// with another clip, as a verse with a highlighted word) counts as the union.
// A clip's edge on the widget's own edge is left to the box checks.
QString painterClipFault(const QWidget* widget, const TextRun& run, const QList<TextRun>& runs)
{
    if (run.clip.isNull())
        return {};
    QList<std::pair<qreal, qreal>> pieces;
    for (const TextRun& twin : runs) {
        if (!twin.clip.isNull() && twin.text == run.text && std::abs(twin.box.left() - run.box.left()) < 0.5
            && std::abs(twin.baseline - run.baseline) < 0.5)
            pieces.append({twin.clip.left() <= 0.5 ? -1e9 : twin.clip.left(),
                           twin.clip.right() >= widget->width() - 0.5 ? 1e9 : twin.clip.right()});
    }
    std::sort(pieces.begin(), pieces.end());
    // A stem is about two pixels wide; less than that is antialiasing.
    const qreal sliver = 2.0;
    qreal left = pieces.first().first, right = pieces.first().second;
    for (const auto& [from, to] : pieces) {
        if (from > right + 1) {
            if (left <= run.ink.left() + sliver && right >= run.ink.right() - sliver)
                return {};
            left = from;
        }
        right = std::max(right, to);
    }
    if (left <= run.ink.left() + sliver && right >= run.ink.right() - sliver)
        return {};
    return QStringLiteral("clipped across by the painter (ink %1..%2, clip %3..%4)")
        .arg(run.ink.left())
        .arg(run.ink.right())
        .arg(run.clip.left())
        .arg(run.clip.right());
}

QString clipFault(const QWidget* widget, const QWidget* root, const TextRun& run)
{
    const QRectF& box = run.box;
    // Glyph ink may touch the box's edge; Arabic marks and tails reach a
    // little past the font's line box, which is how Qt sizes labels.
    const qreal slack = 2.0;
    const qreal upDownSlack = 4.0;
    const QRectF own = QRectF(widget->rect()).adjusted(-slack, -upDownSlack, slack, upDownSlack);
    if (box.left() < own.left() || box.right() > own.right())
        return QStringLiteral("clipped across in its own box (%1..%2 of %3)")
            .arg(box.left())
            .arg(box.right())
            .arg(widget->width());
    if (box.top() < own.top() || box.bottom() > own.bottom())
        return QStringLiteral("clipped up or down in its own box (%1..%2 of %3)")
            .arg(box.top())
            .arg(box.bottom())
            .arg(widget->height());
    bool across = true, upDown = true;
    // Nothing above the root or above a window (a menu's parent is its button) clips it.
    const QWidget* first = widget == root || widget->isWindow() ? nullptr : widget->parentWidget();
    for (const QWidget* w = first; w && (across || upDown); w = w->parentWidget()) {
        // A scrolling viewport shows part of its content along the axis it scrolls.
        if (scrolls(w, Qt::Horizontal))
            across = false;
        if (scrolls(w, Qt::Vertical) || qobject_cast<const QAbstractScrollArea*>(w->parentWidget()))
            upDown = false;
        const QRectF mapped(QPointF(widget->mapTo(w, QPoint(0, 0))) + box.topLeft(), box.size());
        const QRectF limit = QRectF(w->rect()).adjusted(-slack, -upDownSlack, slack, upDownSlack);
        if (across && (mapped.left() < limit.left() || mapped.right() > limit.right()))
            return QStringLiteral("clipped across by %1").arg(describe(w, {}));
        if (upDown && (mapped.top() < limit.top() || mapped.bottom() > limit.bottom()))
            return QStringLiteral("clipped up or down by %1").arg(describe(w, {}));
        if (w == root || w->isWindow())
            break;
    }
    return {};
}

// Every widget's place and size under `root` (itself included).
QList<QRect> geometries(QWidget* root)
{
    QList<QRect> all{root->geometry()};
    for (const QWidget* widget : root->findChildren<QWidget*>())
        all << widget->geometry();
    return all;
}

}  // namespace

void settleLayouts(QWidget* root)
{
    // A text or a widget that changed since the last turn of the event loop
    // (data that came late) has asked for a new layout that has not run: the
    // boxes are then the old ones. The asked layouts run, and those they ask
    // for in turn, until nothing moves; nothing else is delivered meanwhile.
    QWidget* window = root->window();
    QList<QRect> before = geometries(window);
    for (int round = 0; round < 16; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            if (QLayout* layout = widget->layout())
                layout->activate();
        }
        QList<QRect> after = geometries(window);
        if (after == before)
            return;
        before = std::move(after);
    }
}

QList<TextRun> paintedRuns(QWidget* widget)
{
    RecordingDevice device(widget);
    widget->render(&device, QPoint(), QRegion(widget->rect()), QWidget::RenderFlags());
    return device.runs();
}

QStringList menuFaults(QMenu* menu, QWidget* window)
{
    QStringList faults;
    const QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
    const QRect shown(menu->mapToGlobal(QPoint(0, 0)), menu->size());
    if (!area.contains(shown)) {
        faults << QStringLiteral("menu: %1,%2 %3×%4 runs past the window %5,%6 %7×%8")
                      .arg(shown.x())
                      .arg(shown.y())
                      .arg(shown.width())
                      .arg(shown.height())
                      .arg(area.x())
                      .arg(area.y())
                      .arg(area.width())
                      .arg(area.height());
    }
    RecordingDevice device(menu);
    menu->render(&device, QPoint(), QRegion(menu->rect()), QWidget::RenderFlags());
    const QList<TextRun> runs = device.runs();
    const QList<QRectF> pictures = device.pictures();
    const bool rtl = menu->layoutDirection() == Qt::RightToLeft;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || action->icon().isNull())
            continue;
        const QRectF row = menu->actionGeometry(action);
        QRectF text;
        for (const TextRun& run : runs) {
            if (row.contains(run.box.center()) && !isIconOnly(run.text))
                text = text.united(run.box);
        }
        QRectF icon;
        for (const QRectF& picture : pictures) {
            if (row.contains(picture.center()))
                icon = icon.united(picture);
        }
        const QString what = QStringLiteral("menu entry \"%1\"").arg(action->text());
        if (text.isNull() || icon.isNull()) {
            faults << what + QStringLiteral(": icon or text not painted");
            continue;
        }
        // The icon stands at the entry's start, the text right after it.
        const qreal gap = rtl ? icon.left() - text.right() : text.left() - icon.right();
        if (gap < 0 || gap > 16)
            faults << what + QStringLiteral(": text %1 px from its icon").arg(gap);
    }
    return faults;
}

QStringList textFaults(QWidget* root)
{
    settleLayouts(root);
    QStringList faults;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        if ((widget != root && !widget->isVisibleTo(root)) || widget->width() <= 0 || widget->height() <= 0)
            continue;
        QList<TextRun> runs = paintedRuns(widget);
        runs.removeIf(
            [](const TextRun& run) { return isIconOnly(run.text) || run.box.width() <= 0 || run.box.height() <= 0; });
        if (runs.isEmpty())
            continue;
        const QString text = sourceText(widget);
        const QString what = describe(widget, text.isEmpty() ? runs.first().text : text);
        const QString every = allTexts(widget);
        if (!text.isEmpty()) {
            const QString order = orderFault(runs, text);
            if (!order.isEmpty())
                faults << what + QStringLiteral(": ") + order;
        }
        for (const TextRun& run : runs) {
            if (run.text.contains(QChar(0x2026)) && !every.contains(QChar(0x2026)) && !elidesByDesign(widget)) {
                faults << what + QStringLiteral(": elided to \"%1\"").arg(run.text);
                break;
            }
            QString clip = painterClipFault(widget, run, runs);
            if (clip.isEmpty())
                clip = clipFault(widget, root, run);
            if (!clip.isEmpty()) {
                faults << what + QStringLiteral(": \"%1\" ").arg(run.text) + clip;
                break;
            }
        }
    }
    return faults;
}

}  // namespace velu::test
