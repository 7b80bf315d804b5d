/*
 * Maps a running count onto a ring of beads that refills each round.
 */
#include "features/zikr/domain/tasbih_beads.h"

namespace velu {

int tasbihBeads(int target)
{
    return target < 1 ? 1 : target > 33 ? 33 : target;
}

int tasbihLit(int count, int target)
{
    if (count < 1)
        return 0;
    const int n = tasbihBeads(target);
    const int r = count % n;
    // A remainder of 0 here means a finished round: count 66 on 33 beads lights 33.
    return r != 0 ? r : n;
}

}  // namespace velu
