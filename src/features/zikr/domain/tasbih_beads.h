#pragma once

namespace velu {

// Beads on the ring: 1 below a target of 1, the target up to 33, else 33.
int tasbihBeads(int target);
// Beads lit at a count: 0 below 1; else count mod beads, a full ring at a multiple.
int tasbihLit(int count, int target);

}  // namespace velu
