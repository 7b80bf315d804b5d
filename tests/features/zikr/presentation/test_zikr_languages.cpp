// The zikr screens in the interface language in force, in the whole
// application: a language change reaches an open counting screen and an open
// editor at once; the Urdu editor, month calendar and schedule summary paint
// no Latin letter or digit; and the presets are named in the language chosen
// on the first welcome page, not the machine's.
#include "core/app/app_lifecycle.h"
#include "core/l10n/date_names.h"
#include "core/l10n/locale_controller.h"
#include "core/router/router.h"
#include "core/text/digits.h"
#include "core/ui/themed_label.h"
#include "features/zikr/application/zikr_defaults.h"
#include "features/zikr/data/zikr_repository.h"
#include "features/zikr/domain/zikr_presets.h"
#include "l10n/gen/app_localizations.h"
#include "support/event_loop.h"
#include "support/mounted_app.h"
#include "support/run_task.h"
#include "support/text_audit.h"

#include <QAbstractButton>
#include <QTest>

#include <algorithm>

using namespace velu;
using velu::test::runTask;

namespace {

ZikrItem phrase(const QString& text, int repeat)
{
    return ZikrItem{PhraseSource{text}, repeat};
}

// Every text painted under `root` by the widgets shown, one line per run
// (icon glyphs left out).
QStringList paintedTexts(QWidget* root)
{
    QStringList texts;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        if (!widget->isVisibleTo(root) || widget->width() <= 0 || widget->height() <= 0)
            continue;
        for (const test::TextRun& run : test::paintedRuns(widget)) {
            QString text = run.text;
            text.removeIf([](QChar c) { return c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF; });
            if (!text.trimmed().isEmpty())
                texts << text;
        }
    }
    return texts;
}

bool isAsciiLetterOrDigit(QChar c)
{
    return c.unicode() < 0x80 && c.isLetterOrNumber();
}
bool isArabicIndicDigit(QChar c)
{
    return c.unicode() >= 0x0660 && c.unicode() <= 0x0669;
}
bool isExtendedArabicIndicDigit(QChar c)
{
    return c.unicode() >= 0x06F0 && c.unicode() <= 0x06F9;
}

// The painted texts holding a character `foreign` finds.
QStringList withForeign(const QStringList& texts, bool (*foreign)(QChar))
{
    QStringList found;
    for (const QString& text : texts) {
        if (std::any_of(text.begin(), text.end(), foreign))
            found << text;
    }
    return found;
}

// Digits of another language than `language`, or Latin letters in Arabic or Urdu.
QStringList foreignTexts(const QStringList& texts, const QString& language)
{
    QStringList found;
    if (language != u"en")
        found << withForeign(texts, isAsciiLetterOrDigit);
    if (language != u"ar")
        found << withForeign(texts, isArabicIndicDigit);
    if (language != u"ur")
        found << withForeign(texts, isExtendedArabicIndicDigit);
    found.removeDuplicates();
    return found;
}

// Fails with the texts found, if any.
#define expectNone(found)                                                         \
    do {                                                                          \
        const QStringList texts = (found);                                        \
        QVERIFY2(texts.isEmpty(), qPrintable(texts.join(QStringLiteral(" | ")))); \
    } while (false)

struct App : test::MountedApp {
    explicit App(const QString& language) : MountedApp({.language = language, .theme = QStringLiteral("light")})
    {
        root->resize(600, 900);
    }

    qint64 save(const Zikr& zikr) { return runTask(scope().read(zikrRepositoryProvider)->save(zikr)); }
    void setLanguage(const QString& language) { runTask(scope().notifier(localeControllerProvider).set(language)); }
};

}  // namespace

class ZikrLanguagesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { test::setUpScreens(); }

    void countingScreenFollowsTheLanguage_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("Arabic to Urdu") << "ar"
                                        << "ur";
        QTest::newRow("Arabic to English") << "ar"
                                           << "en";
        QTest::newRow("English to Arabic") << "en"
                                           << "ar";
    }

    // The strip, the item line, the ring's numbers, the hint and the clocks take
    // the new language's texts and digits while the screen stays open.
    void countingScreenFollowsTheLanguage()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        App app(from);
        const qint64 id =
            app.save(Zikr{0,
                          QString::fromUtf8("صبح"),
                          {phrase(QString::fromUtf8("سُبْحَانَ اللَّهِ"), 33), phrase(QString::fromUtf8("الْحَمْدُ لِلَّهِ"), 34)},
                          std::nullopt});
        QVERIFY(app.open(QStringLiteral("/zikr/%1/session").arg(id), QStringLiteral("zikr-total")));
        QTest::mouseClick(VELU_FIND(QAbstractButton, app, "zikr-tap"), Qt::LeftButton, {}, QPoint(20, 20));
        QTRY_COMPARE(VELU_FIND(ThemedLabel, app, "zikr-total")->text(),
                     localizedDigits(1, from) + QStringLiteral(" / ") + localizedDigits(67, from));
        QWidget* page = app.page();
        expectNone(foreignTexts(paintedTexts(page), from));

        app.setLanguage(to);
        const AppLocalizations& l10n = lookupAppLocalizations(to);
        QTRY_VERIFY(VELU_FIND(QAbstractButton, app, "zikr-tap")->accessibleName().endsWith(l10n.zikrSessionTapHint()));
        QVERIFY(test::drainEventLoop());
        QCOMPARE(VELU_FIND(ThemedLabel, app, "zikrItemLine")->text(),
                 l10n.zikrSessionItemOf(localizedDigits(1, to), localizedDigits(2, to)));
        QCOMPARE(VELU_FIND(ThemedLabel, app, "zikr-total")->text(),
                 localizedDigits(1, to) + QStringLiteral(" / ") + localizedDigits(67, to));
        QCOMPARE(VELU_FIND(QWidget, app, "step-0")->accessibleName(),
                 QString::fromUtf8("سُبْحَانَ اللَّهِ ×") + localizedDigits(33, to));
        QCOMPARE(VELU_FIND(QWidget, app, "zikrSessionFrame")->layoutDirection(), directionOf(to));
        expectNone(foreignTexts(paintedTexts(page), to));
        // The session went on: the count is kept.
        QTest::mouseClick(VELU_FIND(QAbstractButton, app, "zikr-tap"), Qt::LeftButton, {}, QPoint(20, 20));
        QTRY_COMPARE(VELU_FIND(ThemedLabel, app, "zikr-total")->text(),
                     localizedDigits(2, to) + QStringLiteral(" / ") + localizedDigits(67, to));
    }

    // The editor open in Arabic turns Urdu: weekday chips, the reminder's time,
    // dates and steppers in Urdu words and digits; then the list's schedule
    // summary and month calendar are Urdu too.
    void editorSummaryAndCalendarInUrdu()
    {
        App app(QStringLiteral("ar"));
        QTRY_VERIFY(app.prefs->getBool(ZikrDefaults::flagKey).value_or(false));
        ZikrSchedule schedule;
        schedule.start = LocalDay::fromDate(QDate::currentDate());
        schedule.repeat = ZikrRepeat::weekly;
        schedule.interval = 2;
        schedule.weekdays = {3, 5};
        schedule.timesPerDay = 3;
        schedule.reminderMinutes = {1290};
        schedule.prayerReminders = {{Prayer::maghrib, 15}};
        const qint64 id =
            app.save(Zikr{0, QString::fromUtf8("شام"), {phrase(QString::fromUtf8("أَسْتَغْفِرُ اللَّهَ"), 100)}, schedule});
        QVERIFY(app.open(QStringLiteral("/zikr/%1/edit").arg(id), QStringLiteral("wd-3")));
        QCOMPARE(VELU_FIND(QAbstractButton, app, "wd-3")->text(), QString::fromUtf8("ر"));

        app.setLanguage(QStringLiteral("ur"));
        QTRY_COMPARE(VELU_FIND(QAbstractButton, app, "wd-3")->text(), QString::fromUtf8("بدھ"));
        QVERIFY(test::drainEventLoop());
        QCOMPARE(VELU_FIND(QAbstractButton, app, "wd-5")->text(), QString::fromUtf8("جمعہ"));
        // The application's clock, as its prayer times, whatever the system's.
        QCOMPARE(VELU_FIND(ThemedLabel, app, "reminder-1290-label")->text(), QString::fromUtf8("۹:۳۰ ب ظ"));
        QCOMPARE(timeOfDay(1290, QStringLiteral("ur"), false), QString::fromUtf8("۹:۳۰ بعد دوپہر"));
        expectNone(foreignTexts(paintedTexts(app.page()), QStringLiteral("ur")));

        QVERIFY(app.open(QStringLiteral("/zikr"), QStringLiteral("zikr-month")));
        QTRY_VERIFY(app.root->findChild<QWidget*>(QStringLiteral("zikr-schedule-%1").arg(id)));
        QCOMPARE(VELU_FIND(ThemedLabel, app, QStringLiteral("zikr-schedule-%1").arg(id))->text(),
                 QString::fromUtf8("ہر ۲ ہفتے بعد – بدھ، جمعہ – ۲ یاد دہانیاں"));
        expectNone(foreignTexts(paintedTexts(VELU_FIND(QWidget, app, "zikr-month")), QStringLiteral("ur")));
        expectNone(foreignTexts(paintedTexts(VELU_FIND(QWidget, app, QStringLiteral("zikr-card-%1").arg(id))),
                                QStringLiteral("ur")));
    }

    // A first run on a machine in another language: the presets wait for the
    // welcome pages and are named in the language chosen on the first one.
    void presetsTakeTheFirstRunLanguage()
    {
        test::MountedApp app;
        QTRY_VERIFY(app.has("welcome-lang-ur"));
        const AppLocale device = app.scope().read(resolvedLocaleProvider);
        const QString chosen = device == u"ur" ? QStringLiteral("ar") : QStringLiteral("ur");
        // Past the first frame, nothing is installed yet.
        QTRY_VERIFY(app.scope().read(appLifecycleProvider)->firstFrameSeen());
        QVERIFY(test::drainEventLoop(6));
        QVERIFY(!app.prefs->getBool(ZikrDefaults::flagKey).has_value());
        QVERIFY(runTask(app.scope().read(zikrRepositoryProvider)->all()).isEmpty());

        VELU_FIND(QAbstractButton, app, QStringLiteral("welcome-lang-") + chosen)->click();
        QTRY_COMPARE(app.scope().read(resolvedLocaleProvider), chosen);
        VELU_FIND(QAbstractButton, app, "welcome-skip")->click();
        QTRY_VERIFY(app.prefs->getBool(ZikrDefaults::flagKey).value_or(false));
        const QList<Zikr> zikrs = runTask(app.scope().read(zikrRepositoryProvider)->all());
        QCOMPARE(int(zikrs.size()), int(kDefaultZikrs.size()));
        const AppLocalizations& l10n = lookupAppLocalizations(chosen);
        for (int i = 0; i < zikrs.size(); ++i)
            QCOMPARE(zikrs[i].name, defaultZikrName(l10n, kDefaultZikrs[size_t(i)]));
    }
};

QTEST_MAIN(ZikrLanguagesTest)
#include "test_zikr_languages.moc"
