#pragma once

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

namespace velu::test {

// The recitation service's answer for a chapter at `audioUrl` whose ayahs
// last `msPerAyah` each: ayah n from (n − 1)·msPerAyah to n·msPerAyah.
inline QByteArray chapterAnswer(int surah, int ayahs, const QString& audioUrl, int msPerAyah = 1000)
{
    nlohmann::json stamps = nlohmann::json::array();
    for (int i = 1; i <= ayahs; ++i)
        stamps.push_back({{"verse_key", QString("%1:%2").arg(surah).arg(i).toStdString()},
                          {"timestamp_from", (i - 1) * msPerAyah},
                          {"timestamp_to", i * msPerAyah}});
    const nlohmann::json answer{{"audio_file", {{"audio_url", audioUrl.toStdString()}, {"timestamps", stamps}}}};
    return QByteArray::fromStdString(answer.dump());
}

}  // namespace velu::test
