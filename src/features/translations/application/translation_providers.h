#pragma once

#include "core/state/state.h"
#include "data/db/tables/translation_tables.h"
#include "features/quran/domain/ayah.h"
#include "features/translations/data/translations_repository.h"
#include "features/translations/domain/pack_manifest.h"
#include "features/translations/domain/translation_pack.h"
#include "features/translations/domain/translation_settings.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <functional>
#include <memory>
#include <optional>

namespace velu {

// The one repository of the scope, over the user database.
extern const Provider<std::shared_ptr<TranslationsRepository>> translationsRepositoryProvider;

// The installed packs by key, again after every change of the table.
extern const StreamProvider<QList<InstalledPackRow>> installedPacksProvider;

// The chosen pack when it is installed; none when no pack is chosen, the
// chosen key is not installed, or the installed list is not read yet.
extern const Provider<std::optional<InstalledPackRow>> activePackProvider;

// One pack's entries for a verse-id range (both ends included), keyed by verse id.
struct TranslationRange {
    QString packKey;
    int first = 0;
    int last = 0;
    friend bool operator==(const TranslationRange&, const TranslationRange&) = default;
    friend bool operator<(const TranslationRange& a, const TranslationRange& b)
    {
        return std::tie(a.packKey, a.first, a.last) < std::tie(b.packKey, b.first, b.last);
    }
};
// Computed again after every installation or deletion of any pack; goes with its last screen.
extern const FutureProviderFamily<QHash<int, TranslationEntry>, TranslationRange> translationRangeProvider;

// One hit of a translation search: the verse and its entry in the active pack.
struct AyahTranslation {
    Ayah ayah;
    TranslationEntry entry;
    friend bool operator==(const AyahTranslation&, const AyahTranslation&) = default;
};
// At most 50 verses of the active pack whose translation contains the query,
// by verse id; empty without an active pack. Goes with its last screen.
extern const FutureProviderFamily<QList<AyahTranslation>, QString> translationSearchProvider;

// The manifest: fetched, and on success stored under "pack_manifest" exactly
// as received; on any failure the stored text, else the failure. Kept for the
// scope; never retries by itself (the screen's "Try again" invalidates it).
extern const FutureProvider<PackManifest> manifestProvider;

// Bytes of a pack file in, the decoded pack out; the work runs on a worker thread.
using PackDecoder = std::function<QCoro::Task<TranslationPack>(QByteArray)>;
extern const Provider<PackDecoder> packDecoderProvider;

// decodePackFile on a short-lived worker thread; errors come back unchanged.
QCoro::Task<TranslationPack> decodePackOffThread(QByteArray bytes);

}  // namespace velu
