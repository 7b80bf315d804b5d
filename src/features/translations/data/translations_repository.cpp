/*
 * Stores decoded packs in two tables and reads them back. install and remove each collect their
 * changes to both tables in a single batch, so a pack's verse rows and its installed row stay in
 * step. ayat and search read verse rows under one pack key, while installed returns a statement
 * for the caller to run or watch. The coroutines take their arguments by value, so these outlive
 * each suspension.
 */
#include "features/translations/data/translations_repository.h"
#include "core/text/outside_text.h"

#include <stdexcept>

namespace velu {

TranslationsRepository::TranslationsRepository(AppDatabasePtr db, std::function<QDateTime()> nowUtc)
    : m_db(std::move(db)), m_nowUtc(nowUtc ? std::move(nowUtc) : [] { return QDateTime::currentDateTimeUtc(); })
{
}

QCoro::Task<void> TranslationsRepository::install(PackInfo info, TranslationPack pack)
{
    // The rows are stored under info.key and the installed row records info.version, so a
    // mismatched pack would put one translation's text under another's label.
    if (pack.key != info.key || pack.version != info.version) {
        throw std::invalid_argument(
            ("pack " + pack.key + u' ' + pack.version + QStringLiteral(" is not ") + info.key + u' ' + info.version)
                .toStdString());
    }
    // This copy lives in the coroutine's frame and keeps the database alive across the co_await,
    // even if the repository is gone by then.
    const AppDatabasePtr db = m_db;
    QList<TranslationAyatCompanion> rows;
    rows.reserve(pack.rows.size());
    for (const PackRow& row : std::as_const(pack.rows)) {
        rows.append(TranslationAyatCompanion{
            .packKey = info.key, .ayahId = qint64(row.ayahId), .body = row.body, .footnotes = row.footnotes});
    }
    const InstalledPacksCompanion installedRow = InstalledPacksCompanion::insert(
        info.key, info.lang, info.direction, info.title, info.description, info.version, m_nowUtc());
    // One batch is one transaction: the old rows go, the new ones and the
    // installed row come, or nothing changes.
    auto build = [db, key = info.key, rows = std::move(rows), installedRow](Batch& batch) {
        // Deleting comes first: otherwise the previous version's verses would still be there when
        // the new ones are inserted.
        batch.deleteWhere(db->translationAyat(), db->translationAyat().packKey.equals(key));
        batch.insertAll(db->translationAyat(), rows);
        // An update finds a row with this key already present, so this one overwrites where the
        // verse rows are plainly inserted.
        batch.insertAllOnConflictUpdate(db->installedPacks(), {installedRow});
    };
    co_await db->batch(build);
}

QCoro::Task<void> TranslationsRepository::remove(QString key)
{
    const AppDatabasePtr db = m_db;
    auto build = [db, key](Batch& batch) {
        batch.deleteWhere(db->translationAyat(), db->translationAyat().packKey.equals(key));
        batch.deleteWhere(db->installedPacks(), db->installedPacks().key.equals(key));
    };
    co_await db->batch(build);
}

SelectStatement<InstalledPacks> TranslationsRepository::installed() const
{
    auto statement = m_db->select(m_db->installedPacks());
    statement.orderBy({m_db->installedPacks().key.asc()});
    return statement;
}

QCoro::Task<QHash<int, TranslationEntry>> TranslationsRepository::ayat(QString packKey, int first, int last)
{
    const AppDatabasePtr db = m_db;
    // A reference obtained from the database, so it relies on the local `db` staying alive.
    const auto& table = db->translationAyat();
    auto query = db->select(table);
    query.where(table.packKey.equals(packKey) && table.ayahId.isBetween(qint64(first), qint64(last)));
    const QList<TranslationAyahRow> rows = co_await query.get();
    QHash<int, TranslationEntry> entries;
    entries.reserve(rows.size());
    // Verses without a stored row are simply absent from the result. TranslationEntry declares
    // footnotes before text, hence the body in second place.
    for (const TranslationAyahRow& row : rows)
        // Every view of the rows reads them here: a row shows as a paragraph of its own.
        entries.insert(int(row.ayahId), TranslationEntry{outsideText(row.footnotes), outsideText(row.body)});
    co_return entries;
}

QCoro::Task<QList<int>> TranslationsRepository::search(QString packKey, QString query)
{
    // Only the ends are trimmed: "  Light " searches for "light", and spaces between words must
    // match as typed.
    const QString folded = query.trimmed().toCaseFolded();
    if (folded.isEmpty())
        co_return QList<int>{};
    // instr looks for the literal text, so % and _ in a query are ordinary characters, unlike with
    // LIKE. Ordering before the limit keeps the lowest verse ids when more than the limit match.
    const QString sql = QStringLiteral(
        "SELECT ayah_id FROM translation_ayat WHERE pack_key = ? AND instr(unicode_fold(body), ?) > 0 "
        "ORDER BY ayah_id LIMIT ?");
    const QList<SqlValue> args{packKey, folded, qint64(kSearchLimit)};
    const QList<SqlRow> rows = co_await m_db->customSelect(sql, args);
    QList<int> ids;
    ids.reserve(rows.size());
    for (const SqlRow& row : rows) {
        if (const SqlValue* value = row.find(QStringLiteral("ayah_id"))) {
            if (const auto* id = std::get_if<qint64>(value))
                ids.append(int(*id));
        }
    }
    co_return ids;
}

}  // namespace velu
