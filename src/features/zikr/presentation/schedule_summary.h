#pragma once

#include "features/zikr/domain/zikr.h"

#include <QString>

class QWidget;

namespace velu {

// The one-line description of a schedule on a zikr card, in the interface
// language at `context`: the repetition, the weekdays of a weekly schedule
// and the number of reminders, joined by the language's part separator
// ("Every 2 weeks · M, F · 3 reminders"; "ہر ۲ ہفتے بعد – پیر، جمعہ – ۳ یاد دہانیاں").
QString scheduleSummary(const QWidget* context, const ZikrSchedule& schedule);

}  // namespace velu
