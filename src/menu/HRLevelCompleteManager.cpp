// The highway completion screen. The count-up runs in real time so the slowed time scale of the
// finish does not slow it; the cash is paid before it starts, so leaving early keeps it.
#include "menu/HRLevelCompleteManager.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Checked.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/kits/Analytics.h"
#include "platform/kits/car/CarCamera.h"
#include "platform/time/Time.h"
#include "profile/PlayerPrefHandler.h"
#include "profile/SceneLoadingRoutine.h"
#include "profile/StoredAmount.h"
#include "shared/CashCounter.h"

namespace hl {

namespace {

// Ends a highway run in steps that the scene ties together. OnHighwayMissionComplete slows the
// game, shows the panel, pays and reports; OnStartCashCounterCall then counts up to the total that
// the payment recorded; the buttons restore the time scale and leave through LoadScene. The
// payment has to come before the count-up, because chapterTotalCashCollected carries the amount
// from one to the other. A missing audio source or camera costs a warning and does not hold up the
// payment.
constexpr std::string_view kPrefix = "HRLevelCompleteManager: ";

void Warn(std::string_view message) {
    Engine::current().trace().Warning(std::string(kPrefix) + std::string(message));
}

}  // namespace

void HRLevelCompleteManager::Awake() {
    instance.Register(*this);
}

std::string HRLevelCompleteManager::ChapterEventName(int selectedChapter,
                                                     std::string_view outcome) {
    // Widened before the addition so that the largest int does not overflow. Chapter 0 with the
    // outcome "Complete" gives "Chapter_1_Complete".
    return "Chapter_" + std::to_string(static_cast<long long>(selectedChapter) + 1) + "_" +
           std::string(outcome);
}

void HRLevelCompleteManager::OnHighwayMissionComplete() {
    if (AudioSource* source = audioSource.get())
        source->PlayOneShot(missionCompleteAudioClip);
    else
        Warn("audioSource is not set");
    SetActiveChecked(buttonsToHidePanel, false, kPrefix, "buttonsToHidePanel");
    if (CarCamera* carCamera = camera.get())
        carCamera->SetTarget(nullptr);
    else
        Warn("camera is not set");
    Time::SetTimeScale(kCompletionTimeScale);
    SetActiveChecked(missionCompletePanel, true, kPrefix, "missionCompletePanel");
    CalculateChapterCashEarned();
    Analytics::ProgressionEvent(
        ProgressionStatus::Complete,
        ChapterEventName(PlayerPrefHandler::GetSelectedChapter(), "Complete"));
}

// Adds to the stored balance at every call, so it must run once for each completed run;
// OnHighwayMissionComplete already calls it.
void HRLevelCompleteManager::CalculateChapterCashEarned() {
    chapterTotalCashCollected = parkingRobberyTotalCash;
    PlayerPrefHandler::SetCash(
        AddToStoredAmount(PlayerPrefHandler::GetCash(), parkingRobberyTotalCash));
}

void HRLevelCompleteManager::OnStartCashCounterCall() {
    StartCoroutine(StartCashCounter());
}

Routine HRLevelCompleteManager::StartCashCounter() {
    // Hands back the shared counter's routine instead of being a coroutine itself. The callback
    // that reveals the continue button uses this object, which therefore has to outlive the count.
    return CashCounterRoutine(
        cashCounterText, cashCounter, chapterTotalCashCollected, duration,
        [this] { SetActiveChecked(tapToContinueBtn, true, kPrefix, "tapToContinueBtn"); },
        &cashCounter);
}

void HRLevelCompleteManager::OnTapToContinueBtnClick() {
    // The time scale is shared by the whole game, so without this the loading and the menu would
    // carry on at the completion screen's 0.1.
    Time::SetTimeScale(1);
    LoadScene("MainMenu");
}

void HRLevelCompleteManager::MainMenu() {
    Time::SetTimeScale(1);
    LoadScene("MainMenu");
}

void HRLevelCompleteManager::Restart() {
    Time::SetTimeScale(1);
    // Restarts whichever scene is active, so the screen is not tied to one scene name.
    LoadScene(Engine::current().activeScene().name());
}

void HRLevelCompleteManager::LoadScene(std::string _sceneName) {
    StartCoroutine(
        SceneLoadingRoutine(std::move(_sceneName), loadingScreen, loadintText, loadingSlider));
}

void HRLevelCompleteManager::SendHighwayFailedEvent() {
    Analytics::ProgressionEvent(
        ProgressionStatus::Complete,
        ChapterEventName(PlayerPrefHandler::GetSelectedChapter(), "Failed"));
}

HL_REFLECT(HRLevelCompleteManager, Component) {
    // Holds the scene's configuration; the two counter values are state of the run and stay out.
    HL_FIELDS(camera, missionCompletePanel, tapToContinueBtn, buttonsToHidePanel, loadingScreen,
              loadintText, loadingSlider, cashCounterText, audioSource, missionCompleteAudioClip,
              parkingRobberyTotalCash, duration);
    HL_METHODS(OnHighwayMissionComplete, CalculateChapterCashEarned, OnStartCashCounterCall,
               OnTapToContinueBtnClick, MainMenu, Restart, LoadScene);
}

}  // namespace hl
