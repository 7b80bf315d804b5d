/*
 * Turns a dismissed date into its day key and stores that.
 */
#include "features/home/application/occasion_settings.h"

#include "features/home/domain/occasion.h"

namespace velu {

QCoro::Task<void> OccasionDismissedController::dismiss(QDate date)
{
    return set(occasionDayKey(date));
}

}  // namespace velu
