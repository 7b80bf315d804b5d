// The dua editor through the routed application: writing a dua with a
// picture and the pages of a PDF made here, editing and deleting it, the
// prune of the picture folder, and the editor's guards.
#include "core/platform/standard_folders.h"
#include "core/shell/not_found_page.h"
#include "core/text/digits.h"
#include "core/text/text_limits.h"
#include "core/ui/snack_bar.h"
#include "core/ui/themed_dialog.h"
#include "duas_screen_fixture.h"
#include "features/duas/data/dua_attachments.h"
#include "features/duas/data/dua_image_store.h"
#include "features/duas/presentation/dua_editor_page.h"
#include "l10n/gen/app_localizations.h"
#include "support/event_loop.h"
#include "support/shots.h"

#include <QApplication>
#include <QClipboard>
#include <QCoroSignal>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTextDocument>

using namespace velu;
using velu::test::DuasApp;

namespace {

// Lets a test hold a PDF import until it releases it.
class ImportGate : public QObject {
    Q_OBJECT
Q_SIGNALS:
    // A signal is not remembered: it resumes only an import that already waits on it, so emit it
    // once the import is under way.
    void released();
};

// Passes each call on to the real attachments, but holds the result of a PDF import until the gate
// is released. The editor thus sees an import still running although its pages are already in the
// folder.
class GatedAttachments : public DuaAttachments {
public:
    GatedAttachments(std::shared_ptr<SystemAttachments> inner, ImportGate* gate)
        : m_inner(std::move(inner)), m_gate(gate)
    {
    }
    QCoro::Task<QStringList> pickImage() override { return m_inner->pickImage(); }
    QCoro::Task<QStringList> pickPdf() override
    {
        // The copy lives in the coroutine's frame and keeps the inner attachments alive while
        // their import is suspended.
        const auto inner = m_inner;
        // The pages are stored when the test holds the import.
        QStringList first = co_await inner->pickPdf();
        // Suspends here with the page files written but their paths not yet returned, so the
        // caller knows nothing of them until the release.
        co_await qCoro(m_gate, &ImportGate::released);
        co_return first;
    }
    QCoro::Task<void> prune(QSet<QString> keep) override { return m_inner->prune(std::move(keep)); }

private:
    std::shared_ptr<SystemAttachments> m_inner;
    // Not owned: the test keeps the gate on its stack, and it has to outlive the import that waits
    // on it.
    ImportGate* m_gate;
};

// The names in the picture folder, sorted, without their path. A folder that does not exist yet
// gives an empty list, so this can be asked before anything was attached.
QStringList folderFiles()
{
    return QDir(standardFolders().documents + "/dua_images").entryList(QDir::Files, QDir::Name);
}

}  // namespace

// Each test drives the editor as a user would, by object name inside the window, then compares
// three places: the page's own list of pictures, the rows in the repository and the files on disk.
// They may differ on purpose, as when a picture is taken off the page but not yet saved.
class DuaEditorTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DuasApp> m_app;

    // The editor on show, or null. An edit location may wrap its page in a DuaEditRoute, whose
    // inner page is absent while it loads or is something other than an editor; the casts turn
    // both cases into null.
    DuaEditorPage* editor() const
    {
        QWidget* page = m_app->page();
        if (auto* route = qobject_cast<DuaEditRoute*>(page))
            return qobject_cast<DuaEditorPage*>(route->shown());
        return qobject_cast<DuaEditorPage*>(page);
    }
    // Goes to a location and waits up to ten seconds for an editor; null means none came, so
    // callers check the result before using it. The wait accepts whichever editor is on show, so
    // start from a page that is not one.
    DuaEditorPage* open(const QString& location)
    {
        m_app->router().go(location);
        if (!QTest::qWaitFor([this] { return editor() != nullptr; }, 10000))
            return nullptr;
        return editor();
    }
    // Sends real mouse events instead of calling click() on the button, so a disabled button
    // ignores it just as it would a user.
    void click(const QString& name) { QTest::mouseClick(VELU_FIND(QAbstractButton, m_app, name), Qt::LeftButton); }
    // Read from the repository and not from the page, so it shows what was really written.
    QList<UserDuaRow> stored() const { return test::runTask(m_app->duas().userDuas()); }

