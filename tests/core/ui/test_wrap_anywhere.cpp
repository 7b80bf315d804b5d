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

QImage blank(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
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
        const int height = heightWrappedAnywhere(font, text, width, nullptr);
        QCOMPARE(height, int(std::ceil(qtHeight(font, text, width, direction))));

        QImage ours = blank(width, height);
        QImage qts = blank(width, height);
        {
            QPainter p(&ours);
            p.setPen(Qt::black);
            drawWrappedAnywhere(p, QRectF(0, 0, width, height), font, text, Qt::AlignLeft, nullptr);
        }
        {
            QPainter p(&qts);
            p.setPen(Qt::black);
            qtHeight(font, text, width, direction, &p);
        }
        QVERIFY(ours == qts);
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
