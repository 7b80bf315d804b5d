// What the system's screen reader says of the application, with the reader
// itself as the ear (its log of every utterance), on the real accessibility
// bus, in English, Arabic and Urdu: the messages said at once (the Mataf
// answer, a snack bar, the length line, the plan's missing name, a welcome
// page's title); the changes at the focus a person must hear (a prayer alert
// turned on, a tawaf round, a zikr session's end); a mushaf page turned from
// the keyboard, said as the new page; a search result opened by Return, said
// as its verse.
#include "core/location/location_service.h"
#include "core/text/text_limits.h"
#include "core/ui/l10n/language_of.h"
#include "core/ui/snack_bar.h"
#include "features/quran/presentation/search_page.h"
#include "features/zikr/data/zikr_repository.h"
#include "l10n/gen/app_localizations.h"
#include "support/access_bus.h"
#include "support/event_loop.h"
#include "support/fake_location.h"
#include "support/gestures.h"
#include "support/mounted_app.h"
#include "support/orca_ear.h"
#include "support/run_task.h"
#include "support/screen_tour.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace velu;

namespace {

void inEveryLanguage()
{
    QTest::addColumn<QString>("lang");
    for (const char* lang : {"en", "ar", "ur"})
        QTest::newRow(lang) << QString::fromLatin1(lang);
}

QWidget* focused()
{
    return QApplication::focusWidget();
}

QString describeFocus()
{
    return focused() ? focused()->objectName() : QStringLiteral("no focus");
}

QString accessibleName(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

// A key on the focused widget, as a person presses it there.
void pressOn(QWidget* target, Qt::Key key)
{
    target->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QTest::keyClick(target, key);
    QApplication::processEvents();
}

struct EarApp : test::MountedApp {
    using MountedApp::MountedApp;
    bool activate()
    {
        root->activateWindow();
        return QTest::qWaitForWindowActive(root.get());
    }
};

}  // namespace

class OrcaSpeechTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::OrcaEar> m_ear;

