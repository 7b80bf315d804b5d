/*
 * Drives Qt's own file dialogs, first through the pickers alone and then through the pages that
 * open them, and checks what comes back after an accept, a cancel or the loss of the window.
 * Picker tests start the pick with follow(), act on the open dialog and then wait on the shared
 * Answer. Page tests build a RoutedScreen in m_screen, press the button that opens the dialog and
 * read the result from the page, the repository or the disk. initTestCase() has to switch to
 * widget dialogs first, because the tests look for child widgets such as fileNameEdit inside them.
 * cleanup() drops the screen and waits until no dialog is left, so a dialog of one test is not
 * taken for that of the next.
 */
#include "core/platform/assets.h"
#include "core/platform/file_picker.h"
#include "core/platform/save_file_picker.h"
#include "core/platform/standard_folders.h"
#include "data/pictures/zikr_image_store.h"
#include "features/duas/data/duas_repository.h"
#include "features/duas/presentation/dua_editor_page.h"
#include "features/zikr/data/zikr_repository.h"
#include "features/zikr/presentation/zikr_editor_page.h"
#include "support/env.h"
#include "support/event_loop.h"
#include "support/file_dialog.h"
#include "support/routed_screen.h"
#include "support/run_task.h"
#include "support/screen_fixture.h"
#include "support/shots.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

#include <optional>

using namespace velu;

namespace {

// Writes a real 40 by 30 PNG, so the pages have something they can decode. The parent folder is
// made first because QImage::save() does not create missing folders, and callers pass paths such
// as photos/dua.png. The path is handed back so the call can stand where the path is needed.
QString makePicture(const QString& path)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QDir().mkpath(QFileInfo(path).absolutePath());
    image.save(path, "PNG");
    return path;
}

// What a picker answered, once it has.
struct Answer {
    // Kept apart from path because an empty path is a valid answer: given false means still
    // waiting, given true with no path means cancelled.
    bool given = false;
    std::optional<QString> path;
};

// Follows a picker's task to its answer without blocking, so a dialog that
// never answers fails the test's wait instead of hanging it.
std::shared_ptr<Answer> follow(QCoro::Task<std::optional<QString>> task)
{
    // Owned by both the test and the coroutine, so a test that returns early on a failed check
    // still leaves the coroutine a live object to write to.
    auto answer = std::make_shared<Answer>();
    // The lambda captures nothing and takes the task and the answer as parameters. Parameters are
    // moved into the coroutine's frame, whereas captures would stay in the closure, a temporary
    // that is gone once this statement ends, while the coroutine may still be suspended.
    spawn(
        [](QCoro::Task<std::optional<QString>> t, std::shared_ptr<Answer> a) -> QCoro::Task<void> {
            // The path is stored before given is set, so whoever waits for given finds the path in
            // place.
            a->path = co_await std::move(t);
            a->given = true;
        }(std::move(task), answer),
        QStringLiteral("picker answer"));
    return answer;
}

}  // namespace

