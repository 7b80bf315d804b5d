/*
 * Wires the translation feature together: settings and the installed list give the active pack,
 * and the active pack drives the search, while verse ranges are read for the pack their key names.
 * Database results depend on watched providers, so a change in the pack table reaches them. The
 * manifest takes its own path, from the remote to the preference store, with the stored text as
 * fallback. Decoding a pack file is handed to a worker thread and awaited as a coroutine.
 */
#include "features/translations/application/translation_providers.h"

#include "core/prefs/preference_store.h"
#include "core/prefs/stored_value.h"
#include "data/db/watch_stream.h"
#include "features/quran/application/quran_verses.h"
#include "features/translations/application/translation_settings_controller.h"
#include "features/translations/data/pack_remote.h"

#include <QLoggingCategory>
#include <QtConcurrent/QtConcurrentRun>

#include <qcorofuture.h>

namespace velu {

namespace {

Q_LOGGING_CATEGORY(lcPacks, "velu.translations")

const QString kManifestKey = QStringLiteral("pack_manifest");

// Carries a result across the thread boundary. Exactly one field is set: pack when decoding
// succeeded, error when it threw.
struct Decoded {
    std::optional<TranslationPack> pack;
    std::exception_ptr error;
};

// Text equal to the stored one is not written again; with nothing stored yet, the comparison
// differs and the first manifest is written.
QCoro::Task<PackManifest> fetchManifest(std::shared_ptr<PackRemote> remote, PreferenceStorePtr prefs)
{
    const QString text = co_await remote->manifest();
    PackManifest manifest = PackManifest::parse(text);
    // Stored only once it parsed, so a broken answer never replaces a good list.
    if (prefs->getString(kManifestKey) != text) {
        co_await writePreference<QString>(prefs, kManifestKey, text);
    }
    co_return manifest;
}

QCoro::Task<PackManifest> loadManifest(Ref& ref)
{
    // Both objects are taken from ref before the first co_await, so ref is not used after the
    // coroutine has been suspended.
    const std::shared_ptr<PackRemote> remote = ref.read(packRemoteProvider);
    const PreferenceStorePtr prefs = ref.read(sharedPreferencesProvider);
    std::optional<PackManifest> fetched;
    std::exception_ptr failure;
    try {
        fetched = co_await fetchManifest(remote, prefs);
    } catch (...) {
        // The exception is kept past its handler because it is needed twice: for the log line, and
        // to be rethrown when no stored manifest exists.
        failure = std::current_exception();
    }
    if (fetched)
        co_return *fetched;
    qCInfo(lcPacks) << "manifest not fetched:" << describeError(failure);
    const std::optional<QString> stored = prefs->getString(kManifestKey);
    if (!stored)
        std::rethrow_exception(failure);
    // The stored text is parsed anew, so an error raised here reaches the caller in place of the
    // fetch failure.
    co_return PackManifest::parse(*stored);
}

}  // namespace

const Provider<std::shared_ptr<TranslationsRepository>> translationsRepositoryProvider{
    "translationsRepositoryProvider",
    [](Ref& ref) { return std::make_shared<TranslationsRepository>(ref.watch(appDatabaseProvider)); }};

const StreamProvider<QList<InstalledPackRow>> installedPacksProvider{
    "installedPacksProvider", [](Ref& ref, StreamSink<QList<InstalledPackRow>>& sink) {
        const auto repository = ref.watch(translationsRepositoryProvider);
        streamWatch(ref, sink, repository->installed());
    }};

const Provider<std::optional<InstalledPackRow>> activePackProvider{
    "activePackProvider", [](Ref& ref) -> std::optional<InstalledPackRow> {
        const TranslationSettings& settings = ref.watch(translationSettingsProvider);
        const AsyncValue<QList<InstalledPackRow>>& installed = ref.watch(installedPacksProvider);
        if (!settings.packKey || !installed.hasValue())
            return std::nullopt;
        // A chosen key without a matching row gives none but stays in the settings, so the same
        // pack becomes active again once it is installed.
        for (const InstalledPackRow& row : installed.value()) {
            if (row.key == *settings.packKey)
                return row;
        }
        return std::nullopt;
    }};

const FutureProviderFamily<QHash<int, TranslationEntry>, TranslationRange> translationRangeProvider{
    "translationRangeProvider",
    [](Ref& ref, const TranslationRange& range) -> QCoro::Task<QHash<int, TranslationEntry>> {
        const auto repository = ref.watch(translationsRepositoryProvider);
        // Watched only for the dependency; the value is not used. Without this line, a range
        // already loaded would keep its old entries after a pack is installed or deleted.
        ref.watch(installedPacksProvider);
        co_return co_await repository->ayat(range.packKey, range.first, range.last);
    },
    ProviderOptions{AutoDispose, neverRetry}};

const FutureProviderFamily<QList<AyahTranslation>, QString> translationSearchProvider{
    "translationSearchProvider",
    [](Ref& ref, const QString& query) -> QCoro::Task<QList<AyahTranslation>> {
        const std::optional<InstalledPackRow> active = ref.watch(activePackProvider);
        if (!active)
            co_return QList<AyahTranslation>{};
        const auto repository = ref.watch(translationsRepositoryProvider);
        const auto quran = ref.read(quranVersesProvider);
        const QString key = active->key;
        const QList<int> ids = co_await repository->search(key, query);
        if (ids.isEmpty())
            co_return QList<AyahTranslation>{};
        const QList<Ayah> ayat = co_await quran->byIds(ids);
        // Loads the whole span between the first and last hit, not just the hits: ids 3, 40 and
        // 900 fetch entries 3 to 900. This relies on ids being in ascending order; otherwise hits
        // outside the span would be missing from the lookup below.
        const QHash<int, TranslationEntry> entries = co_await repository->ayat(key, ids.first(), ids.last());
        QList<AyahTranslation> hits;
        hits.reserve(ayat.size());
        // The hits keep the order in which byIds gave the verses, and a verse without an entry in
        // the pack is left out.
        for (const Ayah& ayah : ayat) {
            const auto it = entries.constFind(ayah.id);
            if (it != entries.constEnd())
                hits.append(AyahTranslation{ayah, *it});
        }
        co_return hits;
    },
    ProviderOptions{AutoDispose, neverRetry}};

const FutureProvider<PackManifest> manifestProvider{"manifestProvider", loadManifest,
                                                    ProviderOptions{KeepAlive, neverRetry}};

QCoro::Task<TranslationPack> decodePackOffThread(QByteArray bytes)
{
    // QtConcurrent passes on only QException kinds; every other error travels as a value.
    QFuture<Decoded> future = QtConcurrent::run([bytes = std::move(bytes)]() {
        Decoded out;
        try {
            out.pack = decodePackFile(bytes);
        } catch (...) {
            out.error = std::current_exception();
        }
        return out;
    });
    // Suspends this coroutine without blocking the calling thread while the worker, which owns its
    // own bytes, decodes.
    Decoded decoded = co_await future;
    if (decoded.error)
        std::rethrow_exception(decoded.error);
    // The dereference holds because a Decoded without an error has its pack set.
    co_return std::move(*decoded.pack);
}

const Provider<PackDecoder> packDecoderProvider{"packDecoderProvider",
                                                [](Ref&) -> PackDecoder { return decodePackOffThread; }};

}  // namespace velu
