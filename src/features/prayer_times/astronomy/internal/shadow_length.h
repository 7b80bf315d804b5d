#pragma once

namespace velu::astronomy {

// The Asr shadow factor: an object's shadow equals its noon shadow plus this many
// times its height.
struct ShadowLength {
    int factor = 1;

    static constexpr ShadowLength single() { return {1}; }
    static constexpr ShadowLength twice() { return {2}; }
    friend bool operator==(ShadowLength, ShadowLength) = default;
};

}  // namespace velu::astronomy
