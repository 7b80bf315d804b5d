/*
 * Checks the poster of a verse or a range of verses and the page that shares it, against the real
 * verse repository. Each test gets a fresh scope in init() and puts its widgets into one host
 * through open(), which builds the whole page, or posterOf(), which builds the poster alone.
 * Verses, footer and translation arrive after construction, so the page tests poll, while
 * posterOf() does its waiting inside. Widgets refer to the scope and have to be destroyed before
 * it.
 */
#include "core/router/route_pages.h"
#include "core/shell/not_found_page.h"
#include "features/posters/presentation/ayah_share_page.h"
#include "features/posters/presentation/poster_share_page.h"
#include "features/posters/presentation/quran_range_poster.h"
#include "features/quran/application/quran_providers.h"
#include "features/quran/domain/ayah_marker.h"
#include "features/quran/presentation/quran_screen_setup.h"
#include "features/quran/presentation/quran_text_style.h"
#include "features/quran/presentation/ruled_text.h"
#include "features/translations/application/translation_providers.h"
#include "features/translations/application/translation_settings_controller.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QSignalSpy>
#include <QTest>

using namespace velu;

namespace {

// Installs and chooses a pack whose verse id reads "<key> <id>".
void installPack(Scope& scope, const QString& key, const QString& lang, const QString& direction)
{
    PackInfo info;
    info.key = key;
    info.lang = lang;
    info.direction = direction;
    info.title = key + QStringLiteral(" title");
    info.version = QStringLiteral("1");
    info.sha256 = QString(64, u'a');
    info.bytes = 1;
    info.path = QStringLiteral("x.gz");
    TranslationPack pack{key, info.version, {}};
    // Rows are numbered through the whole book from 1, not per surah, and the text repeats that
    // number. A test can thus tell from the text alone which verse was looked up.
    for (int n = 1; n <= TranslationPack::kRows; ++n)
        pack.rows.append(PackRow{n, key + u' ' + QString::number(n), QString()});
    // Installed first and chosen second, so that the chosen key names a pack that is there.
    test::runTask(scope.read(translationsRepositoryProvider)->install(info, pack));
    test::runTask(scope.notifier(translationSettingsProvider).setPack(key));
}

}  // namespace

class AyahPosterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // When this check fails, Qt Test runs none of the test functions, so none of them has to cope
    // with a missing setup.
    void initTestCase() { QVERIFY(test::setUpQuranScreens()); }

    // Runs before each test function and each data row, so a pack installed by one test is gone in
    // the next.
    void init() { m_env = std::make_unique<test::ScreenScope>(QStringLiteral("/quran")); }

    void cleanup()
    {
        // The widgets were built with a reference to the scope, so they go first.
        m_host.reset();
        m_env.reset();
    }

    // The rows stand just outside the valid addresses: surahs run from 1 to 114, and surah 1 has 7
    // verses, which makes 1:8 the first one past its end.
    void notFound_data()
    {
        QTest::addColumn<int>("surah");
        QTest::addColumn<int>("ayah");
        QTest::newRow("surah 0") << 0 << 1;
        QTest::newRow("surah 115") << 115 << 1;
        QTest::newRow("ayah 0") << 2 << 0;
        QTest::newRow("past the surah") << 1 << 8;
        QTest::newRow("negative") << -1 << -1;
    }

    // An address naming no verse shows NotFoundPage, never an error.
    void notFound()
    {
        QFETCH(int, surah);
        QFETCH(int, ayah);
        auto* page = open(surah, ayah);
        // Whether the verse exists is found out after construction, so the answer is waited for.
        QTRY_VERIFY(page->isNotFound());
        QVERIFY(!page->sharePage());
    }

    // The route builds the page: 1:7 shares as zelvaro-ayah-1-7.png, and the chip
    // is absent without an active pack.
    void routeAndFileName()
    {
        m_env->scope->read(routerProvider)->go(QStringLiteral("/quran/1/7/share"));
        // The builder is taken from the route table and called by hand, with the numbers passed as
        // the route's arguments. That ties the route name and the argument names to this page.
        const PageBuilder& build = appPageBuilders().at(route::ayahShare);
        RouteArgs args;
        args.set(QStringLiteral("surah"), 1).set(QStringLiteral("ayah"), 7);
        m_host = std::make_unique<QWidget>();
        // The cast gives null if the route builds some other page, which the next check reports.
        auto* page = qobject_cast<AyahSharePage*>(build(*m_env->scope, args, m_host.get()));
        QVERIFY(page);
        QTRY_VERIFY(page->sharePage());
        QCOMPARE(AyahSharePage::fileNameFor(1, 7), QStringLiteral("zelvaro-ayah-1-7.png"));
        QVERIFY(!page->sharePage()->canTranslate());
        QCOMPARE(page->sharePage()->poster()->objectName(), QStringLiteral("ayah-poster"));
    }

    // Surah 2 has the line. In surah 1 the bismillah is the first verse itself, and surah 9 has
    // none.
    void bismillah_data()
    {
        QTest::addColumn<int>("surah");
        QTest::addColumn<bool>("line");
        QTest::newRow("2:1") << 2 << true;
        QTest::newRow("1:1") << 1 << false;
        QTest::newRow("9:1") << 9 << false;
    }

    // A surah's first verse shows the bismillah line above it where the surah has one.
    void bismillah()
    {
        QFETCH(int, surah);
        QFETCH(bool, line);
        QuranRangePoster* poster = posterOf(surah, 1);
        QVERIFY(poster->hasVerses());
        QCOMPARE(!poster->bismillahText().isEmpty(), line);
        // The poster's own answer and its widgets are checked apart, since an empty text with a
        // line still laid out would leave a gap.
        QCOMPARE(bool(poster->findChild<RuledText*>(QStringLiteral("ayah-poster-bismillah"))), line);
        auto* text = poster->findChild<RuledText*>(QStringLiteral("ayah-poster-text"));
        QVERIFY(text);
        QCOMPARE(text->span().style.family, QStringLiteral("AmiriQuran"));
        QCOMPARE(text->span().style.fontSize, 26.0);
        QCOMPARE(text->span().style.color, poster->colours().ink);
        // The verse's mark in the poster's accent.
        QCOMPARE(text->span().children.last().color, std::optional<QColor>(poster->colours().accent));
        // U+06DD is the end of ayah sign that encloses the verse number.
        QVERIFY(text->span().children.last().text.contains(QChar(0x06DD)));
        if (line) {
            auto* b = poster->findChild<RuledText*>(QStringLiteral("ayah-poster-bismillah"));
            QCOMPARE(b->span().style.fontSize, 20.0);
            QCOMPARE(b->span().style.color, poster->colours().muted);
            // The verse must not begin with the bismillah again, or the poster would show it
            // twice.
            QVERIFY(!text->span().plainText().startsWith(poster->bismillahText()));
        }
    }

    void references_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("reference");
        QTest::newRow("single") << "en" << 255 << 255 << "2:255";
        // The dash is an en dash and not ASCII, hence fromUtf8.
        QTest::newRow("range") << "en" << 285 << 286 << QString::fromUtf8("2:285–286");
        QTest::newRow("arabic") << "ar" << 285 << 286 << QString::fromUtf8("٢:٢٨٥–٢٨٦");
        // Urdu has digits of its own: its ۲ is U+06F2, the Arabic ٢ is U+0662. The two rows look
        // alike but are different strings.
        QTest::newRow("urdu") << "ur" << 285 << 286 << QString::fromUtf8("۲:۲۸۵–۲۸۶");
    }

    // A verse's reference has no dash; a range's does, in the interface's digits.
    void references()
    {
        QFETCH(QString, language);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, reference);
        QCOMPARE(QuranRangePoster::referenceOf({2, from}, {2, to}, language), reference);
    }

    // The footer names the surah and the range; two verses give one paragraph with two marks.
    void rangeFooter()
    {
        QuranRangePoster* poster = posterOf(2, 285, 286);
        QCOMPARE(poster->footerText(), QString::fromUtf8("Al-Baqara 2:285–286"));
        auto* text = poster->findChild<RuledText*>(QStringLiteral("ayah-poster-text"));
        // Counting the signs in this one text shows that both verses are in the same paragraph.
        QCOMPARE(text->span().plainText().count(QChar(0x06DD)), 2);
        // The second verse follows the first one's marker with nothing between them.
        const QList<Ayah> verses =
            test::runTask(m_env->scope->read(quranRepositoryProvider)->range({2, 285}, {2, 286}));
        // Each marker keeps to its verse's last word by a no-break space.
        const QChar keep(QChar::Nbsp);
        // The expected text is put together from the repository's verses: text, no-break space,
        // marker 285, then directly the next text, no-break space, marker 286.
        QCOMPARE(text->span().plainText(),
                 verses.at(0).text + keep + ayahMarker(285) + verses.at(1).text + keep + ayahMarker(286));
    }

    // With a pack: the translation lines and the pack's title; the chip turns them off together.
    void translation()
    {
        installPack(*m_env->scope, QStringLiteral("en.poster"), QStringLiteral("en"), QStringLiteral("ltr"));
        auto* page = open(2, 255);
        QTRY_VERIFY(page->sharePage());
        PosterSharePage* share = page->sharePage();
        QTRY_VERIFY(share->canTranslate());
        // Verse 2:255 is number 262 in the whole book: the 7 verses of surah 1 plus 255. A lookup
        // by the number within the surah would give 255 here.
        QTRY_COMPARE(poster(share)->translationText(), QStringLiteral("en.poster 262"));
        // The pack's title takes a second line of the footer, so the source is named wherever its
        // translation is shown.
        QCOMPARE(poster(share)->footerText(), QStringLiteral("Al-Baqara 2:255\nen.poster title"));
        auto* line = poster(share)->findChild<QLabel*>(QStringLiteral("ayah-poster-translation"));
        QCOMPARE(line->layoutDirection(), Qt::LeftToRight);

        // A changed option builds the poster again, so the poster is asked for anew below and the
        // label found above is not used any more.
        VELU_FIND(QAbstractButton, share, QStringLiteral("poster-translation"))->click();
        QVERIFY(!share->options().translation);
        QCOMPARE(poster(share)->translationText(), QString());
        QCOMPARE(poster(share)->footerText(), QStringLiteral("Al-Baqara 2:255"));

        // The chip goes when no pack is active any more.
        test::runTask(m_env->scope->notifier(translationSettingsProvider).setPack(std::nullopt));
        QTRY_VERIFY(!share->canTranslate());
    }

    // A right-to-left pack is written right to left.
    void rtlTranslation()
    {
        installPack(*m_env->scope, QStringLiteral("ur.poster"), QStringLiteral("ur"), QStringLiteral("rtl"));
        auto* page = open(1, 1);
        QTRY_VERIFY(page->sharePage());
        // The label is looked up only after the translation has arrived.
        QTRY_VERIFY(!poster(page->sharePage())->translationText().isEmpty());
        auto* line = poster(page->sharePage())->findChild<QLabel*>(QStringLiteral("ayah-poster-translation"));
        QCOMPARE(line->layoutDirection(), Qt::RightToLeft);
    }

    // The shared picture is 360 wide and as tall as the verse needs, at least the aspect.
    void longVerseGrows()
    {
        // 2:282 is the longest verse of the Quran, so it cannot fit the portrait shape.
        auto* page = open(2, 282);
        QTRY_VERIFY(page->sharePage());
        QTRY_VERIFY(poster(page->sharePage())->hasVerses());
        // Decoding the bytes that would be shared measures the real picture and not the widget on
        // the screen.
        const QImage image = QImage::fromData(page->sharePage()->capturePng(), "PNG");
        QCOMPARE(image.width(), 360);
        // 450 is the height of the portrait shape at a width of 360. A picture of just that height
        // would have the verse cut off.
        QVERIFY(image.height() > 450);
    }

