#pragma once

namespace velu {

// Whether a position lies in the Mataf, the open court around the Kaaba.
enum class MatafStatus { inside, outside, unknown };

// The court reaches about 70 m from the Kaaba; a fix coarser than 35 m cannot
// place a walker on one side of that line unless its whole error circle lies
// beyond it. `distance` and `accuracy` in metres; a distance that is not a
// number is outside.
MatafStatus matafStatusFor(double distance, double accuracy);

}  // namespace velu
