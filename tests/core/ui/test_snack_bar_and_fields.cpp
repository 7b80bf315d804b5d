// Two kit pieces a person reaches for: a snack bar's action stays long enough
// to be reached, and held while the pointer or the focus is on it; a number
// field shows the interface's digits whichever were typed or set.
#include "core/l10n/locale_controller.h"
#include "core/ui/number_field.h"
#include "core/ui/snack_bar.h"
#include "support/screen_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using namespace velu;

namespace {

// What hides a bar when it runs out.
QTimer* hideTimer(SnackBar* bar)
{
    return bar->findChild<QTimer*>(QStringLiteral("snackBarHideTimer"));
}

struct Window {
    QWidget window;
    QLineEdit* other;

    explicit Window(const QString& language = QStringLiteral("en"))
    {
        window.setLocale(qlocaleOf(language));
        window.setLayoutDirection(directionOf(language));
        auto* column = new QVBoxLayout(&window);
        other = new QLineEdit(&window);
        other->setObjectName(QStringLiteral("other"));
        column->addWidget(other);
        column->addStretch(1);
        window.resize(480, 860);
        window.show();
    }
};

}  // namespace

class SnackBarAndFieldsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { test::setUpScreens(); }

    // With an action it stays 10 s (a bar that went after 4 s let the tap land
    // on the row beneath); a bare message keeps its 4 s.
    void anActionStaysLongEnough()
    {
        Window w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        SnackBar* bare = SnackBar::show(&w.window, QStringLiteral("Saved"));
        QCOMPARE(hideTimer(bare)->interval(), 4000);
        SnackBar* bar = SnackBar::show(&w.window, QStringLiteral("Couldn't save"), QStringLiteral("Try again"), [] {});
        QVERIFY(hideTimer(bar)->isActive());
        QVERIFY(hideTimer(bar)->isSingleShot());
        QVERIFY(hideTimer(bar)->interval() >= 10000);
        QTest::qWait(50);
        // Eight seconds on, it still has time left.
        QVERIFY(hideTimer(bar)->remainingTime() > 8000 - 50);
        QVERIFY(bar->isVisible());
        QCOMPARE(SnackBar::current(&w.window), bar);
    }

    // The pointer or the keyboard focus on it holds it; once both leave, it
    // counts its full time again.
    void heldWhileUsed()
    {
        Window w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        int tapped = 0;
        SnackBar* bar = SnackBar::show(&w.window, QStringLiteral("Couldn't save"), QStringLiteral("Try again"),
                                       [&tapped] { ++tapped; });
        QTest::mouseMove(bar, bar->rect().center());
        QTRY_VERIFY(!hideTimer(bar)->isActive());
        QTest::mouseMove(&w.window, QPoint(10, 10));
        QTRY_VERIFY(hideTimer(bar)->isActive());
        QVERIFY(hideTimer(bar)->remainingTime() > 9000);

        bar->action()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(!hideTimer(bar)->isActive());
        w.other->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(hideTimer(bar)->isActive());
        QVERIFY(bar->isVisible());

        QTest::mouseClick(bar->action(), Qt::LeftButton);
        QCOMPARE(tapped, 1);
        QTRY_VERIFY(!SnackBar::current(&w.window));
    }

    void numberFieldDigits_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("one");
        QTest::addColumn<QString>("typed");  // "112" as the field shows it
        QTest::addRow("ar") << "ar" << QString::fromUtf16(u"\u0661") << QString::fromUtf16(u"\u0661\u0661\u0662");
        QTest::addRow("ur") << "ur" << QString::fromUtf16(u"\u06F1") << QString::fromUtf16(u"\u06F1\u06F1\u06F2");
        QTest::addRow("en") << "en" << QStringLiteral("1") << QStringLiteral("112");
    }

    // Prefilled and typed in Latin digits (or another set), a number field
    // shows the interface's; a change of language rewrites what it holds.
    void numberFieldDigits()
    {
        QFETCH(QString, lang);
        QFETCH(QString, one);
        QFETCH(QString, typed);
        Window w(lang);
        const NumberField number = makeNumberField(QStringLiteral("n"), QStringLiteral("Number"), &w.window);
        w.window.layout()->addWidget(number.box);
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        number.field->setText(QStringLiteral("1"));
        QCOMPARE(number.field->text(), one);
        number.field->clear();
        number.field->setFocus();
        QTest::keyClicks(number.field, QStringLiteral("11"));
        // A digit of another set, as another keyboard gives it.
        number.field->insert(QString::fromUtf16(u"\u06F2"));
        QCOMPARE(number.field->text(), typed);
        // The cursor stays where the typing is.
        QTest::keyClick(number.field, Qt::Key_Home);
        QTest::keyClicks(number.field, QStringLiteral("1"));
        QCOMPARE(number.field->text(), one + typed);
        QCOMPARE(number.field->cursorPosition(), 1);

        w.window.setLocale(qlocaleOf(QStringLiteral("en")));
        QCOMPARE(number.field->text(), QStringLiteral("1112"));
        w.window.setLocale(qlocaleOf(lang));
        QCOMPARE(number.field->text(), one + typed);
    }
};

QTEST_MAIN(SnackBarAndFieldsTest)
#include "test_snack_bar_and_fields.moc"
