// The mission controller. Every wait of its routines is in real time, so slow motion and time
// scale 0 (the end screens, the pause) do not hold them up.
#include "mission/GameManager.h"

#include "gameplay/SpriteChanger.h"
#include "mission/EnemySpawnManager.h"
#include "mission/WeaponSelection.h"
#include "platform/anim/Animator.h"
#include "platform/core/Checked.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/kits/Analytics.h"
#include "platform/kits/DamageIndicatorHud.h"
#include "platform/kits/PanelAnimation.h"
#include "platform/kits/character/FollowCamera.h"
#include "platform/kits/character/HealthComponent.h"
#include "platform/kits/character/PlayerWeaponInput.h"
#include "platform/render/Renderer.h"
#include "platform/time/Time.h"
#include "profile/PlayerPrefHandler.h"
#include "profile/SceneLoadingRoutine.h"
#include "profile/StoredAmount.h"
#include "shared/CashCounter.h"
#include "shared/GameMode.h"
#include "story/CutSceneHandler.h"
#include "story/VoiceOverManager.h"
#include "vehicles/VehicleSwitchingManager.h"

namespace hl {

namespace {

// Runs one mission from player set-up to its end screen and carries out the button presses and
// scripted scene actions in between. Start dresses and arms the player from the saved profile;
// banners and pickups then add cash both to the run total pickupCash and to the profile. A win or
// a loss shows its panel after a delay and later stops time, so the restart, respawn and home
// buttons set time running again before they load a scene. Timed sequences are coroutines whose
// progress lives in member counters and flags, and several scripted actions also move
// EnemySpawnManager to its next checkpoint.
constexpr double kBannerStay = 2;         // real seconds a banner stays before it plays out
constexpr double kEndScreenDelay = 2;     // real seconds of slow motion before an end screen
// Counted from the moment the panel appears, so with kEndScreenDelay before it time stops 2 + 4 =
// 6 real seconds after the mission ends.
constexpr double kEndScreenToFreeze = 4;  // real seconds the end screen runs before time stops
constexpr double kHackLineTime = 0.75;    // real seconds per line of the hack read-out
constexpr double kExplosionInterval = 2;  // real seconds between the effects of a chain
// Real seconds from the press of the showroom charge button to the change of cutscene section.
constexpr double kShowroomCutsceneDelay = 2;

void Warn(const std::string& message) {
    Engine::current().trace().Warning("GameManager: " + message);
}

std::string Money(int amount) {
    return "$" + std::to_string(amount);
}

// Chapter indices are zero-based in the profile but one-based in event names: index 2 with
// "Failed" gives "Chapter_3_Failed".
std::string ChapterEvent(int chapterIndex, std::string_view outcome) {
    return "Chapter_" + std::to_string(chapterIndex + 1) + "_" + std::string(outcome);
}

// Gates the unlocking of chapters and the complete and failed events; the start event and the cash
// reward do not ask for it.
bool StoryMode() {
    return MenuGameMode::value == GameMode::singlePlayer;
}

// Scene references the controller switches; an unset one is skipped with a warning.
void SetActive(const Ref<GameObject>& object, bool active, std::string_view field) {
    SetActiveChecked(object, active, "GameManager: ", field);
}

// The text is taken by value and moved into the label, so callers can hand over a temporary. With
// the label unset the text is dropped and only the warning remains.
void SetText(const Ref<Text>& label, std::string text, std::string_view field) {
    if (Text* t = label.get())
        t->SetText(std::move(text));
    else
        Warn(std::string(field) + " is not set");
}

void EnableAnimator(const Ref<Animator>& animator, bool enabled, std::string_view field) {
    if (Animator* a = animator.get())
        a->SetEnabled(enabled);
    else
        Warn(std::string(field) + " is not set");
}

// Plays the panel's animation and nothing else: the panel object has to be switched on before
// playing in, and is still on after playing out.
void PlayPanel(const Ref<PanelAnimation>& panel, bool in, std::string_view field) {
    if (PanelAnimation* p = panel.get()) {
        if (in)
            p->PlayIn();
        else
            p->PlayOut();
    } else {
        Warn(std::string(field) + " is not set");
    }
}

// Lets the scripted actions advance the mission without each testing for the director. Without a
// director in the scene the action's other effects still happen, but the mission stays at its
// checkpoint.
void ActivateNextCheckpoint() {
    if (auto* director = EnemySpawnManager::instance.get())
        director->ActivateNextCheckpoint();
    else
        Warn("no EnemySpawnManager in the scene; ActivateNextCheckpoint skipped");
}

// Returns null after warning, so callers test the result and carry on without it. The argument
// names the skipped action in that warning.
VehicleSwitchingManager* VehicleSwitching(std::string_view what) {
    auto* switching = VehicleSwitchingManager::instance.get();
    if (!switching)
        Warn("no VehicleSwitchingManager in the scene; " + std::string(what) + " skipped");
    return switching;
}

// The on-foot touch-control layer of vehicle switching, which the scripted actions show and hide.
void SetTouchControls(bool active) {
    // This is the tpsCanvas of VehicleSwitchingManager. GameManager has a field of the same name,
    // which MissionFail switches off.
    if (auto* switching = VehicleSwitching("the on-foot touch controls"))
        SetActive(switching->tpsCanvas, active, "VehicleSwitchingManager.tpsCanvas");
}

CutSceneHandler* Cutscenes(std::string_view what) {
    auto* handler = CutSceneHandler::instance.get();
    if (!handler) Warn("no CutSceneHandler in the scene; " + std::string(what) + " skipped");
    return handler;
}

// The mission's sound desk, or null with a warning naming the sound that does not play.
VoiceOverManager* Sounds(std::string_view what) {
    auto* sounds = VoiceOverManager::instance.get();
    if (!sounds) Warn("no VoiceOverManager in the scene; " + std::string(what) + " skipped");
    return sounds;
}

void PlayButtonClick() {
    if (auto* sounds = Sounds("the button click")) sounds->PlayButtonClickSound();
}

// The damage indicator is a HUD of the scene, not part of the player: the first one found.
DamageIndicatorHud* FindDamageIndicator() {
    return Engine::current().activeScene().FindComponent<DamageIndicatorHud>();
}

}  // namespace

void GameManager::Awake() {
    instance.Register(*this);
}

void GameManager::Start() {
    // The hooks go in before SetPlayerInventory selects a weapon, so the first selection already
    // happens with them in place.
    if (PlayerWeaponInput* input = _playerInput.get()) {
        HookWeaponSwap(*input);
        HookZoomIcons(*input);
    }
    SetPlayerInventory();
    SetPlayerHealth();
    Analytics::ProgressionEvent(ProgressionStatus::Start,
                                ChapterEvent(PlayerPrefHandler::GetSelectedChapter(), "Started"));
}

// ---- start-up ----

void GameManager::SetPlayerInventory() {
    const int primary = PlayerPrefHandler::GetPrimaryWeapon();
    const int armour = PlayerPrefHandler::GetArmour();
    const int mask = PlayerPrefHandler::GetMask();
    // The armour index picks the outfit here and the health in SetPlayerHealth, so playerClothes
    // and vestHealth have to be in the same order. A null result skips just this step; mask and
    // weapon are still applied.
    if (const auto* clothes = At(playerClothes, armour, "GameManager.playerClothes")) {
        if (Renderer* skin = playerSkin.get())
            skin->SetMaterial(*clothes);
        else
            Warn("playerSkin is not set");
    }
    if (const auto* maskObject = At(playerMasks, mask, "GameManager.playerMasks"))
        SetActive(*maskObject, true, "playerMasks entry");
    if (PlayerWeaponInput* input = _playerInput.get())
        SelectWeapon(*input, primary);
    else
        Warn("_playerInput is not set");
    // Set whether or not a weapon input was found, so the controller's own record starts on the
    // primary weapon in either case.
    e_currentWeapon = primaryWeapon;
}

void GameManager::SetPlayerHealth() {
    // Without an entry for the worn armour the player keeps the health the component already has,
    // and the HUD is not set up here.
    const int* health = At(vestHealth, PlayerPrefHandler::GetArmour(), "GameManager.vestHealth");
    if (!health) return;
    HealthComponent* player = _playerHealth.get();
    if (!player) {
        Warn("_playerHealth is not set");
        return;
    }
    // Current and maximum health both take the vest's value, so the player starts full. Both are
    // written before the notification, so whoever reacts to it sees a matching pair.
    player->Health = *health;
    player->MaxHealth = *health;
    player->NotifyHealthChanged();
    ShowHealthOnHud();
}

void GameManager::ShowHealthOnHud() {
    HealthComponent* player = _playerHealth.get();
    if (!player) return;
    // The scene is searched on first need and the result kept. While nothing has been found, each
    // call searches again, so a HUD that appears later is still picked up.
    if (!damageIndicator_) damageIndicator_ = FindDamageIndicator();
    if (DamageIndicatorHud* hud = damageIndicator_.get())
        hud->Setup(player->Health, player->MaxHealth);
    else
        Warn("no DamageIndicatorHud in the scene; health display skipped");
}

// ---- banners and cash ----

void GameManager::ShowInstruction(std::string _text) {
    // The instruction text has to be in place before ShowObjectivePanel runs, because that method
    // copies it from the label onto the objective banner. Through that call each new instruction
    // also pays the objective bonus.
    SetActive(instructionPanel, true, "instructionPanel");
    SetText(instructionText, std::move(_text), "instructionText");
    ShowObjectivePanel();
}

void GameManager::ShowObjectivePanel() {
    // Cancels play-outs still waiting from an earlier hide. Otherwise a hide at 0 s followed by a
    // new banner at 1 s would play the new one out at 2 s, after one second instead of its full
    // stay.
    objectivePanelOuts_.StopAll(*this);
    SetActive(objectivePanel, true, "objectivePanel");
    PlayPanel(objectivePanelAnim, true, "objectivePanelAnim");
    // The banner repeats whatever the instruction label holds now, so calling this without
    // ShowInstruction shows the previous instruction again. With no instruction label the banner
    // keeps its old text.
    if (Text* instruction = instructionText.get())
        SetText(objectiveText, instruction->text(), "objectiveText");
    // Paid on every showing of the banner, not once per objective, so a repeated call adds the
    // bonus again.
    UpdateCash(kObjectiveBonus);
}

void GameManager::HideObjectivePanel() {
    // The hide is only scheduled here; starting it through objectivePanelOuts_ is what lets the
    // next ShowObjectivePanel call it off.
    objectivePanelOuts_.Start(*this, ObjectivePanelOutAnim());
}

Routine GameManager::ObjectivePanelOutAnim() {
    co_await WaitForSecondsRealtime{kBannerStay};
    PlayPanel(objectivePanelAnim, false, "objectivePanelAnim");
}

void GameManager::DeactivateObjectivePanel() {
    // A separate step because the play-out leaves the object active. It acts at once and does not
    // cancel a waiting play-out.
    SetActive(objectivePanel, false, "objectivePanel");
}

void GameManager::ShowRankPanel(std::string _rankName) {
    // Same protection as for the objective banner, with its own group of routines, so showing a
    // rank never cancels the hide of an objective. A rank brings its own text and pays no bonus.
    rankPanelOuts_.StopAll(*this);
    SetActive(rankPanel, true, "rankPanel");
    SetText(rankText, std::move(_rankName), "rankText");
    PlayPanel(rankPanelAnim, true, "rankPanelAnim");
}

void GameManager::HideRankPanel() {
    rankPanelOuts_.Start(*this, RankPanelOutAnim());
}

Routine GameManager::RankPanelOutAnim() {
    co_await WaitForSecondsRealtime{kBannerStay};
    PlayPanel(rankPanelAnim, false, "rankPanelAnim");
}

void GameManager::DeactivateRankPanel() {
    SetActive(rankPanel, false, "rankPanel");
}

void GameManager::UpdateCash(int _value) {
    // Two balances move together: pickupCash is this run's take, shown on the HUD and end screens,
    // and the profile is the lasting one. With 200 picked up and 5000 saved, a value of 50 makes
    // them 250 and 5050. Since the profile is written at once, cash collected in a run that later
    // fails is kept.
    pickupCash = AddToStoredAmount(pickupCash, _value);
    SetText(cashText, Money(pickupCash), "cashText");
    PlayerPrefHandler::SetCash(AddToStoredAmount(PlayerPrefHandler::GetCash(), _value));
}

void GameManager::IncreaseHealth(GameObject* _position) {
    HealthComponent* player = _playerHealth.get();
    if (!player) {
        Warn("_playerHealth is not set; health pickup skipped");
        return;
    }
    // Deliberately not capped: a pickup at full health lifts the player above the maximum.
    player->Health += kHealthPickupAmount;
    player->NotifyHealthChanged();
    ShowHealthOnHud();
    // The health has already been given by now, so a missing position or effect costs only the
    // visual.
    if (!_position) {
        Warn("health pickup without a position; its effect skipped");
    } else if (GameObject* effect = healthPickupParticle.get()) {
        Instantiate(*effect, _position->transform().position(), Quaternion::identity);
    } else {
        Warn("healthPickupParticle is not set");
    }
}

// ---- mission complete ----

void GameManager::MissionComplete() {
    // Set first because MissionFail tests it: a death reported during the slow motion can then no
    // longer bring up the fail screen.
    missionCompleted_ = true;
    // Enemies still shooting through the slow motion no longer hurt the player who has won.
    if (HealthComponent* player = _playerHealth.get()) player->IsTakingDamage = false;
    if (auto* sounds = Sounds("the mission complete music")) sounds->PlayMissionCompleteMusic();
    // A quarter of normal speed until the end screen stops time altogether. A scaled wait of 2
    // seconds would last 8 real seconds here, which is why the routine waits in real time.
    Time::SetTimeScale(0.25);
    SetActive(pauseBtn, false, "pauseBtn");
    SetActive(instructionPanel, false, "instructionPanel");
    UpdateUnlockedChapters();
    // Has to run before the cash counter is started, as it sets the total the counter runs up to.
    CalculateChapterCashEarned();
    StartCoroutine(OnMissionCompleteCall());
}

int GameManager::UnlockedChaptersAfterWin(int selected, int total) {
    // A win opens a new chapter only when it was the last one unlocked. With 3 unlocked, winning
    // index 2 gives 4, while replaying index 0 leaves 3. The last step goes from 9 to 10; with 10
    // unlocked nothing changes.
    return total <= 9 && selected + 1 == total ? total + 1 : total;
}

void GameManager::UpdateUnlockedChapters() {
    if (!StoryMode()) return;
    const int selected = PlayerPrefHandler::GetSelectedChapter();
    const int total = PlayerPrefHandler::GetTotalUnlockedChapters();
    const int unlocked = UnlockedChaptersAfterWin(selected, total);
    // The profile is written only when the number changed, but the completion event below goes out
    // for replays too.
    if (unlocked != total) PlayerPrefHandler::SetTotalUnlockedChapters(unlocked);
    Analytics::ProgressionEvent(ProgressionStatus::Complete, ChapterEvent(selected, "Complete"));
}

void GameManager::CalculateChapterCashEarned() {
    const int* reward = At(chapterTotalCash, PlayerPrefHandler::GetSelectedChapter(),
                           "GameManager.chapterTotalCash");
    // Without a reward entry for the chapter nothing is granted, the diamonds included, and
    // chapterTotalCashCollected keeps its former value.
    if (!reward) return;
    // For display only: 300 picked up and a reward of 1000 show as 1300, while the profile below
    // receives just the 1000.
    chapterTotalCashCollected = AddToStoredAmount(pickupCash, *reward);
    // pickupCash reached the profile as it was collected; only the reward is new.
    PlayerPrefHandler::SetCash(AddToStoredAmount(PlayerPrefHandler::GetCash(), *reward));
    PlayerPrefHandler::SetDiamonds(
        AddToStoredAmount(PlayerPrefHandler::GetDiamonds(), kMissionCompleteDiamonds));
}

Routine GameManager::OnMissionCompleteCall() {
    // Read before the waits, so the reward shown belongs to the chapter just played even if the
    // selection changes in the meantime.
    const int chapter = PlayerPrefHandler::GetSelectedChapter();
    co_await WaitForSecondsRealtime{kEndScreenDelay};
    SetActive(missionCompletePanel, true, "missionCompletePanel");
    // The panel shows pickups and chapter reward apart; their sum is left to the cash counter,
    // which OnStartCashCounterCall starts separately.
    SetText(missionCompleteCashCollectedText, Money(pickupCash),
            "missionCompleteCashCollectedText");
    if (const int* reward = At(chapterTotalCash, chapter, "GameManager.chapterTotalCash"))
        SetText(missionCompleteCashText, Money(*reward), "missionCompleteCashText");
    co_await WaitForSecondsRealtime{kEndScreenToFreeze};
    Time::SetTimeScale(0);
}

void GameManager::OnStartCashCounterCall() {
    StartCoroutine(StartCashCounter());
}

Routine GameManager::StartCashCounter() {
    // Hands back the shared counter routine instead of being a coroutine itself. The routine gets
    // the address of the member cashCounter and a callback that captures this, so both depend on
    // this component staying alive while it runs.
    return CashCounterRoutine(
        missionCompleteCashCounterText, cashCounter, chapterTotalCashCollected, duration,
        [this] { SetActive(tapToContinueBtn, true, "tapToContinueBtn"); }, &cashCounter);
}

// ---- mission fail ----

void GameManager::MissionFail() {
    if (missionCompleted_) return;  // a won run stays won
    if (auto* sounds = Sounds("the mission fail music")) sounds->PlayMissionFailMusic();
    SetActive(pauseBtn, false, "pauseBtn");
    SetActive(instructionPanel, false, "instructionPanel");
    SetActive(tpsCanvas, false, "tpsCanvas");
    // Reported with status Complete, as the highway mode reports its losses too.
    if (StoryMode())
        Analytics::ProgressionEvent(
            ProgressionStatus::Complete,
            ChapterEvent(PlayerPrefHandler::GetSelectedChapter(), "Failed"));
    // Only the panel waits. The music, the hidden controls and the analytics event all happen at
    // the moment of failure.
    StartCoroutine(OnMissionFailCall());
}

Routine GameManager::OnMissionFailCall() {
    co_await WaitForSecondsRealtime{kEndScreenDelay};
    SetActive(missionFailPanel, true, "missionFailPanel");
    SetText(missionFailCashCollectedText, Money(pickupCash), "missionFailCashCollectedText");
    // A failed run earns no chapter reward, hence the fixed $0. The pickups on the line above are
    // already in the profile and are not taken back.
    SetText(missionFailCashText, Money(0), "missionFailCashText");
    co_await WaitForSecondsRealtime{kEndScreenToFreeze};
    Time::SetTimeScale(0);
}

// ---- buttons ----

void GameManager::OnPauseBtnClick() {
    PlayButtonClick();
    SetActive(pausePanel, true, "pausePanel");
    Time::SetTimeScale(0);
}

void GameManager::OnResumeBtnClick() {
    PlayButtonClick();
    // Goes to normal speed outright, as no earlier scale is remembered. MissionComplete hides the
    // pause button along with starting its slow motion, so a resume is not expected to restore
    // that.
    Time::SetTimeScale(1);
    SetActive(pausePanel, false, "pausePanel");
}

bool GameManager::OpensChapterSelection(int totalUnlockedChapters) {
    // False for multiples of four: 4 or 8 unlocked chapters give false, 5, 6 and 7 give true.
    // OnHomeBtnClick stores the answer in isChapSelection before the menu loads.
    return totalUnlockedChapters % 4 != 0;
}

void GameManager::OnRestartBtn() {
    PlayButtonClick();
    Time::SetTimeScale(1);
    // The flag is static and survives the reload, so it has to be cleared here or a restart after
    // a respawn would still count as a respawn.
    EnemySpawnManager::isRespawn = false;
    LoadScene(Engine::current().activeScene().name());
}

void GameManager::OnRespawnBtnClick() {
    PlayButtonClick();
    Time::SetTimeScale(1);
    // The only difference from a restart: the same scene is loaded again, but the flag tells the
    // new EnemySpawnManager to resume from the checkpoint it kept.
    EnemySpawnManager::isRespawn = true;
    LoadScene(Engine::current().activeScene().name());
}

void GameManager::OnHomeBtnClick() {
    PlayButtonClick();
    // An end screen or the pause may have left the scale at 0, and it is put back to 1 before
    // leaving, as in the other two scene buttons.
    Time::SetTimeScale(1);
    EnemySpawnManager::isRespawn = false;
    isChapSelection = OpensChapterSelection(PlayerPrefHandler::GetTotalUnlockedChapters());
    LoadScene("MainMenu");
}

void GameManager::LoadScene(std::string _sceneName) {
    // The loading runs as a coroutine, so this returns before the new scene is there. The name is
    // moved into the routine because the parameter is gone by then.
    StartCoroutine(
        SceneLoadingRoutine(std::move(_sceneName), loadingScreen, progressText, loadingSlider));
}

// ---- scripted mission actions ----

void GameManager::ShowCollectingButton() {
    SetActive(collectingButton, true, "collectingButton");
}

void GameManager::AtmCashCollectBtnClick() {
    if (hackRunning_) return;  // a press while the read-out runs does nothing
    // The read-out runs once per scene: its counter is never reset.
    if (hackTextCounter < 0 || static_cast<std::size_t>(hackTextCounter) >= textForHacking.size()) {
        Warn("no hack read-out line left (textForHacking has " +
             std::to_string(textForHacking.size()) + "); hack skipped");
        return;
    }
    SetActive(hackingBeacon, true, "hackingBeacon");
    SetActive(hackTextPanel, true, "hackTextPanel");
    if (PlayerWeaponInput* input = _playerInput.get())
        SelectPrimaryWeapon(*input);
    else
        Warn("_playerInput is not set");
    SetTouchControls(false);
    // Raised before the routine starts, because the routine is what lowers it again; raising it
    // afterwards could undo that.
    hackRunning_ = true;
    StartCoroutine(OnStartAtmHackCall());
}

// Each read-out line for its time, then the hack is done: the panel goes and the police come.
Routine GameManager::OnStartAtmHackCall() {
    do {
        const std::string* line = At(textForHacking, hackTextCounter, "GameManager.textForHacking");
        // The line is looked up afresh on each pass. If it cannot be had, the flag is lowered so
        // the button is not blocked, and the checkpoint does not advance.
        if (!line) {
            hackRunning_ = false;
            co_return;
        }
        SetText(hackText, *line, "hackText");
        co_await WaitForSecondsRealtime{kHackLineTime};
        // Advanced after the wait, so the last line gets its full time too: 4 lines take 4 x 0.75
        // = 3 real seconds. The counter then equals the list size, which is what makes a later
        // press be refused.
        ++hackTextCounter;
    } while (static_cast<std::size_t>(hackTextCounter) < textForHacking.size());
    hackRunning_ = false;
    SetActive(hackTextPanel, false, "hackTextPanel");
    ActivateNextCheckpoint();
    SetActive(policeHelicopter, true, "policeHelicopter");
}

void GameManager::EnableIntroAcceptBtn() {
    SetActive(introAcceptBtn, true, "introAcceptBtn");
}

void GameManager::OnShowroomPlantC4BtnClick() {
    StartCoroutine(OnUpdateCutSceneForShowroomCall());
}

Routine GameManager::OnUpdateCutSceneForShowroomCall() {
    // The player and camera stay visible during this wait and are hidden only once the cutscene
    // section has been updated.
    co_await WaitForSecondsRealtime{kShowroomCutsceneDelay};
    if (auto* cutscenes = Cutscenes("UpdateCutsceneSection")) cutscenes->UpdateCutsceneSection();
    if (auto* switching = VehicleSwitching("hiding the on-foot camera and player")) {
        SetActive(switching->tpsCamera, false, "VehicleSwitchingManager.tpsCamera");
        SetActive(switching->tpsPlayer, false, "VehicleSwitchingManager.tpsPlayer");
    }
}

void GameManager::PerformShowroomExplosion() {
    if (auto* cutscenes = Cutscenes("StartDialogues")) cutscenes->StartDialogues();
    StartCoroutine(OnShowroomExplosionCall());
    // The building is swapped in the same call that starts the chain, so the blasts play over the
    // ruined model instead of leading up to the swap.
    SetActive(showroomBeforeExplosion, false, "showroomBeforeExplosion");
    SetActive(showroomAfterExplosion, true, "showroomAfterExplosion");
}

void GameManager::StartAndersonClubExplosion() {
    StartCoroutine(OnStartAndersonClubExplosionCall());
    SetActive(nightClub2BeforeExplosion, false, "nightClub2BeforeExplosion");
    SetActive(nightClub2AfterExplosion, true, "nightClub2AfterExplosion");
}

Routine GameManager::OnShowroomExplosionCall() {
    // Not a coroutine itself: it passes on the routine that ExplosionChain makes. The list goes by
    // reference, which holds because it is a member and outlives the call.
    return ExplosionChain(showroomExplosionParticles);
}

Routine GameManager::OnStartAndersonClubExplosionCall() {
    return ExplosionChain(explosionParticles);
}

// One blast after another at the chain's interval. A chain that cannot go on ends as a finished
// one does, so the next chain starts at 0.
Routine GameManager::ExplosionChain(std::vector<Ref<GameObject>>& effects) {
    // Starts wherever explosionParticleCounter stands. The showroom and club chains share that one
    // counter, so one has to end before the other begins. Three effects fire at 0, 2 and 4
    // seconds, and the counter returns to 0 at 6, after a last full interval.
    do {
        const Ref<GameObject>* effect =
            At(effects, explosionParticleCounter, "GameManager explosion effects");
        if (!effect) break;
        SetActive(*effect, true, "explosion effect");
        co_await WaitForSecondsRealtime{kExplosionInterval};
        ++explosionParticleCounter;
    } while (static_cast<std::size_t>(explosionParticleCounter) < effects.size());
    explosionParticleCounter = 0;
}

void GameManager::OnChestOpenButtonClick() {
    EnableAnimator(jewellryShopDoorAnimator, true, "jewellryShopDoorAnimator");
    ActivateNextCheckpoint();
}

void GameManager::UnlockLibraryDoor1() {
    UnlockLibraryDoor(libraryDoor1, "libraryDoor1");
}

void GameManager::UnlockLibraryDoor2() {
    UnlockLibraryDoor(libraryDoor2, "libraryDoor2");
}

// Shared by both doors; the field name serves only the warning. A missing animator does not hold
// up the mission: the touch controls return and the checkpoint advances all the same.
void GameManager::UnlockLibraryDoor(Ref<Animator>& door, const char* field) {
    EnableAnimator(door, true, field);
    SetTouchControls(true);
    ActivateNextCheckpoint();
}

void GameManager::OnPlantC4BtnClick() {
    const Ref<GameObject>* charge = At(c4, c4Counter, "GameManager.c4");
    // With no charge to place, the press does nothing at all: the checkpoint stays and the touch
    // controls are left alone.
    if (!charge) return;
    SetActive(*charge, true, "c4 entry");
    ++c4Counter;
    // Wraps to the first charge after the last: with 3 entries the presses use 0, 1, 2 and then 0
    // again. Each press advances one checkpoint, whichever charge it shows.
    if (static_cast<std::size_t>(c4Counter) >= c4.size()) c4Counter = 0;
    ActivateNextCheckpoint();
    SetTouchControls(true);
}

void GameManager::OpenBunkerGate() {
    EnableAnimator(BunkerGateAnimator, true, "BunkerGateAnimator");
}

void GameManager::ShowFewHoursLaterPanel() {
    SetActive(fewHoursLaterPanel, true, "fewHoursLaterPanel");
}

void GameManager::ActivateFollowCamera() {
    // The animator is switched off before the follow camera is switched on, so the two are not
    // both driving the view. The touch controls come back last, once the player can see again.
    EnableAnimator(cameraAnimator, false, "cameraAnimator");
    if (FollowCamera* camera = _followCamera.get())
        camera->SetEnabled(true);
    else
        Warn("_followCamera is not set");
    SetTouchControls(true);
}

void GameManager::ActivateKillEffectImg() {
    SetActive(killEffectImg, true, "killEffectImg");
}

void GameManager::DeactivateKillEffectImg() {
    SetActive(killEffectImg, false, "killEffectImg");
}

void GameManager::ActivateReceiveCallBtn() {
    SetActive(receiveCallBtn, true, "receiveCallBtn");
}

void GameManager::ActivateCutCallBtn() {
    SetActive(cutCallBtn, true, "cutCallBtn");
}

HL_REFLECT(GameManager, Component) {
    // Listed apart from the fields because it belongs to the class and not to one object, like the
    // static respawn flag of EnemySpawnManager.
    HL_CLASS_STATE(isChapSelection);
    // These are the references and settings the methods above work with. Run state such as
    // pickupCash, hackTextCounter, c4Counter and hackRunning_ is left out.
    HL_FIELDS(_playerInput, _followCamera, _playerHealth, playerSkin, playerClothes, playerMasks,
              vestHealth, chapterTotalCash, duration, pauseBtn, pausePanel, tpsCanvas,
              instructionPanel, instructionText, objectivePanel, objectiveText, objectivePanelAnim,
              rankPanel, rankText, rankPanelAnim, cashText, missionCompletePanel,
              missionCompleteCashCounterText, missionCompleteCashCollectedText,
              missionCompleteCashText, missionFailPanel, missionFailCashCollectedText,
              missionFailCashText, tapToContinueBtn, loadingScreen, progressText, loadingSlider,
              healthPickupParticle, collectingButton, hackingBeacon, hackTextPanel, hackText,
              textForHacking, policeHelicopter, introAcceptBtn, showroomBeforeExplosion,
              showroomAfterExplosion, showroomExplosionParticles, nightClub2BeforeExplosion,
              nightClub2AfterExplosion, explosionParticles, c4, jewellryShopDoorAnimator,
              libraryDoor1, libraryDoor2, BunkerGateAnimator, cameraAnimator, fewHoursLaterPanel,
              killEffectImg, receiveCallBtn, cutCallBtn);
    // Many of these have no caller in the code above and are listed here by name. The coroutines
    // are left out; they are started through the listed methods, which make the checks and set the
    // flags first.
    HL_METHODS(SetPlayerInventory, SetPlayerHealth, ShowInstruction, ShowObjectivePanel,
               HideObjectivePanel, DeactivateObjectivePanel, ShowRankPanel, HideRankPanel,
               DeactivateRankPanel, UpdateCash, IncreaseHealth, MissionComplete,
               UpdateUnlockedChapters, CalculateChapterCashEarned, OnStartCashCounterCall,
               MissionFail, OnPauseBtnClick, OnResumeBtnClick, OnRestartBtn, OnRespawnBtnClick,
               OnHomeBtnClick, LoadScene, ShowCollectingButton, AtmCashCollectBtnClick,
               EnableIntroAcceptBtn, OnShowroomPlantC4BtnClick, PerformShowroomExplosion,
               OnChestOpenButtonClick, UnlockLibraryDoor1, UnlockLibraryDoor2, OnPlantC4BtnClick,
               StartAndersonClubExplosion, OpenBunkerGate, ShowFewHoursLaterPanel,
               ActivateFollowCamera, ActivateKillEffectImg, DeactivateKillEffectImg,
               ActivateReceiveCallBtn, ActivateCutCallBtn);
}

}  // namespace hl
