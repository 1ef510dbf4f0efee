// Phone calls end to end with the real director, mission controller, switcher and sound desk:
// answering, the typed words, the end by the clip (game time) or by a hang-up, the three ways a
// call's end moves the story on, and how the director prepares and rings calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "story/CallRig.h"
#include "story/MobilePhoneHandler.h"

namespace hl::test {
namespace {

// Plays whole phone calls through the shared rig: Build sets up a chapter, the director prepares a
// call, the rig answers it, and time is advanced past the caller's clip. The sound desk schedules
// the end of a call, and the phone's two cut-call flags choose what follows. Tests that need a
// call at checkpoint 1 run one frame and move the director there before ringing, because that move
// sets the next-checkpoint flag.
class MobilePhoneHandlerTest : public CallRig {};

TEST_F(MobilePhoneHandlerTest, AnAnsweredCallTypesTheWordsAndEndsWithItsClipInGameTime) {
    const std::string words = "Meet me at the docks.";
    // The two booleans are the first-checkpoint and next-checkpoint flags, so this call leads into
    // checkpoint 0.
    Build({CallStep(words, true, false), CheckPoint{}}, /*haveStartCall=*/true);
    AnswerWhenItRings();

    EXPECT_TRUE(InCall());
    EXPECT_EQ(input->currentWeaponNumber(), 0) << "the weapon is put away";
    for (GameObject* control : touchControls) EXPECT_FALSE(control->activeSelf());
    // Ring and caller's voice share one source, so the ring has to stop before the voice can play.
    EXPECT_EQ(Heard(*voice),
              (std::vector<std::string>{"play Ring", "stop Ring", "play CallerVoice"}));
    EXPECT_FALSE(voice->loop);
    EXPECT_DOUBLE_EQ(music->volume, VoiceOverManager::kCallMusicVolume);
    EXPECT_EQ(chatText->text(), "M");

    // A pause holds the end of the call, but not the typing.
    Time::SetTimeScale(0);
    // Game time stands still for these five seconds, so they must not count towards the clip's
    // length, while typing in real time finishes.
    RunFor(5);
    EXPECT_TRUE(InCall());
    EXPECT_EQ(chatText->text(), words);
    Time::SetTimeScale(1);
    // Stops a quarter second before the clip's end, and the later half second goes a quarter
    // second past it, which pins the end to game time.
    RunFor(kCallerClipLength - 0.25);
    EXPECT_TRUE(InCall());
    EXPECT_EQ(chatText->text(), words) << "the words stay until the call ends";
    RunFor(0.5);

    EXPECT_FALSE(chatPanel->activeSelf());
    EXPECT_FALSE(mobile->activeSelf());
    EXPECT_FALSE(ik->enabled());
    // The clip is released as well as stopped, so no caller's voice is left on the source.
    EXPECT_EQ(voice->clip.get(), nullptr);
    EXPECT_DOUBLE_EQ(music->volume, 0.5);
    EXPECT_EQ(instructionText->text(), "Step 0");
    EXPECT_TRUE(checkpoints[0]->activeSelf());
    EXPECT_EQ(input->currentWeaponNumber(), kPrimaryWeaponNumber);
    EXPECT_TRUE(TouchControlsShown());
    EXPECT_EQ(gm->pickupCash, GameManager::kObjectiveBonus) << "one objective: one end";
    // Well after the end, a second ending would show up here as another bonus.
    RunFor(5);
    EXPECT_EQ(gm->pickupCash, GameManager::kObjectiveBonus) << "the call ended exactly once";
}

// The three outcomes of a call: start the current checkpoint, move to the next one, or finish the
// mission.
enum class CallEnd { firstCheckpoint, nextCheckpoint, missionComplete };

// The two flags as authored on the call's checkpoint, with the outcome they should lead to.
struct EndCase {
    const char* name;
    bool first;
    bool next;
    CallEnd expected;
};

class CallEndTest : public CallRig, public ::testing::WithParamInterface<EndCase> {};

// The call rings at checkpoint 1; the next-checkpoint flag comes from the director's move there.
TEST_P(CallEndTest, TheFlagsAtTheEndDecideWhatFollows) {
    const EndCase& c = GetParam();
    // The call sits at index 1, with two checkpoints after it, so moving on to 2 is possible and
    // not the end of the chapter.
    Build({CheckPoint{}, CallStep("Words.", c.first, c.next), CheckPoint{}, CheckPoint{}});
    Frames(1);
    director->ActivateNextCheckpoint();
    // Confirms that the move itself set the flag, before the call is rung.
    ASSERT_EQ(phone->cutCallForNextCheckpoint, c.next);
    RingAndAnswer();
    RunFor(kCallerClipLength + 0.25);

    ASSERT_FALSE(InCall());
    const bool playOn = c.expected != CallEnd::missionComplete;
    EXPECT_EQ(MissionCompleted(), !playOn);
    // Completing the mission leaves the game in slow motion at a quarter speed.
    EXPECT_EQ(Time::timeScale(), playOn ? 1 : 0.25);
    EXPECT_EQ(TouchControlsShown(), playOn) << "a completed mission leaves the controls hidden";
    EXPECT_EQ(input->currentWeaponNumber(), playOn ? kPrimaryWeaponNumber : 0);
    // The first-checkpoint end stays at 1, the next-checkpoint end goes to 2, and a completed
    // mission does not move.
    EXPECT_EQ(EnemySpawnManager::currentCheckpoint, c.expected == CallEnd::nextCheckpoint ? 2 : 1);
    // One bonus is there before the call ends; an end that plays on adds a second, and completing
    // the mission adds none.
    EXPECT_EQ(gm->pickupCash,
              playOn ? 2 * GameManager::kObjectiveBonus : GameManager::kObjectiveBonus)
        << "the first-checkpoint end shows the objective again, the next-checkpoint end a new one";
}

// The both-flags case fixes the precedence: the first-checkpoint flag is honoured and the
// next-checkpoint flag ignored.
INSTANTIATE_TEST_SUITE_P(
    Flags, CallEndTest,
    ::testing::Values(EndCase{"FirstAlone", true, false, CallEnd::firstCheckpoint},
                      EndCase{"FirstWinsOverNext", true, true, CallEnd::firstCheckpoint},
                      EndCase{"Next", false, true, CallEnd::nextCheckpoint},
                      EndCase{"NeitherCompletesTheMission", false, false,
                              CallEnd::missionComplete}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MobilePhoneHandlerTest, HangingUpEarlyCancelsTheScheduledEndAndGoesOnAtOnce) {
    const std::string words = "Change of plans, get out now.";
    Build({CheckPoint{}, CallStep(words, false, true), CheckPoint{}, CheckPoint{}});
    Frames(1);
    director->ActivateNextCheckpoint();
    RingAndAnswer();
    RunFor(1);
    // The end must really be scheduled at this point, or finding it gone after the hang-up would
    // prove nothing.
    ASSERT_TRUE(desk->IsInvoking("OnCallComplete"));

    phone->OnCutCall();
    EXPECT_FALSE(desk->IsInvoking("OnCallComplete"));
    // No frame has run since the hang-up, so the story moves on within the call to OnCutCall.
    EXPECT_EQ(EnemySpawnManager::currentCheckpoint, 2);
    EXPECT_EQ(Heard(*voice).back(), "stop CallerVoice");
    EXPECT_FALSE(chatPanel->activeSelf());

    // Runs past the moment the clip would have ended. A surviving scheduled end would have moved
    // the checkpoint on from 2.
    RunFor(kCallerClipLength + 1);
    EXPECT_EQ(EnemySpawnManager::currentCheckpoint, 2) << "the clip's end did not run as well";
    EXPECT_EQ(chatText->text(), words) << "the typing goes on to the end on the hidden panel";
}

TEST_F(MobilePhoneHandlerTest, ACallWithoutACallerClipEndsAtOnceWithAWarning) {
    CheckPoint silent = CallStep("...", false, true);
    // Only the clip is removed; the words and the next-checkpoint flag stay, so the call still has
    // somewhere to lead.
    silent.callerChatClip = nullptr;
    Build({CheckPoint{}, silent, CheckPoint{}});
    Frames(1);
    director->ActivateNextCheckpoint();
    RingAndAnswer();
    // Two frames are far less than a clip's length, so the call cannot have waited for a default
    // duration.
    Frames(2);
    EXPECT_FALSE(InCall());
    EXPECT_EQ(EnemySpawnManager::currentCheckpoint, 2);
    EXPECT_EQ(voice->clip.get(), nullptr) << "the ring stopped";
    EXPECT_TRUE(Warned("callerChatClip"));
}

// The start-call setting and the respawn state, with whether the phone should ring.
struct StartCallCase {
    const char* name;
    bool haveStartCall;
    bool isRespawn;
    bool rings;
};

class StartCallTest : public CallRig, public ::testing::WithParamInterface<StartCallCase> {};

TEST_P(StartCallTest, TheChaptersStartCallRingsOnlyOnAFreshStartButIsAlwaysPrepared) {
    const StartCallCase& c = GetParam();
    // This flag is static, so it is set before Build creates the director that depends on it.
    EnemySpawnManager::isRespawn = c.isRespawn;
    Build({CallStep("Welcome back.", true, false)}, c.haveStartCall);
    EXPECT_TRUE(phone->fullText.empty()) << "prepared before the first frame, not at activation";
    // The words are still empty after Build and are filled in by this frame, even in the cases
    // that will not ring.
    Frames(1);
    EXPECT_EQ(phone->fullText, "Welcome back.");
    EXPECT_TRUE(phone->cutCallForFirstCheckpoint);
    EXPECT_EQ(desk->callerChatClip.get(), caller);
    // Long enough for the fresh start to ring, which gives the silence in the other two cases its
    // meaning.
    RunFor(3);
    EXPECT_EQ(receiveCallBtn->activeSelf(), c.rings);
    EXPECT_EQ(voice->isPlaying(), c.rings);
}

INSTANTIATE_TEST_SUITE_P(Cases, StartCallTest,
                         ::testing::Values(StartCallCase{"FreshStart", true, false, true},
                                           StartCallCase{"Respawn", true, true, false},
                                           StartCallCase{"NoStartCall", false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MobilePhoneHandlerTest, ACheckpointWithoutCallDataRingsWithThePreviousCall) {
    // Has no words or clip of its own, only the next-checkpoint flag.
    CheckPoint quiet;
    quiet.isNextCheckPoint = true;
    Build({CallStep("First words.", true, false), quiet, CheckPoint{}});
    Frames(1);
    director->ActivateNextCheckpoint();
    EXPECT_TRUE(phone->cutCallForNextCheckpoint);
    director->MakeTheCall();
    // With nothing new to load, the words, the clip and the first-checkpoint flag are still those
    // of checkpoint 0, while the next-checkpoint flag already belongs to checkpoint 1.
    EXPECT_EQ(phone->fullText, "First words.");
    EXPECT_TRUE(phone->cutCallForFirstCheckpoint);
    EXPECT_EQ(desk->callerChatClip.get(), caller);
    RunFor(VoiceOverManager::kRingDelay + 0.25);
    EXPECT_TRUE(receiveCallBtn->activeSelf());
    // Checkpoint 2 has default values, so arriving there must clear the flag that checkpoint 1 had
    // set.
    director->ActivateNextCheckpoint();
    EXPECT_FALSE(phone->cutCallForNextCheckpoint) << "set again at every checkpoint change";
}

}  // namespace
}  // namespace hl::test
