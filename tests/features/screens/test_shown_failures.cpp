// Failures of actions that do not save (switching a prayer alert on, reading
// the duas for a zikr, loading the zikr editor, bringing in the pages of a
// PDF) show on their page in its language, with "Try again" where it can help.
#include "core/notifications/notification_facility.h"
#include "core/platform/standard_folders.h"
#include "core/text/digits.h"
#include "core/ui/bottom_sheet.h"
#include "core/ui/notice_line.h"
#include "core/ui/snack_bar.h"
#include "data/db/app_database.h"
#include "features/duas/presentation/dua_editor_page.h"
#include "features/duas/presentation/duas_screen_fixture.h"
#include "features/prayer_times/application/place_controller.h"
#include "features/prayer_times/application/prayer_alerts.h"
#include "features/prayer_times/domain/place.h"
#include "features/zikr/application/zikr_today.h"
#include "features/zikr/data/zikr_repository.h"
#include "features/zikr/presentation/zikr_card.h"
#include "l10n/gen/app_localizations.h"
#include "support/find_widget.h"
#include "support/held_database.h"
#include "support/run_task.h"
#include "support/screen_fixture.h"
#include "support/shots.h"
#include "support/test_pdf.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <sqlite3.h>

using namespace velu;
using velu::test::DuasApp;

namespace {

const Place kLondon{"London", QStringLiteral("لندن"), "United Kingdom", 51.5074, -0.1278, "Europe/London", false};

// The user database held locked from a connection of the test's own: every
// statement of the application's connection fails as busy until release().

// A place where the picture folder should be: no page can be written into it.
class BlockedFolder {
public:
    explicit BlockedFolder(QString path) : m_path(std::move(path))
    {
        QDir(m_path).removeRecursively();
        QFile file(m_path);
        m_blocked = file.open(QIODevice::WriteOnly);
    }
    ~BlockedFolder() { lift(); }
    BlockedFolder(const BlockedFolder&) = delete;
    BlockedFolder& operator=(const BlockedFolder&) = delete;

    bool isBlocked() const { return m_blocked; }
    void lift()
    {
        if (m_blocked)
            QFile::remove(m_path);
        m_blocked = false;
    }

private:
    QString m_path;
    bool m_blocked = false;
};

// One row per interface language.
// A PNG of `width` × `height`, one bit a pixel, all white.
QByteArray monoPng(int width, int height)
{
    QImage picture(width, height, QImage::Format_Mono);
    picture.fill(1);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// An icon file with one picture, `png`, whose directory says 256 × 256
// whatever the PNG holds.
bool writeIconAround(const QByteArray& png, const QString& path)
{
    QByteArray icon;
    QDataStream out(&icon, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(0) << quint16(1) << quint16(1);            // an icon of one picture
    out << quint8(0) << quint8(0) << quint8(0) << quint8(0);  // 256 × 256, no palette
    out << quint16(1) << quint16(32) << quint32(png.size()) << quint32(6 + 16);
    icon += png;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(icon) == icon.size();
}

void languageRows()
{
    QTest::addColumn<QString>("language");
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("ar"), QStringLiteral("ur")})
        QTest::newRow(qPrintable(language)) << language;
}

}  // namespace

class ShownFailuresTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DuasApp> m_app;

    void open(const QString& location)
    {
        m_app->router().go(location);
        QTRY_COMPARE(m_app->location(), location);
    }
    void click(const QString& name)
    {
        QAbstractButton* button = VELU_FIND(QAbstractButton, m_app, name);
        QTRY_VERIFY(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The snack bar the window shows once it says `text`.
    SnackBar* snackSaying(const QString& text)
    {
        if (!QTest::qWaitFor(
                [&] {
                    return SnackBar::current(m_app->window.get())
                           && SnackBar::current(m_app->window.get())->text() == text;
                },
                10000)) {
            SnackBar* shown = SnackBar::current(m_app->window.get());
            qWarning() << "the snack bar says" << (shown ? shown->text() : QStringLiteral("nothing")) << "instead of"
                       << text;
            return nullptr;
        }
        return SnackBar::current(m_app->window.get());
    }
    void shot(const QString& name, const QString& language)
    {
        test::saveShot(m_app->window.get(), QStringLiteral("failure-%1-%2").arg(name, language));
    }

private Q_SLOTS:
    void initTestCase()
    {
        test::setUpScreens();
        // The notification library is not where the application looks: the facility does not start.
        NotificationFacility::instance().registerPlugin({QStringLiteral("/nonexistent/velu")});
        QVERIFY(!NotificationFacility::instance().isLoaded());
    }
    void cleanup() { m_app.reset(); }

    // A bell while the notification service did not start: nothing is switched
    // on, the page says why, and offers no "Try again" (the service stays down).
    void bellWithoutNotifications_data() { languageRows(); }
    void bellWithoutNotifications()
    {
        QFETCH(QString, language);
        m_app = std::make_unique<DuasApp>(language);
        test::runTask(m_app->scope->notifier(placeProvider).set(kLondon));
        open(QStringLiteral("/prayer"));
        click(QStringLiteral("bell-fajr"));
        SnackBar* bar = snackSaying(AppLocalizations::of(m_app->page()).prayerAlertsUnavailable());
        QVERIFY(bar);
        QVERIFY(!bar->action());
        QVERIFY(m_app->scope->read(prayerAlertsProvider).enabled.isEmpty());
        QVERIFY(!m_app->prefs->getStringList(QStringLiteral("prayer_alerts")).has_value());
        shot(QStringLiteral("bell"), language);
    }

    // "From my duas" while the database is locked: no sheet, the page says the
    // duas could not be read, and "Try again" opens the sheet once it is free.
    void myDuasUnreadable_data() { languageRows(); }
    void myDuasUnreadable()
    {
        QFETCH(QString, language);
        m_app = std::make_unique<DuasApp>(language);
        m_app->addDua(QStringLiteral("For my parents"), QStringLiteral("رَبِّ ٱرْحَمْهُمَا"));
        open(QStringLiteral("/zikr/new"));
        QTRY_VERIFY(VELU_FIND(QAbstractButton, m_app, QStringLiteral("zikr-save"))->isEnabled());
        test::HeldDatabase locked;
        QVERIFY(locked.isHeld());
        click(QStringLiteral("add-my-dua"));
        SnackBar* bar = snackSaying(AppLocalizations::of(m_app->page()).zikrEditorDuasUnreadable());
        QVERIFY(bar);
        QVERIFY(!m_app->window->findChild<BottomSheet*>());
        QVERIFY(bar->action());
        QCOMPARE(bar->action()->text(), AppLocalizations::of(m_app->page()).actionTryAgain());
        shot(QStringLiteral("my-duas"), language);

        locked.release();
        QTest::mouseClick(bar->action(), Qt::LeftButton);
        QTRY_VERIFY(m_app->window->findChild<QWidget*>(QStringLiteral("myDuasSheet")));
        QTRY_VERIFY(m_app->window->findChild<QWidget*>(QStringLiteral("myDuasSheet"))->isVisible());
    }

    // The editor of a stored zikr while the database is locked: the page stays
    // empty with "Save" disabled and says so, in a line that stays and a snack
    // bar whose "Try again" loads it once the database is free.
    void zikrEditorLoadFails_data() { languageRows(); }
    void zikrEditorLoadFails()
    {
        QFETCH(QString, language);
        m_app = std::make_unique<DuasApp>(language);
        Zikr zikr;
        zikr.name = QStringLiteral("Evening remembrance");
        zikr.items.append(ZikrItem{CustomTextSource{QStringLiteral("سُبْحَانَ ٱللَّهِ")}, 33});
        const qint64 id = test::runTask(m_app->scope->read(zikrRepositoryProvider)->save(zikr));
        test::HeldDatabase locked;
        QVERIFY(locked.isHeld());
        open(QStringLiteral("/zikr/%1/edit").arg(id));
        const AppLocalizations& l10n = AppLocalizations::of(m_app->page());
        SnackBar* bar = snackSaying(l10n.zikrEditorLoadFailed());
        QVERIFY(bar);
        QVERIFY(bar->action());
        auto* line = VELU_FIND(NoticeLine, m_app, QStringLiteral("zikr-load-failed"));
        QVERIFY(line->isVisible());
        QCOMPARE(line->text(), l10n.zikrEditorLoadFailed());
        QVERIFY(!VELU_FIND(QAbstractButton, m_app, QStringLiteral("zikr-save"))->isEnabled());
        QVERIFY(!VELU_FIND(QLineEdit, m_app, QStringLiteral("zikr-name"))->isVisible());
        shot(QStringLiteral("zikr-editor"), language);

        locked.release();
        QTest::mouseClick(bar->action(), Qt::LeftButton);
        QTRY_COMPARE(VELU_FIND(QLineEdit, m_app, QStringLiteral("zikr-name"))->text(), zikr.name);
        QVERIFY(VELU_FIND(QLineEdit, m_app, QStringLiteral("zikr-name"))->isVisible());
        QVERIFY(!line->isVisible());
        QVERIFY(VELU_FIND(QAbstractButton, m_app, QStringLiteral("zikr-save"))->isEnabled());
    }

    // The Zikr tab opened while another program holds the database: the page
    // says the data is in use, with "Try again", which shows the list once the
    // file is free, with nothing lost.
    void zikrListWhileDataInUse_data() { languageRows(); }
    void zikrListWhileDataInUse()
    {
        QFETCH(QString, language);
        m_app = std::make_unique<DuasApp>(language);
        Zikr zikr;
        zikr.name = QStringLiteral("Evening remembrance");
        zikr.items.append(ZikrItem{CustomTextSource{QStringLiteral("سُبْحَانَ ٱللَّهِ")}, 33});
        test::runTask(m_app->scope->read(zikrRepositoryProvider)->save(zikr));
        test::HeldDatabase locked;
        QVERIFY(locked.isHeld());
        // The list is read again while the file is held (the start's read, as after a restart).
        m_app->scope->invalidate(zikrsProvider);
        open(QStringLiteral("/zikr"));
        const AppLocalizations& l10n = AppLocalizations::of(m_app->page());
        QTRY_VERIFY_WITH_TIMEOUT(m_app->page()->findChild<QWidget*>(QStringLiteral("loadFailure")), 10000);
        auto* failure = m_app->page()->findChild<QWidget*>(QStringLiteral("loadFailure"));
        QTRY_VERIFY(failure->isVisible());
        auto* message = failure->findChild<QLabel*>(QStringLiteral("emptyStateMessage"));
        QVERIFY(message);
        QCOMPARE(message->text(), l10n.actionDataInUse());
        auto* again = failure->findChild<QPushButton*>(QStringLiteral("loadFailureRetry"));
        QVERIFY(again);
        QCOMPARE(again->text(), l10n.actionTryAgain());
        QVERIFY(!m_app->window->findChild<QWidget*>(QStringLiteral("zikrEmpty")));
        shot(QStringLiteral("zikr-list-in-use"), language);

        locked.release();
        QTest::mouseClick(again, Qt::LeftButton);
        QTRY_VERIFY(!m_app->page()->findChild<QWidget*>(QStringLiteral("loadFailure")));
        QTRY_COMPARE(m_app->window->findChildren<ZikrCard*>().size(), 1);
        QCOMPARE(m_app->window->findChildren<ZikrCard*>().first()->zikr().name, zikr.name);
    }

    // The Zikr tab over a user database a newer version of the program wrote:
    // the page says so (never that it could not be read), and the file is
    // left as it was for that version.
    void zikrListOfANewerVersion_data() { languageRows(); }
    void zikrListOfANewerVersion()
    {
        QFETCH(QString, language);
        m_app = std::make_unique<DuasApp>(language);
        Zikr zikr;
        zikr.name = QStringLiteral("Evening remembrance");
        zikr.items.append(ZikrItem{CustomTextSource{QStringLiteral("سُبْحَانَ ٱللَّهِ")}, 33});
        test::runTask(m_app->scope->read(zikrRepositoryProvider)->save(zikr));
        const QString path = QDir(standardFolders().documents).filePath(AppDatabase::fileName);
        {
            // As the newer version leaves it; the database is opened afresh, as at a start.
            sqlite3* raw = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &raw), SQLITE_OK);
            QCOMPARE(sqlite3_exec(raw, "PRAGMA user_version = 99", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(raw);
        }
        m_app->scope->invalidate(appDatabaseProvider);
        open(QStringLiteral("/zikr"));
        const AppLocalizations& l10n = AppLocalizations::of(m_app->page());
        // The page shows that it loads first: the failure comes in its place
        // (Home, kept below, shows its own).
        const auto shownMessage = [this]() -> QLabel* {
            QWidget* page = m_app->page();
            auto* failure = page ? page->findChild<QWidget*>(QStringLiteral("loadFailure")) : nullptr;
            auto* label = failure && failure->isVisible()
                              ? failure->findChild<QLabel*>(QStringLiteral("emptyStateMessage"))
                              : nullptr;
            return label && label->isVisible() ? label : nullptr;
        };
        QTRY_VERIFY_WITH_TIMEOUT(shownMessage(), 10000);
        QLabel* message = shownMessage();
        QCOMPARE(message->text(), l10n.actionNewerVersion());
        QVERIFY(message->text() != l10n.loadFailedMessage());
        shot(QStringLiteral("zikr-list-newer-version"), language);
        // Read beside the application, whose folders go with it.
        sqlite3* raw = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &raw), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(raw, "SELECT (SELECT user_version FROM pragma_user_version), COUNT(*) FROM zikrs", -1,
                           &statement, nullptr);
        QCOMPARE(sqlite3_step(statement), SQLITE_ROW);
        QCOMPARE(sqlite3_column_int(statement, 0), 99);
        QCOMPARE(sqlite3_column_int(statement, 1), 1);
        sqlite3_finalize(statement);
        sqlite3_close(raw);
    }

    // A picture of more than 50 million pixels chosen for a dua: refused as
    // it is added, with the bound said, and nothing stored; an icon whose
    // directory says 256 × 256 counts by the PNG it holds. The bar offers
    // choosing another, which opens the picker again: a phone's photograph
    // (or an icon as small as it says) is taken.
    void pictureTooLargeIsRefused_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("kind");
        for (const QString& language : {QStringLiteral("en"), QStringLiteral("ar"), QStringLiteral("ur")}) {
            for (const QString& kind : {QStringLiteral("png"), QStringLiteral("ico")})
                QTest::addRow("%s %s", qPrintable(language), qPrintable(kind)) << language << kind;
        }
    }
    void pictureTooLargeIsRefused()
    {
        QFETCH(QString, language);
        QFETCH(QString, kind);
        m_app = std::make_unique<DuasApp>(language);
        open(QStringLiteral("/duas/new"));
        auto* editor = qobject_cast<DuaEditorPage*>(m_app->page());
        QVERIFY(editor);
        const QString huge = m_app->folders.path(QStringLiteral("huge.") + kind);
        const QString fits = m_app->folders.path(QStringLiteral("fits.") + kind);
        if (kind == QStringLiteral("ico")) {
            QVERIFY(writeIconAround(monoPng(8000, 8000), huge));
            QVERIFY(writeIconAround(monoPng(256, 256), fits));
        } else {
            QImage picture(12000, 12000, QImage::Format_Mono);
            picture.fill(0);
            QVERIFY(picture.save(huge));
            QImage phone(8000, 6000, QImage::Format_Mono);
            phone.fill(1);
            QVERIFY(phone.save(fits));
        }
        m_app->picker->answer = huge;
        click(QStringLiteral("dua-add-image"));
        const AppLocalizations& l10n = AppLocalizations::of(m_app->page());
        SnackBar* bar = snackSaying(l10n.pictureTooLarge(localizedDigits(50, language)));
        QVERIFY(bar);
        QVERIFY(editor->images().isEmpty());
        QVERIFY(QDir(standardFolders().documents + QStringLiteral("/dua_images")).isEmpty());
        QVERIFY(bar->action());
        QCOMPARE(bar->action()->text(), l10n.actionChooseAnother());
        if (kind == QStringLiteral("png"))
            shot(QStringLiteral("picture-too-large"), language);

        m_app->picker->answer = fits;
        QTest::mouseClick(bar->action(), Qt::LeftButton);
        QTRY_COMPARE(editor->images().size(), 1);
    }

    // A PDF whose pages the picture folder does not take: not "This PDF
    // couldn't be opened" but not saved, with "Try again"; the editor stays usable.
    void pdfPagesNotStored_data() { languageRows(); }
    void pdfPagesNotStored()
    {
        QFETCH(QString, language);
        m_app = std::make_unique<DuasApp>(language);
        open(QStringLiteral("/duas/new"));
        auto* editor = qobject_cast<DuaEditorPage*>(m_app->page());
        QVERIFY(editor);
        m_app->picker->answer = test::makePdf(m_app->folders.path(QStringLiteral("two.pdf")), 2);
        BlockedFolder blocked(standardFolders().documents + QStringLiteral("/dua_images"));
        QVERIFY(blocked.isBlocked());
        click(QStringLiteral("dua-add-pdf"));
        const AppLocalizations& l10n = AppLocalizations::of(m_app->page());
        SnackBar* bar = snackSaying(l10n.actionNotSaved());
        QVERIFY(bar);
        QVERIFY(bar->action());
        QVERIFY(editor->images().isEmpty());
        QTRY_VERIFY(!editor->isBusy());
        QVERIFY(VELU_FIND(QAbstractButton, m_app, QStringLiteral("dua-add-pdf"))->isEnabled());
        shot(QStringLiteral("pdf"), language);
    }
};

QTEST_MAIN(ShownFailuresTest)
#include "test_shown_failures.moc"
