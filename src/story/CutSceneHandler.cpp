// The cutscene sequencer. It owns no timeline: each request looks at one flag of the current
// section, the per-frame flags drive fades and split-screen slides, and the dialogue routine
// chains line to line and may move the story on when the last line has been read.
#include "story/CutSceneHandler.h"

#include "mission/EnemySpawnManager.h"
#include "mission/GameManager.h"
#include "mission/WeaponSelection.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Checked.h"
#include "platform/core/Engine.h"
#include "platform/kits/PanelAnimation.h"
#include "platform/kits/character/PlayerWeaponInput.h"
#include "platform/render/Camera.h"
#include "platform/time/Time.h"
#include "platform/ui/Text.h"
#include "profile/PlayerPrefHandler.h"
#include "story/IkScript.h"
#include "story/MobilePhoneHandler.h"
#include "story/Typewriter.h"
#include "vehicles/VehicleSwitchingManager.h"

namespace hl {

namespace {

// A whole fade takes 1 / 0.3, about 3.3 s.
constexpr double kFadeSpeed = 0.3;        // alpha per second of smoothed frame time
// From 0 to the resting place at 0.5 this takes 0.5 / 0.2 = 2.5 s; closing at 0.4 takes 1.25 s.
constexpr double kSplitSlideSpeed = 0.2;  // screen widths per second, opening
constexpr double kSplitCloseSpeed = 0.4;  // screen widths per second, closing
constexpr double kSplitHalf = 0.5;        // where the two views rest while split
// Game time, so the lead-in stands still at time scale 0, while the linger below runs on real
// time.
constexpr double kDialogueLeadIn = 1;     // game seconds before each line or caption
constexpr double kDialogueLinger = 2;     // real seconds the last line stays
// Used twice in the shot routine, so the camera animator stands still for about 6 s in all.
constexpr double kHeadShotWait = 3;       // real seconds before and after the shot

void Warn(const std::string& message) {
    Engine::current().trace().Warning("CutSceneHandler: " + message);
}

// Puts this component's name in front of the shared checked call, so its warnings can be traced
// back here.
void SetActive(const Ref<GameObject>& object, bool active, const char* what) {
    SetActiveChecked(object, active, "CutSceneHandler: ", what);
}

void SetAnimatorSpeed(const Ref<Animator>& animator, double speed, const char* what) {
    if (Animator* a = animator.get())
        a->SetSpeed(speed);
    else
        Warn(std::string(what) + " is not set");
}

// An unset object and an object without a Camera give the same null result and the same warning;
// callers stop on null.
[[nodiscard]] Camera* CameraOf(const Ref<GameObject>& object, const char* what) {
    Camera* camera = object ? object->GetComponent<Camera>() : nullptr;
    if (!camera) Warn(std::string(what) + " has no camera");
    return camera;
}

// The input is reached through the GameManager, so a missing manager and an unset _playerInput
// look alike to the caller and in the trace.
[[nodiscard]] PlayerWeaponInput* PlayerInput() {
    GameManager* gm = GameManager::instance.get();
    PlayerWeaponInput* input = gm ? gm->_playerInput.get() : nullptr;
    if (!input) Warn("no player input to change the weapon on");
    return input;
}

// The whole seconds of a clip the dialogue waits for; the voice itself plays to its end.
[[nodiscard]] int WholeSeconds(const AudioClip& clip) {
    // The cast drops the fraction: a clip of 3.8 s gives 3, and one of 0.9 s gives 0.
    return static_cast<int>(clip.length);
}

}  // namespace

// Callers test the result for null, which covers an index that finds no chapter. The index is
// loaded from the selected chapter in Start.
CutsceneChapters* CutSceneHandler::currentChapterData() {
    return At(cutsceneChapters, currentChapter, "CutSceneHandler cutsceneChapters");
}

// The other methods read their flags and lists through this lookup on each request instead of
// keeping a pointer, so a change of section takes effect at the next call.
CutsceneSection* CutSceneHandler::currentSectionData() {
    CutsceneChapters* chapter = currentChapterData();
    if (!chapter) return nullptr;
    return At(chapter->cutsceneSection, currentCutsceneSection, "CutSceneHandler cutsceneSection");
}

void CutSceneHandler::Awake() {
    instance.Register(*this);
}

// Chooses between opening on a cutscene and going straight to gameplay. The chapter index must be
// read first, since the lookups below depend on it.
void CutSceneHandler::Start() {
    currentChapter = PlayerPrefHandler::GetSelectedChapter();
    CutsceneChapters* chapter = currentChapterData();
    if (!chapter) return;
    // haveCutScene and haveStartCutscene are separate: a chapter may begin in gameplay and still
    // have its cutscene object switched on for later sections.
    if (chapter->haveCutScene)
        SetActive(chapter->cutsceneChapterObject, true, "cutsceneChapterObject");
    if (!chapter->haveStartCutscene) {
        StartGame();
        return;
    }
    if (CutsceneSection* section = currentSectionData())
        SetActive(section->cutsceneSectionObject, true, "cutsceneSectionObject");
    // Clears the black overlay if the section asks for it. No dialogue is started here; that takes
    // a separate request.
    CheckForFadeOut();
}

void CutSceneHandler::Update() {
    UpdateFades();
    UpdateSplitScreens();
    // Tested after both updates, so the frame that clears the last running flag does not count as
    // progress.
    if (startFadeIn || startFadeOut || startEnableSplitScreen || startDisableSplitScreen)
        Engine::current().NoteProgress();
}

// Sections and the camera chain.

void CutSceneHandler::UpdateCutsceneSection() {
    CutsceneChapters* chapter = currentChapterData();
    CutsceneSection* section = currentSectionData();
    // A section can only be found through its chapter, so a non-null section also proves that
    // chapter is usable below.
    if (!section) return;
    const auto next = static_cast<std::size_t>(currentCutsceneSection) + 1;
    // With three sections and the current one at 2, next is 3 and equals the size: the last
    // section stays on and a warning is left.
    if (next >= chapter->cutsceneSection.size()) {
        Warn("no section after section " + std::to_string(currentCutsceneSection));
        return;
    }
    SetActive(section->cutsceneSectionObject, false, "cutsceneSectionObject");
    // Only the section index moves. The counters for lines, shots, captions and pictures go back
    // to 0 where their own lists run out.
    ++currentCutsceneSection;
    SetActive(chapter->cutsceneSection[next].cutsceneSectionObject, true, "cutsceneSectionObject");
}

// Advances unconditionally; no flag of the section is consulted.
void CutSceneHandler::CheckForActivateNextCutScene() {
    UpdateCutsceneSection();
}

// Shows the current section's object without moving the index, for a section that is reached but
// still hidden.
void CutSceneHandler::OnStartInterrogation() {
    if (CutsceneSection* section = currentSectionData())
        SetActive(section->cutsceneSectionObject, true, "cutsceneSectionObject");
}

void CutSceneHandler::CheckForNextCutScene() {
    CutsceneSection* section = currentSectionData();
    // Sections without a camera chain ignore the event silently, so shared animations may send it
    // anywhere.
    if (!section || !section->haveNextCutScene) return;
    auto& chain = section->multipleCutSceneCamera;
    Ref<GameObject>* shot =
        At(chain, multipleCutSceneCameraCounter, "CutSceneHandler multipleCutSceneCamera");
    if (!shot) return;
    // The old shot goes off before the counter moves, while the pointer and the counter still name
    // the same entry.
    SetActive(*shot, false, "multipleCutSceneCamera shot");
    ++multipleCutSceneCameraCounter;
    // With three shots, events one and two show shots 1 and 2. The third hides shot 2, finds the
    // counter at 3, resets it to 0 and may ask for the split screen to close.
    if (static_cast<std::size_t>(multipleCutSceneCameraCounter) < chain.size()) {
        SetActive(chain[static_cast<std::size_t>(multipleCutSceneCameraCounter)], true,
                  "multipleCutSceneCamera shot");
    } else {
        multipleCutSceneCameraCounter = 0;
        if (section->disableSplitScreen) startDisableSplitScreen = true;
    }
}

// Dialogue.

void CutSceneHandler::StartDialogues() {
    CutsceneSection* section = currentSectionData();
    if (!section) return;
    // Comes before the test for dialogue, so a section with no lines can still offer the skip
    // button.
    if (section->enableSkipBtn) SetActive(skipBtn, true, "skipBtn");
    if (!section->haveDialogues) return;
    // Starts at dialogueCounter, which is 0 after a finished or skipped dialogue. An index without
    // a line starts no routine.
    const std::string* line = At(section->dialogues, dialogueCounter, "CutSceneHandler dialogues");
    if (!line) return;
    // Fixed for the whole run: the routine compares its counter with this number, not with the
    // list's current size.
    totalDialogues = static_cast<int>(section->dialogues.size());
    // Must be set before typing starts, because the typewriter is given the address of fullText.
    fullText = *line;
    StartCoroutine(OnShowDialogueText());
}

void CutSceneHandler::CheckForStartDialogues() {
    StartDialogues();
}

// The section's lines one after another: each after a lead-in, with its picture and voice, typed
// while the voice plays and held for the voice's whole seconds (a line without a voice holds for
// the last voice's); after the last line the panel lingers, then closes.
Routine CutSceneHandler::OnShowDialogueText() {
    // Two lines with voices of 3.8 s and 2.2 s take 1 + 3 + 1 + 2 s of game time, then 2 s of real
    // time before the panel closes.
    for (;;) {
        co_await WaitForSeconds{kDialogueLeadIn};
        SetActive(chatPanel, true, "chatPanel");
        // Looked up again after the wait, since an event may have changed the section meanwhile.
        if (CutsceneSection* section = currentSectionData()) {
            // Pictures and voices are parallel lists to the lines and share dialogueCounter as
            // index. A missing picture leaves the previous sprite in place.
            if (section->haveCharacterDialoguePics) {
                const auto* pic = At(section->characterDialoguePics, dialogueCounter,
                                     "CutSceneHandler characterDialoguePics");
                if (pic && characterChatImage) characterChatImage->SetSprite(*pic);
            }
            if (section->haveVoiceClips) {
                if (const auto* clip =
                        At(section->voiceClips, dialogueCounter, "CutSceneHandler voiceClips"))
                    clipLength = PlayVoice(*clip);
            }
        }
        // Typing runs beside this routine and is not awaited, so the length of the hold depends on
        // clipLength alone, not on how long the text is.
        StartCoroutine(OnStartTypingCall());
        co_await WaitForSeconds{static_cast<double>(clipLength)};

        ++dialogueCounter;
        // With two lines the counter becomes 2 after the second one and the loop ends without
        // another lead-in.
        if (dialogueCounter >= totalDialogues) break;
        CutsceneSection* section = currentSectionData();
        const std::string* line =
            section ? At(section->dialogues, dialogueCounter, "CutSceneHandler dialogues")
                    : nullptr;
        // The section may have changed during the hold. If it has no line at this index the
        // routine ends here, without the closing steps or EndOfDialogue.
        if (!line) co_return;
        fullText = *line;
    }
    co_await WaitForSecondsRealtime{kDialogueLinger};
    // Reset before EndOfDialogue, which may move to another section whose dialogue has to begin at
    // its first line.
    dialogueCounter = 0;
    SetActive(chatPanel, false, "chatPanel");
    SetActive(skipBtn, false, "skipBtn");
    EndOfDialogue();
}

// Returns the hold time for the caller to store in clipLength. On a missing clip or source it
// returns the present value, so that assignment changes nothing.
int CutSceneHandler::PlayVoice(AssetRef<AudioClip> clip) {
    AudioSource* source = audioSource.get();
    if (!clip || !source) {
        Warn("a voice clip or the audioSource is not set");
        return clipLength;
    }
    source->SetClip(clip);
    source->Play();
    return WholeSeconds(*clip);
}

// Not a coroutine itself: it hands back the typewriter's routine, which works on this component's
// own text fields through their addresses.
Routine CutSceneHandler::OnStartTypingCall() {
    return TypewriterRoutine(chatText, &fullText, &currentText, delayInTextTyping);
}

// The flags are ranked and the first one set wins: a section with both startGameAfterDialogues and
// completeMissionAfterCutScene takes the fade-in path and does not complete the mission here. With
// none set, the dialogue just ends.
void CutSceneHandler::EndOfDialogue() {
    CutsceneSection* section = currentSectionData();
    if (!section) return;
    if (section->startGameAfterDialogues) {
        // Starts the game at once, or after the fade if the section has one.
        CheckForFadeIn();
    } else if (section->haveNextCutSceneWithSplitScreen) {
        PerformSecondarySplitScreen();
    } else if (section->activateNextCheckpoint) {
        ReturnToCheckpoint(true);
    } else if (section->ActivateNextCutScene) {
        UpdateCutsceneSection();
    } else if (section->completeMissionAfterCutScene) {
        if (GameManager* gm = GameManager::instance.get())
            gm->MissionComplete();
        else
            Warn("no GameManager to complete the mission");
    }
}

// Fades.

void CutSceneHandler::CheckForFadeOut() {
    CutsceneSection* section = currentSectionData();
    if (!section || !section->isFadeOut) return;
    Image* image = fadeInFadeOutImage.get();
    if (!image) {
        Warn("fadeInFadeOutImage is not set");
        return;
    }
    image->gameObject().SetActive(true);
    // Fading out here means that the black goes away: the overlay starts opaque and UpdateFades
    // brings its alpha down to 0.
    image->SetColor(Color{0, 0, 0, 1});
    startFadeOut = true;
}

// Darkens the picture toward black before gameplay. A section without isFadeIn skips the darkening
// and starts the game immediately.
void CutSceneHandler::CheckForFadeIn() {
    CutsceneSection* section = currentSectionData();
    if (!section) return;
    if (!section->isFadeIn) {
        StartGame();
        return;
    }
    Image* image = fadeInFadeOutImage.get();
    if (!image) {
        Warn("fadeInFadeOutImage is not set");
        return;
    }
    image->gameObject().SetActive(true);
    // Starts fully clear, whatever alpha an earlier fade left on the shared image.
    image->SetColor(Color{0, 0, 0, 0});
    startFadeIn = true;
}

void CutSceneHandler::CheckForStartGameAfterDialogue() {
    CheckForFadeIn();
}

// Moves the overlay by one frame. The image's own alpha holds the progress: at 0.02 s per frame it
// changes by 0.006, so a full fade takes about 167 frames. If the image disappears, the flag is
// dropped so that the warning comes once, not on every frame.
void CutSceneHandler::UpdateFades() {
    if (startFadeIn) {
        if (Image* image = fadeInFadeOutImage.get()) {
            const double alpha = image->color.a + kFadeSpeed * Time::smoothDeltaTime();
            image->SetColor(Color{0, 0, 0, alpha});
            // The last step may overshoot 1, so the test is >= rather than equality.
            if (alpha >= 1) {
                startFadeIn = false;
                image->gameObject().SetActive(false);
                CutsceneSection* section = currentSectionData();
                // The overlay is already hidden when the game starts. For a fade asked for by an
                // event, the section must also have startGameAfterDialogues; otherwise the fade
                // simply ends.
                if (section && section->startGameAfterDialogues) StartGame();
            }
        } else {
            startFadeIn = false;
            Warn("fadeInFadeOutImage is gone during a fade");
        }
    }
    if (startFadeOut) {
        if (Image* image = fadeInFadeOutImage.get()) {
            const double alpha = image->color.a - kFadeSpeed * Time::smoothDeltaTime();
            image->SetColor(Color{0, 0, 0, alpha});
            if (alpha <= 0) {
                startFadeOut = false;
                image->gameObject().SetActive(false);
            }
        } else {
            startFadeOut = false;
            Warn("fadeInFadeOutImage is gone during a fade");
        }
    }
}

// Split screens.

void CutSceneHandler::CheckForSplitScreen() {
    CutsceneSection* section = currentSectionData();
    if (!section || !section->enableSplitScreen) return;
    // Both cameras are checked before anything is stored, so a refused request leaves the present
    // pair and its slide untouched.
    Camera* secondary = CameraOf(section->cutsceneCamera, "cutsceneCamera");
    if (!secondary) return;
    if (!tpsCamera) {
        Warn("tpsCamera is not set");
        return;
    }
    secondaryCamera = secondary;
    // The on-foot camera is the primary view, which slides left; the section's camera comes in as
    // the secondary on the right.
    primaryCamera = tpsCamera;
    startEnableSplitScreen = true;
}

// Splits between two cutscene views instead: the section's camera becomes primary and the current
// shot of the chain secondary. EndOfDialogue uses it when haveNextCutSceneWithSplitScreen is set.
void CutSceneHandler::PerformSecondarySplitScreen() {
    CutsceneSection* section = currentSectionData();
    if (!section || !section->enableSplitScreen) return;
    Ref<GameObject>* shot = At(section->multipleCutSceneCamera, multipleCutSceneCameraCounter,
                               "CutSceneHandler multipleCutSceneCamera");
    if (!shot) return;
    Camera* secondary = CameraOf(*shot, "multipleCutSceneCamera shot");
    Camera* primary = CameraOf(section->cutsceneCamera, "cutsceneCamera");
    if (!secondary || !primary) return;
    secondaryCamera = secondary;
    primaryCamera = primary;
    // Switched on only after both cameras were found, so a failed request does not leave an extra
    // shot showing.
    SetActive(*shot, true, "multipleCutSceneCamera shot");
    startEnableSplitScreen = true;
}

// Raises the flag; UpdateSplitScreens does the closing.
void CutSceneHandler::CheckForDisableSplitScreen() {
    CutsceneSection* section = currentSectionData();
    if (section && section->disableSplitScreen) startDisableSplitScreen = true;
}

// Slides full-size views sideways by changing rect.x while the width stays 1. At rest the primary
// spans -0.5 to 0.5 and the secondary 0.5 to 1.5, so each shows on one half of the screen.
void CutSceneHandler::UpdateSplitScreens() {
    if (startEnableSplitScreen) {
        Camera* primary = primaryCamera.get();
        Camera* secondary = secondaryCamera.get();
        if (primary && secondary) {
            const double step = kSplitSlideSpeed * Time::deltaTime();
            // Each view is tested on its own, so one that arrives first waits for the other. From
            // 0 at 0.02 s per frame the step is 0.004, or about 125 frames; the last step may go
            // slightly past the half.
            if (primary->rect.x > -kSplitHalf)
                primary->SetRect(Rect{primary->rect.x - step, 0, 1, 1});
            if (secondary->rect.x < kSplitHalf)
                secondary->SetRect(Rect{secondary->rect.x + step, 0, 1, 1});
            if (primary->rect.x <= -kSplitHalf && secondary->rect.x >= kSplitHalf)
                startEnableSplitScreen = false;
        } else {
            startEnableSplitScreen = false;
            Warn("a split-screen camera is gone during the slide");
        }
    }
    if (startDisableSplitScreen) {
        Camera* primary = primaryCamera.get();
        // Closing moves the primary alone. While it is still left of 0 the method returns early,
        // so everything below happens once, on the frame after it has arrived.
        if (primary && primary->rect.x < 0) {
            primary->SetRect(Rect{primary->rect.x + kSplitCloseSpeed * Time::deltaTime(), 0, 1, 1});
            return;
        }
        if (!primary) Warn("no primary split-screen camera to close");
        startDisableSplitScreen = false;
        // Sets exact full-screen rectangles, which removes the primary's overshoot and brings the
        // secondary back in a single step.
        if (primary) primary->SetRect(Rect{0, 0, 1, 1});
        if (Camera* secondary = secondaryCamera.get()) secondary->SetRect(Rect{0, 0, 1, 1});
        CutsceneSection* section = currentSectionData();
        if (section && section->ActivateNextCutScene) {
            // Must come before StartDialogues, which reads its lines from the section current at
            // that moment.
            UpdateCutsceneSection();
            StartDialogues();
        }
    }
}

// Polaroid intro.

void CutSceneHandler::PerformScreenShotIntro() {
    CutsceneSection* section = currentSectionData();
    if (!section) return;
    // Holds the camera for the picture. OnShowIntroText sets the speed back to 1, and it is
    // started only when a caption is found.
    SetCameraAnimatorsSpeed(0);
    if (GameManager* gm = GameManager::instance.get())
        gm->ActivateKillEffectImg();
    else
        Warn("no GameManager to flash the camera");
    if (AudioSource* source = audioSource.get())
        source->PlayOneShot(screenshotClip);
    else
        Warn("audioSource is not set");

    if (section->haveCharacterIntro) {
        // introCounter indexes captions, voices and pictures together, so these lists must be kept
        // in the same order.
        if (const std::string* caption =
                At(section->introText, introCounter, "CutSceneHandler introText")) {
            fullText = *caption;
            if (section->haveIntroVoice) {
                // Sets clipLength before the text routine starts, because that routine uses it for
                // its hold. Without a voice the previous length applies.
                if (const auto* clip = At(section->introVoiceClips, introCounter,
                                          "CutSceneHandler introVoiceClips"))
                    clipLength = PlayVoice(*clip);
            }
            if (section->haveCharacterIntroPics) {
                const auto* pic = At(section->characterIntroPics, introCounter,
                                     "CutSceneHandler characterIntroPics");
                if (pic && characterChatImage) characterChatImage->SetSprite(*pic);
            }
            // Moves on only after all three lists were read. With two captions the calls use 0, 1,
            // then 0 again.
            ++introCounter;
            if (static_cast<std::size_t>(introCounter) >= section->introText.size())
                introCounter = 0;
            StartCoroutine(OnShowIntroText());
        }
    }

    // Works apart from the caption: it has its own counter, so the pictures may cycle with a
    // different length.
    if (section->haveCharacterImages) {
        Ref<Image>* picture =
            At(section->characterImages, characterImageCounter, "CutSceneHandler characterImages");
        // Leaves before the canvas opens when there is no entry for the counter.
        if (!picture) return;
        SetActive(imageCanvas, true, "imageCanvas");
        if (PanelAnimation* panel = PolaroidPanelAnim.get())
            panel->PlayIn();
        else
            Warn("PolaroidPanelAnim is not set");
        if (Image* image = picture->get())
            image->gameObject().SetActive(true);
        else
            Warn("a characterImages entry is not set");
        ++characterImageCounter;
        if (static_cast<std::size_t>(characterImageCounter) >= section->characterImages.size())
            characterImageCounter = 0;
    }
}

// Hides the whole canvas; the picture objects keep their own active state.
void CutSceneHandler::DisablePolaroidImage() {
    SetActive(imageCanvas, false, "imageCanvas");
}

// Shows one caption: with a 4.6 s voice it waits 1 s, types and holds for 4 s, then sends the
// picture out and lets the camera move. Both waits are game time and halt at time scale 0.
Routine CutSceneHandler::OnShowIntroText() {
    co_await WaitForSeconds{kDialogueLeadIn};
    SetActive(chatPanel, true, "chatPanel");
    StartCoroutine(OnStartTypingTextForIntroCall());
    co_await WaitForSeconds{static_cast<double>(clipLength)};
    if (PanelAnimation* panel = PolaroidPanelAnim.get())
        panel->PlayOut();
    else
        Warn("PolaroidPanelAnim is not set");
    SetActive(chatPanel, false, "chatPanel");
    SetCameraAnimatorsSpeed(1);
}

Routine CutSceneHandler::OnStartTypingTextForIntroCall() {
    return TypewriterRoutine(chatText, &fullText, &currentText, delayInTextTyping);
}

// Applies to the section's camera and to the current shot of its chain, so the stop and the resume
// go through the same code.
void CutSceneHandler::SetCameraAnimatorsSpeed(double speed) {
    CutsceneSection* section = currentSectionData();
    if (!section) return;
    SetAnimatorSpeed(section->cutsceneCameraAnimator, speed, "cutsceneCameraAnimator");
    // An empty chain is an ordinary case, so it ends here without a warning.
    if (section->multipleCutSceneCamera.empty()) return;
    const Ref<GameObject>* shot = At(section->multipleCutSceneCamera, multipleCutSceneCameraCounter,
                                     "CutSceneHandler multipleCutSceneCamera");
    if (!shot) return;
    Animator* animator = *shot ? (*shot)->GetComponent<Animator>() : nullptr;
    if (animator)
        animator->SetSpeed(speed);
    else
        Warn("multipleCutSceneCamera shot has no animator");
}

// Handing over to gameplay.

void CutSceneHandler::StartGame() {
    // Reached from Start, from a fade and from the skip button. It hides the section, shows the
    // on-foot player and then tells the spawn manager; a missing manager is reported and the other
    // steps still run.
    CutsceneChapters* chapter = currentChapterData();
    if (chapter && chapter->haveCutScene) {
        if (CutsceneSection* section = currentSectionData())
            SetActive(section->cutsceneSectionObject, false, "cutsceneSectionObject");
    }
    if (VehicleSwitchingManager* vehicles = VehicleSwitchingManager::instance.get()) {
        SetActive(vehicles->tpsPlayer, true, "VehicleSwitchingManager tpsPlayer");
        SetActive(vehicles->tpsCamera, true, "VehicleSwitchingManager tpsCamera");
        SetActive(vehicles->tpsCanvas, true, "VehicleSwitchingManager tpsCanvas");
    } else {
        Warn("no VehicleSwitchingManager to show the on-foot player");
    }
    // Last, so the player, camera and canvas are already on when the game's work begins.
    if (EnemySpawnManager* director = EnemySpawnManager::instance.get())
        director->StartGameWorking();
    else
        Warn("no EnemySpawnManager to start the game");
}

void CutSceneHandler::ActivateNextCheckPoint() {
    ReturnToCheckpoint(false);
}

// The end-of-dialogue hand-back also puts the phone away and the primary weapon back in hand;
// the animation-event one leaves both alone.
void CutSceneHandler::ReturnToCheckpoint(bool fromDialogue) {
    // Stays silent when ikScript is unset, unlike the call methods, because this path also serves
    // sections without a phone call.
    if (IkScript* ik = ikScript.get(); ik && ik->enabled()) ik->SetEnabled(false);
    CutsceneChapters* chapter = currentChapterData();
    if (chapter && chapter->haveCutScene) {
        if (CutsceneSection* section = currentSectionData())
            SetActive(section->cutsceneSectionObject, false, "cutsceneSectionObject");
    }
    CutsceneSection* section = currentSectionData();
    // Asks for a gradual close: the views slide back over later frames while the steps below run
    // at once.
    if (section && section->disableSplitScreen) startDisableSplitScreen = true;
    if (VehicleSwitchingManager* vehicles = VehicleSwitchingManager::instance.get()) {
        SetActive(vehicles->tpsCanvas, true, "VehicleSwitchingManager tpsCanvas");
        SetActive(vehicles->tpsCamera, true, "VehicleSwitchingManager tpsCamera");
        SetActive(vehicles->tpsPlayer, true, "VehicleSwitchingManager tpsPlayer");
    } else {
        Warn("no VehicleSwitchingManager to show the on-foot player");
    }
    if (fromDialogue) {
        if (MobilePhoneHandler* phone = MobilePhoneHandler::instance.get())
            SetActive(phone->mobile, false, "MobilePhoneHandler mobile");
        else
            Warn("no MobilePhoneHandler to put the phone away");
        // Puts back in hand the weapon that ReceiveBossCall had put away.
        if (PlayerWeaponInput* input = PlayerInput()) SelectPrimaryWeapon(*input);
    }
    // Asks for the next checkpoint, where StartGame calls StartGameWorking; this path continues a
    // mission instead of beginning one.
    if (EnemySpawnManager* director = EnemySpawnManager::instance.get())
        director->ActivateNextCheckpoint();
    else
        Warn("no EnemySpawnManager to activate the next checkpoint");
}

void CutSceneHandler::OnSkipBtnClick() {
    // The dialogue routine is stopped below before it can reset its own counter, so that is done
    // here.
    dialogueCounter = 0;
    SetActive(skipBtn, false, "skipBtn");
    SetActive(chatPanel, false, "chatPanel");
    // Comes before StartGame so that a waiting dialogue cannot wake later and run EndOfDialogue
    // over the gameplay.
    StopAllCoroutines();
    CloseSplitScreenAtOnce();
    StartGame();
}

// The skipped section would have closed its split screen itself; gameplay starts full screen.
void CutSceneHandler::CloseSplitScreenAtOnce() {
    // Both flags must drop, or the next Update would go on moving the rectangles set below. Unlike
    // the gradual close, this does not go on to the next section.
    startEnableSplitScreen = false;
    startDisableSplitScreen = false;
    for (Camera* camera : {primaryCamera.get(), secondaryCamera.get()})
        if (camera) camera->SetRect(Rect{0, 0, 1, 1});
}

// Calls and the head shot.

void CutSceneHandler::ReceiveBossCall() {
    // The button is optional here: when it is unset or already hidden nothing is reported.
    if (GameObject* button = receiveCallBtn.get(); button && button->activeSelf())
        button->SetActive(false);
    // First, because the split screen and the dialogue below must read the new section, not the
    // one that was playing when the call came in.
    UpdateCutsceneSection();
    CheckForSplitScreen();
    StartDialogues();
    if (VehicleSwitchingManager* vehicles = VehicleSwitchingManager::instance.get())
        SetActive(vehicles->tpsCanvas, false, "VehicleSwitchingManager tpsCanvas");
    else
        Warn("no VehicleSwitchingManager to hide the on-foot controls");
    // ReturnToCheckpoint brings the primary weapon back when the dialogue hands over to the next
    // checkpoint.
    if (PlayerWeaponInput* input = PlayerInput()) input->PutWeaponAway();
    if (IkScript* ik = ikScript.get())
        ik->SetEnabled(true);
    else
        Warn("ikScript is not set");
    SetActive(mobilePhone, true, "mobilePhone");
}

// Undoes two parts of ReceiveBossCall, the ikScript and the hidden canvas. The section, the
// dialogue and the weapon are left as they are.
void CutSceneHandler::DisconnectBossCall() {
    if (IkScript* ik = ikScript.get())
        ik->SetEnabled(false);
    else
        Warn("ikScript is not set");
    if (VehicleSwitchingManager* vehicles = VehicleSwitchingManager::instance.get())
        SetActive(vehicles->tpsCanvas, true, "VehicleSwitchingManager tpsCanvas");
    else
        Warn("no VehicleSwitchingManager to show the on-foot controls");
}

// Plays the call in the current section without advancing. The canvas, the weapon and mobilePhone
// are not touched, unlike in ReceiveBossCall.
void CutSceneHandler::ReceiveAndersonCall() {
    if (IkScript* ik = ikScript.get())
        ik->SetEnabled(true);
    else
        Warn("ikScript is not set");
    OnStartInterrogation();
    CheckForSplitScreen();
    StartDialogues();
}

void CutSceneHandler::ActivateRevolverMuzzleFlash() {
    CutsceneSection* section = currentSectionData();
    if (!section) return;
    // Stops the section's camera now; the routine started next sets its speed back to 1 after both
    // waits.
    SetAnimatorSpeed(section->cutsceneCameraAnimator, 0, "cutsceneCameraAnimator");
    StartCoroutine(OnEnableRevolverMuzzleFlashCall());
}

Routine CutSceneHandler::OnEnableRevolverMuzzleFlashCall() {
    co_await WaitForSecondsRealtime{kHeadShotWait};
    // The flash and the exchange of the kneeling figure for the dead one happen without a wait
    // between them, so no frame is given over to one without the other.
    SetActive(revolverMuzzleFlash, true, "revolverMuzzleFlash");
    SetActive(kneelingGibbs, false, "kneelingGibbs");
    SetActive(deadGibbs, true, "deadGibbs");
    co_await WaitForSecondsRealtime{kHeadShotWait};
    // Looked up anew instead of being kept across the waits, so no old section pointer is used.
    if (CutsceneSection* section = currentSectionData())
        SetAnimatorSpeed(section->cutsceneCameraAnimator, 1, "cutsceneCameraAnimator");
}

HL_REFLECT(CutSceneHandler, Component) {
    // Holds the settings and scene references; the running state, such as counters, slide flags
    // and the chosen camera pair, is left out.
    HL_FIELDS(cutsceneChapters, audioSource, tpsCamera, ikScript, skipBtn, chatPanel, chatText,
              delayInTextTyping, fadeInFadeOutImage, characterChatImage, imageCanvas,
              PolaroidPanelAnim, screenshotClip, receiveCallBtn, mobilePhone, revolverMuzzleFlash,
              kneelingGibbs, deadGibbs);
    // The requests reachable by name. Inner steps such as EndOfDialogue, ReturnToCheckpoint and
    // the routines are not listed.
    HL_METHODS(UpdateCutsceneSection, CheckForActivateNextCutScene, OnStartInterrogation,
               CheckForNextCutScene, StartDialogues, CheckForStartDialogues, CheckForFadeOut,
               CheckForFadeIn, CheckForStartGameAfterDialogue, CheckForSplitScreen,
               PerformSecondarySplitScreen, CheckForDisableSplitScreen, PerformScreenShotIntro,
               DisablePolaroidImage, StartGame, ActivateNextCheckPoint, OnSkipBtnClick,
               ReceiveBossCall, DisconnectBossCall, ReceiveAndersonCall,
               ActivateRevolverMuzzleFlash);
}

}  // namespace hl
