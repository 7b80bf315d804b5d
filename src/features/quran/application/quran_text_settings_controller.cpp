#include "features/quran/application/quran_text_settings_controller.h"

#include "core/prefs/stored_value.h"

#include <cmath>

namespace velu {
namespace {

const QString kFontKey = QStringLiteral("quran_font");
const QString kSizeKey = QStringLiteral("quran_font_size");
const QString kRuledKey = QStringLiteral("quran_ruled");
const QString kSpacingKey = QStringLiteral("quran_line_spacing");
const QString kFrameKey = QStringLiteral("quran_frame");
const QString kPageTurnKey = QStringLiteral("quran_page_turn");
const QString kPageSoundKey = QStringLiteral("quran_page_sound");

template <class E>
E storedOr(const std::optional<QString>& stored, std::optional<E> (*byName)(const QString&), E fallback)
{
    return stored ? byName(*stored).value_or(fallback) : fallback;
}

}  // namespace

QuranTextSettings QuranTextSettingsController::build()
{
    const auto& prefs = ref().watch(sharedPreferencesProvider);
    QuranTextSettings s;
    s.font = storedOr(prefs->getString(kFontKey), &quranFontByName, QuranFont::amiriQuran);
    if (const auto size = prefs->getInt(kSizeKey))
        s.size = clampQuranTextSize(double(*size));
    s.ruled = prefs->getBool(kRuledKey).value_or(true);
    s.spacing = storedOr(prefs->getString(kSpacingKey), &quranLineSpacingByName, QuranLineSpacing::normal);
    s.frame = prefs->getBool(kFrameKey).value_or(true);
    s.pageTurn = storedOr(prefs->getString(kPageTurnKey), &quranPageTurnByName, QuranPageTurn::paper);
    s.pageSound = prefs->getBool(kPageSoundKey).value_or(true);
    return s;
}

QCoro::Task<void> QuranTextSettingsController::setFont(QuranFont font)
{
    auto guard = keepAlive();
    setState(state().copyWith({.font = font}));
    const auto prefs = ref().read(sharedPreferencesProvider);
    requireWritten(co_await prefs->setString(kFontKey, quranFontName(font)), kFontKey);
}

QCoro::Task<void> QuranTextSettingsController::setRuled(bool ruled)
{
    auto guard = keepAlive();
    setState(state().copyWith({.ruled = ruled}));
    const auto prefs = ref().read(sharedPreferencesProvider);
    requireWritten(co_await prefs->setBool(kRuledKey, ruled), kRuledKey);
}

QCoro::Task<void> QuranTextSettingsController::setSpacing(QuranLineSpacing spacing)
{
    auto guard = keepAlive();
    setState(state().copyWith({.spacing = spacing}));
    const auto prefs = ref().read(sharedPreferencesProvider);
    requireWritten(co_await prefs->setString(kSpacingKey, quranLineSpacingName(spacing)), kSpacingKey);
}

QCoro::Task<void> QuranTextSettingsController::setFrame(bool frame)
{
    auto guard = keepAlive();
    setState(state().copyWith({.frame = frame}));
    const auto prefs = ref().read(sharedPreferencesProvider);
    requireWritten(co_await prefs->setBool(kFrameKey, frame), kFrameKey);
}

QCoro::Task<void> QuranTextSettingsController::setPageTurn(QuranPageTurn turn)
{
    auto guard = keepAlive();
    setState(state().copyWith({.pageTurn = turn}));
    const auto prefs = ref().read(sharedPreferencesProvider);
    requireWritten(co_await prefs->setString(kPageTurnKey, quranPageTurnName(turn)), kPageTurnKey);
}

QCoro::Task<void> QuranTextSettingsController::setPageSound(bool on)
{
    auto guard = keepAlive();
    setState(state().copyWith({.pageSound = on}));
    const auto prefs = ref().read(sharedPreferencesProvider);
    requireWritten(co_await prefs->setBool(kPageSoundKey, on), kPageSoundKey);
}

QCoro::Task<void> QuranTextSettingsController::step(int delta)
{
    auto guard = keepAlive();
    const double size = clampQuranTextSize(state().size + 2.0 * delta);
    setState(state().copyWith({.size = size}));
    const auto prefs = ref().read(sharedPreferencesProvider);
    requireWritten(co_await prefs->setInt(kSizeKey, qint64(std::lround(size))), kSizeKey);
}

std::optional<VeluPalette> readingPaletteOf(ReadingMode mode)
{
    switch (mode) {
    case ReadingMode::app:
        return std::nullopt;
    case ReadingMode::sepia:
        return VeluPalette::sepia();
    case ReadingMode::night:
        return VeluPalette::dark();
    case ReadingMode::contrast:
        return VeluPalette::contrast();
    }
    return std::nullopt;
}

}  // namespace velu
