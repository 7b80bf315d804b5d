/*
 * Runs pack installs, updates, deletes and manifest loads through a provider scope against a local
 * HTTP server, and checks what the rest of the app would see: operation states, settings, stored
 * preferences and installed rows. init() gives each test a new folder, preference store, server
 * and scope; just the three packs built at the start are shared. serve() puts a manifest on the
 * server, entry() reads a pack's row back through the manifest provider, and that row is what
 * install() takes. A test that serves a new manifest after the first one has loaded must therefore
 * invalidate the provider and wait for the new row.
 */
#include "core/platform/standard_folders.h"
#include "core/prefs/preference_store.h"
#include "core/state/state.h"
#include "data/db/app_database.h"
#include "features/translations/application/pack_downloads.h"
#include "features/translations/application/pack_ops.h"
#include "features/translations/application/shown_translation.h"
#include "features/translations/application/translation_providers.h"
#include "features/translations/application/translation_settings_controller.h"
#include "features/translations/data/pack_remote.h"
#include "features/translations/domain/translation_pack.h"
#include "support/pack_server.h"
#include "support/run_task.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace velu;
using velu::test::PackServer;
using velu::test::runTask;

// Lets the mode be a column of a data-driven test, since addColumn and QFETCH work through Qt's
// meta-type system.
Q_DECLARE_METATYPE(velu::test::PackServer::Mode)

namespace {

// The key is also the stem of the partial file's name: version 1 of this pack downloads into
// en.t-1.part.
const QString kEn = QStringLiteral("en.t");
const QString kUr = QStringLiteral("ur.t");

}  // namespace

class PackOpsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Null during the last part of manifestFallback(), where its absence plays the lost network.
    std::unique_ptr<PackServer> m_server;
    test::PackFixture m_en;
    test::PackFixture m_ur;
    test::PackFixture m_en2;
    // Lives outside the scope, so values written to it survive unmount() and are read afresh by
    // the scope of the next mount().
    PreferenceStorePtr m_prefs;
    std::unique_ptr<Scope> m_scope;
    // Handed over with each listener as its owner, and replaced with each mount().
    std::unique_ptr<QObject> m_owner;
    // The bytes last given to serve(), kept so that a test can compare the stored manifest with
    // them. Calling setManifest() on the server directly leaves this field as it was.
    QByteArray m_manifest;

    // The lambda takes the manifest address and the folder by value, so the address is fixed at
    // mount time. m_server must exist by then, and a server created later is reached only after
    // another mount().
    void mount()
    {
        m_owner = std::make_unique<QObject>();
        const QUrl manifestUrl = m_server->manifestUrl();
        const QString packs = m_dir->filePath(QStringLiteral("cache/packs"));
        m_scope = std::make_unique<Scope>(std::vector<Override>{
            sharedPreferencesProvider.overrideWithValue(m_prefs),
            packRemoteProvider.overrideWith([manifestUrl, packs](Ref&) -> std::shared_ptr<PackRemote> {
                // A transfer that receives nothing for two seconds fails. The tests that stall the
                // server have to make their checks on the running download within that time.
                return std::make_shared<HttpPackRemote>(
                    HttpPackRemote::Options{manifestUrl, packs, std::chrono::milliseconds(2000)});
            }),
        });
    }
    void unmount()
    {
        // The listeners' owner goes first, so no callback of a test is left registered when the
        // scope takes its providers down.
        m_owner.reset();
        m_scope.reset();
    }

    // Waits (bounded) until the provider has loaded; a listener keeps it alive.
    template <class P>
    typename P::Value valueOf(const P& provider)
    {
        // Each call adds a listener that stays until unmount(), which is why later plain reads of
        // the same provider still find it alive. If loading takes more than ten seconds the wait
        // ends and the state is returned as it stands, so callers must not assume that it holds a
        // value.
        m_scope->listen(
            provider, [](const auto&, const auto&) {}, m_owner.get());
        (void)QTest::qWaitFor([&] { return !m_scope->read(provider).isLoading(); }, 10000);
        return m_scope->read(provider);
    }

    // A key the manifest does not list gives a default PackInfo. Tests that poll a field of the
    // result see a mismatch and try again.
    PackInfo entry(const QString& key)
    {
        // Held in a local because the loop runs over a list inside it; the temporary returned by
        // valueOf() would not be sure to outlive the loop.
        const AsyncValue<PackManifest> manifest = valueOf(manifestProvider);
        for (const PackInfo& info : manifest.value().packs) {
            if (info.key == key)
                return info;
        }
        return {};
    }

    // A snapshot of the operations by pack key. A successful install takes its key out, so an
    // empty map is how the tests state success; a failed one leaves PackFailed behind.
    PackOps ops() { return m_scope->read(packOpsProvider); }
    PackOpsController& controller() { return m_scope->notifier(packOpsProvider); }
    TranslationSettings settings() { return m_scope->read(translationSettingsProvider); }

    // Changes only what the server will answer next. malformedPack() calls it before the first
    // read and needs nothing more, while updateKeepsChoice() has already loaded a manifest and
    // must also invalidate manifestProvider.
    void serve(const QByteArray& manifest)
    {
        m_manifest = manifest;
        m_server->setManifest(manifest);
    }

    QByteArray standardManifest(bool enV2 = false)
    {
        // The two paths cover both ways of resolving against the manifest's address: "en-1.gz"
        // lands beside the manifest at /packs/translations/en-1.gz, and "/files/ur-1.gz" starts
        // from the root. They must match the names that init() registers with the server.
        return test::manifestJson({
            enV2 ? test::manifestEntry(kEn, QStringLiteral("2"), m_en2, QStringLiteral("en-2.gz"))
                 : test::manifestEntry(kEn, QStringLiteral("1"), m_en, QStringLiteral("en-1.gz")),
            test::manifestEntry(kUr, QStringLiteral("1"), m_ur, QStringLiteral("/files/ur-1.gz"), QStringLiteral("ur")),
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The downloader's test checks that these same arguments give more than 150,000 bytes. In
        // chunks of 8 KiB that is at least 19 pieces, enough for the progress check to see several
        // reports.
        m_en = test::makePack(kEn, QStringLiteral("1"), 60);
        m_en2 = test::makePack(kEn, QStringLiteral("2"));
        m_ur = test::makePack(kUr, QStringLiteral("1"));
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // Has to come before mount(), so that a provider looking up the standard folders finds
        // this test's directory.
        setStandardFolders(StandardFolders::under(m_dir->path()));
        m_prefs = PreferenceStore::open(m_dir->filePath(QStringLiteral("prefs.json")));
        m_server = std::make_unique<PackServer>();
        m_server->setChunkSize(8 * 1024);
        m_server->setFile("/packs/translations/en-1.gz", m_en.gzipped);
        m_server->setFile("/packs/translations/en-2.gz", m_en2.gzipped);
        m_server->setFile("/files/ur-1.gz", m_ur.gzipped);
        serve(standardManifest());
        mount();
    }

    void cleanup()
    {
        // The scope, with any remote it made, goes while the server it talks to is still there.
        unmount();
        m_server.reset();
    }

    // Settings: defaults, unreadable values, and each setter publishing then writing.
    void settingsDefaults()
    {
        QCOMPARE(settings(), (TranslationSettings{std::nullopt, TranslationMode::both, true}));
        unmount();
        // Written while no scope exists, so the next mount() meets the bad value on its first
        // read, as an app start would, and not through a setter.
        runTask(m_prefs->setString(QStringLiteral("translation_mode"), QStringLiteral("sideways")));
        runTask(m_prefs->setString(QStringLiteral("translation_pack"), QStringLiteral("gone")));
        mount();
        QCOMPARE(settings().mode, TranslationMode::both);
        // A chosen key whose pack is not installed gives no active pack.
        valueOf(installedPacksProvider);
        // The installed list has loaded by now, so nullopt means that the pack is missing, not
        // that the list is still on its way. The chosen key itself is kept.
        QCOMPARE(m_scope->read(activePackProvider), std::nullopt);
        QCOMPARE(settings().packKey, std::optional<QString>(QStringLiteral("gone")));

        // Fetched after the second mount(), because a notifier belongs to its scope and a
        // reference from before unmount() would dangle.
        auto& c = m_scope->notifier(translationSettingsProvider);
        runTask(c.setMode(TranslationMode::translation));
        runTask(c.setShown(false));
        runTask(c.setPack(std::nullopt));
        QCOMPARE(m_prefs->getString(QStringLiteral("translation_mode")),
                 std::optional<QString>(QStringLiteral("translation")));
        QCOMPARE(m_prefs->getBool(QStringLiteral("translation_on")), std::optional<bool>(false));
        // Choosing no pack removes the stored key instead of writing an empty one.
        QVERIFY(!m_prefs->containsKey(QStringLiteral("translation_pack")));
        QCOMPARE(settings(), (TranslationSettings{std::nullopt, TranslationMode::translation, false}));
    }

    // The whole road: manifest stored as received, download with progress,
    // installation, first-installed choice, range, search and delete.
    void installChooseShowSearchDelete()
    {
        const AsyncValue<PackManifest> manifest = valueOf(manifestProvider);
        QVERIFY(manifest.hasValue());
        QCOMPARE(manifest.value().packs.size(), 2);
        QCOMPARE(m_prefs->getString(QStringLiteral("pack_manifest")),
                 std::optional<QString>(QString::fromUtf8(m_manifest)));

        QList<double> seen;
        m_scope->listen(
            packOpsProvider,
            [&seen](const PackOps&, const PackOps& next) {
                // The listener also runs for changes to other keys, such as the later install of
                // kUr, and after kEn has left the map. A missing entry is therefore normal here.
                const auto op = next.constFind(kEn);
                if (op != next.constEnd() && std::holds_alternative<PackDownloading>(*op))
                    seen.append(std::get<PackDownloading>(*op).progress);
            },
            m_owner.get());
        m_server->setPace(2);
        runTask(controller().install(entry(kEn)));
        m_server->setPace(0);
        QVERIFY(ops().isEmpty());
        QVERIFY2(seen.size() >= 3, qPrintable(QString::number(seen.size())));
        QCOMPARE(seen.first(), 0.0);
        QCOMPARE(seen.last(), 1.0);
        QCOMPARE(settings().packKey, std::optional<QString>(kEn));
        // The setting is already right when install() ends, but the active pack also depends on
        // the installed list, which may settle a little later. That is why this check polls.
        QTRY_VERIFY(m_scope->read(activePackProvider).has_value());
        QCOMPARE(m_scope->read(activePackProvider)->key, kEn);
        const auto shown = m_scope->read(shownTranslationProvider);
        QVERIFY(shown && shown->withArabic);

        // A second pack does not change the choice.
        runTask(controller().install(entry(kUr)));
        QCOMPARE(settings().packKey, std::optional<QString>(kEn));
        QCOMPARE(valueOf(installedPacksProvider).value().size(), 2);

        const auto range = valueOf(translationRangeProvider(TranslationRange{kEn, 1, 7}));
        QCOMPARE(range.value().size(), 7);
        // Looked up by verse number, not by position: value(2) is the second verse.
        QCOMPARE(range.value().value(2).footnotes, QStringLiteral("A note on verse two"));

        // The query is in lower case while the expected text begins with a capital, so the search
        // has to fold the case of Cyrillic letters.
        const auto hits = valueOf(translationSearchProvider(QStringLiteral("слава")));
        QVERIFY2(hits.hasValue(), qPrintable(hits.errorMessage()));
        QCOMPARE(hits.value().size(), 1);
        QCOMPARE(hits.value().first().ayah.ref, (AyahRef{1, 2}));
        QVERIFY(hits.value().first().entry.text.startsWith(QStringLiteral("Слава Богу, Господу миров")));

        // Deleting another pack leaves the choice; deleting the chosen one clears it.
        QVERIFY(runTask(controller().remove(kUr)));
        QCOMPARE(settings().packKey, std::optional<QString>(kEn));
        QVERIFY(runTask(controller().remove(kEn)));
        QCOMPARE(settings().packKey, std::nullopt);
        // The choice must leave the store too, or the next start would bring back the key of a
        // deleted pack.
        QVERIFY(!m_prefs->containsKey(QStringLiteral("translation_pack")));
        QTRY_VERIFY(!m_scope->read(activePackProvider));
        QCOMPARE(m_scope->read(shownTranslationProvider), std::nullopt);
    }

    // Updating the chosen pack keeps it chosen and replaces its version.
    void updateKeepsChoice()
    {
        runTask(controller().install(entry(kEn)));
        serve(standardManifest(true));
        m_scope->invalidate(manifestProvider);
        // Polled because a read just after invalidate() may still give the old manifest.
        QTRY_COMPARE(entry(kEn).version, QStringLiteral("2"));
        runTask(controller().install(entry(kEn)));
        QCOMPARE(settings().packKey, std::optional<QString>(kEn));
        // value_or keeps the polling from dereferencing an empty optional; the default row has
        // another version and just causes a further try.
        QTRY_COMPARE(m_scope->read(activePackProvider).value_or(InstalledPackRow{}).version, QStringLiteral("2"));
    }

    // Two taps start one download; a tap after a failure starts a new one.
    void guardPerKey()
    {
        const PackInfo info = entry(kEn);
        // A QCoro task starts running when it is called, so the first install is already under way
        // when the second is requested. The second is awaited first to show that it ends as well,
        // though it starts no download.
        auto first = controller().install(info);
        auto second = controller().install(info);
        runTask(std::move(second));
        runTask(std::move(first));
        QCOMPARE(m_server->requestsFor("/packs/translations/en-1.gz").size(), 1);
        // Clears the choice and the pack, so the setting checked at the end can come only from the
        // retry.
        runTask(m_scope->notifier(translationSettingsProvider).setPack(std::nullopt));
        runTask(controller().remove(kEn));

        m_server->setMode(PackServer::Mode::notFound);
        runTask(controller().install(info));
        // The failure stays in the map until the key is installed again, and it does not count as
        // a running download, so the retry is let through.
        QCOMPARE(ops().value(kEn), PackOp(PackFailed{false}));
        m_server->setMode(PackServer::Mode::normal);
        runTask(controller().install(info));
        QVERIFY(ops().isEmpty());
        QCOMPARE(settings().packKey, std::optional<QString>(kEn));
    }

    // Failures end as PackFailed; only a checksum failure is "damaged". The
    // previously installed version stays whole.
    void failures_data()
    {
        QTest::addColumn<PackServer::Mode>("mode");
        QTest::addColumn<bool>("damaged");
        // Damaged covers files whose bytes contradict the manifest: a changed byte breaks the
        // digest, extra bytes break the size. A cut or a 500 never yields a complete file to
        // judge.
        QTest::newRow("corrupted byte") << PackServer::Mode::corruptByte << true;
        QTest::newRow("too many bytes") << PackServer::Mode::extraBytes << true;
        QTest::newRow("cut") << PackServer::Mode::cutAt40 << false;
        QTest::newRow("500") << PackServer::Mode::serverError << false;
    }
    void failures()
    {
        QFETCH(PackServer::Mode, mode);
        QFETCH(bool, damaged);
        m_server->setMode(mode);
        runTask(controller().install(entry(kEn)));
        QCOMPARE(ops().value(kEn), PackOp(PackFailed{damaged}));
        // A failed first install must not become the chosen pack.
        QCOMPARE(settings().packKey, std::nullopt);
        QCOMPARE(valueOf(installedPacksProvider).value().size(), 0);
    }

    // A pack file that decodes to the wrong shape fails, not damaged.
    void malformedPack()
    {
        const QByteArray broken = test::gzipBytes(test::packJson(kEn, QStringLiteral("1"), 6000));
        test::PackFixture fixture{
            {}, broken, QString::fromLatin1(QCryptographicHash::hash(broken, QCryptographicHash::Sha256).toHex())};
        // The manifest entry carries the digest of these broken bytes, so the download passes its
        // checks and the failure can come only from decoding.
        m_server->setFile("/packs/translations/bad.gz", broken);
        serve(test::manifestJson({test::manifestEntry(kEn, QStringLiteral("1"), fixture, QStringLiteral("bad.gz"))}));
        runTask(controller().install(entry(kEn)));
        QCOMPARE(ops().value(kEn), PackOp(PackFailed{false}));
    }

    // A file whose size and digest match but that inflates past any real pack
    // fails as damaged, with nothing installed; the normal pack then installs.
    void inflationBombFailsAsDamaged()
    {
        // One byte over the limit once inflated, yet a run of equal bytes packs into a small file,
        // so neither the announced size nor the digest gives it away.
        const QByteArray bomb = test::gzipBytes(QByteArray(kInflatedPackLimit + 1, ' '));
        const test::PackFixture fixture{
            {}, bomb, QString::fromLatin1(QCryptographicHash::hash(bomb, QCryptographicHash::Sha256).toHex())};
        m_server->setFile("/packs/translations/bomb.gz", bomb);
        serve(test::manifestJson({test::manifestEntry(kEn, QStringLiteral("1"), fixture, QStringLiteral("bomb.gz"))}));
        runTask(controller().install(entry(kEn)));
        QCOMPARE(ops().value(kEn), PackOp(PackFailed{true}));
        QCOMPARE(settings().packKey, std::nullopt);
        QCOMPARE(valueOf(installedPacksProvider).value().size(), 0);

        serve(standardManifest());
        m_scope->invalidate(manifestProvider);
        // Both manifests list version 1 of the same key, so only the digest shows that the new one
        // has loaded.
        QTRY_COMPARE(entry(kEn).sha256, m_en.sha256);
        runTask(controller().install(entry(kEn)));
        QVERIFY(ops().isEmpty());
        QCOMPARE(settings().packKey, std::optional<QString>(kEn));
        QCOMPARE(valueOf(installedPacksProvider).value().size(), 1);
    }

    // An entry announcing a file larger than any pack fails as damaged before
    // a byte of it is fetched.
    void oversizedEntryFailsUnfetched()
    {
        // The size is swapped in the JSON text, which works only while the entry is written
        // without a space after the colon. The comparison of info.bytes below proves that the
        // replacement took place.
        QByteArray announced = test::manifestEntry(kEn, QStringLiteral("1"), m_en, QStringLiteral("en-1.gz"));
        announced.replace("\"bytes\":" + QByteArray::number(m_en.gzipped.size()),
                          "\"bytes\":" + QByteArray::number(kPackFileLimit + 1));
        serve(test::manifestJson({announced}));
        const PackInfo info = entry(kEn);
        QCOMPARE(info.bytes, kPackFileLimit + 1);
        runTask(controller().install(info));
        QCOMPARE(ops().value(kEn), PackOp(PackFailed{true}));
        QVERIFY(m_server->requestsFor("/packs/translations/en-1.gz").isEmpty());
        QCOMPARE(valueOf(installedPacksProvider).value().size(), 0);
    }

    // A digest in capitals lists its pack and fails only that pack's download,
    // as damaged; the manifest's other pack installs.
    void upperCaseDigestFailsThatPackAlone()
    {
        test::PackFixture capitals = m_en;
        // The served bytes are unchanged, so nothing but the letter case of the digest can cause
        // the failure.
        capitals.sha256 = capitals.sha256.toUpper();
        serve(test::manifestJson({
            test::manifestEntry(kEn, QStringLiteral("1"), capitals, QStringLiteral("en-1.gz")),
            test::manifestEntry(kUr, QStringLiteral("1"), m_ur, QStringLiteral("/files/ur-1.gz"), QStringLiteral("ur")),
        }));
        QCOMPARE(valueOf(manifestProvider).value().packs.size(), 2);
        runTask(controller().install(entry(kEn)));
        QCOMPARE(ops().value(kEn), PackOp(PackFailed{true}));
        runTask(controller().install(entry(kUr)));
        // Asks about kUr alone, because the failure of kEn is still in the map.
        QVERIFY(!ops().contains(kUr));
        const QList<InstalledPackRow> installed = valueOf(installedPacksProvider).value();
        QCOMPARE(installed.size(), 1);
        QCOMPARE(installed.first().key, kUr);
        // Nothing is left to resume: the next attempt starts from zero.
        QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("cache/packs/en.t-1.part"))));
    }

    // Delete is refused while that key's download runs; it goes once the download ended.
    void deleteRefusedWhileDownloading()
    {
        // Version 1 goes in first, so that a refused delete has something to leave in place while
        // the update to version 2 hangs.
        runTask(controller().install(entry(kEn)));
        serve(standardManifest(true));
        m_scope->invalidate(manifestProvider);
        QTRY_COMPARE(entry(kEn).version, QStringLiteral("2"));
        m_server->setMode(PackServer::Mode::stall);
        auto update = controller().install(entry(kEn));
        QTRY_VERIFY(isDownloading(ops(), kEn));
        QVERIFY(!runTask(controller().remove(kEn)));
        QCOMPARE(valueOf(installedPacksProvider).value().size(), 1);
        // Breaks the hanging connection. The update must then be awaited before the second
        // remove(), which is refused for as long as the key counts as downloading.
        m_server->dropStalled();
        runTask(std::move(update));
        QVERIFY(runTask(controller().remove(kEn)));
        QCOMPARE(valueOf(installedPacksProvider).value().size(), 0);
    }

    // Offline: the stored manifest is used; a fetched text that does not parse
    // leaves the stored one; with nothing stored the fetch's error stays.
    void manifestFallback()
    {
        QVERIFY(valueOf(manifestProvider).hasValue());
        const auto stored = m_prefs->getString(QStringLiteral("pack_manifest"));
        m_server->setManifest("{\"schema\":7}");
        m_scope->invalidate(manifestProvider);
        // A plain read is enough, since the listener added by the first valueOf() still keeps the
        // provider alive.
        QTRY_VERIFY(!m_scope->read(manifestProvider).isLoading());
        QCOMPARE(m_scope->read(manifestProvider).value().packs.size(), 2);
        QCOMPARE(m_prefs->getString(QStringLiteral("pack_manifest")), stored);

        // The scope keeps the old server's address, so the next fetch finds nobody listening
        // there.
        m_server.reset();  // the network is gone
        m_scope->invalidate(manifestProvider);
        QTRY_VERIFY(!m_scope->read(manifestProvider).isLoading());
        QVERIFY(!m_scope->read(manifestProvider).hasError());
        QCOMPARE(m_scope->read(manifestProvider).value().packs.size(), 2);

        runTask(m_prefs->remove(QStringLiteral("pack_manifest")));
        m_scope->invalidate(manifestProvider);
        QTRY_VERIFY(!m_scope->read(manifestProvider).isLoading());
        QVERIFY(m_scope->read(manifestProvider).hasError());
        m_server = std::make_unique<PackServer>();
    }

    // The data reset's cancel ends a running download and nothing is installed afterwards.
    void cancelAllEndsDownloads()
    {
        m_server->setMode(PackServer::Mode::stall);
        auto install = controller().install(entry(kEn));
        QTRY_VERIFY(isDownloading(ops(), kEn));
        // Goes to the downloads object beneath the controller. Once it has finished the key no
        // longer counts as running, although the install task has not been awaited yet; that task
        // must still come to an end by itself.
        runTask(m_scope->read(packDownloadsProvider)->cancelAll());
        QVERIFY(!controller().isRunning(kEn));
        runTask(std::move(install));
        QCOMPARE(valueOf(installedPacksProvider).value().size(), 0);
        QCOMPARE(settings().packKey, std::nullopt);
        m_server->dropStalled();
    }
};

// Supplies the event loop that sockets and coroutines need, without asking for a display.
QTEST_GUILESS_MAIN(PackOpsTest)
#include "test_pack_ops.moc"
