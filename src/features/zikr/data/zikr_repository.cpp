/*
 * Maps zikrs between their domain form and three tables: the zikrs with their schedules, their
 * items and their completions. Reads of zikrs run on the database worker, where readZikrs joins
 * two queries in memory; writes run in a transaction, so a zikr and its items change together. The
 * functions that read a row and those that fill one are counterparts and must agree on kinds,
 * separators and empty values. Completions are handled apart from the zikrs and are grouped by
 * zikr id.
 */
#include "features/zikr/data/zikr_repository.h"

#include "core/text/text_limits.h"

#include <QTimeZone>

#include <stdexcept>

namespace velu {

namespace {

// Runs on the worker's own connection and maps the whole result before returning, so no open query
// leaves the function.
template <class Table>
QList<typename Table::Row> readRows(WorkerSession& session, const Table& table, const std::optional<Expr>& where,
                                    const QList<OrderingTerm>& order)
{
    const Statement statement = sql::select(table, where, order, std::nullopt, std::nullopt);
    const QueryResult result = session.connection().run(statement.sql, statement.args);
    QList<typename Table::Row> rows;
    rows.reserve(result.rows.size());
    for (const SqlRow& r : result.rows)
        rows.append(table.map(r));
    return rows;
}

// Skips what is not a number instead of failing: "1, 3,x,,5" gives 1, 3 and 5.
QList<int> readIntegers(const QString& text)
{
    QList<int> out;
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int value = part.trimmed().toInt(&ok);
        if (ok)
            out << value;
    }
    return out;
}

// An empty list gives an empty text, which readIntegers turns back into an empty list.
QString joinIntegers(const QList<int>& values)
{
    QStringList parts;
    for (int v : values)
        parts << QString::number(v);
    return parts.join(u',');
}

// The start day and the times per day decide whether there is a schedule: if either is absent, or
// the start does not parse, the other schedule columns are ignored. An end day that does not parse
// is read as no end.
std::optional<ZikrSchedule> scheduleOf(const ZikrRow& row)
{
    const std::optional<LocalDay> start = row.startDay ? LocalDay::tryParse(*row.startDay) : std::nullopt;
    if (!start || !row.timesPerDay)
        return std::nullopt;
    ZikrSchedule s;
    s.prayerReminders = PrayerAnchor::decodeAll(row.prayerReminders);
    s.repeat = zikrRepeatByName(row.repeatKind);
    s.interval = int(row.repeatInterval);
    const QList<int> weekdays = readIntegers(row.weekdays);
    s.weekdays = QSet<int>(weekdays.begin(), weekdays.end());
    if (row.occurrences)
        s.occurrences = int(*row.occurrences);
    s.start = *start;
    s.end = row.endDay ? LocalDay::tryParse(*row.endDay) : std::nullopt;
    s.timesPerDay = int(*row.timesPerDay);
    s.reminderMinutes = readIntegers(row.reminderMinutes);
    // Stored in the order they were given, so they are put in ascending order here.
    std::sort(s.reminderMinutes.begin(), s.reminderMinutes.end());
    return s;
}

// A kind that is not matched below is read as the user's own text. A Quran row without its verses
// throws, and since nothing on the way up catches it, the whole read fails and not just this item.
ZikrSource sourceOf(const ZikrItemRow& row)
{
    const QString body = row.body.value_or(QString());
    if (row.kind == u"quran") {
        if (!row.surah || !row.fromAyah || !row.toAyah)
            throw std::runtime_error("zikr item " + std::to_string(row.id) + " is a Quran range without its verses");
        // The row has one surah column, so both ends of a range take the same surah.
        const int surah = int(*row.surah);
        return QuranRangeSource{AyahRef{surah, int(*row.fromAyah)}, AyahRef{surah, int(*row.toAyah)}};
    }
    if (row.kind == u"library")
        return LibrarySource{body};
    if (row.kind == u"phrase")
        return PhraseSource{body};
    if (row.kind == u"image")
        return ImageSource{body};
    // Kept within the own-text field's bound, as a name is.
    return CustomTextSource{cutToLength(body, kLongTextLengthLimit)};
}

Zikr zikrOf(const ZikrRow& row, const QList<ZikrItemRow>& items)
{
    Zikr z;
    z.id = row.id;
    // A longer name stored by another program is shown cut, as the editor keeps it.
    z.name = cutToLength(row.name, kNameLengthLimit);
    z.schedule = scheduleOf(row);
    for (const ZikrItemRow& item : items)
        z.items << ZikrItem{sourceOf(item), int(item.repeat)};
    return z;
}

// The zikrs whose rows pass `where`, with their items; runs on the worker.
QList<Zikr> readZikrs(WorkerSession& session, const Zikrs& zikrs, const ZikrItems& items,
                      const std::optional<Expr>& where, const std::optional<Expr>& itemsWhere)
{
    const QList<ZikrRow> rows = readRows(session, zikrs, where, {zikrs.id.asc()});
    // The items come from one query for all the zikrs and are sorted into lists by zikr id, which
    // avoids a query per zikr. Rows arrive by position, so appending keeps each zikr's item order.
    QHash<qint64, QList<ZikrItemRow>> byZikr;
    for (ZikrItemRow& item : readRows(session, items, itemsWhere, {items.zikrId.asc(), items.position.asc()}))
        byZikr[item.zikrId].append(std::move(item));
    QList<Zikr> out;
    out.reserve(rows.size());
    // A zikr without items is still returned, with an empty list.
    for (const ZikrRow& row : rows)
        out << zikrOf(row, byZikr.value(row.id));
    return out;
}

// Fills the same columns for an insert and an update. The creation time is left out, as only an
// insert sets it.
ZikrsCompanion valuesOf(const Zikr& zikr)
{
    ZikrsCompanion v;
    v.name = cutToLength(zikr.name, kNameLengthLimit);
    // Each schedule column is given a value here too, so that saving a zikr whose schedule was
    // taken away overwrites the old one. The empty start day and times per day are what scheduleOf
    // reads as unscheduled.
    if (!zikr.schedule) {
        v.startDay = std::optional<QString>();
        v.endDay = std::optional<QString>();
        v.timesPerDay = std::optional<qint64>();
        v.reminderMinutes = QString();
        v.repeatKind = zikrRepeatName(ZikrRepeat::daily);
        v.repeatInterval = qint64(1);
        v.weekdays = QString();
        v.occurrences = std::optional<qint64>();
        v.prayerReminders = QString();
        return v;
    }
    const ZikrSchedule& s = *zikr.schedule;
    // A QSet has no fixed order; sorting makes equal sets give equal text, so 5, 1 and 3 are
    // stored as "1,3,5".
    QList<int> weekdays(s.weekdays.begin(), s.weekdays.end());
    std::sort(weekdays.begin(), weekdays.end());
    v.startDay = std::optional<QString>(s.start.toString());
    v.endDay = s.end ? std::optional<QString>(s.end->toString()) : std::optional<QString>();
    v.timesPerDay = std::optional<qint64>(s.timesPerDay);
    v.reminderMinutes = joinIntegers(s.reminderMinutes);
    v.repeatKind = zikrRepeatName(s.repeat);
    v.repeatInterval = qint64(s.interval);
    v.weekdays = joinIntegers(weekdays);
    v.occurrences = s.occurrences ? std::optional<qint64>(*s.occurrences) : std::optional<qint64>();
    v.prayerReminders = PrayerAnchor::encodeAll(s.prayerReminders);
    return v;
}

// The position is the item's index in the zikr and is what reading orders by. The kind written
// here has to be one that sourceOf knows, or the item comes back as own text.
ZikrItemsCompanion itemValuesOf(qint64 zikrId, int position, const ZikrItem& item)
{
    ZikrItemsCompanion v = ZikrItemsCompanion::insert(zikrId, position, item.source.storageKind(), item.repeat);
    if (const auto* q = item.source.as<QuranRangeSource>()) {
        // The surah is taken from the start of the range alone, in line with how sourceOf reads
        // it.
        v.surah = std::optional<qint64>(q->from.surah);
        v.fromAyah = std::optional<qint64>(q->from.ayah);
        v.toAyah = std::optional<qint64>(q->to.ayah);
        v.body = std::optional<QString>();
    } else if (const auto* p = item.source.as<PhraseSource>()) {
        v.body = std::optional<QString>(p->text);
    } else if (const auto* c = item.source.as<CustomTextSource>()) {
        v.body = std::optional<QString>(cutToLength(c->text, kLongTextLengthLimit));
    } else if (const auto* i = item.source.as<ImageSource>()) {
        v.body = std::optional<QString>(i->path);
    } else if (const auto* l = item.source.as<LibrarySource>()) {
        v.body = std::optional<QString>(l->key);
    }
    return v;
}

// Keeps the order of the rows within each zikr; both queries that use it sort by time, so each
// list runs from oldest to newest. A zikr without completions gets no entry.
ZikrRepository::Completions groupCompletions(const QList<ZikrCompletionRow>& rows)
{
    ZikrRepository::Completions out;
    for (const ZikrCompletionRow& row : rows)
        out[row.zikrId].append(row.completedAt.toUTC());
    return out;
}

}  // namespace

