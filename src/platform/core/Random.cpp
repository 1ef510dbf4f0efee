// xoshiro256** seeded through splitmix64: small, fast and identical everywhere, unlike the
// standard library's distributions.
#include "platform/core/Random.h"

#include "platform/core/Engine.h"

namespace hl {
namespace {

// Produces a repeatable sequence from four 64-bit words of state. Seed fills them through
// SplitMix, Next steps them, and the ranges and value() draw from Next, so the order of calls
// decides what each one gets.
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
    // SplitMix advances the local `seed`, so the four words differ and even seed 0 avoids the
    // all-zero state, which Next could never leave.
    for (auto& s : state_) s = SplitMix(seed);
}

std::uint64_t Random::Next() {
    const std::uint64_t result = Rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = Rotl(state_[3], 45);
    return result;
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    // Rejection keeps the result uniform for spans that do not divide 2^64.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    // With a span of 10 the limit is UINT64_MAX - 5, so the six highest values are drawn again.
    std::uint64_t r;
    do r = Next();
    while (r >= limit);
    return static_cast<int>(min + static_cast<std::int64_t>(r % span));
}

double Random::value() {
    // Keeps the top 53 bits, as many as a double holds exactly; the result can be 0 but never 1.
    return static_cast<double>(Next() >> 11) * 0x1.0p-53;
}

double Random::Range(double min, double max) {
    return min + (max - min) * value();
}

Random& Random::Shared() {
    return Engine::current().random();
}

}  // namespace hl
