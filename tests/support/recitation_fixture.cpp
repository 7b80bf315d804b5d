/*
 * Answers the recitation API and the audio paths from memory on a local HTTP server, and counts
 * the requests that server has recorded. The audio test's parts join it to a scripted player, a
 * preference store and a scope whose providers lead to them. startAudio has to come before
 * mountAudio, which uses the service, folders and player made there.
 */
#include "support/recitation_fixture.h"

#include "support/recitation_service.h"

#include <QUrlQuery>

namespace velu::test {

int scriptedAyahCount(int surah)
{
    switch (surah) {
    case 2:
        return 286;
    case 18:
        return 110;
    case 36:
        return 83;
    case 67:
        return 30;
    case 112:
        return 4;
    default:
        return 7;
    }
}

RecitationService::RecitationService() : m_server(std::make_unique<TestHttpServer>())
{
    // The handlers read m_down and m_delays when a request arrives, so setDown and setDelay also
    // affect a scope that is already mounted. They capture this, so the object has to stay at its
    // address while the server runs.
    m_server->on(QStringLiteral("/api/qf.php"), [this](const HttpRequest& request) {
        HttpAnswer answer;
        if (m_down) {
            answer.status = 503;
            return answer;
        }
        const QUrlQuery query(request.url);
        if (query.queryItemValue(QStringLiteral("r")) == QLatin1String("reciters")) {
            answer.body =
                R"({"reciters":[{"id":7,"name":"First Voice","style":{"name":"Murattal"}},{"id":9,"name":"Second Voice"}]})";
            return answer;
        }
        // A missing or malformed chapter becomes 0 here and is answered with the default 7 ayahs.
        const int surah = query.queryItemValue(QStringLiteral("chapter")).toInt();
        answer.body = chapterAnswer(surah, scriptedAyahCount(surah), audioUrl(surah));
        // A pair without an entry gives 0. After setDelay(7, 18, 300) only reciter 7's surah 18 is
        // held back.
        answer.delayMs = m_delays.value({query.queryItemValue(QStringLiteral("reciter")).toInt(), surah});
        return answer;
    });
    // The files the downloads save; the scripted player never plays them.
    for (int surah = 1; surah <= 114; ++surah) {
        m_server->on(audioPath(surah), [this](const HttpRequest&) {
            HttpAnswer answer;
            if (m_down) {
                answer.status = 503;
                return answer;
            }
            answer.body = QByteArray(4096, 'x');
            answer.contentType = "audio/mpeg";
            return answer;
        });
    }
}

QString RecitationService::audioPath(int surah)
{
    return QStringLiteral("/audio/%1.mp3").arg(surah);
}

QString RecitationService::audioUrl(int surah) const
{
    return m_server->base() + audioPath(surah);
}

int RecitationService::requests(const QString& kind) const
{
    int n = 0;
    for (const HttpRequest& r : m_server->requests()) {
        const bool audio = r.url.path().startsWith(QStringLiteral("/audio/"));
        // Kinds other than audio are matched at the start of the raw query, so they count only
        // when r is its first parameter.
        n += (kind == QLatin1String("audio") ? audio : r.url.query().startsWith(QStringLiteral("r=") + kind)) ? 1 : 0;
    }
    return n;
}

int RecitationService::chapterRequests(std::optional<int> surah) const
{
    int n = 0;
    for (const HttpRequest& r : m_server->requests()) {
        const QUrlQuery query(r.url);
        // The condition adds 1 or 0; without a surah the chapter number is not looked at.
        n += query.queryItemValue(QStringLiteral("r")) == QLatin1String("chapter")
             && (!surah || query.queryItemValue(QStringLiteral("chapter")).toInt() == *surah);
    }
    return n;
}

std::vector<Override> RecitationService::overrides(const QString& supportFolder,
                                                   const std::shared_ptr<QuranPlayer>& player,
                                                   bool cacheDownloads) const
{
    std::vector<Override> all =
        recitationOverrides(m_server->base() + QStringLiteral("/api/qf.php"), supportFolder, cacheDownloads);
    all.push_back(quranPlayerProvider.overrideWithValue(player));
    return all;
}

void ScriptedAudioTest::startAudio()
{
    // An earlier scope goes first, because its providers still refer to the player and server
    // replaced below.
    m_scope.reset();
    m_folders = std::make_unique<ScreenFolders>();
    m_prefs = m_folders->prefs;
    m_player = std::make_shared<ScriptedPlayer>();
    m_service = std::make_unique<RecitationService>();
}

void ScriptedAudioTest::mountAudio(std::vector<Override> extra, bool cacheDownloads)
{
    std::vector<Override> overrides = m_service->overrides(m_folders->dir.path(), m_player, cacheDownloads);
    overrides.push_back(sharedPreferencesProvider.overrideWithValue(m_prefs));
    overrides.insert(overrides.end(), std::make_move_iterator(extra.begin()), std::make_move_iterator(extra.end()));
    // On a second call the new scope is built before the old one is destroyed, so both exist for a
    // moment.
    m_scope = std::make_unique<Scope>(std::move(overrides));
}

void ScriptedAudioTest::stopAudio()
{
    // The scope's remote talks to the server, so it must be gone before the server is. The
    // folders, player and preferences stay until the next startAudio or the end of the test
    // object.
    m_scope.reset();
    m_service.reset();
}

}  // namespace velu::test
