#include "support/source_lines.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

// The build lets a presentation library include all of another one it links
// (the home page's reaches four); what one feature's presentation may take
// from another's is its shared views alone, so that a page stays its own
// feature's. This reads every include of another feature's presentation.
class SharedViewsRuleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void presentationTakesOnlySharedViewsOfOthers()
    {
        const QSet<QString> shared = {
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
};

QTEST_GUILESS_MAIN(SharedViewsRuleTest)
#include "test_shared_views_rule.moc"
