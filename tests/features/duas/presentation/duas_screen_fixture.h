#pragma once

#include "core/l10n/interface_language.h"
#include "core/platform/assets.h"
#include "core/platform/standard_folders.h"
#include "core/prefs/preference_store.h"
#include "core/router/router.h"
#include "core/router/router_provider.h"
#include "core/state/state.h"
#include "core/ui/picture_view.h"
#include "core/ui/router/router_view.h"
#include "core/ui/theme/palette_theme.h"
#include "features/duas/data/duas_repository.h"
#include "support/env.h"
#include "support/fake_file_picker.h"
#include "support/run_task.h"
#include "support/screen_fixture.h"
#include "support/test_pdf.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <vector>

namespace velu::test {

// The routed application over its own folders and scope, past the first run,
// in one interface language, with a file dialog that answers what the test
// sets. Extra overrides (fakes) come after the store's and the picker's.
struct DuasApp : ScreenScope {
    std::shared_ptr<FakeFilePicker> picker = std::make_shared<FakeFilePicker>();
    std::unique_ptr<QWidget> window;
    RouterView* view = nullptr;
    const QString previousLanguage = interfaceLanguage();

    explicit DuasApp(const QString& language = QStringLiteral("en"), std::vector<Override> overrides = {},
                     QSize size = QSize(600, 900))
    {
        overrides.insert(overrides.begin(),
                         filePickerProvider.overrideWithValue(std::static_pointer_cast<FilePicker>(picker)));
        mount(std::move(overrides));
        window = std::make_unique<QWidget>();
        // As the root view does: what is built outside the window reads it too.
        setInterfaceLanguage(language);
        window->setLocale(QLocale(language));
        window->setLayoutDirection(language == u"en" ? Qt::LeftToRight : Qt::RightToLeft);
        Scope::attach(window.get(), scope.get());
        auto* column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        view = new RouterView(scope->read(routerProvider), *scope, appPageBuilders(), window.get());
        column->addWidget(view);
        window->resize(size);
        window->show();
    }
    ~DuasApp()
    {
        window.reset();
        setInterfaceLanguage(previousLanguage);
    }

    // What VELU_FIND searches under: the whole window.
    const QObject* searchRoot() const { return window.get(); }
    Router& router() const { return view->router(); }
    QWidget* page() const { return view->currentPage(); }
    DuasRepository& duas() const { return *scope->read(duasRepositoryProvider); }
    qint64 addDua(const QString& title, const QString& arabic, QStringList images = {}, const QString& translation = {})
    {
        return runTask(duas().saveUserDua({std::nullopt, title, arabic, translation, QString(), images}));
    }
    // The dua of the screenshots: "For my parents" (its title in Arabic
    // outside English) with its Arabic, translation and two pictures of the
    // given sizes in the picture folder.
    qint64 addPicturedDua(const QString& language, QSize first, QSize second);
};

// A picture file of `size` with one colour, for the file dialog to answer.
inline QString makePicture(const QString& path, QSize size = QSize(300, 400), QColor colour = QColor(40, 120, 90))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QPainter p(&image);
    p.setPen(Qt::white);
    p.drawRect(image.rect().adjusted(10, 10, -11, -11));
    p.end();
    image.save(path, "PNG");
    return path;
}

inline qint64 DuasApp::addPicturedDua(const QString& language, QSize first, QSize second)
{
    const QString folder = standardFolders().documents + QStringLiteral("/dua_images");
    QDir().mkpath(folder);
    makePicture(folder + QStringLiteral("/1.png"), first, QColor(200, 170, 110));
    makePicture(folder + QStringLiteral("/2.png"), second, QColor(90, 140, 170));
    return addDua(language == u"en" ? QStringLiteral("For my parents") : QString::fromUtf8("لوالديّ"),
                  QString::fromUtf8("رَبِّ ارْحَمْهُمَا كَمَا رَبَّيَانِي صَغِيرًا"),
                  {QStringLiteral("dua_images/1.png"), QStringLiteral("dua_images/2.png")},
                  QStringLiteral("My Lord, have mercy on them"));
}

// Whether every picture under `root` has been read (pictures are decoded off
// the UI thread and show when in).
inline bool picturesRead(const QWidget* root)
{
    const QList<PictureView*> pictures = root->findChildren<PictureView*>();
    return std::none_of(pictures.begin(), pictures.end(),
                        [](const PictureView* picture) { return picture->status() == PictureView::Status::loading; });
}

// The rows of the duas' screenshot tables: columns "language" (QString),
// "dark" (bool) and "width" (int); each language narrow (600) in light and
// wide (1280) in dark.
inline void addDuaShotRows()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<int>("width");
    for (const char* language : {"en", "ar", "ur"}) {
        for (const bool dark : {false, true})
            QTest::addRow("%s-%s", language, dark ? "dark" : "light")
                << QString::fromLatin1(language) << dark << (dark ? 1280 : 600);
    }
}

}  // namespace velu::test
