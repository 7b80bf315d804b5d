#pragma once

#include "data/db/app_database.h"
#include "features/translations/domain/pack_manifest.h"
#include "features/translations/domain/translation_pack.h"
#include "features/translations/domain/translation_settings.h"

#include <QHash>
#include <QList>

#include <qcorotask.h>

#include <functional>

namespace velu {

// Installed packs and their verse texts in the user database ("installed_packs",
// "translation_ayat"); the only reader and writer of both. UI thread; the
// statements run on the database's worker. Shares the database.
class TranslationsRepository {
public:
    static constexpr int kSearchLimit = 50;

    explicit TranslationsRepository(AppDatabasePtr db, std::function<QDateTime()> nowUtc = {});

    // Replaces the pack's rows and its installed row in one transaction; any
    // failure leaves the previous installation whole. A pack of another key or
    // version than `info` is refused (std::invalid_argument) before anything is written.
    QCoro::Task<void> install(PackInfo info, TranslationPack pack);
    // The pack's rows, then its installed row, in one transaction. An unknown key does nothing.
    QCoro::Task<void> remove(QString key);
    // All installed packs by key; watch it for changes.
    SelectStatement<InstalledPacks> installed() const;
    // The entries of the pack's verses first..last (both included), by verse id.
    QCoro::Task<QHash<int, TranslationEntry>> ayat(QString packKey, int first, int last);
    // Ids of at most 50 verses whose text contains the trimmed query, both
    // sides case-folded alike (SQLite's lower() folds ASCII only); a blank
    // query gives none without a statement.
    QCoro::Task<QList<int>> search(QString packKey, QString query);

    const AppDatabasePtr& database() const { return m_db; }

private:
    AppDatabasePtr m_db;
    std::function<QDateTime()> m_nowUtc;
};

}  // namespace velu
