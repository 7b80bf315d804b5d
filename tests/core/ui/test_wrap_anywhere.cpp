#include "core/theme/fonts.h"
#include "core/theme/text_styles.h"
#include "core/ui/wrap_anywhere.h"
#include "core/ui/wrapping_label.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QTest>
#include <QTextLayout>

#include <QtMath>

#include <cmath>

using namespace velu;

namespace {

// A paragraph as Qt's own wrap lays it out whole: its height, and drawn from the top left.
qreal qtHeight(const QFont& font, const QString& text, int width, Qt::LayoutDirection direction,
               QPainter* painter = nullptr)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(direction);
    // Aligned to the start of the line, as a label without a widget aligns it.
    option.setAlignment(QStyle::visualAlignment(direction, Qt::AlignLeft) | Qt::AlignAbsolute);
    QTextLayout layout(text, font);
    layout.setTextOption(option);
    const qreal leading = QFontMetricsF(font).leading();
    qreal y = -leading;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        y += leading;
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    if (painter)
        layout.draw(painter, QPointF(0, 0));
    return y;
}

// Whether Qt's word wrap leaves a line of `text` wider than `width`.
bool qtOverflows(const QFont& font, const QString& text, int width)
{
    return QFontMetrics(font).boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, text).width() > width;
}

QImage blank(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

QImage rendered(QWidget& widget)
{
    QImage image = blank(widget.width(), widget.height());
    widget.render(&image);
    return image;
}

// A label laid out at `width` wide, as a layout sizes it.
void layOut(WrappingLabel& label, int width)
{
    label.resize(width, label.heightForWidth(width));
}

}  // namespace

class WrapAnywhereTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { registerAppFonts(); }

    // Laid out in windows, a paragraph breaks where Qt's own wrap breaks it
    // whole, and is drawn as that draws it.
    void linesAreQtsOwn_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::newRow("a long name") << QString(300, u'm') << 284;
        QTest::newRow("a long name, narrow") << QString(300, u'm') << 104;
        QTest::newRow("a long Arabic name") << QString(300, QChar(0x628)) << 284;
        QTest::newRow("words and a long word")
            << QStringLiteral("Morning remembrance ") + QString(120, u'x') + QStringLiteral(" after the dawn prayer")
            << 200;
        QTest::newRow("longer than a window") << QString(1500, u'w') << 284;
        QTest::newRow("words longer than a window") << QStringLiteral("glory be to God ").repeated(60) << 284;
    }
    void linesAreQtsOwn()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        const QFont font = textFont(TextStyle::titleMedium);
        const Qt::LayoutDirection direction = text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
        const WrappedText wrapped(font, text, width, Qt::AlignLeft, nullptr);
        const int height = wrapped.height();
        QCOMPARE(height, int(std::ceil(qtHeight(font, text, width, direction))));

        QImage ours = blank(width, height);
        QImage qts = blank(width, height);
        {
            QPainter p(&ours);
            p.setPen(Qt::black);
            wrapped.draw(p, QPointF(0, 0), height);
        }
        {
            QPainter p(&qts);
            p.setPen(Qt::black);
            qtHeight(font, text, width, direction, &p);
        }
        QVERIFY(ours == qts);
    }

    // The wrap breaks inside a word exactly where word wrap alone would
    // overflow, and measures the text unwrapped as Qt does.
    void overflowAndUnwrappedHeightAreQts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        const QString word(40, u'm');
        const int wordWidth = qCeil(QFontMetricsF(textFont(TextStyle::titleMedium)).horizontalAdvance(word));
        QTest::newRow("a long name") << QString(300, u'm') << 284;
        QTest::newRow("words that fit") << QStringLiteral("glory be to God ").repeated(20) << 284;
        QTest::newRow("a long word among words")
            << QStringLiteral("Morning remembrance ") + QString(120, u'x') + QStringLiteral(" after the dawn prayer")
            << 200;
        QTest::newRow("the same, wide enough")
            << QStringLiteral("Morning remembrance ") + QString(120, u'x') + QStringLiteral(" after the dawn prayer")
            << 4000;
        QTest::newRow("a word just fitting") << word << wordWidth;
        QTest::newRow("a word a pixel too wide") << word << wordWidth - 1;
        QTest::newRow("the long word in the second paragraph")
            << QStringLiteral("Evening\n") + QString(200, QChar(0x628)) + QStringLiteral("\n\nend") << 284;
        QTest::newRow("longer than a window") << QString(1500, u'w') << 284;
    }
    void overflowAndUnwrappedHeightAreQts()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        const QFont font = textFont(TextStyle::titleMedium);
        const WrappedText wrapped(font, text, width, Qt::AlignLeft, nullptr);
        QCOMPARE(wrapped.brokeInsideWord(), qtOverflows(font, text, width));
        QCOMPARE(wrappedIfOverflowing(font, text, width, Qt::AlignLeft, nullptr).has_value(),
                 qtOverflows(font, text, width));
        // Each paragraph as Qt wraps it whole, one below the other.
        qreal height = 0;
        for (const QString& paragraph : text.split(u'\n')) {
            const QString shown = paragraph.isEmpty() ? QStringLiteral(" ") : paragraph;
            height += qtHeight(font, shown, width, shown.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        }
        QCOMPARE(wrapped.height(), int(std::ceil(height)));
        const QFontMetrics metrics(font);
        QCOMPARE(wrapped.unwrappedHeight(),
                 metrics.boundingRect(0, 0, QWIDGETSIZE_MAX, 2000, Qt::TextWordWrap, text).height());
    }

    // The label draws its text as wrapped when measured, and a change of
    // text or direction after it was measured draws the new text, as a label
    // made with it draws it.
    void labelDrawsWhatItMeasured()
    {
        const QString name(300, u'm');
        const QString arabic(300, QChar(0x628));
        WrappingLabel label(name, TextStyle::titleMedium);
        layOut(label, 300);
        const QImage first = rendered(label);
        WrappingLabel fresh(name, TextStyle::titleMedium);
        fresh.resize(label.size());
        QVERIFY(first == rendered(fresh));

        label.setText(arabic);
        layOut(label, 300);
        WrappingLabel freshArabic(arabic, TextStyle::titleMedium);
        layOut(freshArabic, 300);
        QVERIFY(rendered(label) == rendered(freshArabic));

        label.setText(name);
        layOut(label, 300);
        QVERIFY(rendered(label) == first);
        label.setLayoutDirection(Qt::RightToLeft);
        layOut(label, 300);
        const QImage rightToLeft = rendered(label);
        WrappingLabel freshRightToLeft(name, TextStyle::titleMedium);
        freshRightToLeft.setLayoutDirection(Qt::RightToLeft);
        layOut(freshRightToLeft, 300);
        QVERIFY(rightToLeft == rendered(freshRightToLeft));
        // Its last line, shorter than the others, is aligned to the right.
        QVERIFY(rightToLeft != first);
    }

    // A name with no space: the label asks Qt's heights without having Qt
    // lay the name out at every width it tries.
    void hintsOfALongNameAreQtsHeights()
    {
        const QString name(300, u'm');
        WrappingLabel label(name, TextStyle::titleMedium);
        QLabel plain(name);
        plain.setFont(label.font());
        plain.setWordWrap(true);
        const int average = label.fontMetrics().averageCharWidth();
        QCOMPARE(label.minimumSizeHint(), QSize(average * 8, plain.minimumSizeHint().height()));
        QCOMPARE(label.sizeHint(), QSize(average * 80, label.heightForWidth(average * 80)));
        // A short name keeps Qt's own hints.
        WrappingLabel shortName(QStringLiteral("Tasbih"), TextStyle::titleMedium);
        QLabel shortPlain(QStringLiteral("Tasbih"));
        shortPlain.setFont(shortName.font());
        shortPlain.setWordWrap(true);
        QCOMPARE(shortName.sizeHint(), shortPlain.sizeHint());
        QCOMPARE(shortName.minimumSizeHint(), shortPlain.minimumSizeHint());
    }
};

QTEST_MAIN(WrapAnywhereTest)
#include "test_wrap_anywhere.moc"
