// Every routed screen of the whole application, the sheets the More page
// opens and the single choices of the sheets, pickers and lists, read
// through Qt's accessibility interface as a screen reader reads it, in
// English, Arabic and Urdu: every control is named in the interface language,
// every widget Tab reaches is in the tree, single choices are radio buttons
// in groups named in that language, section titles headings; the Quran and
// dua texts are read as text in Arabic, a translation in its pack's
// language. What changes while the focus stays is said as it changes; the
// share pages are walked in the order they show.
#include "core/l10n/date_names.h"
#include "core/l10n/locale_controller.h"
#include "core/location/location_service.h"
#include "core/router/router.h"
#include "core/text/digits.h"
#include "core/ui/accessible_role.h"
#include "core/ui/drop_down.h"
#include "core/ui/keyboard_focus.h"
#include "core/ui/modal_overlay.h"
#include "core/ui/page_action.h"
#include "core/ui/snack_bar.h"
#include "features/audio/data/recitation_remote.h"
#include "features/prayer_times/domain/place.h"
#include "features/quran/domain/quran_text_settings.h"
#include "features/quran/presentation/ayah_list.h"
#include "features/quran/presentation/ruled_text.h"
#include "features/translations/application/pack_ops.h"
#include "features/translations/application/translation_providers.h"
#include "features/zikr/application/zikr_defaults.h"
#include "features/zikr/data/zikr_repository.h"
#include "features/zikr/domain/zikr_presets.h"
#include "l10n/gen/app_localizations.h"
#include "support/access_audit.h"
#include "support/event_loop.h"
#include "support/fake_location.h"
#include "support/heard_events.h"
#include "support/mounted_app.h"
#include "support/pack_server.h"
#include "support/recitation_fixture.h"
#include "support/run_task.h"
#include "support/screen_tour.h"
#include "support/scripted_player.h"

#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>

using velu::test::runTask;

using namespace velu;

namespace {

using test::Screen;

// Every route of the table; "%1" is a stored zikr's id.
const QList<Screen>& screens()
{
    static const QList<Screen> all = {
        {"/", "page-home"},
        {"/qibla", "page-qibla"},
        {"/tawaf", {}},
        {"/prayer", "page-prayer"},
        {"/prayer/settings", "page-prayer-settings"},
        {"/prayer/place", "page-place"},
        {"/quran", "surah-list"},
        {"/quran/bookmarks", "bookmarks-empty"},
        {"/quran/search", "page-search"},
        {"/quran/plans", {}},
        {"/quran/plans/new", {}},
        {"/quran/page/3", "mushaf-pages"},
        {"/quran/2", "reader-text"},
        {"/quran/2/255", {}},
        {"/quran/2/255/share", {}},
        {"/duas", {}},
        {"/duas/new", {}},
        {"/duas/share/q:2:201-201", {}},
        {"/zikr", {}},
        {"/zikr/new", {}},
        {"/zikr/%1/edit", {}},
        {"/zikr/%1/session", "zikr-tap"},
        {"/zikr/%1/share", {}},
        {"/more", "page-more"},
        {"/more/translations", "page-translations"},
        {"/more/counter", "page-counter"},
        {"/more/about", "page-about"},
        {"/more/terms", "page-terms"},
        {"/more/credits", "page-credits"},
        {"/no/such/place", {}},
    };
    return all;
}

// Object names of the options of single choices that are not in a button group.
const QStringList kChoicePrefixes = {
    QStringLiteral("topic-"),        QStringLiteral("duas-tab"), QStringLiteral("reading-"),
    QStringLiteral("quran-font-"),   QStringLiteral("repeat-"),  QStringLiteral("ends-"),
    QStringLiteral("poster-style-"), QStringLiteral("welcome-"), QStringLiteral("anchor-"),
};

// Names that stay in Latin letters in every language: the fonts' own names
// and English as the language list names it.
QStringList latinNames()
{
    QStringList names{QStringLiteral("English")};
    for (QuranFont font : allQuranFonts())
        names << quranFontDisplayName(font);
    return names;
}

struct App : test::MountedApp {
    explicit App(const QString& lang, bool onboarded = true)
        : MountedApp({.language = lang,
                      .onboarded = onboarded,
                      .place = onboarded ? std::optional<Place>(test::tourPlace()) : std::nullopt})
    {
    }

