/*
 * Checks what a Quran screen shows in place of its content while values load or after one has
 * failed. quranLoadState() turns a list of async values into either an error view or an empty one,
 * and QuranLoadError words the failure in its widget's language and passes it to the
 * uncaught-error handler when shown. The tests build these views directly, without a database or a
 * whole screen.
 */
#include "core/state/errors.h"
#include "core/ui/theme/palette_theme.h"
#include "features/quran/domain/invalid_quran_ref.h"
#include "features/quran/presentation/quran_load_state.h"
#include "support/screen_fixture.h"

#include <QLabel>
#include <QTest>

#include <memory>

using namespace velu;

class QuranLoadStateTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { velu::test::setUpScreens(QLocale(QStringLiteral("en"))); }

    // The first failed value wins, in the screen's order, even behind one still loading.
    void firstErrorGivesTheErrorView()
    {
        const auto first = std::make_exception_ptr(std::runtime_error("disk I/O error"));
        const auto second = std::make_exception_ptr(InvalidQuranRef::page(0));
        // The returned view has no parent, so the test owns it. The list is loading, first,
        // second: the loading entry is passed over and the second error is not reached.
        std::unique_ptr<QWidget> view(quranLoadState(
            {AsyncValue<int>::loading(), AsyncValue<QString>::error(first), AsyncValue<int>::error(second)}));
        auto* error = qobject_cast<QuranLoadError*>(view.get());
        QVERIFY(error);
        // Exception pointers are equal only when they refer to the same exception object, so this
        // proves the error was handed on and not rebuilt.
        QCOMPARE(error->error(), first);
    }

    // Loading or loaded values give an empty, zero-sized view.
    void noErrorGivesAnEmptyView()
    {
        std::unique_ptr<QWidget> view(quranLoadState({AsyncValue<int>::loading(), AsyncValue<int>::data(3)}));
        QVERIFY(!qobject_cast<QuranLoadError*>(view.get()));
        QCOMPARE(view->size(), QSize(0, 0));
        // A zero maximum as well as a zero size keeps a layout from stretching the view.
        QCOMPARE(view->maximumSize(), QSize(0, 0));
    }

    void textFollowsTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        // Only the opening sentence is compared, so the words after it are free to differ.
        QTest::addColumn<QString>("start");
        QTest::newRow("en") << "en"
                            << "The Quran text could not be opened.";
        QTest::newRow("ar") << "ar" << QString::fromUtf8("تعذّر فتح نص القرآن.");
        QTest::newRow("ur") << "ur" << QString::fromUtf8("قرآن کا متن نہیں کھل سکا۔");
    }
    void textFollowsTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, start);
        QWidget root;
        root.setLocale(QLocale(language));
        // Built after the locale is set, so the view inherits the row's language from its parent,
        // not the English of initTestCase(). Declared after root, it is also destroyed first and
        // root does not delete it a second time.
        QuranLoadError view(std::make_exception_ptr(std::runtime_error("x")), &root);
        auto* text = view.findChild<QLabel*>(QStringLiteral("quranLoadErrorText"));
        QVERIFY(text);
        QVERIFY2(text->text().startsWith(start), qPrintable(text->text()));
        // The pictures are written only when the variable names a folder; grab() renders the view
        // without showing it.
        if (qEnvironmentVariableIsSet("VELU_SCREENSHOTS")) {
            for (const auto* palette : {&VeluPalette::beige(), &VeluPalette::dark()}) {
                applyApplicationTheme(buildPaletteTheme(*palette));
                root.setLayoutDirection(language == u"en" ? Qt::LeftToRight : Qt::RightToLeft);
                root.resize(360, 300);
                view.resize(360, 300);
                view.grab().save(QStringLiteral("%1/quran_load_error_%2_%3.png")
                                     .arg(qEnvironmentVariable("VELU_SCREENSHOTS"), language,
                                          palette == &VeluPalette::dark() ? "dark" : "beige"));
            }
        }
    }

    // The error is reported once, when the view is first shown, not on later shows.
    void reportsOnceWhenFirstShown()
    {
        QStringList reports;
        // The handler holds a reference to the local list, so the previous one is put back before
        // the function ends.
        const auto previous =
            setUncaughtErrorHandler([&reports](std::exception_ptr, const QString& where) { reports.append(where); });
        {
            QuranLoadError view(std::make_exception_ptr(std::runtime_error("disk I/O error")));
            view.resize(360, 240);
            QCOMPARE(reports.size(), 0);
            // Has to be set before show(); QTest also fails the test if the expected message never
            // comes.
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Quran DB error: .*disk I/O error")));
            view.show();
            view.hide();
            view.show();
            // Still one entry after the second show().
            QCOMPARE(reports, QStringList{"while opening the bundled Quran DB"});
            if (qEnvironmentVariableIsSet("VELU_SCREENSHOTS"))
                view.grab().save(qEnvironmentVariable("VELU_SCREENSHOTS") + QStringLiteral("/quran_load_error.png"));
        }
        setUncaughtErrorHandler(previous);
    }
};

QTEST_MAIN(QuranLoadStateTest)
#include "test_quran_load_state.moc"
