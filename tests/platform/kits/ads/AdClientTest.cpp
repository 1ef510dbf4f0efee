// The stand-in ad client: initialisation after its delay, videos that load, show and complete,
// the failure settings, and every event raised in the frame loop rather than inside the call.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/kits/ads/AdClient.h"
#include "support/core/EngineTest.h"

namespace hl {
namespace {

// Steps the ad client frame by frame and compares what it raised, in which frame, with what it
// wrote to the trace. SetUp subscribes a handler to six of its events, and each handler appends
// one string to a shared list. A test brings the client up in a fixed order: Initialise, then
// LoadVideo, then a show. Both helpers clear that list when done, but the frame count and the
// recorded trace run on, so later expectations count from there. Load and show failures use
// parameterised fixtures derived from this one.
class AdClientTest : public EngineTest {
protected:
    void SetUp() override {
        engine.trace().AddSink(recorder);
        client.onInitializationSuccess.Add([this] { Note("init"); });
        client.onRewardedVideoLoaded.Add([this](const std::string& p) { Note("loaded:" + p); });
        client.onRewardedVideoShown.Add([this](const std::string& p) { Note("shown:" + p); });
        client.onRewardedVideoCompleted.Add(
            [this](const std::string& p) { Note("completed:" + p); });
        client.onRewardedVideoFailedToShow.Add(
            [this](const std::string& p) { Note("showFailed:" + p); });
        client.onRewardedVideoFailedToLoad.Add(
            [this](const std::string& p) { Note("loadFailed:" + p); });
    }
    // Gives strings such as "loaded:Default@6", so comparing the list checks order, placement and
    // frame at once.
    void Note(const std::string& what) {
        events.push_back(what + "@" + std::to_string(engine.clock().frameCount()));
    }
    // Initialises with the default delay of 0.5 s: two frames of 0.25 s.
    void Initialise() {
        // The count starts at 0, so a test's first frame after this helper is number 3.
        client.Init(false);
        Frames(2);
        ASSERT_TRUE(client.IsInitialized());
        events.clear();
    }
    void LoadVideo() {
        client.LoadRewardedVideo(AdClient::kDefaultPlacement);
        // Loading takes four frames of 0.25 s. After Initialise and this helper the count stands
        // at 6.
        Frames(4);
        ASSERT_TRUE(client.IsRewardedVideoAvailable(AdClient::kDefaultPlacement));
        events.clear();
    }
    // The recorder is not cleared between steps, so the operations of Initialise and LoadVideo are
    // in here too. Tests that use those helpers look at the last entry or filter by "op".
    [[nodiscard]] std::vector<nlohmann::json> AdOps() const {
        std::vector<nlohmann::json> out;
        for (const TraceEvent& e : recorder.events)
            if (e.kind == "ad") out.push_back(e.data);
        return out;
    }
    [[nodiscard]] int Warnings() const {
        int n = 0;
        // The comparison adds 1 for a warning and 0 for anything else.
        for (const TraceEvent& e : recorder.events) n += e.kind == "warning";
        return n;
    }

    TraceRecorder recorder;
    // The engine comes from the base class, which is constructed first, so it exists when this
    // initialiser runs.
    AdClient& client = AdClient::Of(engine);
    std::vector<std::string> events;
};

TEST_F(AdClientTest, InitialisesAfterItsDelayInTheFrameLoop) {
    client.SetStorePlatform(AdStorePlatform::GooglePlay);
    client.Init(false);
    EXPECT_TRUE(events.empty()) << "nothing is raised inside the call";
    EXPECT_FALSE(client.IsInitialized());
    EXPECT_TRUE(client.Busy());
    // One frame brings 0.25 s of the 0.5 s delay; the second completes it, hence "init@2".
    Frames(1);
    EXPECT_TRUE(events.empty());
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"init@2"}));
    EXPECT_TRUE(client.IsInitialized());
    EXPECT_FALSE(client.Busy());
    EXPECT_FALSE(client.consentGiven());
    const auto ops = AdOps();
    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(ops[0], (nlohmann::json{{"op", "setStorePlatform"}, {"store", "GooglePlay"}}));
    EXPECT_EQ(ops[1], (nlohmann::json{{"op", "init"}, {"consent", false}}));
    EXPECT_EQ(ops[2], (nlohmann::json{{"op", "initialized"}}));
}

TEST_F(AdClientTest, ASecondInitRaisesNoSecondSuccess) {
    client.Init(false);
    Frames(1);
    // This call comes halfway through the delay. Success still arrives in frame 2, so the second
    // call neither restarts the wait, which would give frame 3, nor queues another event. The
    // third call finds the client already initialised.
    client.Init(false);
    Frames(2);
    client.Init(true);
    Frames(4);
    EXPECT_EQ(events, (std::vector<std::string>{"init@2"}));
}

