#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The one place that writes the locations of the route table, so a page asks
// for location::prayerPlace() instead of spelling "/prayer/place": a typo is
// a compile error, not a NotFoundPage at run time. Each builder's result is
// checked against the table by tests/core/router/test_locations.cpp.
namespace velu::location {

QString welcome();

// Home branch.
QString home();
QString qibla();
QString tawaf();
QString prayer();
QString prayerSettings();
QString prayerPlace();

// Quran branch.
QString quran();
QString quranBookmarks();
QString quranSearch();
QString plans();
QString planNew();
QString planEdit(const QString& planId);
QString quranPage(int page);
QString juz(int juz);
QString reader(int surah);
// The reader at an ayah; `to` marks the end of a range of ayahs.
QString reader(int surah, int ayah, std::optional<int> to = std::nullopt);
QString ayahShare(int surah, int ayah);

// Duas branch.
QString duas();
QString duaNew();
QString duaEdit(std::int64_t id);
QString duaShare(const QString& key);

// Zikr branch.
QString zikr();
QString zikrNew();
QString zikrEdit(std::int64_t id);
QString zikrSession(std::int64_t id);
QString zikrShare(std::int64_t id);

// More branch.
QString more();
QString translations();
QString counterSettings();
QString about();
QString terms();
QString credits();

}  // namespace velu::location
