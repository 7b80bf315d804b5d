// Draws chosen verses of the Quran asset in each Quran font, one sheet per
// font, to look at how the marks of the text come out (tanween before a small
// meem, pause and sajda signs, the small letters and the rare stops).
//
//   quran_specimen --out DIR [surah:ayah]...
//
// Run from the repository (or with VELU_ASSET_ROOT set); without verses it
// draws a fixed selection.
#include "core/platform/assets.h"
#include "core/theme/fonts.h"
#include "data/quran_db/quran_install.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Each verse holds one of the text's marks worth seeing.
const QStringList kVerses = {
    QStringLiteral("2:2"),    // pause dots and tanween
    QStringLiteral("2:18"),   // tanween before the small meem
    QStringLiteral("2:72"),   // the long word of small alefs and a hamza
    QStringLiteral("2:245"),  // the small seen above
    QStringLiteral("7:206"),  // the sajda sign
    QStringLiteral("11:41"),  // the empty centre low stop
    QStringLiteral("12:11"),  // the empty centre high stop
    QStringLiteral("15:49"),  // the quarter mark
    QStringLiteral("21:88"),  // the small high noon
    QStringLiteral("41:44"),  // the rounded high stop
    QStringLiteral("52:37"),  // the small low seen
};

QString verseText(sqlite3* db, const QString& ref)
{
    const QStringList parts = ref.split(u':');
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT text_uthmani FROM ayat WHERE surah = ? AND ayah = ?", -1, &stmt, nullptr);
    sqlite3_bind_int(stmt, 1, parts.value(0).toInt());
    sqlite3_bind_int(stmt, 2, parts.value(1).toInt());
    QString text;
    if (sqlite3_step(stmt) == SQLITE_ROW)
        text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return text;
}

QImage sheet(const QString& family, const QList<std::pair<QString, QString>>& verses)
{
    constexpr int kWidth = 1400;
    constexpr int kMargin = 24;
    constexpr int kLabel = 90;
    QFont font(family, 26);
    QFont label(velu::kInterfaceFontFamily, 13);
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    option.setAlignment(Qt::AlignRight);

    std::vector<std::unique_ptr<QTextLayout>> layouts;
    int height = kMargin + 40;
    for (const auto& [ref, text] : verses) {
        auto layout = std::make_unique<QTextLayout>(text, font);
        layout->setTextOption(option);
        layout->beginLayout();
        qreal y = 0;
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(kWidth - 2 * kMargin - kLabel);
            line.setPosition({0, y});
            y += line.height();
        }
        layout->endLayout();
        height += int(y) + 16;
        layouts.push_back(std::move(layout));
    }
    height += kMargin;

    QImage image(kWidth, height, QImage::Format_RGB32);
    image.fill(QColor(0xFFFDF8));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(label);
    painter.setPen(QColor(0x1C4B3F));
    painter.drawText(QPointF(kMargin, kMargin + 16), family);
    int y = kMargin + 40;
    for (int i = 0; i < verses.size(); ++i) {
        painter.setPen(QColor(0x6B6B6B));
        painter.setFont(label);
        painter.drawText(QPointF(kMargin, y + 30), verses[i].first);
        painter.setPen(Qt::black);
        layouts[i]->draw(&painter, QPointF(kMargin + kLabel, y));
        y += int(layouts[i]->boundingRect().height()) + 16;
        painter.setPen(QColor(0xE0DCD0));
        painter.drawLine(kMargin, y - 8, kWidth - kMargin, y - 8);
    }
    return image;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("out"), QStringLiteral("folder for the sheets"), "dir"});
    parser.addPositionalArgument(QStringLiteral("verses"), QStringLiteral("surah:ayah addresses"));
    parser.process(app);
    if (!parser.isSet(QStringLiteral("out")))
        parser.showHelp(1);
    if (qEnvironmentVariableIsEmpty("VELU_ASSET_ROOT"))
        velu::setAssetRoot(QDir::currentPath());
    if (!velu::registerAppFonts())
        return 1;

    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(velu::assetPath(velu::kQuranAsset)).constData(), &db, SQLITE_OPEN_READONLY,
                        nullptr)
        != SQLITE_OK) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(velu::assetPath(velu::kQuranAsset)));
        return 1;
    }
    QList<std::pair<QString, QString>> verses;
    for (const QString& ref : parser.positionalArguments().isEmpty() ? kVerses : parser.positionalArguments())
        verses.append({ref, verseText(db, ref)});
    sqlite3_close(db);

    const QDir out(parser.value(QStringLiteral("out")));
    QDir().mkpath(out.path());
    for (const QString& family : {velu::kAmiriQuranFamily, velu::kScheherazadeNewFamily, velu::kNotoNaskhArabicFamily,
                                  velu::kLateefFamily, velu::kHarmattanFamily}) {
        const QString file = out.filePath(QStringLiteral("specimen-%1.png").arg(family));
        if (!sheet(family, verses).save(file))
            return 1;
        std::printf("wrote %s\n", qPrintable(file));
    }
    return 0;
}
