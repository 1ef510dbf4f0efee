// The controller of one mission run: loadout and health at start, objective and rank banners, the
// run's cash, pause and the leave buttons, mission complete and fail with their payouts, and the
// chapter-specific scripted actions (the cash machine hack, charges, explosions, doors, cards).
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/RoutineGroup.h"
#include "platform/core/Singleton.h"
#include "platform/data/Assets.h"
#include "platform/data/TypeDesc.h"
#include "platform/time/Routine.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace hl {

class Animator;
class DamageIndicatorHud;
class FollowCamera;
class HealthComponent;
class PanelAnimation;
class PlayerWeaponInput;
class Renderer;

enum CurrentWeapon : int { primaryWeapon = 0, secondaryWeapon = 1 };
HL_ENUM(CurrentWeapon, primaryWeapon, secondaryWeapon)

class GameManager final : public Component {
    HL_COMPONENT(GameManager)

    static constexpr int kObjectiveBonus = 500;
    static constexpr int kHealthPickupAmount = 100;
    static constexpr int kMissionCompleteDiamonds = 50;

    static inline Singleton<GameManager> instance;
    // Set by the home button; the main menu opens chapter selection directly when it is set.
    static inline bool isChapSelection = false;

    // Start-up.
    void SetPlayerInventory();
    void SetPlayerHealth();

    // Banners and the run's cash.
    void ShowInstruction(std::string _text);
    void ShowObjectivePanel();
    void HideObjectivePanel();
    void DeactivateObjectivePanel();
    void ShowRankPanel(std::string _rankName);
    void HideRankPanel();
    void DeactivateRankPanel();
    void UpdateCash(int _value);
    void IncreaseHealth(GameObject* _position);

    // End of the run.
    void MissionComplete();
    void UpdateUnlockedChapters();
    void CalculateChapterCashEarned();
    void OnStartCashCounterCall();
    void MissionFail();

    // Buttons.
    void OnPauseBtnClick();
    void OnResumeBtnClick();
    void OnRestartBtn();
    void OnRespawnBtnClick();
    void OnHomeBtnClick();
    void LoadScene(std::string _sceneName);

    // Scripted mission actions.
    void ShowCollectingButton();
    void AtmCashCollectBtnClick();
    void EnableIntroAcceptBtn();
    void OnShowroomPlantC4BtnClick();
    void PerformShowroomExplosion();
    void OnChestOpenButtonClick();
    void UnlockLibraryDoor1();
    void UnlockLibraryDoor2();
    void OnPlantC4BtnClick();
    void StartAndersonClubExplosion();
    void OpenBunkerGate();
    void ShowFewHoursLaterPanel();
    void ActivateFollowCamera();
    void ActivateKillEffectImg();
    void DeactivateKillEffectImg();
    void ActivateReceiveCallBtn();
    void ActivateCutCallBtn();

    // The profile's total of unlocked chapters after winning `selected` with `total` unlocked:
    // one more when the newest unlocked chapter was won and fewer than 10 are unlocked.
    [[nodiscard]] static int UnlockedChaptersAfterWin(int selected, int total);
    // Whether the home button asks the menu for chapter selection, for a total of unlocked
    // chapters.
    [[nodiscard]] static bool OpensChapterSelection(int totalUnlockedChapters);

    // Configuration supplied by the scene: the player.
    Ref<PlayerWeaponInput> _playerInput;
    Ref<FollowCamera> _followCamera;
    Ref<HealthComponent> _playerHealth;
    Ref<Renderer> playerSkin;
    std::vector<AssetRef<Material>> playerClothes;
    std::vector<Ref<GameObject>> playerMasks;
    std::vector<int> vestHealth;
    // The mission: rewards, HUD and screens.
    std::vector<int> chapterTotalCash;
    double duration = 0.5;  // seconds of real time for the payout count
    Ref<GameObject> pauseBtn;
    Ref<GameObject> pausePanel;
    Ref<GameObject> tpsCanvas;
    Ref<GameObject> instructionPanel;
    Ref<Text> instructionText;
    Ref<GameObject> objectivePanel;
    Ref<Text> objectiveText;
    Ref<PanelAnimation> objectivePanelAnim;
    Ref<GameObject> rankPanel;
    Ref<Text> rankText;
    Ref<PanelAnimation> rankPanelAnim;
    Ref<Text> cashText;
    Ref<GameObject> missionCompletePanel;
    Ref<Text> missionCompleteCashCounterText;
    Ref<Text> missionCompleteCashCollectedText;
    Ref<Text> missionCompleteCashText;
    Ref<GameObject> missionFailPanel;
    Ref<Text> missionFailCashCollectedText;
    Ref<Text> missionFailCashText;
    Ref<GameObject> tapToContinueBtn;
    Ref<GameObject> loadingScreen;
    Ref<Text> progressText;
    Ref<Slider> loadingSlider;
    Ref<GameObject> healthPickupParticle;  // template
    // The scripted actions.
    Ref<GameObject> collectingButton;
    Ref<GameObject> hackingBeacon;
    Ref<GameObject> hackTextPanel;
    Ref<Text> hackText;
    std::vector<std::string> textForHacking;
    Ref<GameObject> policeHelicopter;
    Ref<GameObject> introAcceptBtn;
    Ref<GameObject> showroomBeforeExplosion;
    Ref<GameObject> showroomAfterExplosion;
    std::vector<Ref<GameObject>> showroomExplosionParticles;
    Ref<GameObject> nightClub2BeforeExplosion;
    Ref<GameObject> nightClub2AfterExplosion;
    std::vector<Ref<GameObject>> explosionParticles;
    std::vector<Ref<GameObject>> c4;
    Ref<Animator> jewellryShopDoorAnimator;
    Ref<Animator> libraryDoor1;
    Ref<Animator> libraryDoor2;
    Ref<Animator> BunkerGateAnimator;
    Ref<Animator> cameraAnimator;
    Ref<GameObject> fewHoursLaterPanel;
    Ref<GameObject> killEffectImg;
    Ref<GameObject> receiveCallBtn;
    Ref<GameObject> cutCallBtn;

    // Run state, 0 with each scene load.
    int pickupCash = 0;
    int chapterTotalCashCollected = 0;
    int cashCounter = 0;
    CurrentWeapon e_currentWeapon = primaryWeapon;
    int hackTextCounter = 0;
    int explosionParticleCounter = 0;
    int c4Counter = 0;

    void Awake() override;
    void Start() override;

private:
    Routine ObjectivePanelOutAnim();
    Routine RankPanelOutAnim();
    Routine OnMissionCompleteCall();
    Routine StartCashCounter();
    Routine OnMissionFailCall();
    Routine OnStartAtmHackCall();
    Routine OnUpdateCutSceneForShowroomCall();
    Routine OnShowroomExplosionCall();
    Routine OnStartAndersonClubExplosionCall();
    // The chain both explosions share, over their own list of effects.
    Routine ExplosionChain(std::vector<Ref<GameObject>>& effects);

    void UnlockLibraryDoor(Ref<Animator>& door, const char* field);
    void ShowHealthOnHud();

    Ref<DamageIndicatorHud> damageIndicator_;  // the scene's HUD, found when first needed
    // The banners' scheduled play-outs: a new banner stops those of the one it replaces, so the
    // latest stays its full time.
    RoutineGroup objectivePanelOuts_;
    RoutineGroup rankPanelOuts_;
    bool hackRunning_ = false;       // the cash machine's read-out is on screen
    bool missionCompleted_ = false;  // won: nothing fails the run any more
};

}  // namespace hl
