// Device services the game calls. Headless there is no device: each call is recorded in the
// trace as what a player would have felt or seen.
#pragma once

namespace hl {

class Device {
public:
    Device() = delete;

    // One short vibration.
    static void Vibrate();
};

}  // namespace hl
