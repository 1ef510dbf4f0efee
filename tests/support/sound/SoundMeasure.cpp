/*
 * Turns an interleaved 16-bit mix into one channel of doubles and measures stretches of it. Each
 * measurement first cuts its stretch out of that channel by time. Plain loudness is then summed
 * directly over the samples, while the band and peak measurements go through a zero-padded Fourier
 * transform and work on the power of its bins. The object keeps its own folded copy and changes
 * nothing after construction, so measurements can be made in any order.
 */
#include "support/sound/SoundMeasure.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace hl {
namespace {

// An in-place radix-2 transform, so the length must be a power of two. The result is not scaled,
// which is why RmsBetween divides by the length later.
void Fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        // Counts j upward with its bits reversed, carrying from the top bit down: for n = 8 it
        // runs 4, 2, 6, 1, 5, 3, 7.
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        // Swapping just when i < j exchanges a pair once; a second swap would undo it.
        if (i < j) std::swap(a[i], a[j]);
    }
    // Joins transforms of half the length into longer ones, doubling until the whole array is one.
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2 * std::numbers::pi / static_cast<double>(len);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w(1);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

}  // namespace

SoundMeasure::SoundMeasure(const std::vector<std::int16_t>& interleaved, int channels, int rate)
    : rate_(rate) {
    // The integer division drops an incomplete last frame.
    mono_.resize(interleaved.size() / static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < mono_.size(); ++i) {
        double sum = 0;
        for (int c = 0; c < channels; ++c) sum += interleaved[i * channels + c];
        // The channels are averaged, not added, so the fold cannot exceed full scale: 16384 and 0
        // in stereo give 0.25.
        mono_[i] = sum / channels / 32768.0;
    }
}

double SoundMeasure::seconds() const {
    return static_cast<double>(mono_.size()) / rate_;
}

std::vector<double> SoundMeasure::Stretch(double from, double to) const {
    // Times outside the mix are pulled to its start or end, so a stretch beyond it comes out
    // shorter or empty. `from` must not lie after `to`.
    const auto clampIndex = [this](double t) {
        return static_cast<std::size_t>(
            std::clamp(t * rate_, 0.0, static_cast<double>(mono_.size())));
    };
    return {mono_.begin() + static_cast<std::ptrdiff_t>(clampIndex(from)),
            mono_.begin() + static_cast<std::ptrdiff_t>(clampIndex(to))};
}

double SoundMeasure::Rms(double from, double to) const {
    const std::vector<double> x = Stretch(from, to);
    if (x.empty()) return 0;
    double sum = 0;
    for (double v : x) sum += v * v;
    return std::sqrt(sum / static_cast<double>(x.size()));
}

std::vector<double> SoundMeasure::Power(const std::vector<double>& x, bool window,
                                        std::size_t& n) const {
    n = 1;
    while (n < x.size()) n <<= 1;
    std::vector<std::complex<double>> a(n);
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double w = window
                             ? 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) /
                                                    static_cast<double>(x.size() - 1))
                             : 1;
        a[i] = x[i] * w;
    }
    Fft(a);
    // The input is real, so the upper half of the spectrum mirrors the lower and n/2 + 1 bins say
    // it all.
    std::vector<double> power(n / 2 + 1);
    for (std::size_t k = 0; k < power.size(); ++k) power[k] = std::norm(a[k]);
    return power;
}

double SoundMeasure::RmsAbove(double from, double to, double hz) const {
    // The sample rate lies above the highest bin, at half the rate, so nothing is cut off at the
    // top.
    return RmsBetween(from, to, hz, rate_);
}

double SoundMeasure::RmsBelow(double from, double to, double hz) const {
    return RmsBetween(from, to, 0, hz);
}

double SoundMeasure::RmsBetween(double from, double to, double low, double high) const {
    const std::vector<double> x = Stretch(from, to);
    if (x.size() < 2) return 0;
    std::size_t n = 0;
    const std::vector<double> power = Power(x, false, n);
    double sum = 0;
    // Starts past bin 0, so a constant offset in the signal does not count as sound.
    for (std::size_t k = 1; k < power.size(); ++k) {
        const double f = static_cast<double>(k) * rate_ / static_cast<double>(n);
        // A bin exactly at `low` is left out and one at `high` counts, so RmsBelow and RmsAbove at
        // the same frequency share no bin.
        if (f <= low || f > high) continue;
        // The bins above n/2 mirror those below; the one at n/2 has no mirror.
        sum += power[k] * (k == n / 2 ? 1 : 2);
    }
    // Parseval over the zero-padded length, as a mean over the real samples.
    return std::sqrt(sum / static_cast<double>(n) / static_cast<double>(x.size()));
}

double SoundMeasure::DominantFrequency(double from, double to, double low, double high) const {
    const std::vector<double> x = Stretch(from, to);
    if (x.size() < 4) return 0;
    std::vector<double> padded = x;
    // At least 65536 points: at 48000 Hz the bins then lie about 0.73 Hz apart.
    padded.resize(std::max<std::size_t>(x.size(), 1u << 16), 0.0);  // finer bins
    std::size_t n = 0;
    std::vector<double> windowed(padded.size());
    // The window spans the real samples alone and falls to zero at both their ends. Power is told
    // not to window, since its own would stretch over the padding.
    for (std::size_t i = 0; i < x.size(); ++i)
        windowed[i] = x[i] * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) /
                                                   static_cast<double>(x.size() - 1)));
    const std::vector<double> power = Power(windowed, false, n);
    const double binHz = static_cast<double>(rate_) / static_cast<double>(n);
    std::size_t best = 0;
    // Stops one bin short of the last so that the peak has a neighbour on both sides; bin 0 is
    // skipped, which frees 0 to mean that nothing was found.
    for (std::size_t k = 1; k + 1 < power.size(); ++k) {
        const double f = static_cast<double>(k) * binHz;
        if (f < low || f > high) continue;
        if (!best || power[k] > power[best]) best = k;
    }
    if (!best) return 0;
    // A parabola through the peak and its neighbours places it between bins.
    const double a = std::log(power[best - 1] + 1e-30), b = std::log(power[best] + 1e-30),
                 c = std::log(power[best + 1] + 1e-30);
    // The vertex of the parabola, in bins from the peak: logs of 1, 3 and 2 give 0.5 · (−1) / (−3)
    // ≈ 0.17, toward the stronger neighbour. Three values on a line have no vertex and leave the
    // peak where it is.
    const double offset = (a - 2 * b + c) != 0 ? 0.5 * (a - c) / (a - 2 * b + c) : 0;
    return (static_cast<double>(best) + offset) * binHz;
}

}  // namespace hl
