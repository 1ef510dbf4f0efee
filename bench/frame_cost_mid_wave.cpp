// The mid-wave frame (chapter 1's first wave, MidWave) timed with a plain clock rather than the
// benchmark library, so the same program builds natively and for node (web/): blocks of a second
// of frames after a warm-up, the median block printed as microseconds per frame.
// bench/web_frame_cost.py runs both builds and prints the page's frame as a ratio to the native
// one. Usage: frame_cost_mid_wave [blocks]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "MidWave.h"

int main(int argc, char** argv) {
    const int blocks = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;
    constexpr int kFramesABlock = 60;
    std::unique_ptr<hl::Session> session = bench::MidWave();
    if (!session) {
        std::fprintf(stderr, "frame_cost_mid_wave: chapter 1's first wave never stood\n");
        return 1;
    }
    for (int i = 0; i < kFramesABlock; ++i) session->Frame();  // the warm-up
    std::vector<double> micros;
    for (int b = 0; b < blocks; ++b) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kFramesABlock; ++i) session->Frame();
        const std::chrono::duration<double, std::micro> took =
            std::chrono::steady_clock::now() - start;
        micros.push_back(took.count() / kFramesABlock);
    }
    std::sort(micros.begin(), micros.end());
    std::printf(
        "mid-wave frame: %.1f us (median of %d blocks of %d frames; %zu enemies standing)\n",
        micros[micros.size() / 2], blocks, kFramesABlock, bench::LivingEnemies());
    return 0;
}
