// The chapter cutscene sequencer of the gameplay scene: plays the current chapter's story
// sections (fades, split screens, captions, polaroids, typed dialogue with portraits and voice),
// driven by short requests from animation events, volumes, scripted actions and buttons, and
// hands the game to the checkpoint director when a section gives control back.
#pragma once

#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/data/Assets.h"
#include "platform/data/TypeDesc.h"
#include "platform/ui/Image.h"

namespace hl {

class AudioSource;
class Camera;
class IkScript;
class PanelAnimation;
class Text;

// One story section: its content root and cameras, the flags that say how it may open, what it
// shows, and what its dialogue's end sets in motion. Lists guarded by a flag are indexed by the
// sequencer's counters.
struct CutsceneSection {
    std::string cutsceneSectionName;  // for the scene author only
    Ref<GameObject> cutsceneSectionObject;
    Ref<GameObject> cutsceneCamera;
    Ref<Animator> cutsceneCameraAnimator;
    std::vector<Ref<GameObject>> multipleCutSceneCamera;
    bool isFadeOut = false;
    bool isFadeIn = false;
    bool haveNextCutScene = false;
    bool isStartGame = false;  // carried by the data, never read
    bool enableSplitScreen = false;
    bool disableSplitScreen = false;
    bool haveCharacterIntro = false;
    std::vector<std::string> introText;
    bool haveCharacterImages = false;
    std::vector<Ref<Image>> characterImages;
    bool haveCharacterIntroPics = false;
    std::vector<AssetRef<Sprite>> characterIntroPics;
    bool haveIntroVoice = false;
    std::vector<AssetRef<AudioClip>> introVoiceClips;
    bool haveDialogues = false;
    std::vector<std::string> dialogues;
    bool haveCharacterDialoguePics = false;
    std::vector<AssetRef<Sprite>> characterDialoguePics;
    bool haveVoiceClips = false;
    std::vector<AssetRef<AudioClip>> voiceClips;
    bool enableSkipBtn = false;
    // End-of-dialogue actions; the first one set, in this order, is the one taken.
    bool startGameAfterDialogues = false;
    bool activateNextCheckpoint = false;
    bool haveNextCutSceneWithSplitScreen = false;
    bool ActivateNextCutScene = false;
    bool completeMissionAfterCutScene = false;
};
HL_RECORD(CutsceneSection, cutsceneSectionName, cutsceneSectionObject, cutsceneCamera,
          cutsceneCameraAnimator, multipleCutSceneCamera, isFadeOut, isFadeIn, haveNextCutScene,
          isStartGame, enableSplitScreen, disableSplitScreen, haveCharacterIntro, introText,
          haveCharacterImages, characterImages, haveCharacterIntroPics, characterIntroPics,
          haveIntroVoice, introVoiceClips, haveDialogues, dialogues, haveCharacterDialoguePics,
          characterDialoguePics, haveVoiceClips, voiceClips, enableSkipBtn, startGameAfterDialogues,
          activateNextCheckpoint, haveNextCutSceneWithSplitScreen, ActivateNextCutScene,
          completeMissionAfterCutScene)

// One chapter's cutscene content, indexed by the chapter number the profile stores.
struct CutsceneChapters {
    std::string cutsceneChapterName;  // for the scene author only
    Ref<GameObject> cutsceneChapterObject;
    bool haveCutScene = false;
    bool haveStartCutscene = false;
    std::vector<CutsceneSection> cutsceneSection;
};
HL_RECORD(CutsceneChapters, cutsceneChapterName, cutsceneChapterObject, haveCutScene,
          haveStartCutscene, cutsceneSection)

class CutSceneHandler final : public Component {
    HL_COMPONENT(CutSceneHandler)

    static inline Singleton<CutSceneHandler> instance;

    // Sections and the camera chain. Each pair of names behaves identically.
    void UpdateCutsceneSection();
    void CheckForActivateNextCutScene();
    void OnStartInterrogation();
    void CheckForNextCutScene();

    // Dialogue.
    void StartDialogues();
    void CheckForStartDialogues();

    // Fades.
    void CheckForFadeOut();
    void CheckForFadeIn();
    void CheckForStartGameAfterDialogue();

    // Split screens.
    void CheckForSplitScreen();
    void PerformSecondarySplitScreen();
    void CheckForDisableSplitScreen();

    // Polaroid intro.
    void PerformScreenShotIntro();
    void DisablePolaroidImage();

    // Handing over to gameplay.
    void StartGame();
    void ActivateNextCheckPoint();
    void OnSkipBtnClick();

    // Calls and the head shot.
    void ReceiveBossCall();
    void DisconnectBossCall();
    void ReceiveAndersonCall();
    void ActivateRevolverMuzzleFlash();

    // The current chapter and section, or null (with a warning) when the data has no such entry.
    [[nodiscard]] CutsceneChapters* currentChapterData();
    [[nodiscard]] CutsceneSection* currentSectionData();

    void Awake() override;
    void Start() override;
    void Update() override;

    // Scene configuration.
    std::vector<CutsceneChapters> cutsceneChapters;
    Ref<AudioSource> audioSource;
    Ref<Camera> tpsCamera;
    Ref<IkScript> ikScript;  // the player's hand pose while holding the phone
    Ref<GameObject> skipBtn;
    Ref<GameObject> chatPanel;
    Ref<Text> chatText;
    double delayInTextTyping = 0.1;  // seconds of real time between typed characters
    Ref<Image> fadeInFadeOutImage;
    Ref<Image> characterChatImage;
    Ref<GameObject> imageCanvas;
    Ref<PanelAnimation> PolaroidPanelAnim;
    AssetRef<AudioClip> screenshotClip;
    Ref<GameObject> receiveCallBtn;
    Ref<GameObject> mobilePhone;
    Ref<GameObject> revolverMuzzleFlash;
    Ref<GameObject> kneelingGibbs;
    Ref<GameObject> deadGibbs;

    // Run state.
    int clipLength = 0;  // whole seconds of the last voice clip started
    int currentChapter = 0;
    int currentCutsceneSection = 0;
    int introCounter = 0;
    int characterImageCounter = 0;
    int dialogueCounter = 0;
    int totalDialogues = 0;
    int multipleCutSceneCameraCounter = 0;
    bool startFadeOut = false;
    bool startFadeIn = false;
    bool startEnableSplitScreen = false;
    bool startDisableSplitScreen = false;
    Ref<Camera> secondaryCamera;
    Ref<Camera> primaryCamera;
    std::string fullText;
    std::string currentText;

private:
    Routine OnShowDialogueText();
    Routine OnStartTypingCall();
    Routine OnShowIntroText();
    Routine OnStartTypingTextForIntroCall();
    Routine OnEnableRevolverMuzzleFlashCall();

    void UpdateFades();
    void UpdateSplitScreens();
    void EndOfDialogue();
    // Plays a line's or caption's voice; the dialogue then waits for its whole seconds.
    // Plays a voice line; the whole seconds its line is held for (the last voice's when this one
    // cannot play).
    [[nodiscard]] int PlayVoice(AssetRef<AudioClip> clip);
    void ReturnToCheckpoint(bool fromDialogue);
    void CloseSplitScreenAtOnce();
    // Pauses (0) or resumes (1) the section's main camera and the current shot of its chain.
    void SetCameraAnimatorsSpeed(double speed);
};

}  // namespace hl