// The file dialogs a person meets, driven as Qt's own widget dialog: the
// answer reaches the caller after Save, Open or Cancel, and the pages that
// asked stay usable.
class FileDialogsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        test::setUpScreens(QLocale(QLocale::English, QLocale::UnitedKingdom));
        test::useWidgetFileDialogs();
    }

    void cleanup()
    {
        // Runs after every test and every data row, also after a failed one. Tests that made no
        // screen leave the pointer null, and reset() then does nothing.
        m_screen.reset();
        // Every dialog is gone once it has answered.
        QTRY_VERIFY(!test::fileDialogExists());
    }

    // Opening a picture answers the file chosen; cancelling answers none.
    void openDialog()
    {
        QTemporaryDir dir;
        const QString photo = makePicture(dir.filePath(QStringLiteral("photo.png")));
        DialogFilePicker picker;
        const auto chosen = follow(picker.pickImage());
        // The pick is still pending here: follow() has returned, which leaves the test free to
        // answer the dialog itself.
        VELU_CHECKED(test::acceptFileDialog(photo));
        QTRY_VERIFY(chosen->given);
        QCOMPARE(chosen->path, std::optional<QString>(photo));

        // The same picker is asked a second time, with a new Answer, so given starts out false
        // again and cannot pass on the strength of the first pick.
        const auto cancelled = follow(picker.pickImage());
        VELU_CHECKED(test::cancelFileDialog());
        QTRY_VERIFY(cancelled->given);
        QCOMPARE(cancelled->path, std::nullopt);
    }

    // The save dialog starts at the suggested name and answers the path typed.
    void saveDialog()
    {
        QTemporaryDir dir;
        const QString suggested = dir.filePath(QStringLiteral("zelvaro-dua.png"));
        const QString target = dir.filePath(QStringLiteral("mine.png"));
        DialogSaveFilePicker picker;
        const auto chosen = follow(picker.pickSaveFile(suggested, {QStringLiteral("image/png")}));
        // The suggestion is a full path, but the dialog's name field holds only its last part,
        // zelvaro-dua.png.
        QCOMPARE(VELU_FIND(QLineEdit, VELU_FOUND(test::shownFileDialog()), QStringLiteral("fileNameEdit"))->text(),
                 QStringLiteral("zelvaro-dua.png"));
        // The target differs from the suggested name, so the answer compared below can only have
        // come from what was entered in the dialog.
        VELU_CHECKED(test::acceptFileDialog(target));
        QTRY_VERIFY(chosen->given);
        QCOMPARE(chosen->path, std::optional<QString>(target));

        const auto cancelled = follow(picker.pickSaveFile(suggested, {QStringLiteral("image/png")}));
        VELU_CHECKED(test::cancelFileDialog());
        QTRY_VERIFY(cancelled->given);
        QCOMPARE(cancelled->path, std::nullopt);
    }

    // A dialog that goes with its window before it is answered answers none.
    void dialogGoneWithItsWindow()
    {
        // Has no parent and is held by a plain pointer because the test deletes it itself while
        // the dialog is still open.
        auto* window = new QWidget;
        window->show();
        QApplication::setActiveWindow(window);
        // The dialog is expected to attach to the active window, so the window has to be active
        // before the pick starts.
        QTRY_COMPARE(QApplication::activeWindow(), window);
        DialogFilePicker picker;
        const auto chosen = follow(picker.pickImage());
        // Without this check the deletion below would prove nothing: only a child dialog is
        // destroyed along with the window.
        QCOMPARE(VELU_FOUND(test::shownFileDialog())->parentWidget(), window);
        // Takes the child dialog down too, with neither Open nor Cancel pressed. The pending pick
        // must still finish, with no path, or its caller would wait for ever.
        delete window;
        QTRY_VERIFY(chosen->given);
        QCOMPARE(chosen->path, std::nullopt);
    }

    // Three pages in three languages make nine rows. The expected file name depends on the page
    // alone, so the Arabic row for the ayah expects the same name as the English one.
    void posterSaved_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("language");
        for (const char* language : {"en", "ar", "ur"}) {
            QTest::addRow("ayah %s", language) << "/quran/2/255/share"
                                               << "zelvaro-ayah-2-255.png" << language;
            // The %1 stays in the location until posterSaved() has stored a zikr and knows its id.
            QTest::addRow("zikr %s", language) << "/zikr/%1/share"
                                               << "zelvaro-zikr.png" << language;
            QTest::addRow("dua %s", language) << "/duas/share/q:2:255-255"
                                              << "zelvaro-dua.png" << language;
        }
    }

    // "Share" opens the save dialog at the poster's file name; Cancel writes
    // nothing and gives "Share" back; Save writes the picture where the person
    // chose and gives "Share" back too.
    void posterSaved()
    {
        QFETCH(QString, location);
        QFETCH(QString, fileName);
        QFETCH(QString, language);
        m_screen = std::make_unique<test::RoutedScreen>();
        m_screen->mount();
        // Only the zikr rows hold a placeholder. The id comes from save(), so an id of 7 would
        // turn /zikr/%1/share into /zikr/7/share. The fetched location is a local variable, so the
        // data row is left alone.
        if (location.contains(u'%')) {
            const qint64 id = test::runTask(
                m_screen->scope->read(zikrRepositoryProvider)
                    ->save(Zikr{
                        0, QStringLiteral("Morning"), {ZikrItem{PhraseSource{QStringLiteral("سبحان الله")}, 33}}, {}}));
            location = location.arg(id);
        }
        m_screen->show(location, language, {600, 900});
        QTRY_VERIFY(m_screen->has<QPushButton>(QStringLiteral("poster-share")));
        auto* share = VELU_FIND(QPushButton, m_screen, QStringLiteral("poster-share"));
        // click() does nothing on a disabled button, so finding the button is not enough; it must
        // also be ready to press.
        QTRY_VERIFY(share->isEnabled());

        share->click();
        QCOMPARE(VELU_FIND(QLineEdit, VELU_FOUND(test::shownFileDialog()), QStringLiteral("fileNameEdit"))->text(),
                 fileName);
        VELU_CHECKED(test::cancelFileDialog());
        // Also a precondition of the second click below, which a button still disabled would
        // swallow.
        QTRY_VERIFY(share->isEnabled());

        // A folder of its own, so that the listing further down shows what this one save left
        // behind and nothing else.
        const QString target = m_screen->folders.path(QStringLiteral("chosen/") + fileName);
        QDir().mkpath(QFileInfo(target).absolutePath());
        share->click();
        VELU_CHECKED(test::acceptFileDialog(target));
        // The button coming back is taken as the sign that the save is over, so the file is read
        // only after this wait.
        QTRY_VERIFY(share->isEnabled());
        const QImage saved(target, "PNG");
        // The width must be exactly 360 in every row, while the height only has a lower bound of
        // 450, so a poster with longer text may be taller.
        QCOMPARE(saved.width(), 360);
        QVERIFY(saved.height() >= 450);
        // Exactly one visible file with the chosen name: a second copy or a leftover under another
        // name fails here.
        QCOMPARE(QDir(QFileInfo(target).absolutePath()).entryList(QDir::Files), QStringList{fileName});
        test::saveShot(saved, QStringLiteral("saved-%1-%2").arg(QFileInfo(fileName).baseName(), language));
    }

    // The blocked column puts a regular file where the pictures folder belongs, so no folder can
    // be made there. The folder column is the expected starting place, taken relative to the
    // temporary home.
    void savedOnAFreshAccount_data()
    {
        QTest::addColumn<bool>("blocked");
        QTest::addColumn<QString>("folder");
        QTest::newRow("no pictures folder") << false << "Pictures";
        QTest::newRow("a file in its place") << true << "";
    }

    // On an account with no pictures folder (the home folder a fresh one),
    // Share with the suggested name saves the poster: the dialog starts in
    // the pictures folder, made for it, or in the home folder when none can be.
    void savedOnAFreshAccount()
    {
        QFETCH(bool, blocked);
        QFETCH(QString, folder);
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME");
        // Puts HOME back on every way out, including the early return of a failed check. It is
        // declared after oldHome and home, so it runs before either of them is destroyed.
        const auto restore = qScopeGuard([&oldHome] { qputenv("HOME", oldHome); });
        qputenv("HOME", home.path().toUtf8());
        m_screen = std::make_unique<test::RoutedScreen>();
        StandardFolders folders = standardFolders();
        // Only the pictures entry is replaced; the other entries of the set are written back as
        // they were read.
        folders.pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        // Confirms that QStandardPaths followed the new HOME. If it had not, the rest of the test
        // would work on the real pictures folder.
        QCOMPARE(folders.pictures, home.filePath(QStringLiteral("Pictures")));
        setStandardFolders(folders);
        if (blocked) {
            // Opening for writing creates an empty file under the folder's name, and a directory
            // cannot be made where a file already stands. The file is closed at the end of this
            // block, before the dialog opens.
            QFile file(folders.pictures);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        m_screen->mount();
        m_screen->show(QStringLiteral("/quran/2/255/share"), QStringLiteral("en"), {600, 900});
        QTRY_VERIFY(m_screen->has<QPushButton>(QStringLiteral("poster-share")));
        auto* share = VELU_FIND(QPushButton, m_screen, QStringLiteral("poster-share"));
        QTRY_VERIFY(share->isEnabled());

        share->click();
        QFileDialog* dialog = VELU_FOUND(test::shownFileDialog());
        const QString start = dialog->directory().absolutePath();
        QVERIFY2(QDir::isAbsolutePath(start), qPrintable(start));
        // Both sides are made canonical, so a temporary folder reached through a symbolic link
        // still compares equal.
        QCOMPARE(QDir(start).canonicalPath(), QDir(home.filePath(folder)).canonicalPath());
        // canonicalPath() gives an empty string for a folder that does not exist, so two missing
        // folders would pass the comparison above; this rules that out.
        QVERIFY(QFileInfo(start).isDir());
        const QString name = VELU_FIND(QLineEdit, dialog, QStringLiteral("fileNameEdit"))->text();
        QCOMPARE(name, QStringLiteral("zelvaro-ayah-2-255.png"));
        // Only the bare name is entered, as when Save is pressed without a change, so the dialog
        // has to complete it with its own folder. The poster is then looked for in that folder.
        VELU_CHECKED(test::acceptFileDialog(name));
        QTRY_VERIFY(share->isEnabled());
        const QImage saved(QDir(start).filePath(name), "PNG");
        QCOMPARE(saved.width(), 360);
        test::saveShot(saved, QStringLiteral("saved-fresh-account-%1").arg(blocked ? "home" : "pictures"));
    }

    // The picture column chooses between pickImage() and pickFile(), present makes the wanted
    // folder beforehand, and blocked puts a file in its place. No row sets both present and
    // blocked, since one name cannot be a folder and a file at once.
    void openStartsOnAFreshAccount_data()
    {
        QTest::addColumn<bool>("picture");
        QTest::addColumn<bool>("present");
        QTest::addColumn<bool>("blocked");
        QTest::addColumn<QString>("folder");
        QTest::newRow("picture, no pictures folder") << true << false << false << "Pictures";
        QTest::newRow("picture, a pictures folder") << true << true << false << "Pictures";
        QTest::newRow("picture, a file in its place") << true << false << true << "";
        QTest::newRow("PDF, no documents folder") << false << false << false << "Documents";
        QTest::newRow("PDF, a documents folder") << false << true << false << "Documents";
        QTest::newRow("PDF, a file in its place") << false << false << true << "";
    }

    // An open dialog starts in the pictures folder for a picture and in the
    // documents folder for a PDF, made when missing, else in the home folder;
    // never in the program's working folder.
    void openStartsOnAFreshAccount()
    {
        QFETCH(bool, picture);
        QFETCH(bool, present);
        QFETCH(bool, blocked);
        QFETCH(QString, folder);
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME");
        const StandardFolders oldFolders = standardFolders();
        // Restores the environment and the standard folders together, even when a check returns
        // early. It refers to oldHome and oldFolders, so it has to be declared after them in order
        // to run before they go.
        const auto restore = qScopeGuard([&] {
            qputenv("HOME", oldHome);
            setStandardFolders(oldFolders);
        });
        qputenv("HOME", home.path().toUtf8());
        StandardFolders folders = oldFolders;
        folders.pictures = home.filePath(QStringLiteral("Pictures"));
        folders.documents = home.filePath(QStringLiteral("Documents"));
        setStandardFolders(folders);
        // The one folder this row is about; the other is neither made nor blocked.
        const QString wanted = picture ? folders.pictures : folders.documents;
        if (present)
            QVERIFY(QDir().mkpath(wanted));
        if (blocked) {
            QFile file(wanted);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        DialogFilePicker picker;
        const auto answer =
            follow(picture ? picker.pickImage()
                           : picker.pickFile({QStringLiteral("pdf")}, {QStringLiteral("application/pdf")}));
        QFileDialog* dialog = VELU_FOUND(test::shownFileDialog());
        const QString start = dialog->directory().absolutePath();
        QCOMPARE(QDir(start).canonicalPath(), QDir(home.filePath(folder)).canonicalPath());
        QVERIFY(QDir(start).canonicalPath() != QDir::current().canonicalPath());
        QVERIFY(QFileInfo(start).isDir());
        // Nothing is chosen here, but the dialog must still be answered, as cleanup() waits for it
        // to be gone.
        VELU_CHECKED(test::cancelFileDialog());
        QTRY_VERIFY(answer->given);
    }

    // "Add a picture" in the zikr editor adds the picture chosen; a cancelled
    // dialog adds nothing and the editor goes on to save.
    void zikrPicture()
    {
        m_screen = std::make_unique<test::RoutedScreen>();
        const QString photo = makePicture(m_screen->folders.path(QStringLiteral("photos/dua.png")));
        m_screen->show(QStringLiteral("/zikr/new"), QStringLiteral("en"), {600, 900});
        // The cast gives null when the route has led to another page, and the check below then
        // stops the test before the pointer is used.
        auto* editor = qobject_cast<ZikrEditorPage*>(m_screen->page());
        QVERIFY(editor);
        QTRY_VERIFY(m_screen->has(QStringLiteral("add-image")));
        VELU_FIND(QAbstractButton, m_screen, QStringLiteral("add-image"))->click();
        VELU_CHECKED(test::cancelFileDialog());
        // The button is looked up again for each press, so the test does not rely on the same
        // widget outliving the first dialog.
        VELU_FIND(QAbstractButton, m_screen, QStringLiteral("add-image"))->click();
        VELU_CHECKED(test::acceptFileDialog(photo));
        // One item after one cancelled and one accepted dialog: had the cancelled one added
        // anything, there would be two.
        QTRY_COMPARE(editor->items().size(), 1);
        const QString stored = editor->items().at(0).source.as<ImageSource>()->path;
        // The item's path is resolved through the image store, so the check covers the file the
        // store points to and not the photo that was picked.
        QVERIFY(QFile::exists(m_screen->scope->read(zikrImageStoreProvider)->file(stored)));

        QTest::keyClicks(VELU_FIND(QLineEdit, m_screen, QStringLiteral("zikr-name")), QStringLiteral("A picture"));
        VELU_FIND(QAbstractButton, m_screen, QStringLiteral("zikr-save"))->click();
        // Arriving at the list is the sign that saving is over; the repository is read only after
        // that.
        QTRY_COMPARE(m_screen->location(), QStringLiteral("/zikr"));
        const QList<Zikr> all = test::runTask(m_screen->scope->read(zikrRepositoryProvider)->all());
        const auto saved =
            std::find_if(all.begin(), all.end(), [](const Zikr& z) { return z.name == QStringLiteral("A picture"); });
        QVERIFY(saved != all.end());
        QCOMPARE(saved->items.size(), 1);
        // Saving must keep the very path the editor held, so that the stored item still leads to
        // the file checked above.
        QCOMPARE(saved->items.at(0).source.as<ImageSource>()->path, stored);
    }

    // The dua editor's picture: the spinner stops once the dialog answers,
    // Cancel leaves the buttons usable, and Save stores the dua with it.
    void duaPicture()
    {
        m_screen = std::make_unique<test::RoutedScreen>();
        const QString photo = makePicture(m_screen->folders.path(QStringLiteral("photos/dua.png")));
        m_screen->show(QStringLiteral("/duas/new"), QStringLiteral("en"), {600, 900});
        auto* editor = qobject_cast<DuaEditorPage*>(m_screen->page());
        QVERIFY(editor);
        QTRY_VERIFY(m_screen->has(QStringLiteral("dua-add-image")));
        auto* add = VELU_FIND(QAbstractButton, m_screen, QStringLiteral("dua-add-image"));
        auto* spinner = VELU_FIND(QWidget, m_screen, QStringLiteral("dua-busy"));
        add->click();
        // Checked at once, without turning the event loop: the spinner has to be shown within the
        // click itself.
        QVERIFY(spinner->isVisible());
        VELU_CHECKED(test::cancelFileDialog());
        QTRY_VERIFY(add->isEnabled());
        // Not waited for: by the time the button is enabled again the spinner must already be
        // hidden.
        QVERIFY(!spinner->isVisible());
        QVERIFY(editor->images().isEmpty());

        QTest::keyClicks(VELU_FIND(QLineEdit, m_screen, QStringLiteral("dua-title")), QStringLiteral("Pictured"));
        add->click();
        VELU_CHECKED(test::acceptFileDialog(photo));
        QTRY_COMPARE(editor->images().size(), 1);
        QTRY_VERIFY(add->isEnabled());
        QVERIFY(!spinner->isVisible());
        // Taken before Save, which leaves the editor for the list, so the comparison at the end
        // does not touch the editor again.
        const QStringList pictures = editor->images();
        // Pressing a disabled button would do nothing, and the failure would only show later as a
        // wait for /duas that runs out.
        QVERIFY(VELU_FIND(QAbstractButton, m_screen, QStringLiteral("dua-save"))->isEnabled());
        VELU_FIND(QAbstractButton, m_screen, QStringLiteral("dua-save"))->click();
        QTRY_COMPARE(m_screen->location(), QStringLiteral("/duas"));
        const QList<UserDuaRow> duas = test::runTask(m_screen->scope->read(duasRepositoryProvider)->userDuas());
        QCOMPARE(duas.size(), 1);
        QCOMPARE(duas.at(0).title, QStringLiteral("Pictured"));
        QCOMPARE(duaImages(duas.at(0)), pictures);
    }

    // Each row holds the object name of the button that opens the dialog.
    void duaDialogsGiveTheFocusBack_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::newRow("picture") << "dua-add-image";
        QTest::newRow("PDF") << "dua-add-pdf";
    }
    // "Add a picture" and "Add a PDF" pressed with the keys: Escape on the
    // dialog gives the focus back to the button that opened it; a picture
    // chosen leaves the focus there too, with the picture added.
    void duaDialogsGiveTheFocusBack()
    {
        QFETCH(QString, opener);
        m_screen = std::make_unique<test::RoutedScreen>();
        m_screen->show(QStringLiteral("/duas/new"), QStringLiteral("en"), {600, 900});
        auto* editor = qobject_cast<DuaEditorPage*>(m_screen->page());
        QVERIFY(editor);
        m_screen->view->activateWindow();
        // QApplication::focusWidget() is null while no window of the program is active, so the
        // focus checks below need this wait.
        QVERIFY(QTest::qWaitForWindowActive(m_screen->view.get()));
        QTRY_VERIFY(m_screen->has(opener));
        auto* button = VELU_FIND(QAbstractButton, m_screen, opener);
        button->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), button);
        // Space presses the button that has the focus, so the dialog is opened without a mouse
        // click that could move the focus by itself.
        QTest::keyClick(button, Qt::Key_Space);
        VELU_CHECKED(test::cancelFileDialog());
        QTRY_VERIFY(!editor->isBusy());
        QTRY_COMPARE(QApplication::focusWidget(), button);
        // Lets events that are still queued run, then compares once without waiting: the focus
        // must stay on the button and not merely pass over it.
        test::drainEventLoop(4);
        QCOMPARE(QApplication::focusWidget(), button);
        // The rest offers a PNG, which only suits the picture button, so the PDF row ends here.
        if (opener != QLatin1String("dua-add-image"))
            return;
        const QString photo = makePicture(m_screen->folders.path(QStringLiteral("photos/dua.png")));
        QTest::keyClick(button, Qt::Key_Space);
        VELU_CHECKED(test::acceptFileDialog(photo));
        QTRY_COMPARE(editor->images().size(), 1);
        QTRY_VERIFY(!editor->isBusy());
        QTRY_COMPARE(QApplication::focusWidget(), button);
    }

private:
    // Null until a test that needs a page makes one, and null again after cleanup().
    std::unique_ptr<test::RoutedScreen> m_screen;
};

// The dialogs and pages are widgets, so this needs the variant that creates a full QApplication.
QTEST_MAIN(FileDialogsTest)
#include "test_file_dialogs.moc"
