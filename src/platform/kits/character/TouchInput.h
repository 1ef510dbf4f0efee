// The touch-control input package's swap signal: a positive scroll of the "Mouse ScrollWheel"
// axis. Inputs stay as set until changed, so a scroll counts once, on the frame it turns positive.
#pragma once

#include <string_view>

namespace hl {

struct TouchInput {
    static constexpr std::string_view kSwapAxis = "Mouse ScrollWheel";

    // True on a frame where the scroll amount is positive and was not positive when read in the
    // frame before. The player input reads it every frame; after a frame without a read, a
    // positive amount counts as a new scroll. Repeated reads within one frame agree.
    [[nodiscard]] static bool SwapSignal();
};

}  // namespace hl
