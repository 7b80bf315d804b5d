#include "support/compiler_reads.h"
#include "support/source_lines.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

// The build lets a presentation library include all of another one it links
// (the home page's reaches four); what one feature's presentation may take
// from another's is its shared views alone, so that a page stays its own
// feature's. This reads every include of another feature's presentation, and
// every header of one that the compiler read for another's.
namespace {

const QSet<QString>& sharedViews()
{
    static const QSet<QString> shared = {
        // quran: the ruled verse text, its style and scope, the surah ornaments, the home card
        QStringLiteral("quran/presentation/ruled_text.h"),
        QStringLiteral("quran/presentation/quran_text_style.h"),
        QStringLiteral("quran/presentation/quran_text_scope.h"),
        QStringLiteral("quran/presentation/surah_ornaments.h"),
        QStringLiteral("quran/presentation/quran_time_card.h"),
        // quran: the text settings sheet (the More page opens it too)
        QStringLiteral("quran/presentation/quran_text_sheet.h"),
        // translations: the blocks under a verse and their toggle
        QStringLiteral("translations/presentation/translation_block.h"),
        QStringLiteral("translations/presentation/translation_toggle.h"),
        // audio: the listen button and recitation controls, plan labels, the home card
        QStringLiteral("audio/presentation/recitation_controls.h"),
        QStringLiteral("audio/presentation/plan_step_label.h"),
        QStringLiteral("audio/presentation/now_playing_card.h"),
        // posters: the poster kit
        QStringLiteral("posters/presentation/poster.h"),
        QStringLiteral("posters/presentation/poster_scenes.h"),
        QStringLiteral("posters/presentation/poster_share_page.h"),
        QStringLiteral("posters/presentation/ayah_share_page.h"),
        QStringLiteral("posters/presentation/quran_range_poster.h"),
        // prayer_times: the formats and the day-cycle dial
        QStringLiteral("prayer_times/presentation/prayer_formats.h"),
        QStringLiteral("prayer_times/presentation/day_cycle_view.h"),
        // zikr: the picture and the tasbih ring
        QStringLiteral("zikr/presentation/zikr_image.h"),
        QStringLiteral("zikr/presentation/tasbih_ring.h"),
        // duas: the home card
        QStringLiteral("duas/presentation/dua_of_the_day_card.h"),
    };
    return shared;
}

// Why the presentation of `feature` may not have read `file`, or an empty string.
QString readFault(const QString& feature, const QString& file, const QString& buildDir)
{
    const velu::test::ReadFile read = velu::test::classifyRead(file, QStringLiteral(VELU_SOURCE_DIR), buildDir);
    if (read.kind != velu::test::ReadFile::published && read.kind != velu::test::ReadFile::source)
        return {};
    static const QRegularExpression presentation(QStringLiteral("^features/(([a-z_]+)/presentation/.+)$"));
    const auto match = presentation.match(read.path);
    if (!match.hasMatch() || match.captured(2) == feature || sharedViews().contains(match.captured(1)))
        return {};
    return QStringLiteral("reads %1, not a shared view").arg(match.captured(1));
}

}  // namespace

class SharedViewsRuleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void presentationTakesOnlySharedViewsOfOthers()
    {
        const QSet<QString>& shared = sharedViews();
        const QRegularExpression include(
            QStringLiteral("^\\s*#\\s*include\\s+\"features/(([a-z_]+)/presentation/[^\"]+)\""));
        QStringList found;
        QSet<QString> files;
        for (const auto& line : velu::test::presentationSourceLines()) {
            files.insert(line.path);
            const auto match = include.match(line.text);
            if (match.hasMatch() && match.captured(2) != line.path.section(u'/', 0, 0)
                && !shared.contains(match.captured(1)))
                found << QStringLiteral("%1:%2 includes %3").arg(line.path).arg(line.number).arg(match.captured(1));
        }
        QVERIFY(files.size() > 50);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }

    void ruleTellsTheReads_data()
    {
        QTest::addColumn<QString>("feature");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("broken");
        const QString layers = QStringLiteral(VELU_LAYERS_DIR "/");
        QTest::newRow("own page") << "quran" << layers + "quran_ui/features/quran/presentation/reader_page.h" << false;
        QTest::newRow("shared view") << "posters" << layers + "quran_ui/features/quran/presentation/ruled_text.h"
                                     << false;
        QTest::newRow("another's page") << "posters" << layers + "quran_ui/features/quran/presentation/reader_page.h"
                                        << true;
        QTest::newRow("another's page beside")
            << "posters" << VELU_SOURCE_DIR "/src/features/quran/presentation/reader_page.h" << true;
        QTest::newRow("another's logic") << "posters" << layers + "quran/features/quran/application/x.h" << false;
        QTest::newRow("kit") << "posters" << layers + "kit/core/ui/chip.h" << false;
    }
    void ruleTellsTheReads()
    {
        QFETCH(QString, feature);
        QFETCH(QString, file);
        QFETCH(bool, broken);
        QCOMPARE(!readFault(feature, file, QDir::cleanPath(QStringLiteral(VELU_LAYERS_DIR "/.."))).isEmpty(), broken);
    }

    // Whatever the include's form (no space after the directive, a macro), the
    // header the compiler read for a feature's presentation counts.
    void presentationReadsOnlySharedViewsOfOthers()
    {
#ifndef VELU_NINJA
        QSKIP("the dependency records are read from Ninja's log");
#else
        const QString buildDir = QDir::cleanPath(QStringLiteral(VELU_LAYERS_DIR "/.."));
        const QHash<QString, QSet<QString>> reads = velu::test::layerReads(QStringLiteral(VELU_NINJA), buildDir);
        QStringList found;
        int presentations = 0;
        for (auto it = reads.cbegin(); it != reads.cend(); ++it) {
            if (!it.key().endsWith(u"_ui"))
                continue;
            ++presentations;
            const QString feature = it.key().chopped(3);
            for (const QString& file : it.value()) {
                const QString why = readFault(feature, file, buildDir);
                if (!why.isEmpty())
                    found << QStringLiteral("velu_%1 %2").arg(it.key(), why);
            }
        }
        QVERIFY(presentations >= 10);
        found.sort();
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
#endif
    }
};

QTEST_GUILESS_MAIN(SharedViewsRuleTest)
#include "test_shared_views_rule.moc"
