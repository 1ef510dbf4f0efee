// The seeded random source of a run: the same seed gives the same sequence on every machine.
#pragma once

#include <cstdint>

namespace hl {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { Seed(seed); }
    void Seed(std::uint64_t seed);

    // A uniform integer in [min, maxExclusive); min when the range is empty.
    [[nodiscard]] int Range(int min, int maxExclusive);
    // A uniform number in [min, max].
    [[nodiscard]] double Range(double min, double max);
    [[nodiscard]] double value();  // in [0, 1)

    // The current engine's source, for game code.
    [[nodiscard]] static Random& Shared();

private:
    std::uint64_t Next();
    std::uint64_t state_[4] = {};
};

}  // namespace hl
