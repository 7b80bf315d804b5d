// The user duas and favourites over a real database, and the attachments:
// picked pictures and PDF pages made in the test with QPdfWriter.
#include "core/platform/file_picker.h"
#include "core/platform/standard_folders.h"
#include "data/db/app_database.h"
#include "features/duas/data/dua_attachments.h"
#include "features/duas/data/duas_repository.h"
#include "features/duas/domain/quranic_duas.h"
#include "support/fake_file_picker.h"
#include "support/run_task.h"
#include "support/test_pdf.h"

#include <QDir>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

using namespace velu;
using velu::test::failureOf;
using velu::test::makePdf;
using velu::test::runTask;

namespace {

// Turns a stored exception into text a test can compare. Rethrowing is how the type behind a
// std::exception_ptr is recovered, so the error passed in must not be null. PDF format errors give
// their own message; the bracketed results stand for the other kinds, so a storage failure cannot
// pass for a PDF message.
QString messageOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const PdfFormatError& e) {
        return QString::fromUtf8(e.what());
    } catch (const StoreError&) {
        return QStringLiteral("<not stored>");
    } catch (...) {
        return QStringLiteral("<another error>");
    }
}

}  // namespace

// Qt Test calls init before and cleanup after each test function, and again for each row that a
// matching _data slot supplies. Every case therefore starts with an empty database and picture
// folder, and no test may count on what another one stored.
class TestDuasData : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void saveTrimsAndKeepsCreation();
    void emptyDuaIsRefused();
    void unknownIdFails();
    void deleteTakesItsFavourite();
    void settingAFavouriteStoresThatState();
    void imagesText_data();
    void imagesText();
    void pickImage();
    void pdfOfTwentyFivePagesGivesTwenty();
    void pdfPagesInOrder();
    void unreadablePdf();
    void pagesTheFolderRefuses();
    void pageSize_data();
    void pageSize();

private:
    // Holds everything the test writes to disk; destroying it deletes the directory.
    std::unique_ptr<QTemporaryDir> m_root;
    std::shared_ptr<AppDatabase> m_db;
    std::shared_ptr<DuasRepository> m_repo;
    // Shared with both the store and the attachments, so setting its answer in a test decides what
    // either of them is given as the picked file.
    std::shared_ptr<velu::test::FakeFilePicker> m_picker;
    std::shared_ptr<ZikrImageStore> m_store;
    std::unique_ptr<SystemAttachments> m_attachments;
};

void TestDuasData::init()
{
    // The standard folders are pointed at the temporary directory before anything else is built,
    // so the objects below do not start out with the user's real folders. The store is given a
    // function instead of a path and asks for the documents folder when it calls that function.
    m_root = std::make_unique<QTemporaryDir>();
    setStandardFolders(StandardFolders::under(m_root->path()));
    m_db = std::make_shared<AppDatabase>();
    m_repo = std::make_shared<DuasRepository>(m_db);
    m_picker = std::make_shared<velu::test::FakeFilePicker>();
    m_store = std::make_shared<ZikrImageStore>([] { return standardFolders().documents; }, "dua_images", m_picker);
    m_attachments = std::make_unique<SystemAttachments>(m_store, m_picker);
}

void TestDuasData::cleanup()
{
    // Users go before what they use: the attachments and the repository are released, then the
    // database is closed, and the directory is deleted last, when the database no longer needs it.
    m_attachments.reset();
    m_repo.reset();
    m_db->close();
    m_db.reset();
    m_root.reset();
}

void TestDuasData::saveTrimsAndKeepsCreation()
{
    const qint64 first =
        runTask(m_repo->saveUserDua({std::nullopt, " T ", "  رب  ", " tr ", " n ", {"dua_images/1.png"}}));
    // Arabic text alone is enough to save; title, translation and note may stay empty.
    const qint64 second = runTask(m_repo->saveUserDua({std::nullopt, "", "ثاني", "", "", {}}));
    auto rows = runTask(m_repo->userDuas());
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.first().id, second);  // newest first
    const UserDuaRow row = rows.last();
    QCOMPARE(row.title, QStringLiteral("T"));
    QCOMPARE(row.arabic, QString::fromUtf8("رب"));
    QCOMPARE(row.translation, QStringLiteral("tr"));
    QCOMPARE(row.note, QStringLiteral("n"));
    QCOMPARE(row.images, QStringLiteral(R"(["dua_images/1.png"])"));
    QCOMPARE(duaImages(row), QStringList{"dua_images/1.png"});

    // Passing an existing id updates that row and returns the same id. The row must also stay last
    // in the list and keep its first creation time, so editing does not move a dua to the top.
    QCOMPARE(runTask(m_repo->saveUserDua({first, "new", "رب", "", "", {}})), first);
    rows = runTask(m_repo->userDuas());
    QCOMPARE(rows.last().id, first);
    QCOMPARE(rows.last().title, QStringLiteral("new"));
    QCOMPARE(rows.last().createdAt, row.createdAt);
}