QCoro::Task<QList<Zikr>> ZikrRepository::all() const
{
    // The table descriptions are copied into the lambda, so that the worker does not reach back
    // into this repository.
    const Zikrs zikrs = m_db->zikrs();
    const ZikrItems items = m_db->zikrItems();
    // Lambdas are named before their co_await: GCC 12 mishandles captures built inside one.
    std::function<QList<Zikr>(WorkerSession&)> read = [zikrs, items](WorkerSession& s) {
        return readZikrs(s, zikrs, items, std::nullopt, std::nullopt);
    };
    QCoro::Task<QList<Zikr>> task = m_db->readOnWorker<QList<Zikr>>(std::move(read));
    co_return co_await std::move(task);
}

QueryWatch ZikrRepository::watchAll(std::function<void(const QList<Zikr>&)> onData,
                                    std::function<void(std::exception_ptr)> onError) const
{
    const Zikrs zikrs = m_db->zikrs();
    const ZikrItems items = m_db->zikrItems();
    // The read is a plain function, so the tables it depends on are named by hand. Without the
    // items table, a change that touches just the items would not be sent to the watcher.
    return m_db->watchQuery<QList<Zikr>>(
        {zikrs.actualTableName(), items.actualTableName()},
        [zikrs, items](WorkerSession& s) { return readZikrs(s, zikrs, items, std::nullopt, std::nullopt); },
        std::move(onData), std::move(onError));
}

