// Every sheet and dialog of the application, opened where the user opens it
// in English and Arabic, read through the accessibility interface as a screen
// reader reads it and driven by keys only: a modal dialog named by its title
// that Tab never leaves, Escape closes, the page behind gets no key and the
// focus returns to what opened it. After a change of location the focus is on
// the new page's first control. With VELU_SHOT_DIR set, a long notes sheet in
// the three languages is saved.
#include "core/l10n/locale_controller.h"
#include "core/router/router.h"
#include "core/theme/theme_controller.h"
#include "core/ui/bottom_sheet.h"
#include "core/ui/date_time_pickers.h"
#include "core/ui/focus_ring.h"
#include "core/ui/keyboard_focus.h"
#include "core/ui/l10n/language_of.h"
#include "core/ui/modal_overlay.h"
#include "data/db/tables/translation_tables.h"
#include "features/audio/presentation/recitation_controls.h"
#include "features/prayer_times/application/prayer_settings_controller.h"
#include "features/prayer_times/domain/place.h"
#include "features/quran/presentation/ayah_list.h"
#include "features/quran/presentation/jump_sheet.h"
#include "features/quran/presentation/reader_page.h"
#include "features/translations/presentation/translation_block.h"
#include "l10n/gen/app_localizations.h"
#include "support/event_loop.h"
#include "support/heard_events.h"
#include "support/modal_audit.h"
#include "support/mounted_app.h"
#include "support/run_task.h"
#include "support/screen_tour.h"
#include "support/shots.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace velu;

namespace {

struct App : test::MountedApp {
    explicit App(const QString& lang, const QString& theme = QStringLiteral("beige"))
        : MountedApp({.language = lang, .theme = theme, .place = test::tourPlace()})
    {
        QApplication::setActiveWindow(root.get());
    }

    ModalOverlay* overlay() const
    {
        if (!QTest::qWaitFor([&] { return ModalOverlay::topmostIn(root.get()) != nullptr; }, 5000))
            return nullptr;
        return ModalOverlay::topmostIn(root.get());
    }

    const AppLocalizations& l10n() const { return AppLocalizations::of(page()); }
};

InstalledPackRow pack(const QString& language, const QString& direction)
{
    return InstalledPackRow{language + ".test", language, direction, "Test translation", "", "3", QDateTime()};
}

QString longNotes(const QString& language)
{
    const QString note = language == "en" ? QStringLiteral("A note on this verse and the words it uses, ")
                         : language == "ar" ? QStringLiteral("حاشية على هذه الآية وكلماتها وما تعنيه، ")
                                            : QStringLiteral("اس آیت اور اس کے الفاظ پر ایک حاشیہ، ");
    QString text;
    for (int i = 1; text.size() < 2700; ++i)
        text += QStringLiteral("(%1) ").arg(i) + note + note;
    return text;
}

}  // namespace

class ModalSheetsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { test::setUpScreens(); }

    void everySheetIsModal_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::newRow("en") << QStringLiteral("en");
        QTest::newRow("ar") << QStringLiteral("ar");
    }

    void everySheetIsModal()
    {
        QFETCH(QString, lang);
        App app(lang);
        QStringList faults;
        const auto audit = [&](const QString& what, QWidget* opener, const QString& title) {
            ModalOverlay* overlay = app.overlay();
            if (!overlay) {
                faults << what + QStringLiteral(": did not open");
                return;
            }
            for (const QString& fault : test::modalFaults(overlay, title, opener))
                faults << what + QStringLiteral(": ") + fault;
        };

        // The More page's sheets and the erase dialog, opened by key from their rows.
        QVERIFY(app.open("/more", "page-more"));
        const struct {
            const char* key;
            QString title;
        } rows[] = {{"more-theme", app.l10n().moreTheme()},
                    {"more-language", app.l10n().moreLanguage()},
                    {"more-quran-text", app.l10n().quranTextTitle()},
                    {"more-reset", app.l10n().resetTitle()},
                    {"more-licenses", app.l10n().licensesTitle()}};
        for (const auto& row : rows) {
            QAbstractButton* opener = VELU_FIND(QAbstractButton, app, row.key);
            opener->setFocus(Qt::TabFocusReason);
            QTest::keyClick(opener, Qt::Key_Return);
            audit(row.key, opener, row.title);
        }

        // The reader's go-to and ayah actions sheets.
        QVERIFY(app.open("/quran/108", "reader-text"));
        auto* more = VELU_FIND(QAbstractButton, app, "reader-more");
        more->setFocus(Qt::TabFocusReason);
        spawn(showJumpSheet(more, 108), QStringLiteral("test"));
        audit("go-to", more, app.l10n().jumpTitle());
        auto* reader = qobject_cast<ReaderPage*>(app.page());
        QVERIFY(reader && reader->list());
        QTRY_VERIFY(reader->list()->tile(2));
        QWidget* tile = reader->list()->tile(2);
        tile->setFocus(Qt::TabFocusReason);
        Q_EMIT reader->list()->tileTapped(reader->list()->tile(2)->ayah());
        audit("ayah actions", tile, app.l10n().recitationAyah(digitsOf(tile, 2)));

        // The reciter sheet, the notes sheet and the date and time pickers, over the reader.
        more->setFocus(Qt::TabFocusReason);
        spawn(showReciterPicker(more, app.scope(), 7), QStringLiteral("test"));
        audit("reciter", more, app.l10n().recitationReciter());
        auto* block = new TranslationBlock(pack("en", "ltr"), AyahRef{108, 1}, {longNotes("en"), "Text"}, reader);
        block->show();
        more->setFocus(Qt::TabFocusReason);
        block->showNotes();
        audit("notes", more, app.l10n().translationNotes());
        delete block;
        more->setFocus(Qt::TabFocusReason);
        spawn(pickDate(more, QDate(2026, 3, 10), QDate(2026, 1, 1), QDate(2026, 12, 31)), QStringLiteral("test"));
        audit("date picker", more, app.l10n().pickerDateTitle());
        more->setFocus(Qt::TabFocusReason);
        spawn(pickTime(more, QTime(9, 30), false), QStringLiteral("test"));
        audit("time picker", more, app.l10n().pickerTimeTitle());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // After a change of location the focus is on the new page's first
    // control: Back where the page has one; the navigation bar keeps it.
    void focusFollowsNavigation_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("fromReady");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("ready");
        QTest::newRow("home to prayer") << "/"
                                        << "page-home"
                                        << "/prayer"
                                        << "page-prayer";
        QTest::newRow("quran to reader") << "/quran"
                                         << "surah-list"
                                         << "/quran/2"
                                         << "reader-text";
        QTest::newRow("more to translations") << "/more"
                                              << "page-more"
                                              << "/more/translations"
                                              << "page-translations";
        QTest::newRow("reader to zikr") << "/quran/2"
                                        << "reader-text"
                                        << "/zikr"
                                        << "page-zikr";
    }

    void focusFollowsNavigation()
    {
        QFETCH(QString, from);
        QFETCH(QString, fromReady);
        QFETCH(QString, to);
        QFETCH(QString, ready);
        App app("en");
        QVERIFY(app.open(from, fromReady));
        // The focus on the page that is left.
        QVERIFY(focusFirstControl(app.page(), Qt::TabFocusReason));
        QVERIFY(app.page()->isAncestorOf(QApplication::focusWidget()));
        app.view()->router().go(to);
        QTRY_COMPARE(app.location(), to);
        QWidget* page = app.page();
        QTRY_VERIFY(page->isAncestorOf(QApplication::focusWidget()));
        const QList<QWidget*> stops = tabStops(page);
        QVERIFY(!stops.isEmpty());
        QCOMPARE(QApplication::focusWidget(), stops.first());
        if (auto* back = page->findChild<QWidget*>("backButton"); back && back->isVisible())
            QCOMPARE(QApplication::focusWidget(), back);
    }

    // A single choice opens with the focus on its chosen option, wherever that
    // lies in the list: the arrows and Space go on from what is chosen.
    void singleChoiceOpensOnTheChosenOption_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("theme");
        QTest::newRow("ur, dark") << QStringLiteral("ur") << QStringLiteral("dark");
        QTest::newRow("ar, beige") << QStringLiteral("ar") << QStringLiteral("beige");
        QTest::newRow("en, light") << QStringLiteral("en") << QStringLiteral("light");
    }
    void singleChoiceOpensOnTheChosenOption()
    {
        QFETCH(QString, lang);
        QFETCH(QString, theme);
        App app(lang, theme);
        QVERIFY(app.open("/more", "page-more"));
        for (const auto& [row, option] : {std::pair{QStringLiteral("more-language"), "lang-" + lang},
                                          std::pair{QStringLiteral("more-theme"), "theme-" + theme}}) {
            QAbstractButton* opener = VELU_FIND(QAbstractButton, app, row);
            opener->setFocus(Qt::TabFocusReason);
            QTest::keyClick(opener, Qt::Key_Return);
            ModalOverlay* overlay = app.overlay();
            QVERIFY(overlay);
            auto* chosen = VELU_FIND(QAbstractButton, overlay, option);
            QVERIFY(chosen->isChecked());
            QTRY_COMPARE(QApplication::focusWidget(), chosen);
            QTest::keyClick(chosen, Qt::Key_Escape);
            QTRY_VERIFY(!ModalOverlay::topmostIn(app.root.get()));
            QTRY_COMPARE(QApplication::focusWidget(), opener);
        }
    }

    // The Quran text sheet's options of a single choice (the reading modes,
    // the fonts, the spacing and the page turn) are radio buttons of their
    // group from the first thing a screen reader hears of them while the
    // sheet opens, never a check box or a push button first.
    void textSheetOptionsAreRadiosFromTheStart_data()
    {
        QTest::addColumn<QString>("lang");
        for (const char* lang : {"en", "ar", "ur"})
            QTest::addRow("%s", lang) << QString::fromLatin1(lang);
    }
    void textSheetOptionsAreRadiosFromTheStart()
    {
        QFETCH(QString, lang);
        App app(lang);
        QVERIFY(app.open("/quran/2", "reader-text"));
        auto* opener = VELU_FIND(QAbstractButton, app, "reader-text");
        opener->setFocus(Qt::TabFocusReason);
        QStringList faults;
        {
            test::HeardEvents heard;
            QTest::keyClick(opener, Qt::Key_Return);
            ModalOverlay* overlay = app.overlay();
            QVERIFY(overlay);
            auto* appMode = VELU_FIND(QAbstractButton, overlay, "reading-app");
            QTRY_VERIFY(appMode->isVisible());
            test::drainEventLoop(4);
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(appMode);
            QCOMPARE(face->role(), QAccessible::RadioButton);
            QVERIFY(face->state().checkable);
            QCOMPARE(bool(face->state().checked), appMode->isChecked());
            // Its group: the four reading modes side by side.
            int modes = 0;
            for (int i = 0; face->parent() && i < face->parent()->childCount(); ++i) {
                QAccessibleInterface* sibling = face->parent()->child(i);
                if (sibling && sibling->object()->objectName().startsWith(QStringLiteral("reading-")))
                    modes += sibling->role() == QAccessible::RadioButton;
            }
            QCOMPARE(modes, 4);
            QSet<QString> radios;
            for (auto* option : overlay->findChildren<QAbstractButton*>()) {
                if (QAccessible::queryAccessibleInterface(option)->role() == QAccessible::RadioButton)
                    radios << option->objectName();
            }
            for (const QString prefix : {"reading-", "quran-font-", "quran-spacing-", "quran-turn-"}) {
                if (std::none_of(radios.begin(), radios.end(), [&](const QString& n) { return n.startsWith(prefix); }))
                    faults << prefix + QStringLiteral("*: no radio button");
            }
            for (const test::HeardEvents::Heard& event : heard.events()) {
                if (radios.contains(event.object) && event.role != QAccessible::RadioButton)
                    faults << QStringLiteral("%1: event %2 read it as role %3")
                                  .arg(event.object)
                                  .arg(int(event.type))
                                  .arg(int(event.role));
            }
        }
        faults.removeDuplicates();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The licence page over the More page: what it covers takes neither the
    // focus nor a key (a hidden row does not act), and its Back gives the
    // focus back to the row that opened it.
    void pageOverPageCoversWhatIsBeneath()
    {
        App app("ar");
        QVERIFY(app.open("/more", "page-more"));
        QAbstractButton* opener = VELU_FIND(QAbstractButton, app, "more-licenses");
        opener->setFocus(Qt::TabFocusReason);
        QTest::keyClick(opener, Qt::Key_Return);
        ModalOverlay* page = app.overlay();
        QVERIFY(page);
        QCOMPARE(page->objectName(), QStringLiteral("page-licenses"));
        auto* back = VELU_FIND(QAbstractButton, page, "backButton");
        QCOMPARE(QApplication::focusWidget(), back);
        // Tab never reaches a row or the navigation beneath.
        for (int i = 0; i < 8; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY2(page->isAncestorOf(QApplication::focusWidget()),
                     qPrintable(QApplication::focusWidget()->objectName()));
        }
        // Return sent to a covered row does nothing.
        QAbstractButton* language = VELU_FIND(QAbstractButton, app, "more-language");
        QTest::keyClick(language, Qt::Key_Return);
        test::drainEventLoop(4);
        QCOMPARE(ModalOverlay::topmostIn(app.root.get()), page);
        back->setFocus(Qt::TabFocusReason);
        QTest::keyClick(back, Qt::Key_Space);
        QTRY_VERIFY(!app.root->findChild<QWidget*>("page-licenses"));
        QCOMPARE(QApplication::focusWidget(), opener);
    }

    // In every single-choice sheet and drop-down list the arrows, Home and End
    // move between the options and change nothing; Space or Return chooses
    // and closes, and the focus is then on what opened it (the More page's
    // row built again in the new language).
    void choicesWaitForSpaceOrReturn_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::newRow("en") << QStringLiteral("en");
        QTest::newRow("ar") << QStringLiteral("ar");
        QTest::newRow("ur") << QStringLiteral("ur");
    }
    void choicesWaitForSpaceOrReturn()
    {
        QFETCH(QString, lang);
        App app(lang);
        const Qt::Key moves[] = {Qt::Key_Down, Qt::Key_Up, Qt::Key_Right, Qt::Key_Left, Qt::Key_End, Qt::Key_Home};
        // Presses every move in the open overlay, checking nothing changed;
        // then goes to an option other than the chosen one.
        const auto browse = [&](const std::function<bool()>& unchanged) -> QWidget* {
            ModalOverlay* overlay = app.overlay();
            if (!overlay)
                return nullptr;
            QWidget* start = QApplication::focusWidget();
            for (Qt::Key key : moves) {
                QTest::keyClick(QApplication::focusWidget(), key);
                test::drainEventLoop(2);
                if (ModalOverlay::topmostIn(app.root.get()) != overlay || !unchanged()
                    || !overlay->isAncestorOf(QApplication::focusWidget()))
                    return nullptr;
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
            if (QApplication::focusWidget() == start)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
            return unchanged() && QApplication::focusWidget() != start ? QApplication::focusWidget() : nullptr;
        };

        QVERIFY(app.open("/more", "page-more"));
        const std::optional<AppLocale> language = app.scope().read(localeControllerProvider);
        QAbstractButton* row = VELU_FIND(QAbstractButton, app, "more-language");
        row->setFocus(Qt::TabFocusReason);
        QTest::keyClick(row, Qt::Key_Return);
        QWidget* other = browse([&] { return app.scope().read(localeControllerProvider) == language; });
        QVERIFY(other);
        const QString chosen = other->objectName();
        QTest::keyClick(other, Qt::Key_Space);
        QTRY_VERIFY(!ModalOverlay::topmostIn(app.root.get()));
        QTRY_VERIFY(app.scope().read(localeControllerProvider) != language);
        QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->objectName() == "more-language"
                    && QApplication::focusWidget()->isVisible());
        // Back to the test's language for the rest.
        test::runTask(app.scope().notifier(localeControllerProvider).set(lang));
        QTRY_VERIFY(app.scope().read(localeControllerProvider) == std::optional<AppLocale>(lang));
        QVERIFY(app.open("/more", "page-more"));
        test::drainEventLoop(4);

        const ThemeChoice theme = app.scope().read(themeChoiceProvider);
        row = VELU_FIND(QAbstractButton, app, "more-theme");
        row->setFocus(Qt::TabFocusReason);
        QTest::keyClick(row, Qt::Key_Return);
        other = browse([&] { return app.scope().read(themeChoiceProvider) == theme; });
        QVERIFY(other);
        QTest::keyClick(other, Qt::Key_Return);
        QTRY_VERIFY(!ModalOverlay::topmostIn(app.root.get()));
        QTRY_VERIFY(app.scope().read(themeChoiceProvider) != theme);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(row));

        QVERIFY(app.open("/prayer/settings", "page-prayer-settings"));
        for (const QString key : {"method", "high-lat"}) {
            auto* field = VELU_FIND(QComboBox, app, key);
            const int current = field->currentIndex();
            const PrayerSettings settings = app.scope().read(prayerSettingsProvider);
            field->setFocus(Qt::TabFocusReason);
            // The arrows on the closed field open the list and choose nothing.
            QTest::keyClick(field, Qt::Key_Down);
            QCOMPARE(field->currentIndex(), current);
            other = browse([&] {
                return field->currentIndex() == current && app.scope().read(prayerSettingsProvider) == settings;
            });
            QVERIFY2(other, qPrintable(key));
            QTest::keyClick(other, Qt::Key_Return);
            QTRY_VERIFY(!ModalOverlay::topmostIn(app.root.get()));
            QVERIFY(field->currentIndex() != current);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(field));
            QCOMPARE(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Value), field->currentText());
            QTRY_VERIFY(!(app.scope().read(prayerSettingsProvider) == settings));
        }
    }

    // Go in the go-to sheet closes it and opens the verse with the focus on the
    // reader, not on the window.
    void focusAfterGoTo()
    {
        App app("en");
        QVERIFY(app.open("/quran/2", "reader-text"));
        QAbstractButton* more = VELU_FIND(QAbstractButton, app, "reader-more");
        more->setFocus(Qt::TabFocusReason);
        spawn(showJumpSheet(more, 2), QStringLiteral("test"));
        QVERIFY(app.overlay());
        auto* ayah = VELU_FIND(QLineEdit, app, "jump-ayah");
        ayah->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(ayah, QStringLiteral("5"));
        VELU_FIND(QAbstractButton, app, "jump-go")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(app.location(), QStringLiteral("/quran/2/5"));
        QTRY_VERIFY(!ModalOverlay::topmostIn(app.root.get()));
        QTRY_VERIFY(app.page()->isAncestorOf(QApplication::focusWidget()));
        QVERIFY(QApplication::focusWidget()->focusPolicy() & Qt::TabFocus);
    }

    // The ring around the keyboard focus on real screens and in a sheet stands
    // out 3:1 from the pixels just outside it, light and dark.
    void focusRingsOnScreens_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("theme");
        QTest::newRow("en-light") << "en"
                                  << "light";
        QTest::newRow("en-dark") << "en"
                                 << "dark";
        QTest::newRow("ar-beige") << "ar"
                                  << "beige";
    }

    void focusRingsOnScreens()
    {
        QFETCH(QString, lang);
        QFETCH(QString, theme);
        App app(lang, theme);
        const auto ringStandsOut = [&](const QString& shot) {
            QTRY_VERIFY(FocusRing::shown());
            QWidget* target = FocusRing::shown()->target();
            QVERIFY(target == QApplication::focusWidget());
            test::drainEventLoop(2);
            const QImage picture = app.root->grab().toImage();
            const QPoint top = target->mapTo(app.root.get(), QPoint(target->width() / 2, 0));
            const QColor ring = picture.pixelColor(top - QPoint(0, 2));
            const QColor behind = picture.pixelColor(top - QPoint(0, 5));
            QVERIFY2(contrastRatio(ring, behind) >= 3.0,
                     qPrintable(QStringLiteral("%1: %2 on %3").arg(shot, ring.name(), behind.name())));
            test::saveShot(app.root.get(), QStringLiteral("focus-%1-%2-%3").arg(shot, lang, theme));
        };
        QVERIFY(app.open("/more", "page-more"));
        QAbstractButton* row = VELU_FIND(QAbstractButton, app, "more-theme");
        row->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(row, Qt::Key_Tab);
        ringStandsOut(QStringLiteral("more-row"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(app.overlay());
        ringStandsOut(QStringLiteral("theme-sheet"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!ModalOverlay::topmostIn(app.root.get()));
        QVERIFY(app.open("/quran/108", "reader-text"));
        VELU_FIND(QAbstractButton, app, "reader-more")->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Shift);
        ringStandsOut(QStringLiteral("reader-icon"));
    }

    // A translation's long notes (2,700 characters at 480 × 860) scroll to
    // their end in the sheet, in each language.
    void longNotesScrollToTheirEnd_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("direction");
        QTest::newRow("en") << "en"
                            << "ltr";
        QTest::newRow("ar") << "ar"
                            << "rtl";
        QTest::newRow("ur") << "ur"
                            << "rtl";
    }

    void longNotesScrollToTheirEnd()
    {
        QFETCH(QString, lang);
        QFETCH(QString, direction);
        App app(lang);
        QVERIFY(app.open("/quran/108", "reader-text"));
        auto* block =
            new TranslationBlock(pack(lang, direction), AyahRef{108, 1}, {longNotes(lang), "Text"}, app.page());
        block->show();
        QPointer<BottomSheet> sheet = block->showNotes();
        QCOMPARE(sheet->panel()->height(), int(860 * 0.5));
        test::saveShot(app.root.get(), QStringLiteral("notes-sheet-%1-open").arg(lang));
        QScrollBar* bar = sheet->body()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        while (bar->value() < bar->maximum())
            QTest::keyClick(sheet->body(), Qt::Key_PageDown);
        QWidget* source = sheet->findChild<QWidget*>("notes-source");
        QVERIFY(source);
        const int end = source->mapTo(sheet->body()->viewport(), QPoint(0, source->height())).y();
        QVERIFY2(end <= sheet->body()->viewport()->height(), qPrintable(QString::number(end)));
        test::saveShot(app.root.get(), QStringLiteral("notes-sheet-%1-end").arg(lang));
        sheet->close(0);
    }
};

QTEST_MAIN(ModalSheetsTest)
#include "test_modal_sheets.moc"