void TestDuasData::emptyDuaIsRefused()
{
    // Three spaces trim to nothing, and a title does not make up for missing text when there is no
    // picture either.
    const auto error = failureOf(m_repo->saveUserDua({std::nullopt, "t", "   ", "", "", {}}));
    QVERIFY(error);
    try {
        std::rethrow_exception(error);
    } catch (const std::invalid_argument& e) {
        QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("empty dua"));
    }
    QVERIFY(runTask(m_repo->userDuas()).isEmpty());
    // The same blank text is accepted once a picture is attached, and is stored trimmed, as an
    // empty string.
    runTask(m_repo->saveUserDua({std::nullopt, "t", "   ", "", "", {"dua_images/2.png"}}));
    QCOMPARE(runTask(m_repo->userDuas()).first().arabic, QString());
}

// Saving over a dua deleted meanwhile fails, so the editor does not prune the
// pictures it just attached.
void TestDuasData::unknownIdFails()
{
    // The database is new, so no row has id 77.
    const auto error = failureOf(m_repo->saveUserDua({77, "t", "رب", "", "", {"dua_images/3.png"}}));
    QVERIFY(error);
    try {
        std::rethrow_exception(error);
    } catch (const RowNotFoundError&) {
    } catch (...) {
        QFAIL("another error");
    }
    // The failed update must not fall back to inserting a new dua.
    QVERIFY(runTask(m_repo->userDuas()).isEmpty());
}

void TestDuasData::deleteTakesItsFavourite()
{
    const qint64 id = runTask(m_repo->saveUserDua({std::nullopt, "", "رب", "", "", {}}));
    // Declared before the watch, so it outlives the callback that writes to it by reference.
    QSet<QString> seen;
    QueryWatch watch = m_repo->watchFavorites([&](const QSet<QString>& keys) { seen = keys; }, {});
    runTask(m_repo->setFavorite(userDuaKey(id), true));
    // A second favourite that belongs to no user dua shows that the deletion below removes just
    // the deleted dua's key.
    runTask(m_repo->setFavorite("q:2:127-127", true));
    // The watch may report after the write's task has finished, so the comparison is retried while
    // the event loop runs.
    QTRY_COMPARE(seen, (QSet<QString>{userDuaKey(id), "q:2:127-127"}));
    runTask(m_repo->deleteUserDua(id));
    QTRY_COMPARE(seen, QSet<QString>{"q:2:127-127"});
    QVERIFY(runTask(m_repo->userDuas()).isEmpty());
}

// The state set is the state stored, however often it is set: a second "add"
// keeps the favourite and when it was first made one; "remove" takes it.
void TestDuasData::settingAFavouriteStoresThatState()
{
    // No dua with this id was saved: a favourite is stored by its key alone.
    runTask(m_repo->setFavorite("u:999", true));
    const auto first = runTask(m_db->select(m_db->favoriteDuas()).get());
    QCOMPARE(first.size(), 1);
    runTask(m_repo->setFavorite("u:999", true));
    QCOMPARE(runTask(m_db->select(m_db->favoriteDuas()).get()), first);
    runTask(m_repo->setFavorite("u:999", false));
    QVERIFY(runTask(m_db->select(m_db->favoriteDuas()).get()).isEmpty());
    // Removing a favourite that is not there succeeds and changes nothing.
    runTask(m_repo->setFavorite("u:999", false));
    QVERIFY(runTask(m_db->select(m_db->favoriteDuas()).get()).isEmpty());
}

void TestDuasData::imagesText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("paths");
    QTest::newRow("empty") << "[]" << QStringList{};
    // Text that does not parse gives no pictures instead of an error or a partial list; here the
    // closing bracket is missing, so "a" is dropped too.
    QTest::newRow("malformed") << "[\"a\"" << QStringList{};
    QTest::newRow("two") << R"(["a","b"])" << QStringList{"a", "b"};
    // Valid JSON, but not an array, so it also counts as no pictures.
    QTest::newRow("object") << R"({"a":1})" << QStringList{};
}

void TestDuasData::imagesText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, paths);
    UserDuaRow row;
    row.images = text;
    QCOMPARE(duaImages(row), paths);
}

void TestDuasData::pickImage()
{
    // The picker has no answer yet, which acts as a cancelled dialog: an empty list, not a
    // failure.
    QCOMPARE(runTask(m_attachments->pickImage()), QStringList());
    const QString source = m_root->filePath("photo.png");
    QImage(4, 4, QImage::Format_RGB32).save(source);
    m_picker->answer = source;
    const QStringList paths = runTask(m_attachments->pickImage());
    QCOMPARE(paths.size(), 1);
    QVERIFY(paths.first().startsWith("dua_images/") && paths.first().endsWith(".png"));
    // The returned path is relative, and the store turns it into a real file location.
    QVERIFY(QFile::exists(m_store->file(paths.first())));
}

