#pragma once

#include "core/state/state.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace velu::test {

// The recitation service's answer for a chapter at `audioUrl` whose ayahs
// last `msPerAyah` each: ayah n from (n − 1)·msPerAyah to n·msPerAyah.
QByteArray chapterAnswer(int surah, int ayahs, const QString& audioUrl, int msPerAyah = 1000);

// Overrides that put the audio cache in `supportFolder` and send the
// recitation remote to the test service at `apiBase` (".../api/qf.php").
// Only with `cacheDownloads` may the cache save chapters (plan downloads).
std::vector<Override> recitationOverrides(const QString& apiBase, const QString& supportFolder,
                                          bool cacheDownloads = false);

// Whether sox (which makes the test tones) is on this machine.
bool haveSox();
// The MP3 of a 440 Hz tone of `seconds` written to `path` by sox; empty when it
// could not be made.
QByteArray toneMp3(const QString& path, const QString& seconds);

}  // namespace velu::test

// Skips on a developer machine (CI unset) when sox is missing, else fails.
#define VELU_REQUIRE_SOX()                                               \
    do {                                                                 \
        if (!velu::test::haveSox()) {                                    \
            if (qEnvironmentVariableIsEmpty("CI"))                       \
                QSKIP("sox is missing (install it with scripts/setup)"); \
            QFAIL("sox is missing");                                     \
        }                                                                \
    } while (false)
