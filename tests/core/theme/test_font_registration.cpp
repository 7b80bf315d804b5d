#include "app.h"
#include "core/app/app_lifecycle.h"
#include "core/platform/assets.h"
#include "core/platform/standard_folders.h"
#include "core/prefs/preference_store.h"
#include "core/theme/fonts.h"
#include "support/env.h"
#include "support/fake_notifications.h"

#include <QFont>
#include <QTemporaryDir>
#include <QTest>

using namespace velu;

// Start-up registers the interface font and the icons before the first frame,
// the reading families right after the application's first paint; each family once.
class FontRegistrationTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { setAssetRoot(test::sourcePath(QString())); }

    void interfaceFirstThenTheReadingFamilies()
    {
        QVERIFY(registerInterfaceFonts());
        QVERIFY(
            QFont::substitutes(kInterfaceFontFamily).contains(QStringLiteral("Velu Sans Arabic"), Qt::CaseInsensitive));
        // (Lateef and Harmattan are declared under their application names and need no mapping.)
        for (const QString& family : {kAmiriQuranFamily, kScheherazadeNewFamily, kNotoNaskhArabicFamily})
            QVERIFY2(QFont::substitutes(family).isEmpty(), qPrintable(family));

        QTemporaryDir dir;
        setStandardFolders(StandardFolders::under(dir.path()));
        // The notification library is not loaded here: the planners get the recorder.
        const auto notifications = std::make_shared<test::FakeNotifications>();
        std::unique_ptr<AppRestart> root(
            mountRoot(PreferenceStore::open(dir.filePath(QStringLiteral("p.json"))), nullptr,
                      {appNotificationsProvider.overrideWithValue(AppNotificationsPtr(notifications))}));
        root->resize(400, 600);
        root->show();
        auto* app = root->findChild<VeluApp*>();
        QVERIFY(app);
        auto lifecycle = static_cast<ScopeHost*>(root->child())->scope().read(appLifecycleProvider);
        QTRY_VERIFY(lifecycle->firstFrameSeen());
        QVERIFY(QFont::substitutes(kAmiriQuranFamily).contains(QStringLiteral("Amiri Quran"), Qt::CaseInsensitive));
        QVERIFY(QFont::substitutes(kNotoNaskhArabicFamily)
                    .contains(QStringLiteral("Noto Naskh Arabic"), Qt::CaseInsensitive));
        root.reset();
        // Again: nothing is registered twice.
        QVERIFY(registerAppFonts());
        QVERIFY(registerInterfaceFonts());
        QCOMPARE(QFont::substitutes(kAmiriQuranFamily).size(), 1);
    }
};

QTEST_MAIN(FontRegistrationTest)
#include "test_font_registration.moc"
