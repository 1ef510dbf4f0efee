// The ad bridge: its start, its handlers on the ad client's events, and the analytics ad events.
#include "menu/AdInitializer.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/device/Device.h"
#include "platform/kits/Analytics.h"
#include "platform/kits/ads/AdClient.h"

namespace hl {
namespace {

// The platform's debug log: a line for developers, kept in the trace as kind "log".
void DebugLog(std::string_view message) {
    Trace& trace = Engine::current().trace();
    if (trace.enabled()) trace.Emit("log", {{"message", message}});
}

void SendAdEvent(AdAction action) {
    Analytics::AdEvent(action, AdType::RewardedVideo, AdInitializer::NetworkLabel(),
                       std::string(AdInitializer::kPlacementLabel));
}

}  // namespace

std::string AdInitializer::NetworkLabel() {
    return std::string(kNetworkLabelPrefix) + std::string(AdClient::kServiceName);
}

void AdInitializer::Awake() {
    if (!instance.Register(*this)) Destroy(&gameObject());
}

void AdInitializer::Start() {
    // A second bridge is on its way out at the end of this frame and must not touch the client.
    if (instance.get() != this) return;
    // Moved out of its scene here rather than when created: a scene that is being activated
    // still walks its roots then, and no load can replace the scene before this first frame.
    DontDestroyOnLoad(gameObject());
    if (!Device::HasInternetAccess()) {
        isAdsReady = false;
        return;
    }
    Initialise();
}

void AdInitializer::CustomStart() {
    Initialise();
}

void AdInitializer::Initialise() {
    isAdsReady = true;
    AdClient& client = AdClient::Current();
    client.SetStorePlatform(AdStorePlatform::GooglePlay);
    client.Init(false);
    // A start after an earlier one (a menu start that found no internet access in between)
    // must not attach the handlers again, or every event would be reported twice.
    if (!handlersAttached()) AttachHandlers(client);
}

void AdInitializer::AttachHandlers(AdClient& client) {
    initToken_ = client.onInitializationSuccess.Add(*this, [this] { CheckInitilaisation(); });
    shownToken_ = client.onRewardedVideoShown.Add(
        *this, [this](const std::string& p) { OnRewardedVideoAdShowedEvent(p); });
    failedToShowToken_ = client.onRewardedVideoFailedToShow.Add(
        *this, [this](const std::string& p) { OnRewardedAdFailedToShowEvent(p); });
    failedToLoadToken_ = client.onRewardedVideoFailedToLoad.Add(
        *this, [this](const std::string& p) { OnRewardedAdFailedToLoadEvent(p); });
    completedToken_ = client.onRewardedVideoCompleted.Add(
        *this, [this](const std::string& p) { OnRewardedVideoAdShowedEvent(p); });
    loadedToken_ = client.onRewardedVideoLoaded.Add(
        *this, [this](const std::string& p) { OnRewardedVideoAdLoadedEvent(p); });
}

void AdInitializer::OnDisable() {
    if (!handlersAttached()) return;
    AdClient& client = AdClient::Current();
    client.onInitializationSuccess.Remove(initToken_);
    client.onRewardedVideoShown.Remove(shownToken_);
    client.onRewardedVideoFailedToShow.Remove(failedToShowToken_);
    client.onRewardedVideoFailedToLoad.Remove(failedToLoadToken_);
    client.onRewardedVideoCompleted.Remove(completedToken_);
    client.onRewardedVideoLoaded.Remove(loadedToken_);
    initToken_ = shownToken_ = failedToShowToken_ = failedToLoadToken_ = completedToken_ =
        loadedToken_ = 0;
}

void AdInitializer::CheckInitilaisation() {
    AdClient::Current().LoadRewardedVideo(AdClient::kDefaultPlacement);
}

// The handlers are called by name (HL_METHODS), which passes a string argument by value.
// NOLINTBEGIN(performance-unnecessary-value-param)
void AdInitializer::OnRewardedVideoAdLoadedEvent(std::string /*placeholder*/) {
    DebugLog("On Rewarded Video Ad Loaded Successfully Event");
    SendAdEvent(AdAction::Loaded);
}

void AdInitializer::OnRewardedVideoAdShowedEvent(std::string placeholder) {
    AdClient& client = AdClient::Current();
    if (client.IsInitialized()) {
        client.LoadRewardedVideo(placeholder);
        SendAdEvent(AdAction::Show);
    }
    DebugLog("On Rewarded Ad Shown Event");
}

void AdInitializer::OnRewardedAdFailedToShowEvent(std::string /*placeholder*/) {
    if (AdClient::Current().IsInitialized()) SendAdEvent(AdAction::FailedShow);
    DebugLog("On Failed To Show Rewarded Video Ad Event");
}

void AdInitializer::OnRewardedAdFailedToLoadEvent(std::string placeholder) {
    // Asked again from the next frame on: a client that fails inside its own call would
    // otherwise recurse without end.
    if (AdClient::Current().IsInitialized()) StartCoroutine(RequestAgain(std::move(placeholder)));
    DebugLog("On Failed To Load Rewarded Video Ad Event");
}
// NOLINTEND(performance-unnecessary-value-param)

Routine AdInitializer::RequestAgain(std::string placement) {
    co_await NextFrame{};
    AdClient::Current().LoadRewardedVideo(placement);
}

void AdInitializer::showRewarded(const std::string& name,
                                 const std::function<void()>& /*_successCallback*/) {
    AdClient& client = AdClient::Current();
    if (!client.IsInitialized()) return;
    if (client.IsRewardedVideoAvailable(name))
        client.ShowRewardedVideo(name);
    else
        client.LoadRewardedVideo(name);
}

void AdInitializer::showRewarded2(const std::string& name,
                                  const std::function<void()>& _successCallback,
                                  const std::function<void()>& /*_successCallback2*/) {
    showRewarded(name, _successCallback);
}

HL_REFLECT(AdInitializer, Component) {
    HL_CLASS_STATE(isAdsReady, isInit);
    HL_METHODS(CustomStart, CheckInitilaisation, OnRewardedVideoAdLoadedEvent,
               OnRewardedVideoAdShowedEvent, OnRewardedAdFailedToShowEvent,
               OnRewardedAdFailedToLoadEvent);
}

}  // namespace hl
