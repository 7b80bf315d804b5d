#pragma once

#include "core/prefs/preference_store.h"
#include "core/state/state.h"
#include "support/http_server.h"
#include "support/screen_fixture.h"
#include "support/scripted_player.h"

#include <QHash>
#include <QPair>

#include <memory>
#include <optional>
#include <vector>

namespace velu::test {

// The recitation service on 127.0.0.1 for tests over the scripted player: the
// reciter list ("First Voice" 7, "Second Voice" 9), every chapter with one
// second per ayah (ayah n from n − 1 s) and its audio file (bytes the scripted
// player never plays, for the plan downloads to save).
class RecitationService {
public:
    RecitationService();

    // Every request answers 503 while down.
    void setDown(bool down) { m_down = down; }
    // The chapter answer for `reciter` and `surah` comes `ms` late (0: at once).
    void setDelay(int reciter, int surah, int ms) { m_delays[{reciter, surah}] = ms; }
    // Requests of one kind so far: "reciters", "chapter" or "audio".
    int requests(const QString& kind) const;
    // Chapter requests so far: of every surah, or of `surah` alone.
    int chapterRequests(std::optional<int> surah = std::nullopt) const;
    // The remote over this service, an audio cache in `supportFolder` (which
    // may save chapters only with `cacheDownloads`), and `player` as the
    // application's player.
    std::vector<Override> overrides(const QString& supportFolder, const std::shared_ptr<QuranPlayer>& player,
                                    bool cacheDownloads = true) const;

    TestHttpServer& server() { return *m_server; }
    // Where a chapter's audio lies on the server ("/audio/<surah>.mp3").
    static QString audioPath(int surah);
    // The audio address the chapter answer names.
    QString audioUrl(int surah) const;

private:
    std::unique_ptr<TestHttpServer> m_server;
    QHash<QPair<int, int>, int> m_delays;  // by (reciter, surah), in ms
    bool m_down = false;
};

// The parts of an audio test over the service, as members of the test class
// that derives from it: the test's own folders (ScreenFolders: the standard
// folders and the preference store in a temporary one, the audio cache
// there too), the service, the scripted player and the scope.
struct ScriptedAudioTest {
    std::unique_ptr<ScreenFolders> m_folders;
    std::unique_ptr<RecitationService> m_service;
    std::shared_ptr<ScriptedPlayer> m_player;
    PreferenceStorePtr m_prefs;
    std::unique_ptr<Scope> m_scope;

    // A fresh set of parts, without a scope (from init()).
    void startAudio();
    // Builds the scope: the service's overrides (saving chapters only with
    // `cacheDownloads`), the store's, then `extra`.
    void mountAudio(std::vector<Override> extra = {}, bool cacheDownloads = false);
    // The scope first, then the service (from cleanup()).
    void stopAudio();
};

// Ayah counts of the surahs the tests use (7 for any other).
int scriptedAyahCount(int surah);

}  // namespace velu::test
