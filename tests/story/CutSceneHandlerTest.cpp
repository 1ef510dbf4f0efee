// The cutscene sequencer in a small gameplay scene with the real director, mission controller
// and vehicle switcher: start-up, dialogue pacing, fades, split screens, the camera chain,
// captions and polaroids, skip, and the end-of-dialogue actions.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "mission/EnemySpawnManager.h"
#include "mission/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/kits/PanelAnimation.h"
#include "platform/render/Camera.h"
#include "platform/time/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "story/CutSceneHandler.h"
#include "story/IkScript.h"
#include "story/MobilePhoneHandler.h"
#include "vehicles/VehicleSwitchingManager.h"

namespace hl {
namespace {

// One sixtieth has no exact binary form, so times add up with rounding, and waits add frames of
// their own; the timing checks below therefore allow some slack.
constexpr double kFrame = 1 / 60.0;

// A gameplay scene around one sequencer; one chapter, sections added by each test.
struct CutsceneRig {
    // Builds the scene from the outside in: the switcher's on-foot objects, the director with its
    // two checkpoints, the mission controller, the canvas, and last the sequencer wired to its
    // parts. No frame runs here, so a test can still add sections and change flags before the
    // first frame starts the story.
    CutsceneRig() {
        engine.trace().AddSink(trace);
        scene = &engine.ResetScene("Gameplay");

        // The player, its camera and its canvas start hidden, so OnFootShown turns true only once
        // something has shown all three.
        tpsPlayer = &Inactive("TpsPlayer");
        GameObject& tpsCameraObject = Inactive("TpsCamera");
        tpsCamera = &tpsCameraObject.AddComponent<Camera>();
        tpsCanvas = &Inactive("TpsCanvas");
        auto& vehicles = scene->CreateObject("Vehicles").AddComponent<VehicleSwitchingManager>();
        vehicles.tpsPlayer = tpsPlayer;
        vehicles.tpsCamera = &tpsCameraObject;
        vehicles.tpsCanvas = tpsCanvas;

        GameObject& spawn = scene->CreateObject("PlayerSpawn");
        // Differs from where the player first stands, which lets GameplayStarted recognise the
        // start of play by the player's position alone.
        spawn.transform().SetPosition({5, 0, 0});
        checkpoints = {&Inactive("Checkpoint0"), &Inactive("Checkpoint1")};
        auto& director = scene->CreateObject("Director").AddComponent<EnemySpawnManager>();
        director.player = tpsPlayer;
        director.playerSpawnPoint = {&spawn};
        Chapter chapter;
        for (GameObject* cp : checkpoints) {
            CheckPoint point;
            point.checkpoint = cp;
            chapter.checkPoints.push_back(point);
        }
        director.chapters = {chapter};

        killEffect = &Inactive("KillEffect");
        scene->CreateObject("GameManager").AddComponent<GameManager>().killEffectImg = killEffect;

        GameObject& canvas = scene->CreateObject("Canvas");
        chatPanel = &Inactive("ChatPanel", &canvas);
        chatText = &scene->CreateObject("ChatText", chatPanel).AddComponent<Text>();
        skipBtn = &Inactive("SkipBtn", &canvas);
        fade = &Inactive("Fade", &canvas).AddComponent<Image>();
        portrait = &scene->CreateObject("Portrait", &canvas).AddComponent<Image>();
        imageCanvas = &Inactive("ImageCanvas", &canvas);
        polaroidPanel = &imageCanvas->AddComponent<PanelAnimation>();

        // The chapter root starts hidden, and so does each section that AddSection puts under it,
        // which leaves it to the sequencer to open both.
        root = &Inactive("Cutscenes");
        handlerObject = &scene->CreateObject("CutSceneHandler");
        handler = &handlerObject->AddComponent<CutSceneHandler>();
        handler->audioSource = &handlerObject->AddComponent<AudioSource>();
        handler->tpsCamera = tpsCamera;
        GameObject& body = scene->CreateObject("PlayerBody");
        body.AddComponent<Animator>();
        ik = &body.AddComponent<IkScript>();
        ik->SetEnabled(false);
        phoneInHand = &scene->CreateObject("PhoneInHand", &body);
        scene->CreateObject("Phone").AddComponent<MobilePhoneHandler>().mobile = phoneInHand;
        handler->ikScript = ik;
        handler->skipBtn = skipBtn;
        handler->chatPanel = chatPanel;
        handler->chatText = chatText;
        handler->fadeInFadeOutImage = fade;
        handler->characterChatImage = portrait;
        handler->imageCanvas = imageCanvas;
        handler->PolaroidPanelAnim = polaroidPanel;
        handler->screenshotClip = &Clip("Shutter", 0.4);

        CutsceneChapters chapterCutscene;
        chapterCutscene.cutsceneChapterObject = root;
        chapterCutscene.haveCutScene = true;
        chapterCutscene.haveStartCutscene = true;
        // The chapter is copied in, so later sections have to be added through
        // handler->cutsceneChapters[0] and not through the local.
        handler->cutsceneChapters = {chapterCutscene};
        // Tests hold references to sections while adding more.
        handler->cutsceneChapters[0].cutsceneSection.reserve(8);
    }
    // Undoes pauses, slow motion and the 0.25 scale of a completed mission. The scale is global,
    // so without this the next rig, even the next case of the same test, would start with it.
    ~CutsceneRig() { Time::SetTimeScale(1); }

