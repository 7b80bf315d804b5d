#pragma once

#include "features/audio/domain/recitation_plan.h"
#include "features/quran/domain/surah.h"

#include <QList>
#include <QString>

class QWidget;

namespace velu {

// The name of a step on every plan screen, in the interface language at
// `context`: the two named presets by name, else the surah's name with its
// ayahs ("Al-Kahf 1–10", "Al-Kahf 5–110"; a single ayah alone). `surahs` is
// the loaded surah list, or null while it loads (the surah then shows as its
// number and an open end as the first ayah). The repeat count is never part of it.
QString planStepLabel(const QWidget* context, const PlanStep& step, const QList<Surah>* surahs);

}  // namespace velu
