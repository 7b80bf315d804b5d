/*
 * Keeps downloaded chapters on disk and hands them back as playable entries. An entry is a pair of
 * files, the MP3 and a JSON record with the save time and the ayah spans, and reading requires
 * both. Saving streams into a partial file, moves it over the MP3 and writes the record last, so a
 * first save becomes visible only when it is complete. Saves of one entry take turns through a map
 * of wakers shared by the whole process, and the same map lets abortSaves wait until none is left.
 * Reading and purging share one expiry check, which deletes what is too old.
 */
#include "features/audio/data/audio_cache.h"

#include "core/platform/remove_folder.h"
#include "core/platform/standard_folders.h"
#include "core/platform/write_failure.h"
#include "core/state/waker.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

#include <qcorofuture.h>
#include <qcorosignal.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <filesystem>

namespace velu {

using namespace std::chrono;
using nlohmann::json;

namespace {

// Entries being saved now, by MP3 path; a second save of one entry waits for
// the first to end, so two transfers never write one partial file.
QHash<QString, std::shared_ptr<Waker>>& savesInFlight()
{
    // Shared by every cache of the process and guarded by no lock, so save and abortSaves have to
    // run on one thread. An entry stays in the map exactly as long as its save holds the turn.
    static QHash<QString, std::shared_ptr<Waker>> saves;
    return saves;
}

// Wakes every transfer of a save when abortSaves ends them; the count tells
// a save that waited for its turn that it was ended meanwhile.
Waker& abortWaker()
{
    static Waker waker;
    return waker;
}
quint64& abortCount()
{
    // Only ever grows. A save compares the value from before its wait with the value after it, so
    // an abort is noticed even though the wake itself has passed by then.
    static quint64 count = 0;
    return count;
}

std::optional<int> entryNumber(const QString& name)
{
    // Nine digits at most keep the number within int: 999999999 fits, while ten digits could
    // overflow and make toInt answer 0.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    if (!digits.match(name).hasMatch())
        return std::nullopt;
    return name.toInt();
}

// Spans as the service gives them: ayahs 1, 2, 3, ... with starts that never
// go back. Anything else would hand the player a timeline it cannot follow.
bool soundTimeline(const QList<AyahTiming>& timeline)
{
    // An empty timeline is refused because no ayah could be found in it. For ayahs 1, 2, 4 the
    // check fails at index 2, where 3 is expected. Two ayahs may share a start; only a step back
    // fails.
    if (timeline.isEmpty())
        return false;
    for (qsizetype i = 0; i < timeline.size(); ++i) {
        if (timeline[i].ayah != i + 1)
            return false;
        if (i > 0 && timeline[i].from < timeline[i - 1].from)
            return false;
    }
    return true;
}

// Rebuilds the chapter from a record that liveRecord accepted. One bad span rejects the whole
// record, since dropping it would break the unbroken ayah numbering. The address becomes a local
// file URL, so playback reads the MP3 from disk.
std::optional<ChapterAudio> readRecord(const json& record, const QString& mp3)
{
    const auto spans = record.find("spans");
    if (spans == record.end() || !spans->is_array())
        return std::nullopt;
    QList<AyahTiming> timeline;
    timeline.reserve(qsizetype(spans->size()));
    for (const json& span : *spans) {
        // Values beyond the third are ignored, but the first three must be integers: ayah, start
        // and end in milliseconds, the order in which save writes them.
        if (!span.is_array() || span.size() < 3 || !span[0].is_number_integer() || !span[1].is_number_integer()
            || !span[2].is_number_integer())
            return std::nullopt;
        timeline.append(AyahTiming{span[0].get<int>(), milliseconds(span[1].get<std::int64_t>()),
                                   milliseconds(span[2].get<std::int64_t>())});
    }
    if (!soundTimeline(timeline))
        return std::nullopt;
    return ChapterAudio{QUrl::fromLocalFile(mp3).toString(), timeline};
}

void replaceFile(const QString& from, const QString& to)
{
    // With an error_code the rename reports failure without throwing its own exception, so the
    // cause can be carried on in a StoreError.
    std::error_code error;
    // Replaces an older file in one step on both platforms.
    std::filesystem::rename(from.toStdString(), to.toStdString(), error);
    if (error)
        throw StoreError("audio: cannot move " + from.toStdString() + ": " + error.message(),
                         writeFailureCauseOf(error.value()));
}

// The entry's record when both files exist and it has not expired at `now`;
// an expired entry is deleted. Any failure reads as none.
std::optional<json> liveRecord(const AudioCache::Files& f, sys_time<microseconds> now)
{
    // Both files are needed: an MP3 without a record has no timeline, and a record without an MP3
    // has nothing to play.
    if (!QFileInfo::exists(f.mp3) || !QFileInfo::exists(f.json))
        return std::nullopt;
    try {
        QFile file(f.json);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QByteArray bytes = file.readAll();
        json record = json::parse(bytes.constData(), bytes.constData() + bytes.size());
        if (!record.is_object())
            return std::nullopt;
        const auto saved = record.find("saved");
        if (saved == record.end() || !saved->is_string())
            return std::nullopt;
        const auto at = AudioCache::parseSaved(QString::fromStdString(saved->get<std::string>()));
        if (!at)
            return std::nullopt;
        // Strictly older: an entry aged exactly seven days is still live. A save time ahead of the
        // clock gives a negative age and counts as live too.
        if (now - *at > AudioCache::kLifetime) {
            QFile::remove(f.mp3);
            QFile::remove(f.json);
            return std::nullopt;
        }
        return record;
    } catch (...) {
        // A damaged record makes the JSON parser throw. It reads as no entry here, and its files
        // stay in place until a later save replaces them.
        return std::nullopt;
    }
}

}  // namespace

AudioCache::AudioCache()
    : AudioCache([] { return standardFolders().applicationSupport; }, [] { return system_clock::now(); },
                 std::make_shared<HttpClient>())
{
}

// Folder and clock are functions, called at each use rather than once here, so a change in what
// they return takes effect on the next call. A null client is replaced by a new one.
AudioCache::AudioCache(Folder supportFolder, Clock clock, HttpClientPtr http, Options options)
    : m_supportFolder(std::move(supportFolder)), m_clock(std::move(clock)), m_http(std::move(http)), m_options(options)
{
    if (!m_http)
        m_http = std::make_shared<HttpClient>();
}

AudioCache::~AudioCache() = default;

QString AudioCache::audioFolder() const
{
    return m_supportFolder() + QStringLiteral("/audio");
}

// Reciter 7 and surah 36 give "7/36.mp3" and "7/36.json" under the audio folder. The numbers carry
// no leading zeros, and purgeExpired rebuilds paths through this same method.
AudioCache::Files AudioCache::filesIn(const QString& audioFolder, int reciter, int surah)
{
    const QString base = audioFolder + u'/' + QString::number(reciter) + u'/' + QString::number(surah);
    return Files{base + QStringLiteral(".mp3"), base + QStringLiteral(".json")};
}

AudioCache::Files AudioCache::files(int reciter, int surah) const
{
    return filesIn(audioFolder(), reciter, surah);
}

QString AudioCache::formatSaved(system_clock::time_point at)
{
    // Rounds down, not towards zero, so a moment before 1970 still falls on the right day with a
    // time of day that is not negative.
    const auto micros = floor<microseconds>(at);
    const auto day = floor<days>(micros);
    const year_month_day date{day};
    const hh_mm_ss time{micros - day};
    const auto fraction = time.subseconds().count();
    QString text = QString::asprintf("%04d-%02u-%02uT%02d:%02d:%02d", int(date.year()), unsigned(date.month()),
                                     unsigned(date.day()), int(time.hours().count()), int(time.minutes().count()),
                                     int(time.seconds().count()));
    // A fraction of 250000 microseconds is written ".250", 250001 is written ".250001" and zero is
    // written ".000".
    if (fraction % 1000 == 0)
        text += QString::asprintf(".%03d", int(fraction / 1000));
    else
        text += QString::asprintf(".%06d", int(fraction));
    return text + u'Z';
}

std::optional<sys_time<microseconds>> AudioCache::parseSaved(const QString& text)
{
    // Wider than what formatSaved writes: a space may stand for the T, seconds, fraction and zone
    // may be missing, and a comma may start the fraction. Digits after the sixth are matched but
    // dropped.
    static const QRegularExpression form(QStringLiteral(
        R"(^([+-]?\d{4,6})-(\d{2})-(\d{2})[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d{1,6})\d*)?)?\s?(Z|z|[+-]\d{2}(?::?\d{2})?)?$)"));
    const auto m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const year_month_day date{year(m.captured(1).toInt()), month(m.captured(2).toUInt()), day(m.captured(3).toUInt())};
    const int hours = m.captured(4).toInt();
    const int minutes = m.captured(5).toInt();
    const int seconds = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
    // The pattern checks only the number of digits; this refuses a month 13, a 30 February, an
    // hour 24 or a second 60.
    if (!date.ok() || hours > 23 || minutes > 59 || seconds > 59)
        return std::nullopt;
    QString digits = m.captured(7);
    // Filled with zeros on the right, because the digits are a decimal fraction: "5" becomes
    // "500000", half a second, not 5 microseconds.
    const int fraction = digits.isEmpty() ? 0 : digits.leftJustified(6, u'0').toInt();
    const auto clock = hours * 1h + minutes * 1min + seconds * 1s + microseconds(fraction);
    const QString zone = m.captured(8);
    if (zone.isEmpty()) {
        // No zone: the local time of that date, as ISO 8601 reads it.
        const QDateTime local(QDate(int(date.year()), int(unsigned(date.month())), int(unsigned(date.day()))),
                              QTime(hours, minutes, seconds), Qt::LocalTime);
        if (!local.isValid())
            return std::nullopt;
        // The fraction is added separately because the QTime above was built from whole seconds.
        return sys_time<microseconds>(milliseconds(local.toMSecsSinceEpoch())) + microseconds(fraction);
    }
    sys_time<microseconds> utc = sys_days(date) + clock;
    if (zone.compare(QLatin1String("Z"), Qt::CaseInsensitive) != 0) {
        // "+05:30" becomes "+0530", so 5 hours 30 minutes are subtracted and 12:00 turns into
        // 06:30 UTC. "-03" has no minutes and a negative sign, so three hours are added.
        const QString plain = QString(zone).remove(u':');
        const int sign = plain.startsWith(u'-') ? -1 : 1;
        const int offsetHours = plain.mid(1, 2).toInt();
        const int offsetMinutes = plain.size() > 3 ? plain.mid(3, 2).toInt() : 0;
        utc -= sign * (offsetHours * 1h + offsetMinutes * 1min);
    }
    return utc;
}

// Reads and parses on the calling thread without suspending. Although it only looks an entry up,
// it may delete files, since liveRecord removes an expired one.
QCoro::Task<std::optional<ChapterAudio>> AudioCache::get(int reciter, int surah)
{
    const Files f = files(reciter, surah);
    const auto record = liveRecord(f, floor<microseconds>(m_clock()));
    if (!record)
        co_return std::nullopt;
    try {
        co_return readRecord(*record, f.mp3);
    } catch (...) {
        co_return std::nullopt;
    }
}

// Goes through get rather than testing for the files, so true means that the record was also
// parsed and its timeline accepted.
QCoro::Task<bool> AudioCache::has(int reciter, int surah)
{
    co_return (co_await get(reciter, surah)).has_value();
}

QCoro::Task<void> AudioCache::save(int reciter, int surah, ChapterAudio audio, std::function<void(double)> onProgress)
{
    const Files f = files(reciter, surah);
    const QUrl source(audio.audioUrl);
    // A chapter that came from the cache has a local file address and is refused here, before
    // anything is created or overwritten.
    if (source.scheme() != QLatin1String("https") && source.scheme() != QLatin1String("http"))
        throw RecitationFormatError("audio: not a web address: " + audio.audioUrl.toStdString());
    if (!QDir().mkpath(QFileInfo(f.mp3).path()))
        throw StoreError("audio: cannot create " + QFileInfo(f.mp3).path().toStdString(), writeFailureCauseOf(errno));

    // Taken before the first wait; read after it, the count would already include the abort that
    // it has to reveal.
    const quint64 aborts = abortCount();
    auto& saves = savesInFlight();
    // A loop, because several saves may wait for the same entry: the first to resume takes the
    // turn and the others must wait again. The local pointer keeps the waker alive after its owner
    // has left the map. No suspension lies between the last check and the insert below, so two
    // saves cannot both take the turn.
    while (const auto running = saves.value(f.mp3))
        co_await qCoro(running.get(), &Waker::woken);
    if (abortCount() != aborts)
        throw TransferAbortedError("audio: the save was ended before it began");
    const auto mine = std::make_shared<Waker>();
    saves.insert(f.mp3, mine);
    // Gives the turn back on every way out, exceptions included. The key is removed before the
    // wake so that a resumed waiter finds the entry free. Being declared before the partial file,
    // it is destroyed after it, so the next save starts with that file closed.
    struct Release {
        QString key;
        std::shared_ptr<Waker> waker;
        ~Release()
        {
            savesInFlight().remove(key);
            waker->wake();
        }
    } release{f.mp3, mine};

    QFile part(f.part());
    // Truncates whatever an earlier attempt left, so a download starts from the first byte and is
    // never resumed.
    auto openPart = [&part](const HttpResponseHead&) -> QIODevice& {
        // Unbuffered: a write the disk refuses fails where it is made, with its cause.
        if (!part.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            throw StoreError("audio: cannot write " + part.fileName().toStdString(), writeFailureCause(part));
        return part;
    };
    // Without a declared length there is no fraction to report; such a download reports only the
    // final 1.0.
    auto progress = [&onProgress](qint64 received, qint64 declared) {
        if (onProgress && declared > 0)
            onProgress(double(received) / double(declared));
    };
    const HttpClient::StreamOptions stream{m_options.stallTimeout, &abortWaker()};
    co_await m_http->download(source, openPart, progress, stream);
    if (!part.flush())
        throw StoreError("audio: cannot write " + part.fileName().toStdString(), writeFailureCause(part));
    part.close();
    replaceFile(f.part(), f.mp3);

    json spans = json::array();
    // Stored as arrays of ayah, start and end: ayah 1 from 0 to 6090 ms becomes [1,0,6090].
    for (const AyahTiming& t : audio.timeline)
        spans.push_back(json::array({t.ayah, std::int64_t(t.from.count()), std::int64_t(t.to.count())}));
    // The clock is read after the download, so a slow transfer does not shorten the entry's
    // lifetime.
    const json record{{"saved", formatSaved(m_clock()).toStdString()}, {"spans", spans}};
    // QSaveFile writes to a temporary file and puts it in place on commit, which also fails if an
    // earlier write failed. That is why the write itself needs no check.
    QSaveFile out(f.json);
    if (!out.open(QIODevice::WriteOnly))
        throw StoreError("audio: cannot write " + f.json.toStdString(), writeFailureCause(out));
    out.write(QByteArray::fromStdString(record.dump()));
    if (!out.commit())
        throw StoreError("audio: cannot write " + f.json.toStdString(), writeFailureCause(out));
    if (onProgress)
        onProgress(1.0);
}

QCoro::Task<void> AudioCache::abortSaves()
{
    // Raised before the wake, so that a save waiting for its turn sees the new count when it
    // resumes.
    ++abortCount();
    abortWaker().wake();
    // Looks at the map afresh after each wait, as it changes meanwhile. The pointer is copied
    // because the ending save drops the map's own. A save begun after the count rose is not ended,
    // but it is waited for if still running.
    while (!savesInFlight().isEmpty()) {
        const std::shared_ptr<Waker> running = *savesInFlight().cbegin();
        co_await qCoro(running.get(), &Waker::woken);
    }
}

// Does not stop running saves, which could create the folder again; a caller that needs it to stay
// gone completes abortSaves first.
QCoro::Task<void> AudioCache::clearAll()
{
    // Named first: GCC 12 mishandles temporaries built inside a co_await expression.
    const QString folder = audioFolder();
    QFuture<bool> removal = removeFolderTree(folder);
    const bool removed = co_await removal;
    checkFolderRemoved(removed, folder);
}

QCoro::Task<void> AudioCache::purgeExpired()
{
    const QString folder = audioFolder();
    // Copied, like the folder, so the pool tasks do not touch the cache object. The clock is then
    // called from several threads, possibly at once, so a supplied one must allow that.
    const Clock clock = m_clock;
    // Only "<reciter>/<surah>.json" can name an entry: integer-named folders, then their records.
    QFuture<QList<int>> listing = QtConcurrent::run([folder] {
        QList<int> reciters;
        for (const QString& name : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (const auto reciter = entryNumber(name))
                reciters << *reciter;
        }
        return reciters;
    });
    // QtConcurrent::map works on this list in place, so it has to outlive the purge; the coroutine
    // keeps it until the await below ends.
    QList<int> reciters = co_await listing;
    // Each entry is a file read and parsed: a thousand of them stay off the
    // interface thread, each reciter's folder on a thread of the pool.
    QFuture<void> purge = QtConcurrent::map(reciters, [folder, clock](int reciter) {
        const QDir records(folder + u'/' + QString::number(reciter));
        for (const QString& name : records.entryList({QStringLiteral("*.json")}, QDir::Files)) {
            const auto surah = entryNumber(name.chopped(5));
            if (!surah)
                continue;
            // What get does for each, short of building the timeline: an expired entry goes.
            liveRecord(filesIn(folder, reciter, *surah), floor<microseconds>(clock()));
        }
    });
    co_await purge;
}

const Provider<std::shared_ptr<AudioCache>> audioCacheProvider{"audioCacheProvider",
                                                               [](Ref&) { return std::make_shared<AudioCache>(); }};

}  // namespace velu
