// The ad bridge: online and offline starts, the menu's later CustomStart, its handlers' reports
// and requests, the one bridge that survives scene loads, and handlers removed on deactivation.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "menu/AdInitializer.h"
#include "platform/device/DeviceServices.h"
#include "platform/kits/ads/AdClient.h"
#include "support/CodeScenes.h"
#include "support/core/EngineTest.h"

namespace hl {
namespace {

// Runs the bridge against the engine's own ad client and judges it by the events left in a trace:
// ad for the client's operations, analytics for reports and log for messages. The normal path is a
// first frame that attaches six handlers and calls Init, a successful initialisation that requests
// a video for Default, and a Loaded report some frames later. Tests steer away from that path
// through the device's reachability and the client's settings, and those must be set before the
// frame that reads them. HandlerCount shows whether handlers were attached once, twice or not at
// all.
class AdInitializerTest : public EngineTest {
protected:
    void SetUp() override {
        // The slot is static and outlives a test's engine, so an earlier test's bridge could
        // otherwise still count as the first one.
        AdInitializer::instance.Clear();
        engine.trace().AddSink(recorder);
    }
    AdInitializer& MakeBridge() { return Create("AdInitializer").AddComponent<AdInitializer>(); }
    // An online start, initialisation and the first video loaded for Default (frame 7).
    AdInitializer& ReadyBridge() {
        AdInitializer& bridge = MakeBridge();
        Frames(7);
        EXPECT_TRUE(client.IsRewardedVideoAvailable(AdClient::kDefaultPlacement));
        return bridge;
    }
    // Keeps the events of one kind whose data holds each given field with an equal value; other
    // fields are ignored. The default is a null JSON value with no items, so every event of the
    // kind matches.
    [[nodiscard]] std::vector<TraceEvent> Events(std::string_view kind,
                                                 const nlohmann::json& fields = {}) const {
        std::vector<TraceEvent> out;
        for (const TraceEvent& e : recorder.events) {
            if (e.kind != kind) continue;
            bool match = true;
            for (const auto& [key, value] : fields.items())
                match = match && e.data.contains(key) && e.data[key] == value;
            if (match) out.push_back(e);
        }
        return out;
    }
    [[nodiscard]] std::size_t AdAction(std::string_view action) const {
        return Events("analytics", {{"status", action}}).size();
    }
    [[nodiscard]] std::size_t Logged(std::string_view message) const {
        return Events("log", {{"message", message}}).size();
    }
    [[nodiscard]] std::size_t HandlerCount() const {
        return client.onInitializationSuccess.size() + client.onRewardedVideoLoaded.size() +
               client.onRewardedVideoShown.size() + client.onRewardedVideoFailedToShow.size() +
               client.onRewardedVideoFailedToLoad.size() + client.onRewardedVideoCompleted.size();
    }

    TraceRecorder recorder;
    AdClient& client = AdClient::Of(engine);
};

TEST_F(AdInitializerTest, AnOnlineStartInitialisesTheClientAndReportsTheFirstVideo) {
    AdInitializer& bridge = MakeBridge();
    EXPECT_EQ(AdInitializer::instance.get(), &bridge);
    EXPECT_TRUE(Events("ad").empty()) << "nothing before the first frame";
    Frames(1);
    EXPECT_EQ(bridge.gameObject().scene(), &engine.persistentScene());
    const auto ops = Events("ad");
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].data, (nlohmann::json{{"op", "setStorePlatform"}, {"store", "GooglePlay"}}));
    EXPECT_EQ(ops[1].data, (nlohmann::json{{"op", "init"}, {"consent", false}}));
    EXPECT_TRUE(AdInitializer::isAdsReady);
    EXPECT_EQ(HandlerCount(), 6u);
    Frames(6);
    ASSERT_EQ(Events("ad", {{"op", "request"}}).size(), 1u);
    EXPECT_EQ(Events("ad", {{"op", "request"}})[0].data["placement"], "Default");
    const auto loaded = Events("analytics");
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].data, (nlohmann::json{{"status", "Loaded"},
                                              {"adType", "RewardedVideo"},
                                              {"network", "Rewarded Video HeistAds"},
                                              {"placement", "Rewarded Video Placement"}}));
    EXPECT_EQ(Logged("On Rewarded Video Ad Loaded Successfully Event"), 1u);
}

