// A plain text field with a bound: a paste is cut before it reaches the
// document, so the document never holds more than the bound, even for a
// paste of a million letters; a letter typed at the bound is taken back in
// the same undo step; a text set from code is cut once its edit has returned;
// the line under the field speaks the interface language, whatever the
// field's own.
#include "core/l10n/locale_controller.h"
#include "core/text/digits.h"
#include "core/ui/bounded_text_edit.h"
#include "core/ui/length_limit.h"
#include "core/ui/themed_label.h"
#include "l10n/gen/app_localizations.h"
#include "support/screen_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>

using namespace velu;

namespace {

// A window in one interface language holding one bounded field written in
// Arabic, as the dua editor's Arabic text is, and the line under it.
struct Window {
    QWidget window;
    BoundedTextEdit* field;
    ThemedLabel* line;
    // The longest the document was at any change: what a paste really put in.
    int longest = 0;

    Window(int limit, const QString& language)
    {
        window.setLocale(qlocaleOf(language));
        window.setLayoutDirection(directionOf(language));
        auto* column = new QVBoxLayout(&window);
        field = new BoundedTextEdit(&window);
        field->setObjectName(QStringLiteral("text"));
        field->setLocale(QLocale(QLocale::Arabic));
        field->setLayoutDirection(Qt::RightToLeft);
        column->addWidget(field);
        line = limitLength(field, limit);
        column->addWidget(line);
        QObject::connect(field->document(), &QTextDocument::contentsChange, field,
                         [this] { longest = qMax(longest, field->length()); });
        window.resize(480, 400);
        window.show();
    }

    void paste(const QString& text)
    {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    }
    void deleteAll()
    {
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Delete);
    }
};

}  // namespace

class BoundedTextEditTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { test::setUpScreens(); }

    // Pastes of every size, each cut before it goes in; the line follows.
    void pastesAreCutBeforeTheyGoIn()
    {
        Window w(20000, QStringLiteral("en"));
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        w.field->setFocus();
        struct Paste {
            QString text;
            int kept;
        };
        const QList<Paste> pastes{{QString(19, u'a'), 19},
                                  {QString(100000, u'm'), 20000},
                                  {QString(100000, QChar(0x0628)), 20000},
                                  {QString(1000000, u'x'), 20000}};
        for (const Paste& paste : pastes) {
            w.paste(paste.text);
            QCOMPARE(w.field->length(), paste.kept);
            QCOMPARE(w.field->toPlainText(), paste.text.left(paste.kept));
            QCOMPARE(w.longest, paste.kept);
            QCOMPARE(w.line->isVisible(), paste.kept == 20000);
            w.deleteAll();
            QCOMPARE(w.field->length(), 0);
            QVERIFY(w.line->isHidden());
            w.longest = 0;
        }
    }

    // What fits replaces the selection; a pair of surrogates is never parted;
    // the cut paste is one undo step.
    void aPasteFillsWhatIsLeft()
    {
        Window w(5, QStringLiteral("en"));
        w.field->setFocus();
        QTest::keyClicks(w.field, QStringLiteral("abc"));
        w.paste(QStringLiteral("defgh"));
        QCOMPARE(w.field->toPlainText(), QStringLiteral("abcde"));
        QTest::keyClick(w.field, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.field->toPlainText(), QStringLiteral("abc"));
        // Room for one unit: a face, two, is left out whole.
        QTest::keyClick(w.field, Qt::Key_D);
        const QString face = QString::fromUtf16(u"\U0001F600");
        w.paste(face);
        QCOMPARE(w.field->toPlainText(), QStringLiteral("abcd"));
        // "b" selected: room for two, and the face takes its place.
        QTextCursor cursor = w.field->textCursor();
        cursor.setPosition(1);
        cursor.setPosition(2, QTextCursor::KeepAnchor);
        w.field->setTextCursor(cursor);
        w.paste(face + u'x');
        QCOMPARE(w.field->toPlainText(), u'a' + face + QStringLiteral("cd"));
        QCOMPARE(w.field->length(), 5);
        QVERIFY(w.line->isVisible());
    }

    // A letter typed at the bound, mid-text, is taken back at once; the text
    // before it stays as it was.
    void aLetterTypedAtTheBoundIsTakenBack()
    {
        Window w(5, QStringLiteral("en"));
        w.field->setFocus();
        QTest::keyClicks(w.field, QStringLiteral("abcdef"));
        QCOMPARE(w.field->toPlainText(), QStringLiteral("abcde"));
        QTextCursor cursor = w.field->textCursor();
        cursor.setPosition(2);
        w.field->setTextCursor(cursor);
        QTest::keyClick(w.field, Qt::Key_X);
        QCOMPARE(w.field->toPlainText(), QStringLiteral("abcde"));
        QCOMPARE(w.field->textCursor().position(), 2);
        QTest::keyClick(w.field, Qt::Key_Return);
        QCOMPARE(w.field->toPlainText(), QStringLiteral("abcde"));
        QVERIFY(w.line->isVisible());
        QTest::keyClick(w.field, Qt::Key_Backspace);
        QCOMPARE(w.field->toPlainText(), QStringLiteral("acde"));
        QVERIFY(w.line->isHidden());
    }

    // A text set from code (as the on-screen keyboard sets it) is cut once
    // its edit has returned, from where the caret stands.
    void aTextSetFromCodeIsCutAfterItsEdit()
    {
        Window w(5, QStringLiteral("en"));
        w.field->setPlainText(QStringLiteral("abcdefgh"));
        QTRY_COMPARE(w.field->toPlainText(), QStringLiteral("abcde"));
        QVERIFY(w.line->isVisible());
        w.field->setPlainText(QStringLiteral("abXcde"));
        QTextCursor cursor = w.field->textCursor();
        cursor.setPosition(3);
        w.field->setTextCursor(cursor);
        QTRY_COMPARE(w.field->toPlainText(), QStringLiteral("abcde"));
    }

    // The line is in the interface language, though the field is Arabic.
    void theLineSpeaksTheInterfaceLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ur") << "ur";
        QTest::newRow("ar") << "ar";
    }
    void theLineSpeaksTheInterfaceLanguage()
    {
        QFETCH(QString, language);
        Window w(20000, language);
        w.field->setFocus();
        w.paste(QString(30000, QChar(0x0628)));
        const QString expected = lookupAppLocalizations(language).fieldLengthLimit(localizedDigits(20000, language));
        QCOMPARE(w.line->text(), expected);
        QCOMPARE(w.field->accessibleDescription(), expected);
    }
};

QTEST_MAIN(BoundedTextEditTest)
#include "test_bounded_text_edit.moc"
