#include "core/platform/assets.h"
#include "core/router/router.h"
#include "core/theme/fonts.h"
#include "core/router/router_view.h"
#include "features/quran/presentation/mushaf/mushaf_page.h"
#include "features/quran/presentation/mushaf/page_reader.h"
#include "features/quran/presentation/page_turn/page_turn_view.h"
#include "support/env.h"
#include "support/mounted_app.h"

#include <QCoroTask>
#include <QDir>
#include <QTest>

using namespace velu;

namespace {

void shot(QWidget* root, const QString& name)
{
    if (const QByteArray dir = qgetenv("VELU_SHOT_DIR"); !dir.isEmpty())
        root->grab().save(QString::fromLocal8Bit(dir) + u'/' + name + QStringLiteral(".png"));
}

}  // namespace

class PageReaderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(registerAppFonts());
        setAssetRoot(test::sourcePath(QString()));
    }

    void opensAPage()
    {
        test::MountedApp app([](PreferenceStore& p) { QCoro::waitFor(p.setBool("onboarded", true)); });
        app.view()->router().go(QStringLiteral("/quran/page/2"));
        QTRY_COMPARE_WITH_TIMEOUT(app.location(), QStringLiteral("/quran/page/2"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(app.root->findChild<PageReader*>(), 5000);
        auto* reader = app.root->findChild<PageReader*>();
        QTRY_VERIFY_WITH_TIMEOUT(reader->firstVerse().has_value(), 5000);
        auto* page = reader->findChild<MushafPage*>(QStringLiteral("mushaf-page-2"));
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(page->isLoaded(), 5000);
        shot(app.root.get(), QStringLiteral("page-2"));
    }
};

QTEST_MAIN(PageReaderTest)
#include "test_page_reader.moc"