private:
    // Shows the page in a new host, which owns it; the host of an earlier call is destroyed with
    // its page. The verse is not loaded yet on return, so callers have to wait for sharePage() or
    // isNotFound().
    AyahSharePage* open(int surah, int ayah)
    {
        m_host = std::make_unique<QWidget>();
        m_host->resize(600, 1000);
        auto* page = new AyahSharePage(*m_env->scope, surah, ayah, m_host.get());
        // No layout manages the page inside the host, so it is given its size by hand.
        page->resize(600, 1000);
        m_host->show();
        return page;
    }

    // Ask again after each change of options instead of keeping the pointer, because the page
    // replaces its poster. The result is null if the page shows another kind of poster.
    static QuranRangePoster* poster(PosterSharePage* page) { return qobject_cast<QuranRangePoster*>(page->poster()); }

    // Builds a poster without a page around it; leaving out the last verse, or passing 0, means
    // the single verse "from". It waits for verses and footer, at most 100 rounds of 100 ms or
    // about 10 seconds, and then returns the poster in either case, so a missing text shows up in
    // the caller's checks.
    QuranRangePoster* posterOf(int surah, int from, int to = 0)
    {
        m_host = std::make_unique<QWidget>();
        auto* poster = new QuranRangePoster(*m_env->scope, {surah, from}, {surah, to ? to : from}, PosterOptions{});
        poster->setParent(m_host.get());
        QSignalSpy changed(poster, &QuranRangePoster::contentChanged);
        // The state is tested before each wait, so content that came before the spy was connected
        // is not waited for in vain. A signal ends its round early.
        for (int i = 0; i < 100 && !(poster->hasVerses() && !poster->footerText().isEmpty()); ++i)
            changed.wait(100);
        return poster;
    }

    // Declared before the host, so that it also outlives the widgets when the test object itself
    // is destroyed.
    std::unique_ptr<test::ScreenScope> m_env;
    std::unique_ptr<QWidget> m_host;
};

QTEST_MAIN(AyahPosterTest)
#include "test_ayah_poster.moc"