QCoro::Task<std::optional<Zikr>> ZikrRepository::get(qint64 id) const
{
    const Zikrs zikrs = m_db->zikrs();
    const ZikrItems items = m_db->zikrItems();
    std::function<QList<Zikr>(WorkerSession&)> read = [zikrs, items, id](WorkerSession& s) {
        // Both queries are narrowed to the id; without the second condition the items of all zikrs
        // would be read and thrown away.
        return readZikrs(s, zikrs, items, zikrs.id.equals(id), items.zikrId.equals(id));
    };
    QCoro::Task<QList<Zikr>> task = m_db->readOnWorker<QList<Zikr>>(std::move(read));
    const QList<Zikr> found = co_await std::move(task);
    if (found.isEmpty())
        co_return std::nullopt;
    co_return found.first();
}

// Works inside the caller's transaction, so it can be combined with other writes that must succeed
// or fail with it. An id of 0 inserts, another id must exist. Either way the items are written
// anew from the list.
QCoro::Task<qint64> ZikrRepository::saveIn(Transaction& tx, const AppDatabase& db, Zikr zikr)
{
    const ZikrsCompanion values = valuesOf(zikr);
    qint64 id = zikr.id;
    if (id != 0) {
        const qint64 changed = co_await tx.update(db.zikrs()).where(db.zikrs().id.equals(id)).write(values);
        // Without this the items of a missing zikr would be written and the edit lost.
        if (changed == 0)
            throw RowNotFoundError(db.zikrs().actualTableName(), id);
        // Items are replaced and not compared: going from three items to two deletes three rows
        // and inserts positions 0 and 1. An item's row id therefore does not survive a save and
        // must not be kept as a reference.
        co_await tx.deleteFrom(db.zikrItems()).where(db.zikrItems().zikrId.equals(id)).go();
    } else {
        ZikrsCompanion inserted = values;
        inserted.createdAt = QDateTime::currentDateTimeUtc();
        // The items below need the id of their zikr, so its row has to be inserted first.
        id = co_await tx.insert(db.zikrs(), inserted);
    }
    for (int i = 0; i < zikr.items.size(); ++i) {
        const ZikrItemsCompanion item = itemValuesOf(id, i, zikr.items[i]);
        co_await tx.insert(db.zikrItems(), item);
    }
    co_return id;
}