TEST_F(AdClientTest, OfflineInitialisationNeverSucceedsAndALaterOneOnlineDoes) {
    client.settings.offline = true;
    client.Init(false);
    // Eight frames are 2 s, well past the delay. They also set the start for the retry: two more
    // frames give "init@10".
    Frames(8);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(client.IsInitialized());
    EXPECT_FALSE(client.Busy()) << "the attempt is over";
    EXPECT_EQ(AdOps().back(), (nlohmann::json{{"op", "initFailed"}, {"reason", "offline"}}));
    client.settings.offline = false;
    client.Init(false);
    Frames(2);
    EXPECT_EQ(events, (std::vector<std::string>{"init@10"}));
}

TEST_F(AdClientTest, AShownVideoCompletesAfterItsDurationAndIsUsedUp) {
    Initialise();
    LoadVideo();
    EXPECT_TRUE(client.IsRewardedVideoAvailable(AdClient::kMainMenuPlacement))
        << "one video serves every placement";
    client.ShowRewardedVideo(AdClient::kMainMenuPlacement);
    EXPECT_TRUE(events.empty()) << "nothing is raised inside the call";
    // The video is spent as soon as the show is requested, before the shown event has been raised.
    EXPECT_FALSE(client.IsRewardedVideoAvailable(AdClient::kMainMenuPlacement));
    EXPECT_TRUE(client.Busy());
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"shown:MainMenu@7"}));
    // The show was asked for in frame 6 and completes in frame 26, twenty frames or 5 s after the
    // call. These 18 frames stop at 25, one short, to prove it does not end early.
    Frames(18);
    EXPECT_EQ(events.size(), 1u);
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"shown:MainMenu@7", "completed:MainMenu@26"}));
    EXPECT_FALSE(client.Busy());
    EXPECT_FALSE(client.IsRewardedVideoAvailable(AdClient::kDefaultPlacement));
}

TEST_F(AdClientTest, ARequestWhileOneIsLoadingOrLoadedIsTakenIntoIt) {
    Initialise();
    client.LoadRewardedVideo(AdClient::kDefaultPlacement);
    Frames(1);
    // Asked for in frame 3, while the load from frame 2 is under way. The single event keeps the
    // first request's placement and its time: 2 + 4 = 6. The later request for MainMenu gets no
    // event of its own.
    client.LoadRewardedVideo(AdClient::kMainMenuPlacement);
    Frames(3);
    client.LoadRewardedVideo(AdClient::kMainMenuPlacement);
    // Another eight frames would be enough for a second load to finish, had the last request
    // started one.
    Frames(8);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded:Default@6"}));
    std::vector<nlohmann::json> requests;
    for (const auto& op : AdOps())
        if (op["op"] == "request") requests.push_back(op);
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_FALSE(requests[0].contains("already"));
    EXPECT_EQ(requests[1]["already"], "loading");
    EXPECT_EQ(requests[2]["already"], "loaded");
}

// One way for a load to fail. The name becomes part of the test's name, so it must be unique and
// hold just letters, digits or underscores.
struct LoadFailure {
    const char* name;
    bool initialise;
    bool offline;
    bool noFill;
    const char* reason;
    int failedFrame;  // the request is made after the frames of initialisation, if any
};

void PrintTo(const LoadFailure& c, std::ostream* os) {
    *os << c.name;
}

class AdClientLoadFailure : public AdClientTest,
                            public ::testing::WithParamInterface<LoadFailure> {};

TEST_P(AdClientLoadFailure, RaisesFailedToLoadWithItsReason) {
    const LoadFailure& c = GetParam();
    if (c.initialise) Initialise();
    // Set after Initialise, because an offline client never finishes initialising and the helper's
    // check would fail.
    client.settings.offline = c.offline;
    client.settings.noFill = c.noFill;
    client.LoadRewardedVideo(AdClient::kMainMenuPlacement);
    EXPECT_TRUE(events.empty());
    Frames(6);
    EXPECT_EQ(events,
              (std::vector<std::string>{"loadFailed:MainMenu@" + std::to_string(c.failedFrame)}));
    EXPECT_EQ(
        AdOps().back(),
        (nlohmann::json{{"op", "loadFailed"}, {"placement", "MainMenu"}, {"reason", c.reason}}));
    EXPECT_FALSE(client.IsRewardedVideoAvailable(AdClient::kMainMenuPlacement));
}

