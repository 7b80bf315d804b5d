/*
 * Lets tests run the application's HTTP remote and audio cache against a local server: it builds
 * the JSON the server answers with, the overrides that lead there, and real MP3 tones for
 * playback.
 */
#include "support/recitation_service.h"

#include "core/net/http_client.h"
#include "features/audio/data/audio_cache.h"
#include "features/audio/data/recitation_remote.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <nlohmann/json.hpp>

namespace velu::test {

QByteArray chapterAnswer(int surah, int ayahs, const QString& audioUrl, int msPerAyah)
{
    nlohmann::json stamps = nlohmann::json::array();
    // Four ayahs of surah 112 at 1000 ms give 112:1 from 0 to 1000 up to 112:4 from 3000 to 4000,
    // without gaps.
    for (int i = 1; i <= ayahs; ++i)
        stamps.push_back({{"verse_key", QString("%1:%2").arg(surah).arg(i).toStdString()},
                          {"timestamp_from", (i - 1) * msPerAyah},
                          {"timestamp_to", i * msPerAyah}});
    const nlohmann::json answer{{"audio_file", {{"audio_url", audioUrl.toStdString()}, {"timestamps", stamps}}}};
    return QByteArray::fromStdString(answer.dump());
}

std::vector<Override> recitationOverrides(const QString& apiBase, const QString& supportFolder, bool cacheDownloads)
{
    // The lambdas capture copies, since they run after this function has returned.
    return {
        audioCacheProvider.overrideWith([supportFolder, cacheDownloads](Ref&) {
            return std::make_shared<AudioCache>([supportFolder] { return supportFolder; },
                                                [] { return std::chrono::system_clock::now(); },
                                                cacheDownloads ? std::make_shared<HttpClient>() : nullptr);
        }),
        recitationRemoteProvider.overrideWith([apiBase](Ref& ref) -> RecitationRemotePtr {
            auto http = std::make_shared<HttpRecitationRemote>(std::make_shared<HttpClient>(), QUrl(apiBase));
            // The cache comes from its provider, so the remote shares the one overridden above.
            return std::make_shared<CachingRecitationRemote>(http, ref.watch(audioCacheProvider));
        }),
    };
}

bool haveSox()
{
    return !QStandardPaths::findExecutable("sox").isEmpty();
}

QByteArray toneMp3(const QString& path, const QString& seconds)
{
    // The call blocks until sox ends, so the file is complete before it is read. -n replaces an
    // input file, as synth makes the sound itself.
    QProcess::execute("sox", {"-n", "-r", "22050", "-c", "1", path, "synth", seconds, "sine", "440"});
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace velu::test
