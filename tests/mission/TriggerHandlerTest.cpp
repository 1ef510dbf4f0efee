// The player's trigger reactions in a gameplay scene built in code: doors, way-markers, cash,
// weapons, health and the club music, each decided by the tag of the volume touched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/PickupHandler.h"
#include "mission/MissionScene.h"
#include "mission/TriggerHandler.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "story/VoiceOverManager.h"

namespace hl::test {
namespace {

// Feeds tagged volumes to the player's trigger handler and checks the reaction chosen for each
// tag. SetUp puts the handler on the input object, which stands for the player, and adds a
// voice-over manager with the clips that the sound checks look for. Volume makes what the player
// touches, and most tests pass it straight to the enter or exit method; one test lets the physics
// step report the contact instead. Results are read from the volume's animator, collider and
// active flag, from the shared manager, and from the audio events in the trace.
class TriggerHandlerTest : public MissionScene {
protected:
    void SetUp() override {
        Build();
        handler = &input->gameObject().AddComponent<TriggerHandler>();
        GameObject& desk = Make("VoiceOver");
        voice = &desk.AddComponent<VoiceOverManager>();
        voice->audioSource = &Make("Voice", &desk).AddComponent<AudioSource>();
        voice->gameplayMusicAudioSource = &Make("Music", &desk).AddComponent<AudioSource>();
        voice->cashPickupEffect = &Clip("CashChing", 0.5);
        voice->clubMusic = &Clip("ClubTrack", 120);
        doorGraph = Graph();
        Frames(1);
        // Whatever was recorded while the scene started is dropped, so the sound lists hold only
        // what a test's own touches caused.
        trace.events.clear();
    }

    const AudioClip& Clip(std::string name, double length) {
        return engine.assets().AddAudioClip(AudioClip{std::move(name), length});
    }
    const AnimatorGraph* Graph() {
        // The graph has no transitions, so a door leaves its first state, Closed, only when code
        // plays another state by name. This is what lets the tests read the reaction from the
        // current state.
        AnimatorGraph graph;
        graph.name = "Door";
        for (const char* state : {"Closed", "NightClubDoorAnim", "NightClubDoorClose", "Door2Anim",
                                  "Door3Anim", "Door4Anim"})
            graph.states.push_back({state, "", 1, false});
        return &engine.assets().AddAnimatorGraph(graph);
    }
    // A tagged volume: a trigger box, and a door animator that starts switched off.
    BoxCollider& Volume(const std::string& tag) {
        // The object is named after its tag and gets the full set of parts whatever the tag is.
        // One table of expectations can then cover doors, pointers and volumes without a reaction.
        GameObject& object = Make(tag);
        object.SetTag(tag);
        auto& animator = object.AddComponent<Animator>();
        animator.SetGraph(doorGraph);
        animator.SetEnabled(false);
        auto& box = object.AddComponent<BoxCollider>();
        box.isTrigger = true;
        return box;
    }
    [[nodiscard]] std::vector<std::string> Sounds(std::string_view op) const {
        std::vector<std::string> out;
        // Only events with the given operation count, which keeps one-shot effects apart from
        // tracks started with play.
        for (const TraceEvent& e : Events("audio"))
            if (e.data["op"] == op) out.push_back(e.data["clip"].get<std::string>());
        return out;
    }