private Q_SLOTS:
    void initTestCase() { test::setUpScreens(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    // Runs before each test and each data row, so no dua or picture is carried over from the one
    // before.
    void init() { m_app = std::make_unique<DuasApp>(); }
    void cleanup()
    {
        // A check that fails returns early and may leave a prepared answer unused; without this
        // the next test's dialog would take it.
        ThemedDialog::setNextAnswer(std::nullopt);
        m_app.reset();
    }

    // A new dua: title typed, Arabic from the on-screen keyboard, a picture and
    // the three pages of a PDF; saved, it is on the list with its four pictures.
    // Edited, a removed picture's file goes with the prune; deleted, all go.
    void writeEditAndDelete()
    {
        DuaEditorPage* page = open("/duas/new");
        QVERIFY(page);
        QCOMPARE(page->title(), QStringLiteral("Add a dua"));
        // There is nothing stored to delete yet, so the button is not even built.
        QVERIFY(!m_app->window->findChild<QWidget*>("dua-delete"));
        QTest::keyClicks(VELU_FIND(QLineEdit, m_app, "dua-title"), "For my parents");
        click("arabic-keyboard-toggle");
        QVERIFY(page->showsArabicKeyboard());
        QVERIFY(VELU_FIND(QWidget, m_app, "dua-arabic-keyboard")->isVisible());
        // With the on-screen keyboard up the field refuses ordinary typing, yet the keyboard's own
        // keys below still write into it.
        QVERIFY(VELU_FIND(QPlainTextEdit, m_app, "dua-arabic")->isReadOnly());
        for (const QString& key : {QString::fromUtf8("ر"), QString::fromUtf8("ب"), QStringLiteral(" ")})
            click("ak-" + key);
        // The trailing space stays in the field while writing; the stored text further down has
        // lost it.
        QCOMPARE(VELU_FIND(QPlainTextEdit, m_app, "dua-arabic")->toPlainText(), QString::fromUtf8("رب "));
        click("arabic-keyboard-toggle");
        QVERIFY(!VELU_FIND(QWidget, m_app, "dua-arabic-keyboard")->isVisible());

        // The answer has to be set before the click, since the click is what opens the file
        // dialog.
        m_app->picker->answer = test::makePicture(m_app->folders.path("photo.png"));
        click("dua-add-image");
        QTRY_COMPARE(page->images().size(), 1);
        // The picture shows up and the import ends as two separate events; the next one starts
        // only when both are through.
        QTRY_VERIFY(!page->isBusy());
        m_app->picker->answer = test::makePdf(m_app->folders.path("three.pdf"), 3);
        click("dua-add-pdf");
        // One picture and three PDF pages make four, the pages joining the picture already there.
        QTRY_COMPARE(page->images().size(), 4);
        QTRY_VERIFY(!page->isBusy());
        QCOMPARE(m_app->picker->askedExtensions, QStringList{"pdf"});
        for (int i = 0; i < 4; ++i)
            QVERIFY(m_app->window->findChild<QWidget*>("dua-image-" + QString::number(i)));
        // The pictures' remove buttons are read where they stand, above the add buttons.
        QStringList tabOrder;
        // The focus chain is a ring through the whole window, so the walk ends when it is back at
        // the page.
        for (QWidget* w = page->nextInFocusChain(); w != page; w = w->nextInFocusChain()) {
            // The ring also holds widgets outside the page and ones that Tab skips; only the
            // editor's named Tab stops count.
            if (page->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->objectName().startsWith("dua-"))
                tabOrder << w->objectName();
        }
        const QStringList expected{"dua-image-remove-0", "dua-image-remove-1", "dua-image-remove-2",
                                   "dua-image-remove-3", "dua-add-image",      "dua-add-pdf"};
        const auto from = tabOrder.indexOf(expected.first());
        // Comparing one slice demands that the six stand next to each other in this order, with no
        // other named stop between them.
        QVERIFY2(from >= 0 && tabOrder.mid(from, expected.size()) == expected, qPrintable(tabOrder.join(", ")));
        // Were the note field missing, its index would be -1 and the check would fail as well.
        QVERIFY2(tabOrder.indexOf("dua-add-pdf") < tabOrder.indexOf("dua-note"), qPrintable(tabOrder.join(", ")));
        QTest::keyClicks(VELU_FIND(QPlainTextEdit, m_app, "dua-translation"), "My Lord");
        click("dua-save");
        QTRY_COMPARE(m_app->location(), QStringLiteral("/duas"));
        QList<UserDuaRow> rows = stored();
        QCOMPARE(rows.size(), 1);
        const UserDuaRow row = rows.first();
        QCOMPARE(row.title, QStringLiteral("For my parents"));
        // Typed with a space at the end, stored without it.
        QCOMPARE(row.arabic, QString::fromUtf8("رب"));
        QCOMPARE(row.translation, QStringLiteral("My Lord"));
        QCOMPARE(duaImages(row).size(), 4);
        // Saving also prunes the folder, and that must spare all four files the new dua names.
        QTRY_COMPARE(folderFiles().size(), 4);

        page = open("/duas/" + QString::number(row.id) + "/edit");
        QVERIFY(page);
        QCOMPARE(page->title(), QStringLiteral("Edit dua"));
        QTRY_VERIFY(page->isLoaded());
        QCOMPARE(VELU_FIND(QLineEdit, m_app, "dua-title")->text(), QStringLiteral("For my parents"));
        // The same paths in the same order as stored, not just the same number.
        QCOMPARE(page->images(), duaImages(row));
        const QString removed = duaImages(row).first();
        click("dua-image-remove-0");
        // Only the page's list is shorter now; the file goes after the save.
        QCOMPARE(page->images().size(), 3);
        click("dua-save");
        QTRY_COMPARE(m_app->location(), QStringLiteral("/duas"));
        QCOMPARE(duaImages(stored().first()), duaImages(row).mid(1));
        // The stored path has its folder in front, so "dua_images/1.png" is cut to "1.png" to
        // match the folder listing. The prune may end after the page has changed, hence the
        // polling.
        QTRY_VERIFY(!folderFiles().contains(removed.section(u'/', 1)));
        QCOMPARE(folderFiles().size(), 3);

        // The delete below thus runs on a dua that is also marked as a favourite.
        test::runTask(m_app->duas().setFavorite("u:" + QString::number(row.id), true));
        page = open("/duas/" + QString::number(row.id) + "/edit");
        QVERIFY(page);
        // Set before the click, which asks the question at once; the row must still be there after
        // this answer.
        ThemedDialog::setNextAnswer(0);  // Cancel
        click("dua-delete");
        QCOMPARE(stored().size(), 1);
        ThemedDialog::setNextAnswer(1);  // Delete
        click("dua-delete");
        QTRY_COMPARE(m_app->location(), QStringLiteral("/duas"));
        QVERIFY(stored().isEmpty());
        QTRY_VERIFY(folderFiles().isEmpty());
    }

    // Pastes into the Arabic text, each deleted before the next, up to a
    // million letters: each is cut before it reaches the field (its document
    // never holds more than the bound), the line under it says so in the
    // interface language though the field is Arabic, and the dua saves.
    void pastesIntoTheArabicText_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en";
        QTest::newRow("ur") << "ur";
    }
    void pastesIntoTheArabicText()
    {
        QFETCH(QString, language);
        m_app = std::make_unique<DuasApp>(language);
        QVERIFY(open("/duas/new"));
        auto* field = VELU_FIND(QPlainTextEdit, m_app, "dua-arabic");
        auto* line = VELU_FIND(QLabel, m_app, "dua-arabic-limit");
        // A scroll area takes its mouse events on the viewport, so a click on the field itself
        // would not do.
        QTest::mouseClick(field->viewport(), Qt::LeftButton);
        QTRY_VERIFY(field->hasFocus());
        int longest = 0;
        // Listens to every change of the document, not just its state after the paste. A paste
        // that went in whole and was cut afterwards would end with the right text but leave a
        // larger maximum here.
        connect(field->document(), &QTextDocument::contentsChange, field,
                [field, &longest] { longest = qMax(longest, int(field->toPlainText().size())); });
        // Built with the interface language for both the words and the digits of the number,
        // whatever the direction or script of the field.
        const QString said =
            lookupAppLocalizations(language).fieldLengthLimit(localizedDigits(kLongTextLengthLimit, language));
        // Each pair is the pasted text and the number of characters that must remain: 19 stay
        // whole, while the longer ones, Latin or Arabic, are cut to the limit.
        const QList<std::pair<QString, int>> pastes{{QString(19, u'a'), 19},
                                                    {QString(100000, u'm'), kLongTextLengthLimit},
                                                    {QString(100000, QChar(0x0628)), kLongTextLengthLimit},
                                                    {QString(1000000, u'x'), kLongTextLengthLimit}};
        for (const auto& [text, kept] : pastes) {
            if (!field->toPlainText().isEmpty()) {
                QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(field, Qt::Key_Delete);
                QCOMPARE(field->toPlainText(), QString());
                // Emptying the field takes the notice away, so the next paste has to bring it back
                // by itself.
                QVERIFY(line->isHidden());
            }
            // Each paste is measured on its own; the maximum of the last one would otherwise carry
            // over.
            longest = 0;
            QApplication::clipboard()->setText(text);
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(field->toPlainText(), text.left(kept));
            QCOMPARE(longest, kept);
            // The notice appears for the pastes that were cut and stays away for the 19 letters.
            QCOMPARE(line->isVisible(), kept == kLongTextLengthLimit);
        }
        QCOMPARE(line->text(), said);
        // Screen readers get the same sentence as the label shows.
        QCOMPARE(field->accessibleDescription(), said);
        click("dua-save");
        QTRY_COMPARE(m_app->location(), QStringLiteral("/duas"));
        QCOMPARE(stored().size(), 1);
        // Only the last paste is left, cut to the limit and not shortened further by the save.
        QCOMPARE(stored().first().arabic, QString(kLongTextLengthLimit, u'x'));
    }

    // Neither Arabic text nor a picture: the inline error, nothing written; a
    // picture clears it, and the dua saves without Arabic text.
    void emptyDuaShowsError()
    {
        DuaEditorPage* page = open("/duas/new");
        QVERIFY(page);
        // Blanks alone count as no text.
        VELU_FIND(QPlainTextEdit, m_app, "dua-arabic")->setPlainText("   ");
        click("dua-save");
        auto* error = VELU_FIND(QLabel, m_app, "dua-arabic-error");
        QVERIFY(error->isVisible());
        QCOMPARE(error->text(), QStringLiteral("Write the dua, or add a picture or PDF"));
        QCOMPARE(m_app->location(), QStringLiteral("/duas/new"));
        QVERIFY(stored().isEmpty());
        m_app->picker->answer = test::makePicture(m_app->folders.path("photo.png"));
        click("dua-add-image");
        QTRY_COMPARE(page->images().size(), 1);
        // The error goes as soon as the picture is in, without another press of save.
        QVERIFY(!error->isVisible());
        click("dua-save");
        QTRY_COMPARE(m_app->location(), QStringLiteral("/duas"));
        QCOMPARE(stored().size(), 1);
        // The three blanks are still in the field but are not stored.
        QCOMPARE(stored().first().arabic, QString());
    }

    // A PDF of 25 pages gives 20 thumbnails, keyed 0 to 19.
    void twentyFivePagesGiveTwenty()
    {
        DuaEditorPage* page = open("/duas/new");
        QVERIFY(page);
        m_app->picker->answer = test::makePdf(m_app->folders.path("long.pdf"), 25);
        click("dua-add-pdf");
        // Waits for the idle state too: 20 pictures while still busy could yet become 21.
        // Rendering this many pages may outlast the default wait, hence the 30 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(page->images().size() == 20 && !page->isBusy(), 30000);
        QVERIFY(m_app->window->findChild<QWidget*>("dua-image-19"));
        QVERIFY(!m_app->window->findChild<QWidget*>("dua-image-20"));
    }

    void openersKeepTheFocus_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<bool>("pdf");
        QTest::newRow("picture") << "dua-add-image" << false;
        QTest::newRow("PDF") << "dua-add-pdf" << true;
    }
    // Pressed with the keys, "Add a picture" and "Add a PDF" keep the focus
    // while the file is chosen and read, and have it once it is added: it
    // never passes on to the field after them.
    void openersKeepTheFocus()
    {
        QFETCH(QString, opener);
        QFETCH(bool, pdf);
        DuaEditorPage* page = open("/duas/new");
        QVERIFY(page);
        // A window that is not active has no focus widget, and the checks below would see null.
        m_app->window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_app->window.get()));
        auto* button = VELU_FIND(QAbstractButton, m_app, opener);
        button->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), button);
        QStringList focused;
        // Records every move of the focus, so a short detour to another field is caught even when
        // the focus returns. It is connected after the button got the focus, so that first move is
        // not in the list.
        const QMetaObject::Connection watch = connect(
            qApp, &QApplication::focusChanged, this,
            [&focused](QWidget*, QWidget* now) { focused << (now ? now->objectName() : QStringLiteral("nothing")); });
        // The handler writes to a local list; it must be cut off on every way out, before closing
        // the window moves the focus again.
        const auto unwatch = qScopeGuard([watch] { QObject::disconnect(watch); });
        m_app->picker->answer = pdf ? test::makePdf(m_app->folders.path("two.pdf"), 2)
                                    : test::makePicture(m_app->folders.path("photo.png"));
        QTest::keyClick(button, Qt::Key_Space);
        QTRY_COMPARE(page->images().size(), pdf ? 2 : 1);
        QTRY_VERIFY(!page->isBusy());
        // Gives focus changes that are still queued the chance to happen before the checks.
        test::drainEventLoop(4);
        QCOMPARE(QApplication::focusWidget(), button);
        QVERIFY(button->isEnabled());
        QVERIFY2(focused.isEmpty(), qPrintable(focused.join(u' ')));
        // Pressed again while one is read, it starts nothing more.
        m_app->picker->answer.reset();
        // The picker has no answer now, which stands for a cancelled dialog: the count stays at 2
        // pages or 1 picture and the focus does not move.
        QTest::keyClick(button, Qt::Key_Space);
        QTRY_VERIFY(!page->isBusy());
        QCOMPARE(QApplication::focusWidget(), button);
        QCOMPARE(page->images().size(), pdf ? 2 : 1);
    }

    // Cancelled dialogs change nothing; an unreadable PDF says so; both leave
    // the buttons enabled.
    void cancelledAndUnreadable()
    {
        DuaEditorPage* page = open("/duas/new");
        QVERIFY(page);
        m_app->picker->answer.reset();
        click("dua-add-image");
        QTRY_VERIFY(!page->isBusy());
        click("dua-add-pdf");
        QTRY_VERIFY(!page->isBusy());
        QVERIFY(page->images().isEmpty());
        QVERIFY(VELU_FIND(QAbstractButton, m_app, "dua-add-image")->isEnabled());
        QVERIFY(VELU_FIND(QAbstractButton, m_app, "dua-add-pdf")->isEnabled());
        // The file begins like a PDF but has no document behind the header, so it passes as a
        // choice and fails on opening.
        QFile junk(m_app->folders.path("junk.pdf"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("%PDF-1.4 not really");
        // Closing writes the buffered bytes out before the import reads the file.
        junk.close();
        m_app->picker->answer = junk.fileName();
        click("dua-add-pdf");
        QTRY_VERIFY(!page->isBusy());
        QVERIFY(page->images().isEmpty());
        QVERIFY(SnackBar::current(page));
        QCOMPARE(SnackBar::current(page)->text(), QStringLiteral("This PDF couldn't be opened."));
        QVERIFY(VELU_FIND(QAbstractButton, m_app, "dua-add-pdf")->isEnabled());
        QVERIFY(VELU_FIND(QAbstractButton, m_app, "dua-save")->isEnabled());
    }

    void unknownEditRoute_data()
    {
        QTest::addColumn<QString>("location");
        QTest::newRow("no such dua") << "/duas/999/edit";
        QTest::newRow("not a number") << "/duas/abc/edit";
    }

    // An edit route without a stored dua is NotFoundPage, not an empty editor
    // whose save would report success and prune what it attached.
    void unknownEditRoute()
    {
        QFETCH(QString, location);
        // With one dua stored, the route must miss because of its id and not because the table is
        // empty.
        m_app->addDua("Kept", QString::fromUtf8("يا رب"));
        m_app->router().go(location);
        QTRY_VERIFY(m_app->page());
        QWidget* shown = m_app->page();
        // The not-found page may stand inside the edit route or in its place; both are accepted.
        if (auto* route = qobject_cast<DuaEditRoute*>(shown)) {
            QTRY_VERIFY(route->shown());
            shown = route->shown();
        }
        QVERIFY(qobject_cast<NotFoundPage*>(shown));
        QVERIFY(!m_app->window->findChild<QWidget*>("dua-save"));
    }

    // While a PDF import runs "Save" is disabled: its prune would delete the
    // pages stored so far and the import's result would be lost.
    void saveWaitsForImport()
    {
        ImportGate gate;
        m_app = std::make_unique<DuasApp>(QStringLiteral("en"),
                                          std::vector<Override>{duaAttachmentsProvider.overrideWith(
                                              [&gate](Ref& ref) -> std::shared_ptr<DuaAttachments> {
                                                  // The real attachments on this app's own image store
                                                  // and fake picker, so the pages are truly written to
                                                  // the folder.
                                                  auto system = std::make_shared<SystemAttachments>(
                                                      ref.watch(duaImageStoreProvider), ref.watch(filePickerProvider));
                                                  return std::make_shared<GatedAttachments>(system, &gate);
                                              })});
        DuaEditorPage* page = open("/duas/new");
        QVERIFY(page);
        // This text alone is enough for a save, so only the running import can disable the button
        // below.
        VELU_FIND(QPlainTextEdit, m_app, "dua-arabic")->setPlainText(QString::fromUtf8("يا رب"));
        m_app->picker->answer = test::makePdf(m_app->folders.path("two.pdf"), 2);
        QVERIFY(VELU_FIND(QAbstractButton, m_app, "dua-save")->isEnabled());
        click("dua-add-pdf");
        // Checked without waiting: the editor must be busy from the click itself, leaving no
        // moment in which a save could slip in.
        QVERIFY(page->isBusy());
        // Both pages are on disk but not yet in the page's list, the very state in which a prune
        // would take them for leftovers.
        QTRY_COMPARE(folderFiles().size(), 2);
        QVERIFY(!VELU_FIND(QAbstractButton, m_app, "dua-save")->isEnabled());
        click("dua-save");
        test::drainEventLoop();
        QCOMPARE(m_app->location(), QStringLiteral("/duas/new"));
        QVERIFY(stored().isEmpty());
        QCOMPARE(folderFiles().size(), 2);
        Q_EMIT gate.released();
        QTRY_VERIFY(!page->isBusy());
        QCOMPARE(page->images().size(), 2);
        QVERIFY(VELU_FIND(QAbstractButton, m_app, "dua-save")->isEnabled());
        click("dua-save");
        QTRY_COMPARE(m_app->location(), QStringLiteral("/duas"));
        QCOMPARE(duaImages(stored().first()).size(), 2);
        test::drainEventLoop();
        // The prune after the real save keeps both files, since the stored dua now names them.
        QCOMPARE(folderFiles().size(), 2);
    }

    void screens_data() { test::addDuaShotRows(); }

    // The editor of a dua with two pictures, the Arabic keyboard shown, saved to look at.
    void screens()
    {
        QFETCH(QString, language);
        QFETCH(bool, dark);
        QFETCH(int, width);
        applyApplicationTheme(buildPaletteTheme(dark ? VeluPalette::dark() : VeluPalette::light()));
        // The theme belongs to the whole application; the guard brings the light one back even
        // when a check ends the test early.
        auto restore = qScopeGuard([] { applyApplicationTheme(buildPaletteTheme(VeluPalette::light())); });
        m_app = std::make_unique<DuasApp>(language, std::vector<Override>{}, QSize(width, 1000));
        const qint64 id = m_app->addPicturedDua(language, QSize(300, 400), QSize(400, 300));
        DuaEditorPage* page = open("/duas/" + QString::number(id) + "/edit");
        QVERIFY(page);
        QTRY_VERIFY(page->isLoaded());
        // A shot taken earlier would show pictures that are still loading.
        QTRY_VERIFY(test::picturesRead(page));
        page->setArabicKeyboard(true);
        test::saveShot(m_app->window.get(),
                       QStringLiteral("dua-editor-%1-%2-%3").arg(language, dark ? "dark" : "light").arg(width));
    }

    // Removing a picture and leaving without saving keeps the stored dua whole.
    void leavingKeepsPictures()
    {
        const QString folder = standardFolders().documents + "/dua_images";
        QVERIFY(QDir().mkpath(folder));
        test::makePicture(folder + "/1.png");
        const qint64 id = m_app->addDua("Kept", QString(), {"dua_images/1.png"});
        DuaEditorPage* page = open("/duas/" + QString::number(id) + "/edit");
        QVERIFY(page);
        QTRY_COMPARE(page->images().size(), 1);
        click("dua-image-remove-0");
        QVERIFY(page->images().isEmpty());
        m_app->router().go("/duas");
        // Lets work set off by leaving the page run, so that a wrong prune would show in the
        // checks below.
        test::drainEventLoop();
        QCOMPARE(duaImages(stored().first()), QStringList{"dua_images/1.png"});
        QCOMPARE(folderFiles(), QStringList{"1.png"});
    }
};

QTEST_MAIN(DuaEditorTest)
#include "test_dua_editor.moc"