TEST_F(AdInitializerTest, AnOfflineStartLeavesTheClientAloneUntilCustomStart) {
    DeviceServices::Of(engine).settings.internetReachable = false;
    AdInitializer& bridge = MakeBridge();
    Frames(4);
    EXPECT_FALSE(AdInitializer::isAdsReady);
    EXPECT_TRUE(Events("ad").empty());
    EXPECT_EQ(HandlerCount(), 0u);

    DeviceServices::Of(engine).settings.internetReachable = true;
    bridge.CustomStart();
    EXPECT_TRUE(AdInitializer::isAdsReady);
    EXPECT_EQ(HandlerCount(), 6u);
    Frames(6);
    EXPECT_TRUE(client.IsInitialized());
    EXPECT_EQ(AdAction("Loaded"), 1u);
    bridge.CustomStart();  // the next menu start
    Frames(6);
    EXPECT_EQ(HandlerCount(), 6u);
    EXPECT_EQ(AdAction("Loaded"), 1u);
}

TEST_F(AdInitializerTest, CustomStartAfterAnOnlineStartAttachesNoHandlerTwice) {
    AdInitializer& bridge = MakeBridge();
    Frames(1);
    bridge.CustomStart();
    // Twelve frames are more than the first load needs, so a second request or a doubled report
    // would have had time to appear.
    Frames(12);
    EXPECT_EQ(HandlerCount(), 6u);
    EXPECT_EQ(Events("ad", {{"op", "request"}}).size(), 1u);
    EXPECT_EQ(AdAction("Loaded"), 1u);
    EXPECT_EQ(Logged("On Rewarded Video Ad Loaded Successfully Event"), 1u);
}

TEST_F(AdInitializerTest, AVideoWatchedToTheEndSendsShowTwiceAndRequestsTwice) {
    ReadyBridge();
    // The video was requested for Default but is shown under MainMenu: a loaded video is not tied
    // to the placement it was requested for.
    client.ShowRewardedVideo(AdClient::kMainMenuPlacement);  // as the menu does
    Frames(21);
    EXPECT_EQ(Events("ad", {{"op", "completed"}}).size(), 1u);
    // One video gives two Show reports and two requests, but only one new load: the first Loaded
    // dates from ReadyBridge, the second from after the show, 1 + 1 = 2.
    EXPECT_EQ(AdAction("Show"), 2u);
    EXPECT_EQ(Logged("On Rewarded Ad Shown Event"), 2u);
    EXPECT_EQ(Events("ad", {{"op", "request"}, {"placement", "MainMenu"}}).size(), 2u);
    EXPECT_EQ(AdAction("Loaded"), 2u) << "the next video is there, loaded once";
    EXPECT_TRUE(client.IsRewardedVideoAvailable(AdClient::kMainMenuPlacement));
}

TEST_F(AdInitializerTest, AFailedShowIsReportedAndRequestsNothing) {
    ReadyBridge();
    client.settings.offline = true;
    const std::size_t requests = Events("ad", {{"op", "request"}}).size();
    client.ShowRewardedVideo(AdClient::kMainMenuPlacement);
    Frames(8);
    EXPECT_EQ(AdAction("FailedShow"), 1u);
    EXPECT_EQ(Logged("On Failed To Show Rewarded Video Ad Event"), 1u);
    EXPECT_EQ(Events("ad", {{"op", "request"}}).size(), requests);
}

