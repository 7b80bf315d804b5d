#pragma once

#include "core/prefs/stored_value.h"
#include "core/state/state.h"
#include "core/theme/palette.h"
#include "features/quran/domain/quran_text_settings.h"

#include <optional>

namespace velu {

// The reader's text settings over their seven preference keys (watched, so a
// cleared store after a reset reads as the defaults). Every setter publishes
// the new state first, then writes its key; the task fails with
// PreferenceWriteError when the write did not land, the state staying as set.
class QuranTextSettingsController : public Notifier<QuranTextSettings> {
public:
    QuranTextSettings build() override;

    QCoro::Task<void> setFont(QuranFont font);
    QCoro::Task<void> setRuled(bool ruled);
    QCoro::Task<void> setSpacing(QuranLineSpacing spacing);
    QCoro::Task<void> setFrame(bool frame);
    QCoro::Task<void> setPageTurn(QuranPageTurn turn);
    QCoro::Task<void> setPageSound(bool on);
    // size + 2·delta, clamped to 22..44; published and written even when the
    // clamp leaves it unchanged.
    QCoro::Task<void> step(int delta);

private:
    // Publishes `next`, then writes `stored` under `key`.
    template <class Stored>
    QCoro::Task<void> publishThenWrite(QuranTextSettings next, QString key, Stored stored);
};

inline const NotifierProvider<QuranTextSettingsController> quranTextSettingsProvider{"quranTextSettingsProvider"};

// The reading mode under "reading_mode" by its name, read once per scope;
// anything else reads as `app`. set() publishes, then writes.
struct ReadingModeSpec {
    using Value = ReadingMode;
    using Stored = QString;
    static QString key() { return QStringLiteral("reading_mode"); }
    static ReadingMode decode(const std::optional<QString>& stored)
    {
        return stored ? readingModeByName(*stored).value_or(ReadingMode::app) : ReadingMode::app;
    }
    static std::optional<QString> encode(ReadingMode mode) { return readingModeName(mode); }
    static constexpr WriteOrder order = WriteOrder::publishThenWrite;
};
class ReadingModeController : public StoredValue<ReadingModeSpec> {};

inline const NotifierProvider<ReadingModeController> readingModeProvider{"readingModeProvider"};

// The palette of the reader pages in a mode; none for `app` (the
// application's own theme).
std::optional<VeluPalette> readingPaletteOf(ReadingMode mode);

}  // namespace velu
