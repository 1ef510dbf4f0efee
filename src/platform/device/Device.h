// Device services the game calls. Headless there is no device: each call is recorded in the
// trace as a `device` event with its `op`, and what the device would answer comes from the
// engine's DeviceServices settings, which the program sets.
#pragma once

#include <string>
#include <string_view>

#include "platform/data/TypeDesc.h"

namespace hl {

enum class InternetReachability { NotReachable, Reachable };
HL_ENUM(InternetReachability, NotReachable, Reachable)

// How long the screen stays lit without a touch: the system's own setting, or never dimming.
enum class SleepTimeout { SystemSetting, NeverSleep };
HL_ENUM(SleepTimeout, SystemSetting, NeverSleep)

class Device {
public:
    Device() = delete;

    // One short vibration.
    static void Vibrate();

    [[nodiscard]] static InternetReachability internetReachability();
    // Shorthand for internetReachability() != NotReachable.
    [[nodiscard]] static bool HasInternetAccess();

    static void SetSleepTimeout(SleepTimeout timeout);
    [[nodiscard]] static SleepTimeout sleepTimeout();

    // The application's own package identifier, as the store knows it.
    [[nodiscard]] static std::string PackageIdentifier();

    // Asks the application to end; the program stops its frame loop when it sees the request.
    static void Quit();
    [[nodiscard]] static bool quitRequested();

    // Opens an http:// or https:// address in the desktop's browser, only when the settings allow
    // opening addresses. True when the opener was started. Any other address is refused with a
    // warning; nothing is opened while the setting is off.
    static bool OpenURL(std::string_view address);
};

}  // namespace hl
