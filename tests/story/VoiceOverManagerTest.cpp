// The sound desk: the ring's real-time delay and its endless loop, the voice replacing the ring,
// the music volume around calls and the club, the click on the music source, the end-of-mission
// tracks, and the random mission track.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "story/CallRig.h"
#include "story/VoiceOverManager.h"

namespace hl::test {
namespace {

// Plays calls, clicks and music through the sound desk and checks the two audio sources it drives:
// one for the ring, the caller's voice and the cash sound, the other for the music and the click.
// BuildAndStart comes first in the tests on the rig, as its single frame starts the mission track
// that later checks rely on. Heard gives the ordered log of a source, which shows whether a sound
// replaced the clip or played over it. The random choice of track is tested apart, on engines
// built with their own seeds.
class VoiceOverManagerTest : public CallRig {
protected:
    void BuildAndStart() {
        Build({CallStep("Words.", false, true), CheckPoint{}});
        Frames(1);
    }
};

class RingDelayTest : public VoiceOverManagerTest, public ::testing::WithParamInterface<double> {};

TEST_P(RingDelayTest, ThePhoneRingsTwoSecondsOfRealTimeAfterTheRequest) {
    BuildAndStart();
    Time::SetTimeScale(GetParam());
    const double start = Time::unscaledTime();
    desk->PlayIncommingCall();
    while (!receiveCallBtn->activeSelf() && Time::unscaledTime() - start < 5) Frames(1);
    // The 5 s limit ends the loop if the ring never comes, and this comparison then fails. A
    // two-second wait in scaled time would need 8 s at scale 0.25 and would never end at 0. The
    // comparison is exact, so the frame steps have to add up to the delay without rounding.
    EXPECT_DOUBLE_EQ(Time::unscaledTime() - start, VoiceOverManager::kRingDelay);
    EXPECT_EQ(voice->clip.get(), ring);
    EXPECT_TRUE(voice->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(TimeScales, RingDelayTest, ::testing::Values(1.0, 0.25, 0.0));

TEST_F(VoiceOverManagerTest, ACallThatIsNeverAnsweredRingsForever) {
    BuildAndStart();
    desk->PlayIncommingCall();
    RunFor(60);
    EXPECT_TRUE(voice->loop);
    EXPECT_TRUE(voice->isPlaying());
    // A single play entry after a minute shows that the source's own loop keeps the ring going,
    // not repeated starts.
    EXPECT_EQ(Heard(*voice), std::vector<std::string>{"play Ring"});
}

TEST_F(VoiceOverManagerTest, AnsweringReplacesTheRingAndSchedulesTheEndAfterTheClip) {
    BuildAndStart();
    desk->callerChatClip = caller;
    desk->PlayIncommingCall();
    // Runs past the ring delay, so there is a ring for the answer to stop.
    RunFor(3);
    desk->OnPlayCallerChatClip();
    EXPECT_EQ(Heard(*voice),
              (std::vector<std::string>{"play Ring", "stop Ring", "play CallerVoice"}));
    EXPECT_FALSE(voice->loop);
    EXPECT_DOUBLE_EQ(desk->clipDuration, kCallerClipLength);
    // The end of the call is a pending invoke, and no frame runs before the cancel, so it can't
    // fire in between.
    EXPECT_TRUE(desk->IsInvoking("OnCallComplete"));
    desk->OnCancelInvoke();
    EXPECT_FALSE(desk->IsInvoking("OnCallComplete"));
}

TEST_F(VoiceOverManagerTest, AfterACallTheMusicPlaysAtHalfVolumeWhateverItStartedAt) {
    BuildAndStart();
    ASSERT_DOUBLE_EQ(music->volume, 0.8);
    desk->callerChatClip = caller;
    desk->OnPlayCallerChatClip();
    EXPECT_DOUBLE_EQ(music->volume, VoiceOverManager::kCallMusicVolume);

    // The click shares the music source, so it is ducked with the music during the call.
    desk->PlayButtonClickSound();
    EXPECT_EQ(Heard(*music).back(), "oneshot Click");
    EXPECT_EQ(music->clip.get(), track);
    EXPECT_TRUE(music->isPlaying());

    desk->OnCallerChatComplete();
    // The music started at 0.8, so 0.5 shows that the end of a call sets a fixed volume and
    // doesn't restore the earlier one.
    EXPECT_DOUBLE_EQ(music->volume, 0.5);
    EXPECT_EQ(voice->clip.get(), nullptr);
}

TEST_F(VoiceOverManagerTest, TheCashSoundPlaysOverTheRingWithoutReplacingIt) {
    BuildAndStart();
    desk->PlayIncommingCall();
    RunFor(2.5);
    desk->PlayCashPickupSound();
    EXPECT_EQ(Heard(*voice).back(), "oneshot CashSound");
    // A one-shot leaves the source's clip alone, so the ring is still the clip and goes on
    // playing.
    EXPECT_EQ(voice->clip.get(), ring);
    RunFor(1);
    EXPECT_TRUE(voice->isPlaying());
}

// One request that replaces the mission track, held as a member pointer so that the same test body
// can call each of them.
struct TrackCase {
    const char* name;
    void (VoiceOverManager::*play)();
    const char* clip;
    double volume;  // the music volume afterwards
};

class ReplacingTrackTest : public VoiceOverManagerTest,
                           public ::testing::WithParamInterface<TrackCase> {};

TEST_P(ReplacingTrackTest, ReplacesTheMusicAndNothingBringsTheMissionTrackBack) {
    const TrackCase& c = GetParam();
    BuildAndStart();
    ASSERT_EQ(music->clip.get(), track);
    VoiceOverManager& sounds = *desk;
    (sounds.*c.play)();
    EXPECT_EQ(music->clip->name, c.clip);
    EXPECT_EQ(Heard(*music), (std::vector<std::string>{"play Track", "stop Track",
                                                       std::string("play ") + c.clip}));
    EXPECT_DOUBLE_EQ(music->volume, c.volume);
    // Gives a delayed return to the mission track 40 s in which to show up.
    RunFor(40);
    EXPECT_EQ(music->clip->name, c.clip);
}

// The two end-of-mission tracks keep the starting volume of 0.8, while the club track lowers it to
// 0.5.
INSTANTIATE_TEST_SUITE_P(
    Tracks, ReplacingTrackTest,
    ::testing::Values(
        TrackCase{"MissionComplete", &VoiceOverManager::PlayMissionCompleteMusic, "Won", 0.8},
        TrackCase{"MissionFail", &VoiceOverManager::PlayMissionFailMusic, "Lost", 0.8},
        TrackCase{"Club", &VoiceOverManager::PlayClubMusic, "Club", 0.5}),
    [](const auto& info) { return std::string(info.param.name); });

// The mission track picked at start-up by engines of different seeds.
std::set<std::string> TracksPicked(const std::vector<std::string>& tracks) {
    std::set<std::string> picked;
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        // A fresh engine for each seed, since the track is picked once at start-up. The set stores
        // copies of the names, which outlive the engine.
        Engine engine{EngineOptions{{}, nullptr, seed}};
        Scene& scene = engine.ResetScene("Gameplay");
        GameObject& object = scene.CreateObject("Sounds");
        auto& music = object.AddComponent<AudioSource>();
        auto& desk = object.AddComponent<VoiceOverManager>();
        desk.gameplayMusicAudioSource = &music;
        // The list has to be filled before the frame below, in which the desk picks and starts a
        // track.
        for (const std::string& name : tracks)
            desk.gameplayMusic.push_back(&engine.assets().AddAudioClip(AudioClip{name, 60}));
        engine.Frame(1 / 64.0);
        EXPECT_TRUE(music.isPlaying());
        if (music.clip) picked.insert(music.clip->name);
    }
    return picked;
}

TEST(VoiceOverManagerMusicTest, TheMissionTrackIsChosenAtRandomAmongAllTracks) {
    EXPECT_EQ(TracksPicked({"Only"}), std::set<std::string>{"Only"});
    const std::set<std::string> picked = TracksPicked({"A", "B", "C"});
    // Eight seeds must give at least two different tracks, but not all three, as a random pick may
    // miss one.
    EXPECT_GT(picked.size(), 1u) << "not always the same index";
    for (const std::string& name : picked) EXPECT_TRUE(name == "A" || name == "B" || name == "C");
}

}  // namespace
}  // namespace hl::test