    TriggerHandler* handler = nullptr;
    VoiceOverManager* voice = nullptr;
    const AnimatorGraph* doorGraph = nullptr;
};

TEST_F(TriggerHandlerTest, EachTagHasItsOwnReaction) {
    struct Case {
        const char* tag;
        bool animatorOn;
        const char* state;  // the state the door is in afterwards
        bool colliderOn;
        bool active;
    };
    // The rows fall into groups. Some doors just get their animator switched on, the pointers
    // vanish as whole objects, and club doors 2 to 4 are put into their own state and lose their
    // collider while the animator stays off. NcDoor gets both the animator and the lost collider,
    // and the untagged row shows the untouched starting values.
    const Case cases[] = {
        {"BankEntranceDoor", true, "Closed", true, true},
        {"OfcDoorOpenTrigger", true, "Closed", true, true},
        {"OfficeEntrancePointer", false, "Closed", true, false},
        {"NightClubEntrancePointer", false, "Closed", true, false},
        {"NightClubEntranceDoor", true, "NightClubDoorAnim", true, true},
        {"ClubDoor2", false, "Door2Anim", false, true},
        {"ClubDoor3", false, "Door3Anim", false, true},
        {"ClubDoor4", false, "Door4Anim", false, true},
        {"NcDoor", true, "Closed", false, true},
        {"Untagged", false, "Closed", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        BoxCollider& box = Volume(c.tag);
        // The call goes straight to the handler, so the outcome depends on the tag alone and not
        // on positions or physics steps.
        handler->OnTriggerEnter(box);
        auto* animator = box.gameObject().GetComponent<Animator>();
        EXPECT_EQ(animator->enabled(), c.animatorOn);
        EXPECT_EQ(animator->currentState(), c.state);
        EXPECT_EQ(box.enabled(), c.colliderOn);
        EXPECT_EQ(box.gameObject().activeSelf(), c.active);
    }
}

// Entering leaves the collider on, as the table above shows, and it has to stay on for the exit to
// be noticed. Leaving plays the closing state and then takes the collider away.
TEST_F(TriggerHandlerTest, WalkingOutOfTheNightClubEntranceClosesTheDoor) {
    BoxCollider& entrance = Volume("NightClubEntranceDoor");
    handler->OnTriggerEnter(entrance);
    handler->OnTriggerExit(entrance);
    auto* animator = entrance.gameObject().GetComponent<Animator>();
    EXPECT_EQ(animator->currentState(), "NightClubDoorClose");
    EXPECT_TRUE(animator->enabled());
    EXPECT_FALSE(entrance.enabled());

    // This door is left without having been entered, so its collider can only go off if the exit
    // reaction ignores the tag.
    BoxCollider& otherDoor = Volume("ClubDoor3");
    handler->OnTriggerExit(otherDoor);
    EXPECT_TRUE(otherDoor.enabled()) << "only the night-club entrance reacts to leaving";
}

TEST_F(TriggerHandlerTest, CashAddsTwoHundredToTheRunAndTheProfileAndChimesOnce) {
    // The profile balance is compared with its value before the touch, so the test does not depend
    // on what the profile starts with.
    const int before = PlayerPrefHandler::GetCash();
    BoxCollider& cash = Volume("Cash");
    handler->OnTriggerEnter(cash);
    // The handler has to notice by itself that the cash is gone, because this direct call reaches
    // it although the object is already off. Without that check the sums would be 400 and the
    // chime would play twice.
    handler->OnTriggerEnter(cash);  // reported again after it was taken
    EXPECT_FALSE(cash.gameObject().activeSelf());
    EXPECT_EQ(manager->pickupCash, 200);
    EXPECT_EQ(PlayerPrefHandler::GetCash(), before + 200);
    EXPECT_EQ(Sounds("oneshot"), (std::vector<std::string>{"CashChing"}));
}

// The player carries a solid capsule and a trigger sphere, and both overlap the cash after the
// move. Two contacts may therefore be reported for one pickup, and only 200 may be added.
TEST_F(TriggerHandlerTest, WalkingIntoCashWithTwoCollidersPicksItUpOnce) {
    GameObject& player = input->gameObject();
    player.AddComponent<Rigidbody>().SetKinematic(true);
    player.AddComponent<CapsuleCollider>();
    auto& reach = player.AddComponent<SphereCollider>();  // an aiming volume around the player
    reach.isTrigger = true;
    reach.radius = 2;
    BoxCollider& cash = Volume("Cash");
    // Ten units away is outside the sphere's radius of 2, so the first frames pass without contact
    // and the pickup can only come from the jump that follows.
    cash.gameObject().transform().SetPosition({10, 0, 0});
    Frames(2);

    player.transform().SetPosition({10, 0, 0});
    // Several frames run so that contacts reported later than the first one are also counted
    // before the checks.
    Frames(4);

    EXPECT_FALSE(cash.gameObject().activeSelf());
    EXPECT_EQ(manager->pickupCash, 200);
    EXPECT_EQ(Sounds("oneshot"), (std::vector<std::string>{"CashChing"}));
}

// The list must hold exactly one entry, which checks both the choice of the track and that one
// touch starts it a single time.
TEST_F(TriggerHandlerTest, TheClubMusicTriggerStartsTheClubTrackOnce) {
    BoxCollider& trigger = Volume("ClubMusicTrigger");
    handler->OnTriggerEnter(trigger);
    EXPECT_FALSE(trigger.gameObject().activeSelf());
    EXPECT_EQ(Sounds("play"), (std::vector<std::string>{"ClubTrack"}));
}

TEST_F(TriggerHandlerTest, AWeaponPickupSelectsItsWeaponAndDisappears) {
    BoxCollider& pickup = Volume("PickupQBZ");
    // The index on the pickup counts primary weapons, while the input reports overall weapon
    // numbers, three higher: 2 becomes 5.
    pickup.gameObject().AddComponent<PickupHandler>().weaponIndex = 2;
    handler->OnTriggerEnter(pickup);
    EXPECT_EQ(input->currentWeaponNumber(), 5) << "primary weapon 2 is weapon number 5";
    EXPECT_FALSE(pickup.gameObject().activeSelf());
}

TEST_F(TriggerHandlerTest, AHealthPickupHealsAtItsPositionAndDisappears) {
    const double before = health->Health;
    BoxCollider& pickup = Volume("HealthPickup");
    pickup.gameObject().transform().SetPosition({4, 0, 9});
    handler->OnTriggerEnter(pickup);
    EXPECT_FALSE(pickup.gameObject().activeSelf());
    EXPECT_EQ(health->Health, before + GameManager::kHealthPickupAmount);
    bool effectThere = false;
    // The effect is looked for among the scene's root objects under its clone name, and its
    // position must equal the pickup's. A missing effect leaves the flag false, so the check
    // covers existence and place together.
    for (const auto& root : engine.activeScene().rootObjects())
        if (root->name() == "HealthPickupParticle(Clone)")
            effectThere = root->transform().position() == Vector3{4, 0, 9};
    EXPECT_TRUE(effectThere);
}

}  // namespace
}  // namespace hl::test
