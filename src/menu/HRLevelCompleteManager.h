// The completion screen of the highway mission: when the distance meter fills it slows time, pays
// the mission's cash, reports the chapter complete, counts the cash up in real time and offers the
// way back to the main menu or a restart. It also sends the report of a lost highway run.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/data/Assets.h"
#include "platform/time/Routine.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace hl {

class AudioSource;
class CarCamera;

class HRLevelCompleteManager final : public Component {
    HL_COMPONENT(HRLevelCompleteManager)

    static constexpr double kCompletionTimeScale = 0.1;

    static inline Singleton<HRLevelCompleteManager> instance;

    // Called once by the distance meter when it fills.
    void OnHighwayMissionComplete();
    void CalculateChapterCashEarned();
    // Bound by the scene to the moment the completion screen has appeared.
    void OnStartCashCounterCall();

    // Buttons. Each sets the time scale back to 1 before it leaves the scene.
    void OnTapToContinueBtnClick();
    void MainMenu();
    void Restart();
    void LoadScene(std::string _sceneName);

    // The game's last step of the highway mode's results routine after a lost run: the
    // chapter-failed progression event for the selected chapter. Nothing is paid.
    static void SendHighwayFailedEvent();

    // "Chapter_<selected + 1>_<outcome>".
    [[nodiscard]] static std::string ChapterEventName(int selectedChapter,
                                                      std::string_view outcome);

    // Configuration supplied by the scene.
    Ref<CarCamera> camera;
    Ref<GameObject> missionCompletePanel;
    Ref<GameObject> tapToContinueBtn;
    Ref<GameObject> buttonsToHidePanel;
    Ref<GameObject> loadingScreen;
    Ref<Text> loadintText;
    Ref<Slider> loadingSlider;
    Ref<Text> cashCounterText;
    Ref<AudioSource> audioSource;
    AssetRef<AudioClip> missionCompleteAudioClip;
    int parkingRobberyTotalCash = 0;
    double duration = 2;  // seconds of real time for the count-up

    // Counter state.
    int cashCounter = 0;
    int chapterTotalCashCollected = 0;

    void Awake() override;

private:
    Routine StartCashCounter();
};

}  // namespace hl
