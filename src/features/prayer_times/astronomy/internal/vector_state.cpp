#include "features/prayer_times/astronomy/internal/vector_state.h"

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VELU_HAS_ZEROUPPER 1
#endif

namespace velu::astronomy {

#ifdef VELU_HAS_ZEROUPPER

namespace {
// Built for AVX on its own so that the rest of the program keeps its baseline.
__attribute__((target("avx"))) void zeroUpper()
{
    _mm256_zeroupper();
}
}  // namespace

void clearUpperVectorState()
{
    static const bool hasAvx = __builtin_cpu_supports("avx");
    if (hasAvx)
        zeroUpper();
}

#else

void clearUpperVectorState() {}

#endif

}  // namespace velu::astronomy