    GameObject& Inactive(std::string name, GameObject* parent = nullptr) {
        GameObject& o = scene->CreateObject(std::move(name), parent);
        o.SetActive(false);
        return o;
    }
    const AudioClip& Clip(std::string name, double length) {
        return engine.assets().AddAudioClip(AudioClip{std::move(name), length});
    }
    // A section whose root and main camera (with an animator) live under the chapter root.
    CutsceneSection& AddSection(const std::string& name) {
        // The section root is hidden, while its camera is active in itself and so appears together
        // with the root.
        CutsceneSection section;
        section.cutsceneSectionObject = &Inactive(name, root);
        GameObject& camera =
            scene->CreateObject(name + "Camera", section.cutsceneSectionObject.get());
        camera.AddComponent<Camera>();
        section.cutsceneCamera = &camera;
        section.cutsceneCameraAnimator = &camera.AddComponent<Animator>();
        auto& sections = handler->cutsceneChapters[0].cutsceneSection;
        // The returned reference points into the vector. It survives later calls as long as the
        // chapter has no more than the 8 sections reserved for it; growing beyond that may move
        // them all.
        sections.push_back(section);
        return sections.back();
    }
    CutsceneSection& Section(std::size_t i) {
        return handler->cutsceneChapters[0].cutsceneSection[i];
    }
    Camera& CameraOf(const CutsceneSection& s) { return *s.cutsceneCamera->GetComponent<Camera>(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    }
    // Rounds to the nearest frame: 3.2 s is 192 frames. These are real seconds; game time passes
    // more slowly, or not at all, under a lower time scale.
    void Seconds(double s) { Frames(static_cast<int>(std::lround(s / kFrame))); }
    // Runs frames until `done` holds (at most `limit` seconds); the game time it took.
    double GameTimeUntil(const std::function<bool()>& done, double limit = 20) {
        // The limit counts real time, but the result is game time: at scale 0.5 a fade of 3.33 s
        // takes 6.67 s of frames here and still returns 3.33. If done already holds, no frame runs
        // and the result is 0. When the limit is reached the check fails, but the test goes on.
        const double start = Time::time();
        for (double t = 0; t < limit && !done(); t += kFrame) engine.Frame(kFrame);
        EXPECT_TRUE(done());
        return Time::time() - start;
    }
    [[nodiscard]] bool OnFootShown() const {
        return tpsPlayer->activeSelf() && tpsCamera->gameObject().activeSelf() &&
               tpsCanvas->activeSelf();
    }
    [[nodiscard]] bool GameplayStarted() const {
        return tpsPlayer->transform().position() == Vector3{5, 0, 0};
    }
    [[nodiscard]] std::vector<double> EventTimes(std::string_view kind,
                                                 const nlohmann::json& fields) const {
        // An event counts when every given field is equal; its other fields are ignored, and a
        // field it lacks reads as null. Empty fields let every event of the kind through. The
        // result keeps trace order, so tests can subtract one time from another.
        std::vector<double> times;
        for (const TraceEvent& e : trace.events) {
            bool match = e.kind == kind;
            for (const auto& [key, value] : fields.items())
                match = match && e.data.value(key, nlohmann::json()) == value;
            if (match) times.push_back(e.t);
        }
        return times;
    }

    Engine engine;
    TraceRecorder trace;
    Scene* scene = nullptr;
    GameObject* tpsPlayer = nullptr;
    Camera* tpsCamera = nullptr;
    GameObject* tpsCanvas = nullptr;
    std::vector<GameObject*> checkpoints;
    GameObject* killEffect = nullptr;
    GameObject* chatPanel = nullptr;
    Text* chatText = nullptr;
    GameObject* skipBtn = nullptr;
    Image* fade = nullptr;
    Image* portrait = nullptr;
    GameObject* imageCanvas = nullptr;
    PanelAnimation* polaroidPanel = nullptr;
    GameObject* root = nullptr;
    GameObject* handlerObject = nullptr;
    CutSceneHandler* handler = nullptr;
    IkScript* ik = nullptr;
    GameObject* phoneInHand = nullptr;  // the phone handler's handset, in hand from the start
};

// Gives each TEST_F a rig of its own. Tests that go through several cases use plain TEST and make
// a CutsceneRig inside the loop instead, because the scene and the sequencer's counters must start
// afresh for each case.
class CutSceneHandlerTest : public ::testing::Test, protected CutsceneRig {};

// ---- start-up ----

TEST_F(CutSceneHandlerTest, WithoutAStartCutsceneGameplayStartsInTheFirstFrame) {
    // The section asks for a fade, but without a start cutscene it is not opened, so the fade must
    // not appear either.
    AddSection("Opening").isFadeOut = true;
    handler->cutsceneChapters[0].haveStartCutscene = false;
    Frames(1);
    EXPECT_TRUE(root->activeSelf());
    EXPECT_TRUE(OnFootShown());
    EXPECT_TRUE(GameplayStarted());
    // Looks at the trace and not at the object, so a section switched on and off again within the
    // frame would be caught too.
    EXPECT_TRUE(EventTimes("active", {{"path", "Cutscenes/Opening"}, {"value", true}}).empty());
    EXPECT_FALSE(fade->gameObject().activeSelf());
}

TEST_F(CutSceneHandlerTest, AStartCutsceneOpensSectionZeroWithAFadeFromBlack) {
    AddSection("Opening").isFadeOut = true;
    AddSection("Second");
    Frames(1);
    EXPECT_TRUE(Section(0).cutsceneSectionObject->activeSelf());
    EXPECT_FALSE(Section(1).cutsceneSectionObject->activeSelf());
    EXPECT_FALSE(OnFootShown());
    EXPECT_TRUE(handler->startFadeOut);
    EXPECT_TRUE(fade->gameObject().activeSelf());
    EXPECT_LT(fade->color.a, 1);
    EXPECT_EQ(fade->color.r + fade->color.g + fade->color.b, 0);
    // A fade takes 1 / 0.3 s of game time, whatever the time scale.
    Time::SetTimeScale(0.5);
    const double realStart = Time::unscaledTime();
    const double took = GameTimeUntil([&] { return !fade->gameObject().activeSelf(); });
    EXPECT_NEAR(took, 1 / 0.3, 0.1);
    EXPECT_NEAR(Time::unscaledTime() - realStart, 2 / 0.3, 0.2);
    EXPECT_FALSE(handler->startFadeOut);
    EXPECT_LE(fade->color.a, 0);
}

// ---- fades ----

TEST(CutSceneHandlerFadeTest, FadeToBlackStartsGameplayOnlyWhenTheSectionSaysSo) {
    // The two outcomes separate the moment of the request from the end of the fade. Without a fade
    // gameplay starts at once, whatever the second flag says; with one it waits for black, and
    // starts then only if the flag is set.
    struct Case {
        bool isFadeIn;
        bool startGameAfterDialogues;
        bool startedAtOnce;
        bool startedAfterFade;
    };
    for (const Case c : {Case{false, false, true, true}, Case{true, false, false, false},
                         Case{true, true, false, true}}) {
        SCOPED_TRACE(testing::Message() << c.isFadeIn << c.startGameAfterDialogues);
        CutsceneRig rig;
        CutsceneSection& s = rig.AddSection("Opening");
        s.isFadeIn = c.isFadeIn;
        s.startGameAfterDialogues = c.startGameAfterDialogues;
        rig.Frames(1);

        rig.handler->CheckForFadeIn();
        EXPECT_EQ(rig.OnFootShown(), c.startedAtOnce);
        EXPECT_EQ(rig.fade->gameObject().activeSelf(), c.isFadeIn);
        if (c.isFadeIn) {
            EXPECT_EQ(rig.fade->color, (Color{0, 0, 0, 0}));
            const double took =
                rig.GameTimeUntil([&] { return !rig.fade->gameObject().activeSelf(); });
            EXPECT_NEAR(took, 1 / 0.3, 0.05);
            EXPECT_GE(rig.fade->color.a, 1);
        }
        EXPECT_EQ(rig.OnFootShown(), c.startedAfterFade);
        EXPECT_EQ(rig.GameplayStarted(), c.startedAfterFade);
    }
}

// ---- dialogue ----

TEST_F(CutSceneHandlerTest, WithoutDialoguesOnlyTheSkipButtonShowsAndNothingFollows) {
    // haveDialogues stays false, and that outweighs both the line of text and
    // startGameAfterDialogues. The 8 s run is well beyond the 3 s that one line without voice
    // takes from lead-in to closing.
    CutsceneSection& s = AddSection("Opening");
    s.enableSkipBtn = true;
    s.dialogues = {"never shown"};
    s.startGameAfterDialogues = true;
    Frames(1);
    // Drops what the start-up recorded, so that the search below sees only what StartDialogues
    // causes.
    trace.events.clear();
    handler->StartDialogues();
    EXPECT_TRUE(skipBtn->activeSelf());
    Seconds(8);
    EXPECT_TRUE(EventTimes("active", {{"path", "Canvas/ChatPanel"}}).empty());
    EXPECT_EQ(chatText->text(), "");
    EXPECT_FALSE(handler->startFadeIn);
    EXPECT_FALSE(OnFootShown());
}

TEST_F(CutSceneHandlerTest, ALineWaitsForItsVoiceTruncatedToWholeSeconds) {
    CutsceneSection& s = AddSection("Opening");
    s.haveDialogues = true;
    s.dialogues = {"First.", "Second."};
    s.haveVoiceClips = true;
    // Truncation makes 2.9 s count as 2 and 1.5 s as 1. With 1 s of lead-in before each line, the
    // second voice comes 2 + 1 = 3 s after the first, and the whole run is 1 + 3 + 3 = 7 s, inside
    // the 8 s below.
    s.voiceClips = {&Clip("Voice1", 2.9), &Clip("Voice2", 1.5)};
    s.haveCharacterDialoguePics = true;
    const auto face = [&](const char* name) -> const Sprite* {
        Sprite sprite;
        sprite.name = name;
        return &engine.assets().AddSprite(sprite);
    };
    const Sprite* second = face("Face2");
    s.characterDialoguePics = {face("Face1"), second};
    Frames(1);
    trace.events.clear();
    const double start = Time::time();
    handler->StartDialogues();
    Seconds(8);
    const std::vector<double> plays = EventTimes("audio", {{"op", "play"}});
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_NEAR(plays[0] - start, 1, 2 * kFrame);
    EXPECT_NEAR(plays[1] - plays[0], 3, 2 * kFrame);
    EXPECT_EQ(handler->clipLength, 1);
    EXPECT_EQ(portrait->sprite.get(), second);
    // The last line: its 1 s clip, then 2 s of real time, then the panel closes.
    const std::vector<double> closed =
        EventTimes("active", {{"path", "Canvas/ChatPanel"}, {"value", false}});
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_NEAR(closed[0] - plays[1], 3, 2 * kFrame);
    EXPECT_EQ(chatText->text(), "Second.");
    EXPECT_EQ(handler->dialogueCounter, 0);
}

TEST_F(CutSceneHandlerTest, WithoutVoiceEachLineGivesWayAfterOneSecondWhileTypingGoesOn) {
    CutsceneSection& s = AddSection("Opening");
    s.haveDialogues = true;
    // Forty letters take longer to type than the one second a line has, so a line is still being
    // typed when the next one takes over; the distinct letters show whose text is on screen.
    const std::string a(40, 'a'), b(40, 'b'), c(40, 'c');
    s.dialogues = {a, b, c};
    Frames(1);
    trace.events.clear();
    const double start = Time::time();
    handler->StartDialogues();
    // The 1 s lead-in is over and the first line, having no voice, waited zero seconds, so
    // fullText already holds the second line.
    Seconds(1.5);
    // The first line's typewriter went on with the second line's text from its next step.
    EXPECT_EQ(handler->fullText, b);
    EXPECT_GT(chatText->text().size(), 3u);
    EXPECT_EQ(chatText->text(), b.substr(0, chatText->text().size()));
    Seconds(1.0);
    EXPECT_EQ(handler->fullText, c);
    GameTimeUntil([&] { return !chatPanel->activeSelf(); });
    const std::vector<double> closed =
        EventTimes("active", {{"path", "Canvas/ChatPanel"}, {"value", false}});
    ASSERT_EQ(closed.size(), 1u);
    // Three lines one second apart, the last one's zero wait, then 2 s; each zero wait and each
    // wait's resumption on the next frame add a frame or so.
    EXPECT_NEAR(closed[0] - start, 5, 8 * kFrame);
    // Gives the typewriter time to finish whatever is left of the last line after the panel has
    // closed.
    Seconds(5);
    EXPECT_EQ(chatText->text(), c);
}

TEST_F(CutSceneHandlerTest, TheLeadInWaitsInGameTimeAndTheLastLineLingersInRealTime) {
    CutsceneSection& s = AddSection("Opening");
    s.haveDialogues = true;
    s.dialogues = {"Hi."};
    Frames(1);
    // With the scale at 0 the 1 s lead-in does not elapse, so even 3 real seconds leave the panel
    // closed.
    Time::SetTimeScale(0);
    handler->StartDialogues();
    Seconds(3);
    EXPECT_FALSE(chatPanel->activeSelf());
    Time::SetTimeScale(1);
    Seconds(1.1);
    ASSERT_TRUE(chatPanel->activeSelf());
    Time::SetTimeScale(0);
    // The panel closes after 2 s although game time stands still, which shows that this last wait
    // runs on the real clock.
    Seconds(2.2);
    EXPECT_FALSE(chatPanel->activeSelf());
    EXPECT_EQ(chatText->text(), "Hi.");
}

// ---- end-of-dialogue actions ----

TEST(CutSceneHandlerEndOfDialogueTest, OnlyTheFirstSetActionIsTaken) {
    enum Outcome { none, fadeIn, secondarySplit, nextCheckpoint, nextSection, missionComplete };
    struct Case {
        bool startGame, split, checkpoint, nextCutScene, complete;
        Outcome expected;
    };
    // Row by row the leading flag is taken away while the lower-ranked ones stay set. The order of
    // the rows is thus the order of precedence: start game, split screen, checkpoint, next
    // section, mission complete.
    const std::vector<Case> cases = {
        {true, true, true, true, true, fadeIn},
        {false, true, true, true, true, secondarySplit},
        {false, false, true, true, true, nextCheckpoint},
        {false, false, false, true, true, nextSection},
        {false, false, false, false, true, missionComplete},
        {false, false, false, false, false, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.expected));
        CutsceneRig rig;
        CutsceneSection& s = rig.AddSection("Talk");
        s.haveDialogues = true;
        s.dialogues = {"Go."};
        // isFadeIn makes starting the game show as a running fade, and enableSplitScreen lets the
        // secondary split begin. Both are set in all cases and do nothing by themselves when the
        // dialogue ends, as the last row shows.
        s.isFadeIn = true;
        s.enableSplitScreen = true;
        GameObject& shot = rig.Inactive("Shot", s.cutsceneSectionObject.get());
        shot.AddComponent<Camera>();
        s.multipleCutSceneCamera = {&shot};
        s.startGameAfterDialogues = c.startGame;
        s.haveNextCutSceneWithSplitScreen = c.split;
        s.activateNextCheckpoint = c.checkpoint;
        s.ActivateNextCutScene = c.nextCutScene;
        s.completeMissionAfterCutScene = c.complete;
        // Gives the next-section case somewhere to go, because advancing past the last section is
        // refused.
        rig.AddSection("After");
        rig.ik->SetEnabled(true);
        rig.Frames(1);
        rig.handler->StartDialogues();
        // This is about 0.2 s past the end of the dialogue, early enough to catch the fade and the
        // split screen still under way.
        rig.Seconds(3.2);  // 1 s lead-in, no voice, 2 s after the last line

        EXPECT_FALSE(rig.chatPanel->activeSelf());
        EXPECT_EQ(rig.handler->startFadeIn, c.expected == fadeIn);
        EXPECT_EQ(rig.handler->startEnableSplitScreen, c.expected == secondarySplit);
        EXPECT_EQ(shot.activeSelf(), c.expected == secondarySplit);
        // The counter is a static of the director class. The row after the checkpoint case expects
        // 0 again, so every new rig has to start it over.
        EXPECT_EQ(EnemySpawnManager::currentCheckpoint, c.expected == nextCheckpoint ? 1 : 0);
        EXPECT_EQ(rig.checkpoints[1]->activeSelf(), c.expected == nextCheckpoint);
        // Starting the game does not show the player yet, since that comes only when the fade has
        // ended.
        EXPECT_EQ(rig.OnFootShown(), c.expected == nextCheckpoint);
        EXPECT_EQ(rig.ik->enabled(), c.expected != nextCheckpoint);
        EXPECT_EQ(rig.phoneInHand->activeSelf(), c.expected != nextCheckpoint);
        EXPECT_EQ(rig.handler->currentCutsceneSection, c.expected == nextSection ? 1 : 0);
        EXPECT_EQ(Time::timeScale(), c.expected == missionComplete ? 0.25 : 1);
    }
}

// ---- skip ----

TEST_F(CutSceneHandlerTest, SkipStartsGameplayButLetsAFadeAndTheVoiceFinish) {
    CutsceneSection& s = AddSection("Opening");
    s.haveDialogues = true;
    s.dialogues = {"A long first line that is still typing.", "A second line."};
    s.haveVoiceClips = true;
    s.voiceClips = {&Clip("Long", 6), &Clip("Short", 1)};
    s.enableSkipBtn = true;
    s.isFadeIn = true;
    Frames(1);
    handler->StartDialogues();
    // At 1.3 s the lead-in is over and the 6 s voice is 0.3 s in. The fade begins here and would
    // end at about 4.6 s, so the skip at 1.8 s falls in the middle of the line, the voice and the
    // fade.
    Seconds(1.3);
    handler->CheckForFadeIn();
    Seconds(0.5);
    ASSERT_TRUE(chatPanel->activeSelf());
    const std::string typed = chatText->text();

    handler->OnSkipBtnClick();
    EXPECT_FALSE(skipBtn->activeSelf());
    EXPECT_FALSE(chatPanel->activeSelf());
    EXPECT_TRUE(OnFootShown());
    EXPECT_FALSE(Section(0).cutsceneSectionObject->activeSelf());
    EXPECT_EQ(handler->dialogueCounter, 0);
    EXPECT_TRUE(handler->audioSource->isPlaying());

    // Long enough for both to run out: the voice ends at about 7 s, and this goes on to 9.8 s.
    Seconds(8);
    EXPECT_EQ(chatText->text(), typed);  // the typewriter stopped with the rest
    EXPECT_FALSE(chatPanel->activeSelf());
    EXPECT_EQ(EventTimes("audio", {{"op", "play"}}).size(), 1u);
    EXPECT_FALSE(handler->startFadeIn);
    EXPECT_FALSE(fade->gameObject().activeSelf());
    EXPECT_GE(fade->color.a, 1);
}

// ---- split screens and the camera chain ----

TEST_F(CutSceneHandlerTest, SplitScreenSlidesInBothViewsAndClosesWithThePrimaryOnly) {
    CutsceneSection& s = AddSection("Call");
    CutsceneSection& next = AddSection("AfterCall");
    next.haveDialogues = true;
    next.dialogues = {"Next."};
    next.enableSkipBtn = true;
    s.enableSplitScreen = true;
    s.disableSplitScreen = true;
    s.ActivateNextCutScene = true;
    Camera& secondary = CameraOf(s);
    secondary.SetRect({0, 0, 1, 1});
    Frames(1);

    handler->CheckForSplitScreen();
    EXPECT_EQ(handler->primaryCamera.get(), tpsCamera);
    EXPECT_EQ(handler->secondaryCamera.get(), &secondary);
    EXPECT_NEAR(GameTimeUntil([&] { return !handler->startEnableSplitScreen; }), 2.5, 2 * kFrame);
    // The comparisons are one-sided because the last step may carry a view slightly past half a
    // screen.
    EXPECT_LE(tpsCamera->rect.x, -0.5);
    EXPECT_GE(secondary.rect.x, 0.5);
    EXPECT_EQ(tpsCamera->rect.width, 1);
    EXPECT_EQ(secondary.rect.y, 0);

    const double secondaryX = secondary.rect.x;
    // Closing takes 1.25 s, half as long as opening, so the primary view returns by 0.5 at about
    // 0.4 per second. After 1 s it is still moving while the secondary view has stayed put; the
    // secondary is set back to the full screen only at the end.
    handler->CheckForDisableSplitScreen();
    Seconds(1.0);
    EXPECT_EQ(secondary.rect.x, secondaryX);
    EXPECT_GT(tpsCamera->rect.x, -0.5);
    EXPECT_NEAR(GameTimeUntil([&] { return !handler->startDisableSplitScreen; }), 0.25, 3 * kFrame);
    EXPECT_EQ(tpsCamera->rect, (Rect{0, 0, 1, 1}));
    EXPECT_EQ(secondary.rect, (Rect{0, 0, 1, 1}));
    // The closed split screen moved the story on and started the next section's dialogue.
    EXPECT_EQ(handler->currentCutsceneSection, 1);
    EXPECT_FALSE(s.cutsceneSectionObject->activeSelf());
    EXPECT_TRUE(next.cutsceneSectionObject->activeSelf());
    EXPECT_TRUE(skipBtn->activeSelf());
}

TEST_F(CutSceneHandlerTest, SplitScreenRequestsNeedTheirFlags) {
    CutsceneSection& s = AddSection("Call");
    Frames(1);
    // None of the flags is set, so all three requests must leave the state alone; the null primary
    // camera shows that not even the cameras were picked.
    handler->CheckForSplitScreen();
    handler->PerformSecondarySplitScreen();
    handler->CheckForDisableSplitScreen();
    EXPECT_FALSE(handler->startEnableSplitScreen);
    EXPECT_FALSE(handler->startDisableSplitScreen);
    EXPECT_EQ(handler->primaryCamera.get(), nullptr);
    EXPECT_EQ(CameraOf(s).rect, (Rect{0, 0, 1, 1}));
}

TEST(CutSceneHandlerChainTest, TheCameraChainWrapsAndClosesTheSplitScreenWhenFlagged) {
    for (const bool disable : {false, true}) {
        SCOPED_TRACE(disable);
        CutsceneRig fresh;
        CutsceneSection& s = fresh.AddSection("Chase");
        s.haveNextCutScene = true;
        s.disableSplitScreen = disable;
        GameObject& shot0 = fresh.scene->CreateObject("Shot0", s.cutsceneSectionObject.get());
        GameObject& shot1 = fresh.Inactive("Shot1", s.cutsceneSectionObject.get());
        s.multipleCutSceneCamera = {&shot0, &shot1};
        fresh.Frames(1);

        fresh.handler->CheckForNextCutScene();
        EXPECT_FALSE(shot0.activeSelf());
        EXPECT_TRUE(shot1.activeSelf());
        EXPECT_EQ(fresh.handler->multipleCutSceneCameraCounter, 1);
        EXPECT_FALSE(fresh.handler->startDisableSplitScreen);

        // The second request goes past the last of the two cameras: it turns that one off, sets
        // the counter back to 0 and turns none on. Only here does disableSplitScreen come into
        // play.
        fresh.handler->CheckForNextCutScene();
        EXPECT_FALSE(shot0.activeSelf());
        EXPECT_FALSE(shot1.activeSelf());
        EXPECT_EQ(fresh.handler->multipleCutSceneCameraCounter, 0);
        EXPECT_EQ(fresh.handler->startDisableSplitScreen, disable);
    }
}

// ---- captions and polaroids ----

TEST_F(CutSceneHandlerTest, CaptionsAndPolaroidsCycleThroughTheirLists) {
    CutsceneSection& s = AddSection("Crew");
    s.haveCharacterIntro = true;
    // Two captions against three pictures, so their counters wrap at different times: after four
    // requests the captions stand at 4 mod 2 = 0 and the pictures at 4 mod 3 = 1.
    s.introText = {"Marco, the driver", "Ines, the hacker"};
    s.haveIntroVoice = true;
    s.introVoiceClips = {&Clip("Marco", 2.5), &Clip("Ines", 2.5)};
    s.haveCharacterImages = true;
    std::vector<Image*> pictures;
    for (const char* name : {"Pic0", "Pic1", "Pic2"}) {
        pictures.push_back(&Inactive(name, imageCanvas).AddComponent<Image>());
        s.characterImages.push_back(pictures.back());
    }
    Animator& cameraAnimator = *s.cutsceneCameraAnimator;
    Frames(1);

    std::vector<std::string> captions;
    for (int request = 0; request < 4; ++request) {
        handler->PerformScreenShotIntro();
        // fullText holds the caption at once; chatText reaches it only later, through the
        // typewriter.
        captions.push_back(handler->fullText);
        EXPECT_EQ(cameraAnimator.speed(), 0);
        EXPECT_TRUE(imageCanvas->activeSelf());
        // Pictures once shown stay; the fourth request shows the first one again.
        for (std::size_t i = 0; i < pictures.size(); ++i)
            EXPECT_EQ(pictures[i]->gameObject().activeSelf(), static_cast<int>(i) <= request);
        // 1 s lead-in and the 2 whole seconds of the voice, then the camera goes on.
        EXPECT_NEAR(GameTimeUntil([&] { return cameraAnimator.speed() == 1; }), 3, 2 * kFrame);
        EXPECT_EQ(chatText->text(), captions.back());
        EXPECT_FALSE(chatPanel->activeSelf());
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"Marco, the driver", "Ines, the hacker",
                                                  "Marco, the driver", "Ines, the hacker"}));
    // Showing a picture that is already on records no second event, although the fourth request
    // comes back to Pic0.
    EXPECT_EQ(EventTimes("active", {{"path", "Canvas/ImageCanvas/Pic0"}, {"value", true}}).size(),
              1u);
    EXPECT_EQ(handler->introCounter, 0);
    EXPECT_EQ(handler->characterImageCounter, 1);
    EXPECT_TRUE(killEffect->activeSelf());
    EXPECT_EQ(EventTimes("audio", {{"op", "oneshot"}}).size(), 4u);
    EXPECT_EQ(EventTimes("anim", {{"op", "panelIn"}}).size(), 4u);
    EXPECT_EQ(EventTimes("anim", {{"op", "panelOut"}}).size(), 4u);