// Without initialisation the request is made in frame 0 and refused in the next one. The others
// ask in frame 2 and fail after the usual four frames, in frame 6. When offline and noFill are
// both set, offline is the reason given.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdClientLoadFailure,
    ::testing::Values(LoadFailure{"NotInitialised", false, false, false, "notInitialized", 1},
                      LoadFailure{"NoFill", true, false, true, "noFill", 6},
                      LoadFailure{"Offline", true, true, false, "offline", 6},
                      LoadFailure{"OfflineAndNoFill", true, true, true, "offline", 6}),
    [](const auto& info) { return std::string(info.param.name); });

// One way for a show to fail. The flags build up the state in order: initialise, load, then start
// a first video that is still playing when the second show is asked for.
struct ShowFailure {
    const char* name;
    bool initialise;
    bool load;
    bool showFirst;
    bool offline;
    const char* placement;
    const char* reason;
};

void PrintTo(const ShowFailure& c, std::ostream* os) {
    *os << c.name;
}

class AdClientShowFailure : public AdClientTest,
                            public ::testing::WithParamInterface<ShowFailure> {};

TEST_P(AdClientShowFailure, RaisesFailedToShowWithItsReason) {
    const ShowFailure& c = GetParam();
    if (c.initialise) Initialise();
    if (c.load) LoadVideo();
    if (c.showFirst) {
        client.ShowRewardedVideo(AdClient::kDefaultPlacement);
        // One frame raises the shown event, which is then cleared so that just the refusal is left
        // to count.
        Frames(1);
        events.clear();
    }
    client.settings.offline = c.offline;
    client.ShowRewardedVideo(c.placement);
    EXPECT_TRUE(events.empty());
    Frames(1);
    ASSERT_EQ(events.size(), 1u);
    // The part from "@" on is cut off, as the frame differs with the preparation: 1 for
    // NotInitialised, 3 for NothingLoaded, 8 for AlreadyShowing.
    EXPECT_EQ(events[0].substr(0, events[0].find('@')), std::string("showFailed:") + c.placement);
    EXPECT_EQ(
        AdOps().back(),
        (nlohmann::json{{"op", "showFailed"}, {"placement", c.placement}, {"reason", c.reason}}));
}

// In AlreadyShowing the first show has used up the video, yet the reason is "showing" and not
// "notLoaded", so a running video takes precedence.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdClientShowFailure,
    ::testing::Values(
        ShowFailure{"NotInitialised", false, false, false, false, "MainMenu", "notInitialized"},
        ShowFailure{"NothingLoaded", true, false, false, false, "MainMenu", "notLoaded"},
        ShowFailure{"AlreadyShowing", true, true, true, false, "MainMenu", "showing"},
        ShowFailure{"Offline", true, true, false, true, "Default", "offline"},
        ShowFailure{"UnknownPlacement", true, true, false, false, "Shop", "unknownPlacement"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdClientTest, AnUnknownPlacementHasNoVideoAndLoadsNothing) {
    Initialise();
    LoadVideo();
    EXPECT_FALSE(client.IsRewardedVideoAvailable("Shop"));
    client.LoadRewardedVideo("Shop");
    Frames(8);
    EXPECT_TRUE(events.empty());
    // The availability query and the load request both name "Shop", and two warnings result.
    // Unlike a failed load, the request raises no event.
    EXPECT_EQ(Warnings(), 2);
}

TEST_F(AdClientTest, AHandlerThatAsksAgainAtOnceWaitsForTheNextPass) {
    Initialise();
    client.settings.noFill = true;
    client.settings.loadDelay = 0;
    int failures = 0;
    // With no delay and no fill, each failure asks again from inside its own event. If the new
    // request were answered in the same pass, the loop would never end; five frames must give
    // exactly five failures.
    client.onRewardedVideoFailedToLoad.Add([&](const std::string& p) {
        ++failures;
        client.LoadRewardedVideo(p);
    });
    client.LoadRewardedVideo(AdClient::kDefaultPlacement);
    Frames(5);
    EXPECT_EQ(failures, 5) << "one answer per frame, however fast the service fails";
    // The last handler call has left a request pending, so Busy does not count loading, though it
    // does count initialising and showing.
    EXPECT_FALSE(client.Busy()) << "loading goes on in the background";
}

TEST_F(AdClientTest, DelaysRunInRealTimeWhateverTheTimeScale) {
    // At scale 0 scaled time stands still, so a delay measured in it would never run out.
    engine.clock().SetTimeScale(0);
    client.Init(false);
    Frames(2);
    EXPECT_TRUE(client.IsInitialized());
}

}  // namespace
}  // namespace hl
