#pragma once

namespace velu::astronomy {

// Some library code (Qt's string hashing among it) runs 256-bit vector instructions
// and returns without clearing the registers' upper halves. While they stay dirty,
// every ordinary floating-point instruction after it carries a false dependency on
// them, and a day's astronomy runs several times slower. Call before such work:
// one instruction where the processor has AVX, nothing elsewhere.
void clearUpperVectorState();

}  // namespace velu::astronomy
