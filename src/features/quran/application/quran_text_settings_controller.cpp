/*
 * Reads the reader's text settings out of the preferences in build() and sends each change through
 * publishThenWrite(), which sets the state and stores one key. Choices are stored by name,
 * switches as booleans and the size as a whole number. The reading mode is kept apart from these
 * settings, and readingPaletteOf() only maps it to a palette.
 */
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

// A missing key and a name that byName does not know both give the fallback, so a stale stored
// name cannot stop build().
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
    // The size is clamped on reading as well as in step(): a stored 60 reads as 44.
    if (const auto size = prefs->getInt(kSizeKey))
        s.size = clampQuranTextSize(double(*size));
    s.ruled = prefs->getBool(kRuledKey).value_or(true);
    s.spacing = storedOr(prefs->getString(kSpacingKey), &quranLineSpacingByName, QuranLineSpacing::normal);
    s.frame = prefs->getBool(kFrameKey).value_or(true);
    s.pageTurn = storedOr(prefs->getString(kPageTurnKey), &quranPageTurnByName, QuranPageTurn::paper);
    s.pageSound = prefs->getBool(kPageSoundKey).value_or(true);
    return s;
}

template <class Stored>
QCoro::Task<void> QuranTextSettingsController::publishThenWrite(QuranTextSettings next, QString key, Stored stored)
{
    // Held in the coroutine frame until the write has finished, because the callback below uses
    // this controller after the suspension.
    auto guard = keepAlive();
    // Runs before the first suspension, so a second setter called while the write is pending
    // copies from the new state and does not undo this change.
    setState(std::move(next));
    co_await writePreferenceOrRestore<Stored>(ref().read(sharedPreferencesProvider), std::move(key), std::move(stored),
                                              [this] { rebuild(); });
}

QCoro::Task<void> QuranTextSettingsController::setFont(QuranFont font)
{
    return publishThenWrite(state().copyWith({.font = font}), kFontKey, quranFontName(font));
}

QCoro::Task<void> QuranTextSettingsController::setRuled(bool ruled)
{
    return publishThenWrite(state().copyWith({.ruled = ruled}), kRuledKey, ruled);
}

QCoro::Task<void> QuranTextSettingsController::setSpacing(QuranLineSpacing spacing)
{
    return publishThenWrite(state().copyWith({.spacing = spacing}), kSpacingKey, quranLineSpacingName(spacing));
}

QCoro::Task<void> QuranTextSettingsController::setFrame(bool frame)
{
    return publishThenWrite(state().copyWith({.frame = frame}), kFrameKey, frame);
}

QCoro::Task<void> QuranTextSettingsController::setPageTurn(QuranPageTurn turn)
{
    return publishThenWrite(state().copyWith({.pageTurn = turn}), kPageTurnKey, quranPageTurnName(turn));
}

QCoro::Task<void> QuranTextSettingsController::setPageSound(bool on)
{
    return publishThenWrite(state().copyWith({.pageSound = on}), kPageSoundKey, on);
}

QCoro::Task<void> QuranTextSettingsController::step(int delta)
{
    // One step is 2: from 42, step(1) gives 44, while step(2) gives 46 and is clamped to 44.
    const double size = clampQuranTextSize(state().size + 2.0 * delta);
    // The state holds a double but the key an integer, the type build() reads back with getInt.
    return publishThenWrite(state().copyWith({.size = size}), kSizeKey, qint64(std::lround(size)));
}

std::optional<VeluPalette> readingPaletteOf(ReadingMode mode)
{
    // Without a default label the compiler can warn when a new mode has no case here; the return
    // after the switch covers values outside the enumeration.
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
