// The intro scene's controller: types the narration when the scene starts, and turns the intro
// sequence's animation events into scene changes (fight groups hidden, police chases started,
// the title shown with an explosion) until it loads the main menu.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/time/Routine.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace hl {

class IntroSceneManager final : public Component {
    HL_COMPONENT(IntroSceneManager)

    static inline Singleton<IntroSceneManager> instance;

    // Reached through the intro sequence's animation events.
    void HideEnemyFightPack1();
    void HideEnemyFightPack2();
    void HideEnemyFightPack3();
    void ActivatePoliceChase();
    void ActivateSecondPoliceChase();
    void ShowGameTitle();
    void LoadMainMenu();

    void Awake() override;
    void Start() override;

    // Scene configuration.
    Ref<GameObject> loadingScreen;
    Ref<Text> loadingText;
    Ref<Slider> loadingSlider;
    Ref<GameObject> enemyFightPack_1;
    Ref<GameObject> enemyFightPack_2;
    Ref<GameObject> enemyFightPack_3;
    Ref<GameObject> enemyFightPack_4;
    Ref<GameObject> policeChase;
    Ref<GameObject> policeChase2;
    Ref<GameObject> gameTitle;
    Ref<GameObject> destroyCar;  // carries the explosion force effect
    Ref<GameObject> blastParticle;
    Ref<GameObject> chatPanel;
    Ref<Text> chatText;
    std::string fullText;  // the narration
    std::string currentText;
    double delay = 0.1;  // seconds of real time between typed characters

private:
    Routine OnShowText();
};

}  // namespace hl
