// Targets: one keystroke of the duas search over the 41 Quranic duas (their
// real verse texts) and 100 user duas at most 2 ms; the same keystroke on the
// duas page, cards shown, hidden and laid out again, within a frame. The
// poster of a user dua made of twenty PDF pages (1,240 × 1,754, a page at 150
// dpi) built and painted the first time, laid out from the pages' sizes while
// the pages are read on worker threads (they appear when in), at most 50 ms;
// built again from the pictures already read, as at each change of design or
// aspect, within a frame. A picture added to or removed from that dua in its
// editor, the strip of thumbnails laid out again, within a frame on the UI
// thread (the new thumbnail is read on a worker).
#include "bench_support.h"
#include "core/platform/assets.h"
#include "core/platform/standard_folders.h"
#include "core/prefs/preference_store.h"
#include "core/state/state.h"
#include "core/theme/fonts.h"
#include "core/ui/picture_view.h"
#include "core/ui/theme/palette_theme.h"
#include "features/duas/application/dua_search.h"
#include "features/duas/application/duas_providers.h"
#include "features/duas/data/dua_attachments.h"
#include "features/duas/data/duas_repository.h"
#include "features/duas/presentation/dua_editor_page.h"
#include "features/duas/presentation/dua_posters.h"
#include "features/duas/presentation/duas_page.h"
#include "features/quran/application/quran_providers.h"

#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

using namespace velu;

namespace {

// The texts a user might keep: a title, a short Arabic text, a translation and a note.
UserDuaRow userDua(int i)
{
    UserDuaRow row;
    row.id = i + 1;
    row.title = QStringLiteral("Dua number %1 for the family").arg(i);
    row.arabic = QString::fromUtf8("اللَّهُمَّ اغْفِرْ لِي وَلِوَالِدَيَّ وَارْحَمْهُمَا كَمَا رَبَّيَانِي صَغِيرًا %1").arg(i);
    row.translation = QStringLiteral("O Allah, forgive me and my parents and have mercy on them (%1)").arg(i);
    row.note = QStringLiteral("After every prayer");
    row.images = QStringLiteral("[]");
    return row;
}

// A word typed letter by letter, then deleted: the keystrokes of one search.
QStringList keystrokes()
{
    QStringList queries;
    const QString word = QString::fromUtf8("ربنا اغفر");
    for (int i = 1; i <= word.size(); ++i)
        queries << word.left(i);
    for (int i = word.size() - 1; i >= 0; --i)
        queries << word.left(i);
    return queries;
}

struct Fixture {
    QTemporaryDir dir;
    PreferenceStorePtr prefs;
    std::unique_ptr<Scope> scope;

    explicit Fixture(std::vector<Override> overrides = {})
    {
        setStandardFolders(StandardFolders::under(dir.path()));
        prefs = PreferenceStore::open(dir.filePath("prefs.json"));
        overrides.push_back(sharedPreferencesProvider.overrideWithValue(prefs));
        scope = std::make_unique<Scope>(std::move(overrides));
    }
    // Waits, turning the event loop, until the verses of the 46 ranges and the surahs are in.
    void loadQuran()
    {
        bench::waitUntil(
            [&] { return scope->read(quranicDuaAyatProvider).hasValue() && scope->read(surahsProvider).hasValue(); });
    }
};

void BM_DuasSearchKeystroke(benchmark::State& state)
{
    Fixture fixture;
    fixture.loadQuran();
    QList<UserDuaRow> users;
    for (int i = 0; i < 100; ++i)
        users << userDua(i);
    const DuaSearch index(fixture.scope->read(quranicDuaAyatProvider).value(),
                          fixture.scope->read(surahsProvider).value(), users);
    const QStringList queries = keystrokes();
    qsizetype next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(index.find(queries.at(next)));
        next = (next + 1) % queries.size();
    }
}
BENCHMARK(BM_DuasSearchKeystroke)->Unit(benchmark::kMicrosecond);

void BM_DuasPageKeystroke(benchmark::State& state)
{
    Fixture fixture;
    const DuasRepositoryPtr repository = fixture.scope->read(duasRepositoryProvider);
    for (int i = 0; i < 100; ++i) {
        const UserDuaRow row = userDua(i);
        velu::bench::runTask(
            repository->saveUserDua({std::nullopt, row.title, row.arabic, row.translation, row.note, {}}));
    }
    fixture.loadQuran();
    DuasPage page(*fixture.scope);
    page.resize(600, 900);
    page.show();
    bench::waitUntil([&] { return fixture.scope->read(userDuasProvider).hasValue() && page.shownKeys().size() == 41; });
    // Every card made once, as after the first searches: a mark alone matches all.
    page.searchField()->setText(QString::fromUtf8("\u064e"));
    QCoreApplication::sendPostedEvents();
    const QStringList queries = keystrokes();
    qsizetype next = 0;
    for (auto _ : state) {
        page.searchField()->setText(queries.at(next));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        next = (next + 1) % queries.size();
    }
    state.counters["cards"] = double(page.shownKeys().size());
}
BENCHMARK(BM_DuasPageKeystroke)->Unit(benchmark::kMicrosecond);