    handler->DisablePolaroidImage();
    EXPECT_FALSE(imageCanvas->activeSelf());
}

// ---- calls and the head shot ----

TEST_F(CutSceneHandlerTest, TheHeadShotWaitsInRealTime) {
    CutsceneSection& s = AddSection("Basement");
    GameObject& flash = Inactive("Flash");
    GameObject& kneeling = scene->CreateObject("Kneeling");
    GameObject& dead = Inactive("Dead");
    handler->revolverMuzzleFlash = &flash;
    handler->kneelingGibbs = &kneeling;
    handler->deadGibbs = &dead;
    Frames(1);
    // At scale 0 a wait in game time would not end, so any progress below proves real-time waits.
    // The effects come in stages: the camera stops at once, the two figures have swapped by 3.1 s,
    // and the camera goes on between 3.1 and 6.1 s.
    Time::SetTimeScale(0);
    handler->ActivateRevolverMuzzleFlash();
    EXPECT_EQ(s.cutsceneCameraAnimator->speed(), 0);
    Seconds(3.1);
    EXPECT_TRUE(flash.activeSelf());
    EXPECT_FALSE(kneeling.activeSelf());
    EXPECT_TRUE(dead.activeSelf());
    EXPECT_EQ(s.cutsceneCameraAnimator->speed(), 0);
    Seconds(3.0);
    EXPECT_EQ(s.cutsceneCameraAnimator->speed(), 1);
    EXPECT_TRUE(flash.activeSelf());
}