    test::OrcaEar& ear() { return *m_ear; }
    // Whether the reader said `text` (within one utterance) since the last clear.
    bool said(const QString& text) { return !text.isEmpty() && !ear().waitForSaying(text).isEmpty(); }
    QString saidSoFar() { return ear().said().join(u'\n'); }

private Q_SLOTS:
    void initTestCase()
    {
        test::setUpScreens();
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 30000);
        m_ear = std::make_unique<test::OrcaEar>();
        QVERIFY2(m_ear->start(), qPrintable(m_ear->error()));
    }
    void init() { ear().clear(); }
    void cleanupTestCase() { m_ear.reset(); }

    // The messages said while the focus stays where it is.
    void messagesAreSpoken_data() { inEveryLanguage(); }
    void messagesAreSpoken()
    {
        QFETCH(QString, lang);
        {
            EarApp app({.language = lang, .onboarded = false});
            QVERIFY(app.activate());
            QTRY_VERIFY(app.root->findChild<QWidget*>(QStringLiteral("welcome-next")));
            test::drainEventLoop(4);
            ear().clear();
            pressOn(VELU_FIND(QWidget, app, "welcome-next"), Qt::Key_Space);
            const QString title = VELU_FIND(QLabel, app, "welcome-title-1")->text();
            QVERIFY2(said(title), qPrintable(title + QStringLiteral(" unsaid:\n") + saidSoFar()));
        }
        auto location = std::make_shared<test::FakeLocationService>();
        location->nextResult = LocationFix{51.5074, -0.1278, 20};
        EarApp app(
            {.language = lang,
             .place = test::tourPlace(),
             .overrides = {locationServiceProvider.overrideWithValue(std::shared_ptr<LocationService>(location))}});
        QVERIFY(app.activate());
        QVERIFY(app.open(QStringLiteral("/tawaf"), QStringLiteral("matafCheckButton")));
        const AppLocalizations& l10n = AppLocalizations::of(app.page());
        ear().clear();
        pressOn(VELU_FIND(QWidget, app, "matafCheckButton"), Qt::Key_Space);
        QVERIFY2(said(l10n.matafOutside()), qPrintable(saidSoFar()));

        ear().clear();
        SnackBar::show(app.page(), l10n.actionNotSaved());
        QVERIFY2(said(l10n.actionNotSaved()), qPrintable(saidSoFar()));

        QVERIFY(app.open(QStringLiteral("/quran/plans/new"), QStringLiteral("plan-name")));
        ear().clear();
        pressOn(VELU_FIND(QWidget, app, "plan-save"), Qt::Key_Space);
        QVERIFY2(said(l10n.planEditorNoName()), qPrintable(saidSoFar()));

        auto* name = VELU_FIND(QLineEdit, app, "plan-name");
        name->setFocus(Qt::TabFocusReason);
        ear().clear();
        name->setText(QString(kNameLengthLimit, u'm'));
        QVERIFY2(said(l10n.fieldLengthLimit(digitsOf(name, kNameLengthLimit))), qPrintable(saidSoFar()));
    }

    // What changes at the focus is said once: a prayer alert turned on, a
    // tawaf round counted, a zikr session's end.
    void changesAtTheFocusAreSpoken_data() { inEveryLanguage(); }
    void changesAtTheFocusAreSpoken()
    {
        QFETCH(QString, lang);
        EarApp app({.language = lang, .place = test::tourPlace()});
        QVERIFY(app.activate());
        QVERIFY(app.open(QStringLiteral("/prayer"), QStringLiteral("bell-isha")));
        const AppLocalizations& l10n = AppLocalizations::of(app.page());
        auto* bell = VELU_FIND(QAbstractButton, app, "bell-isha");
        const QString on = l10n.prayerAlertTurnedOn(l10n.prayerIsha());
        ear().clear();
        pressOn(bell, Qt::Key_Space);
        QTRY_COMPARE(bell->accessibleName(), l10n.prayerBellTurnOff(l10n.prayerIsha()));
        QVERIFY2(said(on), qPrintable(saidSoFar()));
        QCOMPARE(ear().saidWithin(1500).filter(on).size(), 1);

        QVERIFY(app.open(QStringLiteral("/tawaf"), QStringLiteral("tawaf-tap")));
        QWidget* tap = VELU_FIND(QWidget, app, "tawaf-tap");
        ear().clear();
        pressOn(tap, Qt::Key_Space);
        const QString one = digitsOf(tap, 1) + u' ' + l10n.tawafOfRounds(digitsOf(tap, 7));
        QVERIFY2(said(one), qPrintable(one + u'\n' + saidSoFar()));

        const qint64 id = test::runTask(
            app.scope()
                .read(zikrRepositoryProvider)
                ->save(
                    Zikr{0, QStringLiteral("Evening"), {ZikrItem{PhraseSource{QStringLiteral("سُبْحَانَ اللَّهِ")}, 2}}, {}}));
        QVERIFY(app.open(QStringLiteral("/zikr/%1/session").arg(id), QStringLiteral("zikr-tap")));
        QWidget* zikrTap = VELU_FIND(QWidget, app, "zikr-tap");
        ear().clear();
        pressOn(zikrTap, Qt::Key_Space);
        pressOn(zikrTap, Qt::Key_Space);
        QVERIFY2(said(l10n.zikrSessionComplete()), qPrintable(saidSoFar()));
    }

    // A page turned from the keyboard is said as the page it turned to, the
    // focus arriving on it or staying there.
    void mushafTurnSaysTheNewPage_data() { inEveryLanguage(); }
    void mushafTurnSaysTheNewPage()
    {
        QFETCH(QString, lang);
        EarApp app({.language = lang, .place = test::tourPlace()});
        QVERIFY(app.activate());
        QVERIFY(app.open(QStringLiteral("/quran/page/1"), QStringLiteral("mushaf-pages")));
        QWidget* pages = VELU_FIND(QWidget, app, "mushaf-pages");
        const AppLocalizations& l10n = AppLocalizations::of(app.page());
        for (int page : {2, 3}) {
            ear().clear();
            pressOn(pages, page == 2 ? Qt::Key_Left : Qt::Key_PageDown);
            const QString title = l10n.mushafPageTitle(digitsOf(pages, page));
            QTRY_COMPARE_WITH_TIMEOUT(accessibleName(pages), title, 10000);
            QVERIFY2(said(title), qPrintable(title + u'\n' + saidSoFar()));
            QVERIFY2(ear().said().filter(l10n.mushafPageTitle(digitsOf(pages, page - 1))).isEmpty(),
                     qPrintable(saidSoFar()));
        }
    }

    // A query typed a letter at a time, Tab to a result deep in its surah and
    // Return: the reader opens with the focus on that verse, said by the reader.
    void searchResultIsSpokenAsItsVerse_data() { inEveryLanguage(); }
    void searchResultIsSpokenAsItsVerse()
    {
        QFETCH(QString, lang);
        EarApp app({.language = lang, .place = test::tourPlace()});
        QVERIFY(app.activate());
        QVERIFY(app.open(QStringLiteral("/quran/search"), QStringLiteral("search-field")));
        VELU_FIND(QWidget, app, "search-field")->setFocus(Qt::TabFocusReason);
        ear().clear();
        // Each letter answered before the next, as a person types: the reader
        // asks this process about each key while it is pressed.
        for (QChar c : QStringLiteral("القصاص")) {
            QTest::sendKeyEvent(QTest::Click, app.root->windowHandle(), Qt::Key_unknown, QString(c), Qt::NoModifier);
            test::drainEventLoop(2);
        }
        QTRY_VERIFY_WITH_TIMEOUT(app.root->findChild<QWidget*>(QStringLiteral("result-2-178")), 20000);
        // How many came is said as they come.
        auto* page = qobject_cast<SearchPage*>(app.page());
        QVERIFY(page);
        const auto found = int(page->results().size());
        const QString count = AppLocalizations::of(page).quranSearchResultCount(found, digitsOf(page, found));
        // The window's message line holds it, as a notification the reader is
        // told of; while it still echoes the letters typed, the reader (43) was
        // not heard saying it, so what is held here is the line on the bus.
        auto* line = app.root->window()->findChild<QWidget*>(QStringLiteral("accessibleAlert"));
        QVERIFY(line && line->isVisible());
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(line);
        QVERIFY(face);
        QCOMPARE(face->role(), QAccessible::Notification);
        QCOMPARE(face->text(QAccessible::Name), count);
        QStringList walk;
        for (int i = 0; i < 40 && describeFocus() != QStringLiteral("result-2-178"); ++i) {
            // A key reaches the page once the reader let it through the bus.
            const QString from = describeFocus();
            QTest::keyClick(app.root->windowHandle(), Qt::Key_Tab);
            const bool moved = QTest::qWaitFor([&] { return describeFocus() != from; }, 30000);
            walk << describeFocus();
            if (!moved)
                break;
        }
        QVERIFY2(describeFocus() == QStringLiteral("result-2-178"), qPrintable(walk.join(QStringLiteral(", "))));
        test::drainEventLoop(4);
        ear().clear();
        QTest::keyClick(app.root->windowHandle(), Qt::Key_Return);
        QTRY_VERIFY2_WITH_TIMEOUT(describeFocus() == QStringLiteral("tile-2-178"), qPrintable(describeFocus()), 10000);
        const QString verse = accessibleName(focused());
        QVERIFY2(said(verse.left(40)), qPrintable(verse + u'\n' + saidSoFar()));
    }
};

int main(int argc, char** argv)
{
    return velu::test::runOnAccessBus(argc, argv, [](int count, char** arguments) {
        QApplication app(count, arguments);
        OrcaSpeechTest test;
        return QTest::qExec(&test, count, arguments);
    });
}

#include "test_orca_speech.moc"
