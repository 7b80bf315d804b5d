/*
 * Turns a plan step into display text, testing the two named presets before the general form of
 * surah and ayahs.
 */
#include "features/audio/presentation/plan_step_label.h"

#include "features/quran/application/language_of.h"
#include "l10n/gen/app_localizations.h"

namespace velu {

QString planStepLabel(const QWidget* context, const PlanStep& step, const QList<Surah>* surahs)
{
    // The repeat count is levelled to 1 so that it plays no part in the preset comparisons.
    const PlanStep once = step.withRepeat(1);
    const AppLocalizations& l10n = AppLocalizations::of(context);
    if (once == planPreset(u"ayat_al_kursi"))
        return l10n.planStepAyatAlKursi();
    if (once == planPreset(u"baqarah_end"))
        return l10n.planStepBaqarahEnd();

    const Surah* surah =
        surahs && step.surah >= 1 && step.surah <= surahs->size() ? &(*surahs)[step.surah - 1] : nullptr;
    const QString name = surah ? surahName(context, *surah) : digitsOf(context, step.surah);
    if (step.fromAyah == 1 && !step.toAyah)
        return name;
    // From ayah 5 with an open end, a loaded surah of 110 ayahs gives 5–110, an unloaded one just
    // 5.
    const int last = step.toAyah ? *step.toAyah : surah ? surah->ayahCount : step.fromAyah;
    if (last == step.fromAyah)
        return name + u' ' + digitsOf(context, step.fromAyah);
    return name + u' ' + digitsOf(context, step.fromAyah) + QChar(0x2013) + digitsOf(context, last);
}

}  // namespace velu
