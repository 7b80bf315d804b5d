#pragma once

#include "core/state/state.h"
#include "data/db/database.h"
#include "data/db/migration.h"
#include "data/db/tables/dua_tables.h"
#include "data/db/tables/quran_tables.h"
#include "data/db/tables/translation_tables.h"
#include "data/db/tables/zikr_tables.h"

#include <memory>

namespace velu {

// The user database: "velu.sqlite" directly in the documents folder, schema
// version 10 in user_version, the ten tables of what the user creates. It
// holds no logic of its own; repositories read and write its tables.
class AppDatabase : public Database {
public:
    static constexpr int schemaVersion = 10;
    static inline const QString fileName = QStringLiteral("velu.sqlite");

    struct Settings {
        // The documents folder; empty: the standard one (read at construction).
        QString documentsFolder;
        UpgradeStatementHook beforeUpgradeStatement;
    };

    // Starts the connection set-up; the file is opened (created, upgraded) at
    // the first statement.
    explicit AppDatabase(Settings settings = {}, QObject* parent = nullptr);

    const Bookmarks& bookmarks() const { return m_bookmarks; }
    const ReadingProgress& readingProgress() const { return m_readingProgress; }
    const InstalledPacks& installedPacks() const { return m_installedPacks; }
    const TranslationAyat& translationAyat() const { return m_translationAyat; }
    const Zikrs& zikrs() const { return m_zikrs; }
    const ZikrItems& zikrItems() const { return m_zikrItems; }
    const ZikrCompletions& zikrCompletions() const { return m_zikrCompletions; }
    const UserDuas& userDuas() const { return m_userDuas; }
    const FavoriteDuas& favoriteDuas() const { return m_favoriteDuas; }
    const QuranActivity& quranActivity() const { return m_quranActivity; }

    // The ten table objects in schema order.
    QList<const TableObject*> allTables() const;
    // The definitions of the ten tables in schema order (what a new file gets).
    static QList<const TableInfo*> allTableInfos();

    const MigrationStrategy& migration() const { return m_migration; }
    // The nine steps from version 1 to 10, in order.
    static QList<MigrationStep> upgradeSteps();

private:
    MigrationStrategy m_migration;
    Bookmarks m_bookmarks{this};
    ReadingProgress m_readingProgress{this};
    InstalledPacks m_installedPacks{this};
    TranslationAyat m_translationAyat{this};
    Zikrs m_zikrs{this};
    ZikrItems m_zikrItems{this};
    ZikrCompletions m_zikrCompletions{this};
    UserDuas m_userDuas{this};
    FavoriteDuas m_favoriteDuas{this};
    QuranActivity m_quranActivity{this};
};

using AppDatabasePtr = std::shared_ptr<AppDatabase>;

// The one user database of the scope; closed when the scope is disposed.
inline const Provider<AppDatabasePtr> appDatabaseProvider{"appDatabaseProvider", [](Ref& ref) {
                                                              auto database = std::make_shared<AppDatabase>();
                                                              ref.onDispose([database] { database->close(); });
                                                              return database;
                                                          }};

}  // namespace velu
