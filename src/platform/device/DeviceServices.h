// The engine's device: the settings the program gives it (internet access, whether addresses may
// be opened, the store and privacy addresses) and the state the game changes (screen sleep, a
// quit request). Opening an address runs the opener program directly, never through a shell.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/device/Device.h"

namespace hl {

// Set by the program before the first scene loads; the defaults suit tests and a plain run.
struct DeviceSettings {
    bool internetReachable = true;
    // Off by default: a headless run opens nothing unless asked to (`--open-urls`).
    bool openUrls = false;
    // The desktop's opener, found on PATH; it receives the address as its one argument.
    std::string opener = "xdg-open";
    std::string packageIdentifier = "com.heistline.game";
    // The app store's address; the store's page paths are fixed and appended to it.
    std::string storeAddress = "https://play.google.com";
    // The maker's account on that store, for its developer page.
    std::string developerId = "HeistlineGames";
    std::string privacyPolicyAddress = "https://heistline.example.com/privacy";
};

class DeviceServices final : public System {
public:
    // Starts a program from its argument vector (argv[0] is the program); true when it started.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

    explicit DeviceServices(Engine& engine);
    ~DeviceServices() override;

    // The engine's device, made on first use.
    [[nodiscard]] static DeviceServices& Of(Engine& engine) {
        return engine.OwnedSystem<DeviceServices>();
    }

    DeviceSettings settings;

    // Replaces how the opener is started (tests put a recorder here); null restores the default,
    // which spawns the program detached, its input and output on /dev/null.
    void SetLauncher(Launcher launcher);

    // The store's details page of the app with that package identifier, and the developer page of
    // its maker; query values are percent-encoded.
    [[nodiscard]] std::string StoreDetailsAddress(std::string_view packageIdentifier) const;
    [[nodiscard]] std::string DeveloperPageAddress() const;
    // True for an address Device::OpenURL accepts: http:// or https://, a host, no spaces or
    // control characters.
    [[nodiscard]] static bool IsOpenableAddress(std::string_view address);

    [[nodiscard]] SleepTimeout sleepTimeout() const { return sleepTimeout_; }
    [[nodiscard]] bool quitRequested() const { return quitRequested_; }

    // Used by Device; game code goes through Device.
    void SetSleepTimeout(SleepTimeout timeout) { sleepTimeout_ = timeout; }
    void RequestQuit() { quitRequested_ = true; }
    bool Open(std::string_view address);

    // The default launcher: posix_spawnp, not waited for; finished children are reaped later.
    static bool Spawn(const std::vector<std::string>& argv);

private:
    Engine& engine_;
    Launcher launcher_;
    SleepTimeout sleepTimeout_ = SleepTimeout::SystemSetting;
    bool quitRequested_ = false;
};

}  // namespace hl