void TestDuasData::pdfOfTwentyFivePagesGivesTwenty()
{
    QCOMPARE(runTask(m_attachments->pickPdf()), QStringList());  // cancelled
    m_picker->answer = makePdf(m_root->filePath("long.pdf"), 25);
    const QStringList paths = runTask(m_attachments->pickPdf());
    QCOMPARE(m_picker->askedExtensions, QStringList{"pdf"});
    QCOMPARE(paths.size(), 20);
    // The folder holds no more files than the paths returned, so pages past the limit leave
    // nothing on disk.
    QCOMPARE(QDir(m_store->folderPath()).entryList(QDir::Files).size(), 20);
    QImageReader reader(m_store->file(paths.first()));
    // A5 is 419.5 × 595.3 points: 641 × 909 pixels at 110 dpi.
    QVERIFY2(qAbs(reader.size().width() - 641) <= 1 && qAbs(reader.size().height() - 909) <= 1,
             qPrintable(QStringLiteral("%1x%2").arg(reader.size().width()).arg(reader.size().height())));
    // A set drops duplicates, so 20 entries mean that no two pages share a file.
    QCOMPARE(QSet<QString>(paths.begin(), paths.end()).size(), 20);
}

void TestDuasData::pdfPagesInOrder()
{
    const QStringList paths = runTask(m_attachments->importPdf(makePdf(m_root->filePath("three.pdf"), 3)));
    QCOMPARE(paths.size(), 3);
    QStringList sorted = paths;
    // File names are compared as numbers, because as text "10" would sort before "9". Page order
    // must match the rising order of the names.
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return QFileInfo(a).baseName().toLongLong() < QFileInfo(b).baseName().toLongLong();
    });
    QCOMPARE(paths, sorted);
}

void TestDuasData::unreadablePdf()
{
    const QString bad = m_root->filePath("bad.pdf");
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("this is no PDF");
    f.close();
    QVERIFY(messageOf(failureOf(m_attachments->importPdf(bad))).startsWith("unreadable PDF: "));
    // A missing file is reported the same way as one with the wrong content.
    QVERIFY(
        messageOf(failureOf(m_attachments->importPdf(m_root->filePath("missing.pdf")))).startsWith("unreadable PDF: "));

    // A document whose page tree is empty.
    const QString empty = m_root->filePath("empty.pdf");
    QFile e(empty);
    QVERIFY(e.open(QIODevice::WriteOnly));
    const QByteArray body =
        "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
        "2 0 obj << /Type /Pages /Kids [] /Count 0 >> endobj\n";
    // The offsets must match the body byte for byte: the header line takes 9 bytes, so object 1
    // starts at 9, and its 49 bytes put object 2 at 58. The table itself starts where the body
    // ends, hence body.size() after startxref.
    const QByteArray xref = "xref\n0 3\n0000000000 65535 f \n0000000009 00000 n \n0000000058 00000 n \n";
    e.write(body + xref + "trailer << /Size 3 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(body.size())
            + "\n%%EOF\n");
    e.close();
    const QString message = messageOf(failureOf(m_attachments->importPdf(empty)));
    // Either message is accepted: the PDF reader may refuse such a document, or open it and report
    // no pages.
    QVERIFY2(message == "empty PDF" || message.startsWith("unreadable PDF: "), qPrintable(message));
}

// A good PDF whose pages the picture folder does not take fails as not
// stored, not as a PDF that could not be opened.
void TestDuasData::pagesTheFolderRefuses()
{
    const QString pdf = makePdf(m_root->filePath("two.pdf"), 2);
    // A plain file placed at the folder's path keeps the folder from being created there. This
    // works because no picture has been stored yet in this test.
    QFile blocker(m_store->folderPath());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QCOMPARE(messageOf(failureOf(m_attachments->importPdf(pdf))), QStringLiteral("<not stored>"));
    QVERIFY(blocker.remove());
    // The same document imports fully once the path is free, so the folder alone caused the
    // failure, and a failed import does not spoil the next one.
    QCOMPARE(runTask(m_attachments->importPdf(pdf)).size(), 2);
}

void TestDuasData::pageSize_data()
{
    QTest::addColumn<QSizeF>("points");
    QTest::addColumn<QSize>("pixels");
    // A point is 1/72 inch, so 595 × 110 / 72 = 909.03 and 842 × 110 / 72 = 1286.4, each rounded
    // to the nearest pixel.
    QTest::newRow("A4 at 110 dpi") << QSizeF(595, 842) << QSize(909, 1286);
    QTest::newRow("just under the cap") << QSizeF(2680, 100) << QSize(4094, 153);
    // At 110 dpi this would be 22000 × 11000, so the longer side becomes 4096 and the other
    // follows in proportion, 2048.
    QTest::newRow("200 inches") << QSizeF(14400, 7200) << QSize(4096, 2048);
    // The cap applies to height as well: 28800 points shrink to 4096 pixels, and 720 × 4096 /
    // 28800 = 102.4 gives 102.
    QTest::newRow("tall banner") << QSizeF(720, 28800) << QSize(102, 4096);
}

// 110 dpi unless the longer side would pass 4,096 pixels.
void TestDuasData::pageSize()
{
    QFETCH(QSizeF, points);
    QFETCH(QSize, pixels);
    QCOMPARE(pdfPageImageSize(points), pixels);
}

// Supplies main with the application object whose event loop the retried comparisons need. The moc
// file is included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(TestDuasData)
#include "test_duas_data.moc"