QCoro::Task<qint64> ZikrRepository::save(Zikr zikr) const
{
    const AppDatabasePtr db = m_db;
    // The lambda holds the database and its own copy of the zikr, so neither depends on this
    // repository while the transaction runs. An exception from saveIn leaves through the
    // transaction and reaches the caller.
    auto body = [db, zikr](Transaction& tx) -> QCoro::Task<qint64> { co_return co_await saveIn(tx, *db, zikr); };
    QCoro::Task<qint64> task = db->transaction(std::move(body));
    co_return co_await std::move(task);
}

// Items and completions go before the zikr they point to, so no step leaves rows that refer to a
// missing zikr. Unlike an update, an id that is not stored is no error here.
QCoro::Task<void> ZikrRepository::remove(qint64 id) const
{
    const AppDatabasePtr db = m_db;
    auto body = [db, id](Transaction& tx) -> QCoro::Task<void> {
        co_await tx.deleteFrom(db->zikrItems()).where(db->zikrItems().zikrId.equals(id)).go();
        co_await tx.deleteFrom(db->zikrCompletions()).where(db->zikrCompletions().zikrId.equals(id)).go();
        co_await tx.deleteFrom(db->zikrs()).where(db->zikrs().id.equals(id)).go();
    };
    QCoro::Task<void> task = db->transaction(std::move(body));
    co_await std::move(task);
}

// Converted to UTC, the form in which the windows are asked for and the completions are given
// back.
QCoro::Task<void> ZikrRepository::addCompletion(qint64 zikrId, QDateTime at) const
{
    co_await m_db->insert(m_db->zikrCompletions(), ZikrCompletionsCompanion::insert(zikrId, at.toUTC()));
}

// The bound is inclusive and there is no upper one. Completions with the same time are ordered by
// row id, which keeps the result the same from one read to the next.
QCoro::Task<ZikrRepository::Completions> ZikrRepository::completionsSince(QDateTime since) const
{
    const ZikrCompletions& t = m_db->zikrCompletions();
    // Named first: GCC 12 mishandles an initializer list inside a co_await expression.
    const QList<OrderingTerm> order{t.completedAt.asc(), t.id.asc()};
    auto query = m_db->select(t).where(t.completedAt.greaterOrEqual(since)).orderBy(order);
    const QList<ZikrCompletionRow> rows = co_await query.get();
    co_return groupCompletions(rows);
}

QueryWatch ZikrRepository::watchCompletionsSince(QDateTime since, std::function<void(const Completions&)> onData,
                                                 std::function<void(std::exception_ptr)> onError) const
{
    const ZikrCompletions& t = m_db->zikrCompletions();
    // The same selection and order as completionsSince, so a watcher and a single read see the
    // same lists. Rows are grouped again for each emission, and the callback gets the full set and
    // not the difference.
    return m_db->select(t)
        .where(t.completedAt.greaterOrEqual(since))
        .orderBy({t.completedAt.asc(), t.id.asc()})
        .watch([onData = std::move(onData)](const QList<ZikrCompletionRow>& rows) { onData(groupCompletions(rows)); },
               std::move(onError));
}

// Reads all the zikrs and gives the paths exactly as stored, so a comparison with files has to use
// the same form. A picture used by several items appears once, and stays in the set as long as one
// of them uses it.
QCoro::Task<QSet<QString>> ZikrRepository::usedImagePaths() const
{
    const QList<Zikr> zikrs = co_await all();
    QSet<QString> paths;
    for (const Zikr& zikr : zikrs) {
        for (const ZikrItem& item : zikr.items) {
            if (const auto* image = item.source.as<ImageSource>())
                paths.insert(image->path);
        }
    }
    co_return paths;
}

}  // namespace velu