TEST_F(CutSceneHandlerTest, ABossCallMovesToTheCallSectionAndHangingUpGivesTheControlsBack) {
    AddSection("Before");
    // The call uses the section after the current one, so it needs another section in front of it.
    CutsceneSection& call = AddSection("Call");
    call.enableSplitScreen = true;
    call.enableSkipBtn = true;
    GameObject& receive = scene->CreateObject("ReceiveCall");
    GameObject& phone = Inactive("Phone");
    handler->receiveCallBtn = &receive;
    handler->mobilePhone = &phone;
    // Shown beforehand, so that hiding it on pick-up and showing it again on hang-up can both be
    // seen.
    tpsCanvas->SetActive(true);
    Frames(1);

    handler->ReceiveBossCall();
    EXPECT_FALSE(receive.activeSelf());
    EXPECT_EQ(handler->currentCutsceneSection, 1);
    EXPECT_TRUE(call.cutsceneSectionObject->activeSelf());
    EXPECT_TRUE(handler->startEnableSplitScreen);
    EXPECT_TRUE(skipBtn->activeSelf());
    EXPECT_FALSE(tpsCanvas->activeSelf());
    EXPECT_TRUE(ik->enabled());
    EXPECT_TRUE(phone.activeSelf());

    handler->DisconnectBossCall();
    EXPECT_FALSE(ik->enabled());
    EXPECT_TRUE(tpsCanvas->activeSelf());
}

