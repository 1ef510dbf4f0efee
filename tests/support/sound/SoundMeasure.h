// Measuring a mix: RMS over a stretch of time, the RMS of what lies above, below or between
// frequencies, and the strongest frequency in a band. The stretch is given in seconds from the
// start of the mix.
#pragma once

#include <cstdint>
#include <vector>

namespace hl {

class SoundMeasure {
public:
    // Interleaved 16-bit samples, folded to one channel.
    SoundMeasure(const std::vector<std::int16_t>& interleaved, int channels, int rate);

    [[nodiscard]] double seconds() const;
    // Full scale is 1.
    [[nodiscard]] double Rms(double from, double to) const;
    // The RMS of the part of the signal above `hz`, or below it.
    [[nodiscard]] double RmsAbove(double from, double to, double hz) const;
    [[nodiscard]] double RmsBelow(double from, double to, double hz) const;
    // The RMS of the part of the signal between `low` and `high` Hz.
    [[nodiscard]] double RmsBetween(double from, double to, double low, double high) const;
    // The frequency with the most energy between `low` and `high` Hz.
    [[nodiscard]] double DominantFrequency(double from, double to, double low, double high) const;

private:
    [[nodiscard]] std::vector<double> Stretch(double from, double to) const;
    // |X_k|² of the stretch, Hann-windowed when asked, zero-padded to a power of two, and the
    // padded length.
    [[nodiscard]] std::vector<double> Power(const std::vector<double>& x, bool window,
                                            std::size_t& n) const;

    std::vector<double> mono_;
    int rate_;
};

}  // namespace hl
