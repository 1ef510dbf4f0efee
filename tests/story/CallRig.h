// A gameplay scene for phone calls, built in code: the mission controller with its phone buttons,
// the director with one chapter of checkpoints, the switcher's touch controls, the sound desk with
// its voice and music sources, and the phone with the player's hand pose. Frames are 1/64 s, so
// due times land exactly on frames.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "gameplay/CheckAI.h"
#include "mission/EnemySpawnManager.h"
#include "mission/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Trace.h"
#include "platform/core/Transform.h"
#include "platform/kits/character/PlayerWeaponInput.h"
#include "platform/time/Time.h"
#include "platform/ui/Text.h"
#include "shared/GameMode.h"
#include "story/IkScript.h"
#include "story/MobilePhoneHandler.h"
#include "story/VoiceOverManager.h"
#include "vehicles/VehicleSwitchingManager.h"

namespace hl::test {

// Builds one gameplay scene and steps it by hand so that tests can ring, answer and watch a phone
// call. The constructor only starts the trace, opens the scene and registers clips; a test then
// passes its checkpoints to Build, which wires the components and sets the scene pointers. After
// that the test drives the director and the phone and runs frames. Results come from the live
// objects, as in InCall, or from the recorded trace, as in Heard and Warned, which also covers
// what has already passed.
class CallRig : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 64;
    // In seconds: 3 s is 192 frames of 1/64 s.
    static constexpr double kCallerClipLength = 3;
    static constexpr int kPrimaryWeaponNumber = 3;  // the profile's primary weapon 0

    // The trace sink goes in before the scene is reset, so that nothing the scene reports is
    // missed. The clips are registered here and not in Build because CallStep needs the caller
    // clip to make Build's argument.
    CallRig() {
        engine.trace().AddSink(trace);
        engine.ResetScene("Gameplay");
        ring = &Clip("Ring", 1.5);
        caller = &Clip("CallerVoice", kCallerClipLength);
        track = &Clip("Track", 120);
        click = &Clip("Click", 0.2);
        cashSound = &Clip("CashSound", 0.5);
        won = &Clip("Won", 30);
        lost = &Clip("Lost", 30);
        club = &Clip("Club", 200);
    }
    // The time scale is global, so a test that slowed or paused time must not pass that on to the
    // next one.
    ~CallRig() override { Time::SetTimeScale(1); }

    // A checkpoint whose call has the caller clip, `text` and the two flags.
    [[nodiscard]] CheckPoint CallStep(std::string text, bool first, bool next) const {
        // The checkpoint's name and scene object stay unset here; Build fills in both once the
        // position in the chapter is known.
        CheckPoint cp;
        cp.haveCallClip = true;
        cp.callerChatClip = caller;
        cp.chatText = std::move(text);
        cp.isFirstCheckpoint = first;
        cp.isNextCheckPoint = next;
        return cp;
    }

    // The whole scene; the director activates last, with `steps` (named "Step <k>") as chapter 0.
    void Build(std::vector<CheckPoint> steps, bool haveStartCall = false) {
        player = &Make("Player");
        body = &player->AddComponent<Animator>();
        input = &player->AddComponent<PlayerWeaponInput>();
        for (int i = 0; i < 7; ++i)
            input->weapons.push_back(&Make("Weapon" + std::to_string(i), player, false));
        handPoint = &Make("PhonePoint", player);
        ik = &player->AddComponent<IkScript>();
        ik->pos = &handPoint->transform();
        ik->isRightHand = true;
        ik->SetEnabled(false);
        mobile = &Make("Phone", player, false);

        GameObject& canvas = Make("Canvas");
        receiveCallBtn = &Make("ReceiveCallBtn", &canvas, false);
        cutCallBtn = &Make("CutCallBtn", &canvas, false);
        chatPanel = &Make("ChatPanel", &canvas, false);
        chatText = &Make("ChatText", chatPanel).AddComponent<Text>();
        instructionPanel = &Make("InstructionPanel", &canvas, false);
        instructionText = &Make("InstructionText", instructionPanel).AddComponent<Text>();
        for (int i = 0; i < 2; ++i)
            touchControls.push_back(&Make("TouchControl" + std::to_string(i), &canvas));

        gm = &Make("GameManager").AddComponent<GameManager>();
        gm->_playerInput = input;
        gm->receiveCallBtn = receiveCallBtn;
        gm->cutCallBtn = cutCallBtn;
        gm->instructionPanel = instructionPanel;
        gm->instructionText = instructionText;
        gm->chapterTotalCash = {1000};

        auto& switching = Make("VehicleSwitching").AddComponent<VehicleSwitchingManager>();
        for (GameObject* control : touchControls) switching.mobileControls.push_back(control);

        GameObject& sounds = Make("Sounds");
        voice = &Make("Voice", &sounds).AddComponent<AudioSource>();
        music = &Make("Music", &sounds).AddComponent<AudioSource>();
        music->volume = 0.8;
        desk = &sounds.AddComponent<VoiceOverManager>();
        desk->audioSource = voice;
        desk->gameplayMusicAudioSource = music;
        desk->mobileRing = ring;
        desk->gameplayMusic = {track};
        desk->buttonClick = click;
        desk->cashPickupEffect = cashSound;
        desk->missionComplete = won;
        desk->missionFailClip = lost;
        desk->clubMusic = club;

        phone = &Make("Phone Handler").AddComponent<MobilePhoneHandler>();
        phone->_playerInput = input;
        phone->MobileIK = ik;
        phone->mobile = mobile;
        phone->cutCallBtn = cutCallBtn;
        phone->chatPanel = chatPanel;
        phone->chatText = chatText;

        // Created inactive so that the director has its chapters before it is first switched on;
        // by then the controller, the sound desk and the phone exist too.
        GameObject& directorObject = Make("Director", nullptr, false);
        director = &directorObject.AddComponent<EnemySpawnManager>();
        Chapter chapter;
        chapter.haveStartCall = haveStartCall;
        // Index k ties the parts together: steps[0] becomes "Step 0" and points to the object
        // Checkpoint0, which is also checkpoints[0]. A name or object set by the caller is
        // overwritten, in this function's own copy of the list.
        for (std::size_t k = 0; k < steps.size(); ++k) {
            steps[k].checkpointName = "Step " + std::to_string(k);
            checkpoints.push_back(&Make("Checkpoint" + std::to_string(k), nullptr, false));
            steps[k].checkpoint = checkpoints.back();
        }
        // Moving empties steps, so this has to follow the loop. The director then gets a copy of
        // the chapter, and later changes must go through director->chapters.
        chapter.checkPoints = std::move(steps);
        director->chapters = {chapter};
        directorObject.SetActive(true);
    }

