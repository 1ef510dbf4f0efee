// The game's bridge to the ad client: initialises it once internet access is there, keeps a
// rewarded video requested after every show, completion and failed load, and reports the
// rewarded-video life cycle as analytics ad events. One bridge lives for the whole run.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Singleton.h"
#include "platform/kits/ads/AdEvent.h"

namespace hl {

class AdClient;

class AdInitializer final : public Component {
    HL_COMPONENT(AdInitializer)

    // The first bridge registers when created and leaves its scene for the objects kept across
    // loads before its first frame; a later one removes its own object.
    static inline Singleton<AdInitializer> instance;
    // True when the bridge starts initialising; false when the bridge or the menu finds no
    // internet access, so the next menu start that finds it calls CustomStart.
    static inline bool isAdsReady = true;
    static inline bool isInit = false;

    // The labels of every ad event the bridge sends.
    static constexpr std::string_view kNetworkLabelPrefix = "Rewarded Video ";
    static constexpr std::string_view kPlacementLabel = "Rewarded Video Placement";
    [[nodiscard]] static std::string NetworkLabel();

    // Initialises the client whatever the internet access (the menu's start calls it).
    void CustomStart();
    // The client's initialisation success: a rewarded video is requested for Default.
    void CheckInitilaisation();
    void OnRewardedVideoAdLoadedEvent(std::string placeholder);
    // Both the shown and the completed events come here.
    void OnRewardedVideoAdShowedEvent(std::string placeholder);
    void OnRewardedAdFailedToShowEvent(std::string placeholder);
    // The placement is requested again in the next frame, never inside this call.
    void OnRewardedAdFailedToLoadEvent(std::string placeholder);
    // Show a video for the placement if one is available, else request one; the callbacks are
    // kept for the callers' sake and never called.
    void showRewarded(const std::string& name, const std::function<void()>& _successCallback);
    void showRewarded2(const std::string& name, const std::function<void()>& _successCallback,
                       const std::function<void()>& _successCallback2);

    // True while the handlers initialisation attached are on the client's events.
    [[nodiscard]] bool handlersAttached() const { return loadedToken_ != 0; }

    void Awake() override;
    void Start() override;
    void OnDisable() override;

private:
    using Token = AdEvent<>::Token;

    void Initialise();
    void AttachHandlers(AdClient& client);
    Routine RequestAgain(std::string placement);

    Token initToken_ = 0;
    Token shownToken_ = 0;
    Token failedToShowToken_ = 0;
    Token failedToLoadToken_ = 0;
    Token completedToken_ = 0;
    Token loadedToken_ = 0;
};

}  // namespace hl