// With a delay of 0, a request made inside the failure handler could fail there and then and call
// the handler again without end; moving it to the next frame breaks that loop.
TEST_F(AdInitializerTest, AFailedLoadIsRequestedAgainOnTheNextFrameNeverInsideTheFailure) {
    client.settings.noFill = true;
    client.settings.loadDelay = 0;  // a service that fails as fast as it is asked
    MakeBridge();
    Frames(12);
    const auto failures = Events("ad", {{"op", "loadFailed"}});
    const auto requests = Events("ad", {{"op", "request"}});
    ASSERT_GE(failures.size(), 5u);
    // The first request is CheckInitilaisation's; the last failure's request is still to come.
    ASSERT_EQ(requests.size(), failures.size());
    // Request 0 came from initialisation, so failure i is answered by request i + 1, one frame
    // later. The last failure is left out because its request would fall after the twelfth frame.
    for (std::size_t i = 0; i + 1 < failures.size(); ++i) {
        EXPECT_EQ(requests[i + 1].frame, failures[i].frame + 1) << "failure " << i;
        EXPECT_EQ(requests[i + 1].data["placement"], "Default");
    }
    EXPECT_EQ(Logged("On Failed To Load Rewarded Video Ad Event"), failures.size());
}

TEST_F(AdInitializerTest, ASecondBridgeRemovesItselfAndTheFirstKeepsItsHandlers) {
    engine.ResetScene("MainMenu");
    AdInitializer& first = MakeBridge();
    Frames(3);
    engine.ResetScene("MainMenu");  // the menu scene loaded again
    AdInitializer& second = MakeBridge();
    // A Ref can be tested after its object is gone, while the plain reference second must not be
    // used once the next frame has run.
    const Ref<GameObject> secondObject(&second.gameObject());
    EXPECT_EQ(AdInitializer::instance.get(), &first);
    Frames(1);
    EXPECT_FALSE(secondObject) << "removed at the end of its first frame";
    EXPECT_EQ(AdInitializer::instance.get(), &first);
    EXPECT_TRUE(first.handlersAttached());
    EXPECT_EQ(HandlerCount(), 6u);
    EXPECT_EQ(Events("ad", {{"op", "init"}}).size(), 1u) << "the second never started";
}

TEST_F(AdInitializerTest, ABridgeLoadedWithItsSceneLeavesTheSceneWhole) {
    test::CodeScenes scenes;
    // The bridge leaves its scene for the persistent one, which takes a root out of the list the
    // load is working through. A probe on each side shows that neither neighbour is skipped.
    scenes.Add("MainMenu", [](Scene& scene) {
        scene.CreateObject("Before").AddComponent<LifecycleProbe>();
        scene.CreateObject("AdInitializer").AddComponent<AdInitializer>();
        scene.CreateObject("After").AddComponent<LifecycleProbe>();
    });
    engine.SetSceneSource(scenes.Source());
    engine.LoadSceneAsync("MainMenu");
    Frames(5);
    ASSERT_EQ(engine.activeScene().name(), "MainMenu");
    ASSERT_TRUE(AdInitializer::instance);
    EXPECT_EQ(AdInitializer::instance->gameObject().scene(), &engine.persistentScene());
    EXPECT_TRUE(log.Has("Before.Awake"));
    EXPECT_TRUE(log.Has("After.Awake")) << "the root after the bridge is activated too";
    EXPECT_TRUE(log.Has("After.Start"));
}

TEST_F(AdInitializerTest, DeactivationRemovesEveryHandlerInitialisationAdded) {
    AdInitializer& bridge = MakeBridge();
    Frames(1);
    // This comes after Init but before initialisation has succeeded, so the client still finishes
    // on its own while no handler is left to make the first request.
    bridge.gameObject().SetActive(false);
    EXPECT_EQ(HandlerCount(), 0u);
    EXPECT_FALSE(bridge.handlersAttached());
    Frames(8);
    EXPECT_TRUE(client.IsInitialized());
    EXPECT_TRUE(Events("ad", {{"op", "request"}}).empty()) << "CheckInitilaisation was removed too";
}