    // The scene owns the object and the caller gets a reference. The active state is set before
    // returning, so components for an object made with active = false are added while it is off.
    GameObject& Make(std::string name, GameObject* parent = nullptr, bool active = true) {
        GameObject& o = engine.activeScene().CreateObject(std::move(name), parent);
        o.SetActive(active);
        return o;
    }
    const AudioClip& Clip(std::string name, double length) {
        return engine.assets().AddAudioClip(AudioClip{std::move(name), length});
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.Frame(kFrame);
    }
    // Frames until `seconds` of real time have passed.
    void RunFor(double seconds) { Frames(static_cast<int>(std::lround(seconds / kFrame))); }

    // Answers as soon as the receive-call button shows.
    void AnswerWhenItRings() {
        // Waits at most 256 frames, which is 4 s, so a call that never rings fails instead of
        // hanging. The ASSERT leaves only this helper: the call stays unanswered, but the calling
        // test runs on unless it checks for a fatal failure.
        for (int i = 0; i < 256 && !receiveCallBtn->activeSelf(); ++i) Frames(1);
        ASSERT_TRUE(receiveCallBtn->activeSelf());
        phone->OnReceiveCall();
    }
    // Rings the current checkpoint's call and answers it.
    void RingAndAnswer() {
        director->MakeTheCall();
        AnswerWhenItRings();
    }

    // All three signs must agree, so false also covers a call that is only partly set up or taken
    // down.
    [[nodiscard]] bool InCall() const {
        return chatPanel->activeSelf() && mobile->activeSelf() && ik->enabled();
    }
    // True for an empty list, so it says something only after Build.
    [[nodiscard]] bool TouchControlsShown() const {
        for (GameObject* control : touchControls)
            if (!control->activeSelf()) return false;
        return true;
    }
    [[nodiscard]] bool MissionCompleted() const {
        // Chapter 0 is reported under the number 1. The kind is tested first because the const
        // lookup in data needs the key to exist. The whole trace is searched, so the answer stays
        // true once the event is recorded.
        for (const TraceEvent& e : trace.events)
            if (e.kind == "analytics" && e.data["name"] == "Chapter_1_Complete") return true;
        return false;
    }
    // The audio events of one source as "op clip", in order.
    [[nodiscard]] std::vector<std::string> Heard(const AudioSource& source) const {
        std::vector<std::string> out;
        // Sources are told apart by object path alone. A clip named Ring with the op play comes
        // out as "play Ring".
        const std::string path = source.gameObject().path();
        for (const TraceEvent& e : trace.events)
            if (e.kind == "audio" && e.data["path"] == path)
                out.push_back(e.data["op"].get<std::string>() + " " +
                              e.data["clip"].get<std::string>());
        return out;
    }
    [[nodiscard]] int Warnings() const {
        int n = 0;
        for (const TraceEvent& e : trace.events) n += e.kind == "warning";
        return n;
    }
    [[nodiscard]] bool Warned(std::string_view part) const {
        // Finds part anywhere in the message, so an empty part matches a warning with any text.
        for (const TraceEvent& e : trace.events)
            if (e.kind == "warning" &&
                e.data["message"].get<std::string>().find(part) != std::string::npos)
                return true;
        return false;
    }

    TraceRecorder trace;  // declared first: the engine reports to it until it is gone
    Engine engine;

    // The clips are set by the constructor, while the scene pointers below stay null until Build.
    // None of these pointers owns its object.
    const AudioClip* ring = nullptr;
    const AudioClip* caller = nullptr;
    const AudioClip* track = nullptr;
    const AudioClip* click = nullptr;
    const AudioClip* cashSound = nullptr;
    const AudioClip* won = nullptr;
    const AudioClip* lost = nullptr;
    const AudioClip* club = nullptr;

    GameObject* player = nullptr;
    Animator* body = nullptr;
    PlayerWeaponInput* input = nullptr;
    GameObject* handPoint = nullptr;
    IkScript* ik = nullptr;
    GameObject* mobile = nullptr;
    GameObject* receiveCallBtn = nullptr;
    GameObject* cutCallBtn = nullptr;
    GameObject* chatPanel = nullptr;
    Text* chatText = nullptr;
    GameObject* instructionPanel = nullptr;
    Text* instructionText = nullptr;
    std::vector<GameObject*> touchControls;
    GameManager* gm = nullptr;
    AudioSource* voice = nullptr;
    AudioSource* music = nullptr;
    VoiceOverManager* desk = nullptr;
    MobilePhoneHandler* phone = nullptr;
    EnemySpawnManager* director = nullptr;
    std::vector<GameObject*> checkpoints;
};

}  // namespace hl::test
