// The ad-mediation service client, as a stand-in that runs in the frame loop: it initialises
// after a short delay and loads, shows and completes rewarded videos, or fails to, as its
// settings say. Its events are raised in the frame loop's system pass, never inside the call that
// caused them; every call and event is traced as kind "ad".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/data/TypeDesc.h"
#include "platform/kits/ads/AdEvent.h"

namespace hl {

// The store the application was installed from, which the mediation service asks for.
enum class AdStorePlatform { Unknown, GooglePlay, AppleAppStore };
HL_ENUM(AdStorePlatform, Unknown, GooglePlay, AppleAppStore)

// Set by the program before the first scene loads; the defaults give a working service.
struct AdClientSettings {
    // No network: initialisation never succeeds, every load fails, every show fails.
    bool offline = false;
    // The service has no video to give: loads fail (initialisation still succeeds).
    bool noFill = false;
    // Seconds of real time: from Init to initialisation success, from a load request to its
    // answer, and from a video shown to its completion.
    double initDelay = 0.5;
    double loadDelay = 1.0;
    double videoDuration = 5.0;
};

class AdClient final : public System {
public:
    // The mediation service's short name, as ad networks are labelled with it.
    static constexpr std::string_view kServiceName = "HeistAds";
    // The service's placement list.
    static constexpr std::string_view kDefaultPlacement = "Default";
    static constexpr std::string_view kMainMenuPlacement = "MainMenu";
    [[nodiscard]] static bool IsPlacement(std::string_view placement);

    explicit AdClient(Engine& engine);

    // The engine's ad client, made on first use; Current() is that of the current engine.
    [[nodiscard]] static AdClient& Of(Engine& engine) { return engine.OwnedSystem<AdClient>(); }
    [[nodiscard]] static AdClient& Current() { return Of(Engine::current()); }

    AdClientSettings settings;

    void SetStorePlatform(AdStorePlatform store);
    [[nodiscard]] AdStorePlatform storePlatform() const { return store_; }
    // Starts initialising; onInitializationSuccess follows after initDelay unless offline. A call
    // while initialising or initialised changes nothing.
    void Init(bool consentGiven);
    [[nodiscard]] bool IsInitialized() const { return state_ == State::Initialized; }
    [[nodiscard]] bool consentGiven() const { return consent_; }

    // True when a loaded video waits to be shown; the service keeps one video for all of its
    // placements. An unknown placement has none (and a warning is traced).
    [[nodiscard]] bool IsRewardedVideoAvailable(std::string_view placement) const;
    // Shows the loaded video for the placement: onRewardedVideoShown in the frame loop's next
    // pass, onRewardedVideoCompleted videoDuration later. Without a video to show, or while one is
    // showing, onRewardedVideoFailedToShow follows instead.
    void ShowRewardedVideo(std::string_view placement);
    // Asks the service for a video for the placement: onRewardedVideoLoaded or
    // onRewardedVideoFailedToLoad loadDelay later. A request while a video is loading or loaded
    // is taken into that one (traced, no event of its own).
    void LoadRewardedVideo(std::string_view placement);
    [[nodiscard]] bool isShowing() const { return showing_; }

    // Events; the string is the placement of the request or show.
    AdEvent<> onInitializationSuccess;
    AdEvent<const std::string&> onRewardedVideoLoaded;
    AdEvent<const std::string&> onRewardedVideoShown;
    AdEvent<const std::string&> onRewardedVideoFailedToShow;
    AdEvent<const std::string&> onRewardedVideoFailedToLoad;
    AdEvent<const std::string&> onRewardedVideoCompleted;

    // Raises the events that are due.
    void AnimationPass() override;
    // While initialising or while a video is on screen; loading goes on in the background.
    [[nodiscard]] bool Busy() const override;

private:
    enum class State { NotInitialized, Initializing, Initialized };
    enum class VideoState { None, Loading, Loaded };
    enum class Happening { Initialized, LoadAnswered, LoadFailed, Shown, Completed, ShowFailed };
    struct Due {
        double at;  // real time
        std::uint64_t sequence;
        Happening what;
        std::string placement;
        std::string reason;  // LoadFailed, ShowFailed
    };

    void Schedule(double delay, Happening what, std::string placement, std::string reason = {});
    void Happen(const Due& due);
    void Emit(std::string_view op, nlohmann::json fields = nlohmann::json::object()) const;

    Engine& engine_;
    AdStorePlatform store_ = AdStorePlatform::Unknown;
    State state_ = State::NotInitialized;
    bool consent_ = false;
    VideoState video_ = VideoState::None;
    bool showing_ = false;
    std::vector<Due> due_;  // in the order they come due
    std::uint64_t sequence_ = 0;
};

}  // namespace hl