// One handler called by name, with what it should leave behind: its log line, a report or none,
// and a request or none. The client's state is part of the row because some handlers act only once
// it is initialised.
struct HandlerCase {
    const char* method;
    bool initialised;
    const char* log;
    const char* action;  // the ad event sent, or null
    bool requests;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// HandlerCase; it names the case in failure output.
void PrintTo(const HandlerCase& c, std::ostream* os) {
    *os << c.method << (c.initialised ? " initialised" : " not initialised");
}

class AdInitializerHandler : public AdInitializerTest,
                             public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(AdInitializerHandler, LogsItsLineAndReportsOnlyWhenTheClientIsInitialised) {
    const HandlerCase& c = GetParam();
    // An offline start attaches no handlers, so Init below leads to no reports or requests through
    // the bridge, and the call by name is the only source of both.
    DeviceServices::Of(engine).settings.internetReachable = false;
    AdInitializer& bridge = MakeBridge();
    Frames(1);
    if (c.initialised) {
        client.Init(false);
        Frames(2);
    }
    // Drops what the setup traced, so the exact counts below belong to the handler alone.
    recorder.events.clear();
    ASSERT_TRUE(bridge.CallMethod(c.method, std::string("MainMenu")));
    // Two frames, because a failed load is requested again only on the next frame.
    Frames(2);
    EXPECT_EQ(Events("log").size(), 1u);
    EXPECT_EQ(Logged(c.log), 1u);
    EXPECT_EQ(Events("analytics").size(), c.action ? 1u : 0u);
    if (c.action) {
        EXPECT_EQ(AdAction(c.action), 1u);
    }
    const auto requests = Events("ad", {{"op", "request"}});
    EXPECT_EQ(requests.size(), c.requests ? 1u : 0u);
    if (c.requests) {
        EXPECT_EQ(requests[0].data["placement"], "MainMenu");
    }
}

// The loaded handler reports even with the client not initialised; the shown and failed-to-show
// handlers report only when it is, and a failed load sends no report but requests again when it
// is.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdInitializerHandler,
    ::testing::Values(HandlerCase{"OnRewardedVideoAdLoadedEvent", false,
                                  "On Rewarded Video Ad Loaded Successfully Event", "Loaded",
                                  false},
                      HandlerCase{"OnRewardedVideoAdShowedEvent", true,
                                  "On Rewarded Ad Shown Event", "Show", true},
                      HandlerCase{"OnRewardedVideoAdShowedEvent", false,
                                  "On Rewarded Ad Shown Event", nullptr, false},
                      HandlerCase{"OnRewardedAdFailedToShowEvent", true,
                                  "On Failed To Show Rewarded Video Ad Event", "FailedShow", false},
                      HandlerCase{"OnRewardedAdFailedToShowEvent", false,
                                  "On Failed To Show Rewarded Video Ad Event", nullptr, false},
                      HandlerCase{"OnRewardedAdFailedToLoadEvent", true,
                                  "On Failed To Load Rewarded Video Ad Event", nullptr, true},
                      HandlerCase{"OnRewardedAdFailedToLoadEvent", false,
                                  "On Failed To Load Rewarded Video Ad Event", nullptr, false}));

TEST_F(AdInitializerTest, ShowRewardedShowsAnAvailableVideoElseRequestsOne) {
    AdInitializer& bridge = ReadyBridge();
    bridge.showRewarded("MainMenu", [] { FAIL() << "the callbacks are never called"; });
    Frames(1);
    EXPECT_EQ(Events("ad", {{"op", "shown"}}).size(), 1u);
    const std::size_t requests = Events("ad", {{"op", "request"}}).size();
    bridge.showRewarded2("MainMenu", nullptr, nullptr);  // the video is on screen: none to show
    EXPECT_EQ(Events("ad", {{"op", "request"}}).size(), requests + 1);
    // Lets the video run to its end, so that the failing callback passed above is also put to the
    // test at completion.
    Frames(24);
}

}  // namespace
}  // namespace hl