    bool open(const Screen& screen) { return test::openScreen(*this, screen); }
};

// A test's rows: English, Arabic and Urdu, in the column "lang".
void inEveryLanguage()
{
    QTest::addColumn<QString>("lang");
    for (const char* lang : {"en", "ar", "ur"})
        QTest::addRow("%s", lang) << QString::fromLatin1(lang);
}

// Points the application's web service (the translation packs) at `base` while it lives.
struct ServiceBase {
    explicit ServiceBase(const QUrl& base) : before(qgetenv("VELU_SERVICE_BASE"))
    {
        qputenv("VELU_SERVICE_BASE", base.toString().toUtf8());
    }
    ~ServiceBase() { qputenv("VELU_SERVICE_BASE", before); }
    ServiceBase(const ServiceBase&) = delete;
    ServiceBase& operator=(const ServiceBase&) = delete;
    QByteArray before;
};

// Where `widgets`, in the order given, break the screen's reading order: one
// wholly above the one before it, or beside it on its row but before it in
// the reading direction.
QStringList readingOrderFaults(const QList<QWidget*>& widgets, const QWidget* root, Qt::LayoutDirection direction)
{
    QStringList faults;
    const auto at = [root](const QWidget* w) { return QRect(w->mapTo(root, QPoint(0, 0)), w->size()); };
    for (qsizetype i = 1; i < widgets.size(); ++i) {
        const QRect a = at(widgets[i - 1]);
        const QRect b = at(widgets[i]);
        const bool above = b.bottom() < a.top();
        const bool sameRow = b.top() <= a.center().y() && a.center().y() <= b.bottom();
        const bool before = direction == Qt::LeftToRight ? b.right() < a.left() : b.left() > a.right();
        if (above || (sameRow && before))
            faults << QStringLiteral("%1 comes after %2").arg(widgets[i]->objectName(), widgets[i - 1]->objectName());
    }
    return faults;
}

}  // namespace

class ScreenAccessTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { test::setUpScreens(); }

    // The audit itself: an unnamed icon button, a button the tree hides, a
    // single choice read as check boxes, a panel Tab stops at and options in
    // a group without a name, or with an English one in Arabic, are each
    // found; a group named by its label, or by a name of its own, is not.
    void auditFindsWhatAReaderMisses()
    {
        QWidget root;
        new QVBoxLayout(&root);
        auto* icon = new QPushButton(QString(QChar(0xE5CD)), &root);
        icon->setObjectName("icon");
        QButtonGroup group;
        for (int i = 0; i < 2; ++i) {
            auto* option = new QPushButton(QStringLiteral("Option"), &root);
            option->setObjectName("option");
            option->setCheckable(true);
            group.addButton(option);
        }
        auto* panel = new QWidget(&root);
        panel->setObjectName("panel");
        panel->setFocusPolicy(Qt::StrongFocus);
        panel->setAccessibleName(QStringLiteral("Panel"));
        const auto options = [&root](const char* key) {
            auto* box = new QWidget(&root);
            box->setObjectName(key);
            auto* row = new QHBoxLayout(box);
            for (const char* text : {"One", "Two"})
                row->addWidget(new QRadioButton(QString::fromLatin1(text), box));
            root.layout()->addWidget(box);
            return box;
        };
        options("unnamedGroup");
        markGroup(options("ownName"));
        root.findChild<QWidget*>("ownName")->setAccessibleName(QStringLiteral("Own name"));
        auto* title = new QLabel(QStringLiteral("Titled"), &root);
        QWidget* titled = options("titled");
        markGroup(titled);
        title->setBuddy(titled);
        // A name alone leaves a plain panel: no group.
        options("namedPanel")->setAccessibleName(QStringLiteral("Named panel"));
        // Group names in English, said in an Arabic interface: the group's own, and a label's.
        markGroup(options("englishGroup"), QStringLiteral("English group"));
        markGroup(options("arabicGroup"), QStringLiteral("مجموعة"));
        auto* labelled = new QRadioButton(QStringLiteral("خيار"), &root);
        labelled->setObjectName("labelledOption");
        (new QLabel(QStringLiteral("English label"), &root))->setBuddy(labelled);
        for (QWidget* w : root.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            root.layout()->addWidget(w);
        root.show();
        const QStringList faults = test::accessFaults(&root, "en");
        QVERIFY2(faults.filter("icon").filter("unnamed").size() == 1, qPrintable(faults.join('\n')));
        QVERIFY2(faults.filter("option").filter("single choice").size() == 1, qPrintable(faults.join('\n')));
        QVERIFY2(faults.filter("panel (").filter("Tab stop without a name and a role").size() == 1,
                 qPrintable(faults.join('\n')));
        QVERIFY2(!faults.filter("unnamedGroup>").filter("group without a name").isEmpty(),
                 qPrintable(faults.join('\n')));
        QVERIFY2(!faults.filter("namedPanel>").filter("group without a name").isEmpty(), qPrintable(faults.join('\n')));
        QVERIFY2(faults.filter("ownName>").isEmpty() && faults.filter("titled>").isEmpty(),
                 qPrintable(faults.join('\n')));
        QVERIFY2(faults.filter("group whose name").isEmpty(), qPrintable(faults.join('\n')));
        const QStringList arabic = test::accessFaults(&root, "ar");
        QVERIFY2(arabic.filter("option (").filter("not in the interface language").size() == 1,
                 qPrintable(arabic.join('\n')));
        QVERIFY2(!arabic.filter("englishGroup>").filter("group whose name is not in the interface language").isEmpty(),
                 qPrintable(arabic.join('\n')));
        QVERIFY2(arabic.filter("labelledOption").filter("group whose name").size() == 1, qPrintable(arabic.join('\n')));
        QVERIFY2(arabic.filter("arabicGroup>").filter("group whose name").isEmpty(), qPrintable(arabic.join('\n')));
    }

    void screensRead_data() { inEveryLanguage(); }

    void screensRead()
    {
        QFETCH(QString, lang);
        QStringList faults;
        {
            App app(lang);
            app.root->resize(600, 900);
            const qint64 id = test::runTask(app.scope()
                                                .read(zikrRepositoryProvider)
                                                ->save(Zikr{0,
                                                            QStringLiteral("أذكار الصباح"),
                                                            {ZikrItem{PhraseSource{QStringLiteral("سُبْحَانَ اللَّهِ")}, 3}},
                                                            {}}));
            for (const Screen& screen : screens()) {
                Screen at = screen;
                at.location.replace(QStringLiteral("%1"), QString::number(id));
                QVERIFY2(app.open(at), qPrintable(at.location));
                for (const QString& fault : test::accessFaults(app.root.get(), lang, kChoicePrefixes, latinNames()))
                    faults << at.location + QStringLiteral(": ") + fault;
            }
            // The on-screen Arabic keyboard of the dua editor.
            QVERIFY(app.open({"/duas/new", {}}));
            VELU_FIND(QAbstractButton, app, "arabic-keyboard-toggle")->click();
            QVERIFY(QTest::qWaitFor(
                [&] {
                    auto* k = app.root->findChild<QWidget*>("dua-arabic-keyboard");
                    return k && k->isVisible();
                },
                5000));
            test::drainEventLoop(4);
            for (const QString& fault : test::accessFaults(app.root.get(), lang, kChoicePrefixes, latinNames()))
                faults << QStringLiteral("/duas/new with the keyboard: ") + fault;
            // The zikr editor's schedule (repeat and end options, steppers) and
            // its prayer reminder dialog (prayers, before or after, minutes).
            QVERIFY(app.open({"/zikr/new", {}}));
            VELU_FIND(QAbstractButton, app, "zikr-daily")->click();
            QVERIFY(QTest::qWaitFor([&] { return app.has("repeat-daily"); }, 5000));
            test::drainEventLoop(4);
            for (const QString& fault : test::accessFaults(app.root.get(), lang, kChoicePrefixes, latinNames()))
                faults << QStringLiteral("/zikr/new with a schedule: ") + fault;
            VELU_FIND(QAbstractButton, app, "add-prayer-reminder")->click();
            QVERIFY(QTest::qWaitFor([&] { return app.has("anchor-add"); }, 5000));
            test::drainEventLoop(4);
            for (const QString& fault : test::accessFaults(app.root.get(), lang, kChoicePrefixes, latinNames()))
                faults << QStringLiteral("the prayer reminder dialog: ") + fault;
            for (ModalOverlay* overlay : app.root->findChildren<ModalOverlay*>())
                overlay->deleteLater();
            test::drainEventLoop(4);
            for (const QString key : {"more-theme", "more-language", "more-quran-text", "more-reset"}) {
                QVERIFY(app.open({"/more", "page-more"}));
                VELU_FIND(QAbstractButton, app, key)->click();
                QVERIFY(QTest::qWaitFor([&] { return app.root->findChild<ModalOverlay*>() != nullptr; }, 5000));
                test::drainEventLoop(4);
                for (const QString& fault : test::accessFaults(app.root.get(), lang, kChoicePrefixes, latinNames()))
                    faults << key + QStringLiteral(": ") + fault;
                for (ModalOverlay* overlay : app.root->findChildren<ModalOverlay*>())
                    overlay->deleteLater();
                test::drainEventLoop(4);
            }
        }
        {
            App app(lang, false);
            QVERIFY(QTest::qWaitFor([&] { return app.has("page-welcome"); }, 5000));
            test::drainEventLoop(4);
            for (const QString& fault : test::accessFaults(app.root.get(), lang, kChoicePrefixes, latinNames()))
                faults << QStringLiteral("/welcome: ") + fault;
        }
        faults.removeDuplicates();
        for (const QString& fault : faults)
            qWarning().noquote() << fault;
        QCOMPARE(faults.size(), 0);
    }

    // The single choices the tour above leaves shut, opened where the user
    // opens them: the translation the reader shows (two packs installed from
    // a server on 127.0.0.1), the reciter sheet offline and with the
    // service's list, the plan step's whole surah or part, the time picker's
    // AM and PM, the drop-down lists of the prayer settings.
    void optionGroupsRead_data() { inEveryLanguage(); }

    void optionGroupsRead()
    {
        QFETCH(QString, lang);
        const QString enPack = QStringLiteral("en.t");
        const QString urPack = QStringLiteral("ur.t");
        const test::PackFixture en = test::makePack(enPack, QStringLiteral("1"));
        const test::PackFixture ur = test::makePack(urPack, QStringLiteral("1"));
        test::PackServer packs;
        packs.setFile("/packs/translations/en-1.gz", en.gzipped);
        packs.setFile("/packs/translations/ur-1.gz", ur.gzipped);
        packs.setManifest(
            test::manifestJson({test::manifestEntry(enPack, QStringLiteral("1"), en, QStringLiteral("en-1.gz"),
                                                    QStringLiteral("en"), QStringLiteral("English (Test)")),
                                test::manifestEntry(urPack, QStringLiteral("1"), ur, QStringLiteral("ur-1.gz"),
                                                    QStringLiteral("ur"), QStringLiteral("اردو ترجمہ"))}));
        const ServiceBase service(packs.base());
        test::RecitationService recitations;
        recitations.setDown(true);
        QTemporaryDir audio;
        std::vector<Override> overrides = recitations.overrides(audio.path(), std::make_shared<test::ScriptedPlayer>());
        overrides.push_back(use24HourClockProvider.overrideWithValue(false));
        test::MountedApp app({.language = lang, .place = test::tourPlace(), .overrides = std::move(overrides)});
        QApplication::setActiveWindow(app.root.get());
        // The names the outside sources give, kept as they come.
        QStringList latin = latinNames();
        latin << QStringLiteral("English (Test)") << QStringLiteral("First Voice") << QStringLiteral("Second Voice")
              << QStringLiteral("Murattal");
        QStringList faults;
        const auto audit = [&](const QString& where) {
            test::drainEventLoop(4);
            for (const QString& fault : test::accessFaults(app.root.get(), lang, kChoicePrefixes, latin))
                faults << where + QStringLiteral(": ") + fault;
        };
        const auto closeOverlays = [&] {
            for (ModalOverlay* overlay : app.root->findChildren<ModalOverlay*>())
                overlay->deleteLater();
            test::drainEventLoop(4);
        };

        QVERIFY(app.open("/more/translations", "page-translations"));
        QTRY_VERIFY(app.scope().read(manifestProvider).hasValue());
        const QList<PackInfo> available = app.scope().read(manifestProvider).value().packs;
        for (const PackInfo& pack : available)
            test::runTask(app.scope().notifier(packOpsProvider).install(pack));
        QTRY_VERIFY(app.has("pack-choice-" + enPack) && app.has("pack-choice-" + urPack));
        audit(QStringLiteral("the translations to show"));

        QVERIFY(app.open("/quran/plans/new", "page-plan-editor"));
        QWidget* reciter = VELU_FIND(QWidget, app, "plan-reciter");
        QTest::mouseClick(reciter, Qt::LeftButton, {}, reciter->rect().center());
        QTRY_VERIFY(app.has("reciterSheet") && app.scope().read(recitersProvider).hasError());
        audit(QStringLiteral("the reciter sheet offline"));
        recitations.setDown(false);
        app.scope().invalidate(recitersProvider);
        QTRY_VERIFY(app.has("reciter-9"));
        audit(QStringLiteral("the reciter sheet"));
        closeOverlays();
        VELU_FIND(QAbstractButton, app, "plan-add-range")->click();
        QTRY_VERIFY(app.has<QAbstractButton>("r-surah-1"));
        VELU_FIND(QAbstractButton, app, "r-surah-1")->click();
        QTRY_VERIFY(VELU_FIND(QWidget, app, "r-whole")->isVisible());
        audit(QStringLiteral("the plan step's ayahs"));
        VELU_FIND(QAbstractButton, app, "r-some")->click();
        QTRY_VERIFY(VELU_FIND(QWidget, app, "r-ayahs")->isVisible());
        audit(QStringLiteral("the plan step's chosen ayahs"));
        closeOverlays();

        QVERIFY(app.open("/zikr/new"));
        VELU_FIND(QAbstractButton, app, "zikr-daily")->click();
        QTRY_VERIFY(app.has<QAbstractButton>("add-reminder"));
        VELU_FIND(QAbstractButton, app, "add-reminder")->click();
        QTRY_VERIFY(app.has("timePickerPeriod-1"));
        audit(QStringLiteral("the time picker"));
        closeOverlays();

        QVERIFY(app.open("/prayer/settings", "page-prayer-settings"));
        for (const QString key : {"method", "high-lat"}) {
            auto* field = VELU_FIND(DropDown, app, key);
            field->showPopup();
            QTRY_VERIFY(field->openList());
            audit(key + QStringLiteral(" list"));
            field->hidePopup();
            QTRY_VERIFY(!field->openList());
            test::drainEventLoop(4);
        }
        faults.removeDuplicates();
        for (const QString& fault : faults)
            qWarning().noquote() << fault;
        QCOMPARE(faults.size(), 0);
    }

    // A change of language while a screen shows renames everything on it: no
    // name (nor menu entry) stays English in Arabic or Urdu.
    void namesFollowTheLanguage_data()
    {
        QTest::addColumn<QString>("lang");
        for (const char* lang : {"ar", "ur"})
            QTest::addRow("%s", lang) << QString::fromLatin1(lang);
    }

    void namesFollowTheLanguage()
    {
        QFETCH(QString, lang);
        QStringList faults;
        App app(QStringLiteral("en"));
        app.root->resize(600, 900);
        const qint64 id = test::runTask(
            app.scope()
                .read(zikrRepositoryProvider)
                ->save(Zikr{
                    0, QStringLiteral("أذكار الصباح"), {ZikrItem{PhraseSource{QStringLiteral("سُبْحَانَ اللَّهِ")}, 3}}, {}}));
        // The zikr the app seeds on first run keep the names they were given then,
        // in English here; which of them the home page's strip shows depends on its width.
        QStringList latin = latinNames();
        for (DefaultZikr preset : kDefaultZikrs)
            latin << defaultZikrName(lookupAppLocalizations(QStringLiteral("en")), preset);
        for (const Screen& screen : screens()) {
            Screen at = screen;
            at.location.replace(QStringLiteral("%1"), QString::number(id));
            QVERIFY2(app.open(at), qPrintable(at.location));
            test::runTask(app.scope().notifier(localeControllerProvider).set(lang));
            test::drainEventLoop(4);
            for (const QString& fault : test::accessFaults(app.root.get(), lang, kChoicePrefixes, latin))
                if (fault.contains(QStringLiteral("not in the interface language")))
                    faults << at.location + QStringLiteral(": ") + fault;
            test::runTask(app.scope().notifier(localeControllerProvider).set(QStringLiteral("en")));
            test::drainEventLoop(4);
        }
        for (const QString& fault : faults)
            qWarning().noquote() << fault;
        QCOMPARE(faults.size(), 0);
    }

    // What changes while the focus stays where it was is said with its new
    // text: the page the welcome's Next went to, a snack bar, the Mataf
    // check's answer (an alert each), a prayer offset stepper's value (in its
    // own name, pressed by keys).
    void changesAreSaid_data() { inEveryLanguage(); }

    void changesAreSaid()
    {
        QFETCH(QString, lang);
        const auto press = [](QWidget* button) {
            button->setFocus(Qt::TabFocusReason);
            QTest::keyClick(button, Qt::Key_Space);
        };
        {
            App app(lang, false);
            QApplication::setActiveWindow(app.root.get());
            QVERIFY(QTest::qWaitFor([&] { return app.has("page-welcome"); }, 5000));
            test::drainEventLoop(4);
            test::HeardEvents heard;
            press(VELU_FIND(QWidget, app, "welcome-next"));
            const QString title = VELU_FIND(QLabel, app, "welcome-title-1")->text();
            QVERIFY(!title.isEmpty());
            QTRY_COMPARE(heard.alerts(QStringLiteral("welcome-title-1")), QStringList{title});
        }
        auto location = std::make_shared<test::FakeLocationService>();
        location->nextResult = LocationFix{51.5074, -0.1278, 20};
        test::MountedApp app(
            {.language = lang,
             .place = test::tourPlace(),
             .overrides = {locationServiceProvider.overrideWithValue(std::shared_ptr<LocationService>(location))}});
        QApplication::setActiveWindow(app.root.get());
        QVERIFY(QTest::qWaitForWindowActive(app.root.get()));
        QVERIFY(app.open(QStringLiteral("/tawaf"), QStringLiteral("matafCheckButton")));
        const AppLocalizations& l10n = AppLocalizations::of(app.page());
        {
            test::HeardEvents heard;
            press(VELU_FIND(QWidget, app, "matafCheckButton"));
            QTRY_COMPARE(heard.alerts(QStringLiteral("matafMessage")), QStringList{l10n.matafOutside()});
            const QString failed = l10n.actionNotSaved();
            SnackBar::show(app.page(), failed);
            QCOMPARE(heard.alerts(QStringLiteral("snackBar")), QStringList{failed});
        }

        QVERIFY(app.open(QStringLiteral("/prayer/settings"), QStringLiteral("page-prayer-settings")));
        auto* later = VELU_FIND(QAbstractButton, app, "offset-plus-fajr");
        auto* shown = VELU_FIND(QLabel, app, "offset-value-fajr");
        const auto name = [later] { return QAccessible::queryAccessibleInterface(later)->text(QAccessible::Name); };
        test::HeardEvents heard;
        for (int minutes : {1, 2}) {
            QTRY_VERIFY(!isActionRunning(later));
            press(later);
            QTRY_VERIFY2(shown->text().contains(localizedDigits(minutes, lang)), qPrintable(shown->text()));
            QTRY_VERIFY2(name().endsWith(shown->text()), qPrintable(name()));
            QVERIFY(name().startsWith(l10n.offsetLater()));
            QTRY_VERIFY(!heard.names(QStringLiteral("offset-plus-fajr")).isEmpty());
            QVERIFY2(heard.names(QStringLiteral("offset-plus-fajr")).last().endsWith(shown->text()),
                     qPrintable(heard.names(QStringLiteral("offset-plus-fajr")).join(u'|')));
            heard.clear();
        }
    }

    // The share pages (an ayah, a dua, a zikr as a picture) are walked as
    // they show, from the top down and in the reading direction: by Tab, and
    // by a screen reader going through the tree.
    void sharePagesReadInScreenOrder_data() { inEveryLanguage(); }

    void sharePagesReadInScreenOrder()
    {
        QFETCH(QString, lang);
        App app(lang);
        QApplication::setActiveWindow(app.root.get());
        const qint64 id = test::runTask(
            app.scope()
                .read(zikrRepositoryProvider)
                ->save(Zikr{
                    0, QStringLiteral("أذكار الصباح"), {ZikrItem{PhraseSource{QStringLiteral("سُبْحَانَ اللَّهِ")}, 3}}, {}}));
        QStringList faults;
        for (const QString& route : {QStringLiteral("/quran/2/255/share"), QStringLiteral("/duas/share/q:2:201-201"),
                                     QStringLiteral("/zikr/%1/share").arg(id)}) {
            QVERIFY2(app.open({route, {}}), qPrintable(route));
            // The share button of this page: another tab keeps one of its own.
            QWidget* page = app.page();
            QTRY_VERIFY(page->findChild<QWidget*>(QStringLiteral("poster-share"))
                        && page->findChild<QWidget*>(QStringLiteral("poster-share"))->isVisible());
            test::drainEventLoop(4);
            const Qt::LayoutDirection direction = page->layoutDirection();
            const QList<QWidget*> stops = tabStops(page);
            if (stops.size() < 4)
                faults << route + QStringLiteral(": only %1 Tab stops").arg(stops.size());
            for (const QString& fault : readingOrderFaults(stops, app.root.get(), direction))
                faults << route + QStringLiteral(" by Tab: ") + fault;
            // Tab itself goes that way, from the first stop until it leaves the
            // page (a group of options is one stop: its arrows move within it).
            QList<QWidget*> walked{stops.first()};
            stops.first()->setFocus(Qt::TabFocusReason);
            for (qsizetype i = 1; i < stops.size(); ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QWidget* now = QApplication::focusWidget();
                if (!now || !page->isAncestorOf(now) || walked.contains(now))
                    break;
                walked << now;
            }
            if (walked.size() < 4 || walked.last() != stops.last())
                faults << route
                              + QStringLiteral(": Tab went %1 ways before leaving the page, not to %2")
                                    .arg(walked.size())
                                    .arg(stops.last()->objectName());
            for (const QString& fault : readingOrderFaults(walked, app.root.get(), direction))
                faults << route + QStringLiteral(" pressing Tab: ") + fault;
            QList<QWidget*> read;
            for (QAccessibleInterface* face : test::accessibleTree(page)) {
                auto* widget = qobject_cast<QWidget*>(face->object());
                if (widget && stops.contains(widget) && !read.contains(widget))
                    read << widget;
            }
            if (read.size() != stops.size())
                faults
                    << route + QStringLiteral(": the tree holds %1 of %2 Tab stops").arg(read.size()).arg(stops.size());
            for (const QString& fault : readingOrderFaults(read, app.root.get(), direction))
                faults << route + QStringLiteral(" in the tree: ") + fault;
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // What opens a web page or mail is a link; what titles a section, a heading.
    void linksAndHeadings()
    {
        App app(QStringLiteral("ar"));
        QVERIFY(app.open({"/more", "page-more"}));
        for (const QString key : {"more-privacy", "more-support", "more-website", "more-email"})
            QCOMPARE(QAccessible::queryAccessibleInterface(VELU_FIND(QAbstractButton, app, key))->role(),
                     QAccessible::Link);
        QCOMPARE(QAccessible::queryAccessibleInterface(VELU_FIND(QAbstractButton, app, "more-about"))->role(),
                 QAccessible::Button);
        QVERIFY(app.open({"/more/terms", "page-terms"}));
        for (const QString key : {"terms-open-privacy", "terms-open-terms"})
            QCOMPARE(QAccessible::queryAccessibleInterface(VELU_FIND(QAbstractButton, app, key))->role(),
                     QAccessible::Link);
        const auto headings = app.root->findChildren<QWidget*>(QStringLiteral("sectionHeading"));
        QVERIFY(!headings.isEmpty());
        for (QWidget* heading : headings)
            QCOMPARE(QAccessible::queryAccessibleInterface(heading)->role(), QAccessible::Heading);
    }

    // The list reader's verses, as a screen reader meets them: each tile a
    // focusable list item named by its verse and number, its text read in
    // Arabic; the mushaf page's runs the same.
    void quranReadsAloud()
    {
        App app(QStringLiteral("en"));
        QVERIFY(app.open({"/quran/1", "reader-text"}));
        auto* tile = app.root->findChild<AyahTile*>("tile-1-2");
        QVERIFY(tile);
        QVERIFY(tile->focusPolicy() & Qt::TabFocus);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(tile);
        QCOMPARE(face->role(), QAccessible::ListItem);
        QVERIFY(face->text(QAccessible::Name).startsWith(tile->text()));
        // The verse number in the interface's words and digits.
        QVERIFY2(face->text(QAccessible::Name).endsWith(QStringLiteral(", Ayah 2")),
                 qPrintable(face->text(QAccessible::Name)));
        QVERIFY(face->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
        const QList<QAccessibleInterface*> tree = test::accessibleTree(app.root.get());
        QVERIFY(tree.contains(face));
        auto* verse = app.root->findChild<RuledText*>("ayah-1-2");
        QAccessibleInterface* text = QAccessible::queryAccessibleInterface(verse);
        QVERIFY(tree.contains(text));
        QCOMPARE(text->role(), QAccessible::StaticText);
        QVERIFY(text->textInterface());
        QCOMPARE(text->textInterface()->text(0, text->textInterface()->characterCount()), verse->readableText());
        int start = 0, end = 0;
        QCOMPARE(text->textInterface()->attributes(0, &start, &end), QStringLiteral("language:ar;"));

        QVERIFY(app.open({"/quran/page/3", "mushaf-pages"}));
        QAccessibleInterface* body =
            QAccessible::queryAccessibleInterface(app.root->findChild<QWidget*>("mushaf-pages"));
        QCOMPARE(body->text(QAccessible::Name), QStringLiteral("Page 3"));
        const auto runs = VELU_FIND(QWidget, app.root, "mushaf-pages")->findChildren<RuledText*>("mushafSegmentText");
        QVERIFY(!runs.isEmpty());
        const QList<QAccessibleInterface*> pageTree = test::accessibleTree(app.root.get());
        for (RuledText* run : runs) {
            QAccessibleInterface* runFace = QAccessible::queryAccessibleInterface(run);
            QVERIFY(pageTree.contains(runFace));
            QVERIFY(runFace->text(QAccessible::Name).contains(QChar(0x06DD)));
        }
    }
};

QTEST_MAIN(ScreenAccessTest)
#include "test_screen_access.moc"
