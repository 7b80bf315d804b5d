/*
 * Builds the companion for a newly installed translation pack, with all seven of its columns set.
 */
#include "data/db/tables/translation_tables.h"

namespace velu {

// The first six arguments are all strings, so the compiler cannot notice two of them swapped;
// calls must keep the order key, lang, direction, title, description, version.
InstalledPacksCompanion InstalledPacksCompanion::insert(const QString& key, const QString& lang,
                                                        const QString& direction, const QString& title,
                                                        const QString& description, const QString& version,
                                                        const QDateTime& installedAt)
{
    return InstalledPacksCompanion{.key = key,
                                   .lang = lang,
                                   .direction = direction,
                                   .title = title,
                                   .description = description,
                                   .version = version,
                                   .installedAt = installedAt};
}

}  // namespace velu