TEST_F(CutSceneHandlerTest, ActivateNextCheckPointHandsBackToTheNextCheckpoint) {
    CutsceneSection& s = AddSection("Talk");
    s.disableSplitScreen = true;
    ik->SetEnabled(true);
    Frames(1);
    handler->ActivateNextCheckPoint();
    EXPECT_FALSE(ik->enabled());
    EXPECT_TRUE(phoneInHand->activeSelf()) << "unlike the end of a dialogue, the phone stays";
    EXPECT_FALSE(s.cutsceneSectionObject->activeSelf());
    // The closing is only requested at this point: no frame has run since the call, so the flag is
    // still set.
    EXPECT_TRUE(handler->startDisableSplitScreen);
    EXPECT_TRUE(OnFootShown());
    EXPECT_EQ(EnemySpawnManager::currentCheckpoint, 1);
    EXPECT_TRUE(checkpoints[1]->activeSelf());
}

TEST_F(CutSceneHandlerTest, AdvancingPastTheLastSectionIsRefusedWithAWarning) {
    AddSection("Only");
    Frames(1);
    handler->UpdateCutsceneSection();
    EXPECT_EQ(handler->currentCutsceneSection, 0);
    EXPECT_TRUE(Section(0).cutsceneSectionObject->activeSelf());
    // Empty fields match every warning in the trace, whatever its text.
    EXPECT_FALSE(EventTimes("warning", {}).empty());
}

}  // namespace
}  // namespace hl