// A user dua of twenty PDF pages written into the dua picture folder.
UserDuaRow pagesDua()
{
    const QDir folder(standardFolders().documents);
    folder.mkpath(QStringLiteral("dua_images"));
    QStringList paths;
    for (int i = 0; i < 20; ++i) {
        QImage page(1240, 1754, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter p(&page);
        for (int line = 0; line < 40; ++line)
            p.drawText(QRect(100, 100 + line * 38, 1040, 36), Qt::AlignRight,
                       QString::fromUtf8("سبحان الذي سخر لنا هذا وما كنا له مقرنين %1").arg(line));
        p.end();
        paths << QStringLiteral("dua_images/page-%1.png").arg(i);
        page.save(folder.filePath(paths.last()), "PNG");
    }
    UserDuaRow row = userDua(0);
    row.images = QStringLiteral("[\"%1\"]").arg(paths.join(QStringLiteral("\",\"")));
    return row;
}

void BM_UserDuaPosterFirstShow(benchmark::State& state)
{
    Fixture fixture;
    const UserDuaRow row = pagesDua();
    for (auto _ : state) {
        auto pictures = std::make_shared<PosterPictureCache>();
        {
            UserDuaPoster poster(*fixture.scope, row, PosterOptions{}, pictures);
            poster.resize(poster.sizeHint());
            QImage frame(poster.size(), QImage::Format_ARGB32_Premultiplied);
            poster.render(&frame);
            benchmark::DoNotOptimize(frame.constBits());
        }
        // The pages still being read finish outside the figure.
        state.PauseTiming();
        pictures->finish();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UserDuaPosterFirstShow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UserDuaPosterRebuild(benchmark::State& state)
{
    Fixture fixture;
    const UserDuaRow row = pagesDua();
    auto pictures = std::make_shared<PosterPictureCache>();
    velu::bench::runTask(pictures->preload(*fixture.scope, duaImages(row)));
    for (auto _ : state) {
        UserDuaPoster poster(*fixture.scope, row, PosterOptions{}, pictures);
        benchmark::DoNotOptimize(poster.pictureCount());
    }
}
BENCHMARK(BM_UserDuaPosterRebuild)->Unit(benchmark::kMillisecond)->UseRealTime();

// The file dialog of the editor, answering with a picture already in the folder.
class PickedPicture : public DuaAttachments {
public:
    explicit PickedPicture(QString path) : m_path(std::move(path)) {}
    QCoro::Task<QStringList> pickImage() override { co_return QStringList{m_path}; }
    QCoro::Task<QStringList> pickPdf() override { co_return QStringList{}; }
    QCoro::Task<void> prune(QSet<QString>) override { co_return; }

private:
    QString m_path;
};

// Whether every thumbnail of the editor's strip has its picture.
bool thumbnailsRead(const QWidget& editor)
{
    const QList<PictureView*> thumbnails = editor.findChildren<PictureView*>();
    return std::none_of(thumbnails.begin(), thumbnails.end(),
                        [](const PictureView* view) { return view->status() == PictureView::Status::loading; });
}

// The editor of the dua of twenty PDF pages, its thumbnails read.
struct EditorFixture {
    Fixture fixture{{duaAttachmentsProvider.overrideWithValue(std::static_pointer_cast<DuaAttachments>(
        std::make_shared<PickedPicture>(QStringLiteral("dua_images/page-0.png"))))}};
    std::unique_ptr<DuaEditorPage> editor;

    EditorFixture()
    {
        const UserDuaRow row = pagesDua();
        const DuasRepositoryPtr repository = fixture.scope->read(duasRepositoryProvider);
        const qint64 id = velu::bench::runTask(
            repository->saveUserDua({std::nullopt, row.title, row.arabic, row.translation, row.note, duaImages(row)}));
        editor = std::make_unique<DuaEditorPage>(*fixture.scope, id);
        editor->resize(600, 900);
        editor->show();
        bench::waitUntil([&] { return editor->images().size() == 20 && thumbnailsRead(*editor); });
    }
    // A picture added through the editor's button, the strip laid out.
    void add()
    {
        velu::bench::runTask(editor->addPictures(false));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    void remove(int index)
    {
        editor->removePicture(index);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
};

void BM_DuaEditorAddPicture(benchmark::State& state)
{
    EditorFixture fixture;
    for (auto _ : state) {
        fixture.add();
        state.PauseTiming();
        fixture.remove(20);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DuaEditorAddPicture)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DuaEditorRemovePicture(benchmark::State& state)
{
    EditorFixture fixture;
    for (auto _ : state) {
        fixture.remove(0);
        state.PauseTiming();
        fixture.add();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DuaEditorRemovePicture)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    velu::bench::preferOffscreen();
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("VELU_ASSET_ROOT"))
        setAssetRoot(QStringLiteral(VELU_SOURCE_DIR));
    QLocale::setDefault(QLocale(QLocale::English));
    registerAppFonts();
    applyApplicationTheme(buildPaletteTheme(VeluPalette::light()));
    return velu::bench::runBenchmarks(argc, argv);
}
