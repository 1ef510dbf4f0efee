// The intro scene. Its order is the animation's; this component only switches objects, and the
// main menu is loaded through the shared loading routine.
#include "story/IntroSceneManager.h"

#include "platform/core/Checked.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/ExplosionForce.h"
#include "profile/SceneLoadingRoutine.h"
#include "story/Typewriter.h"

namespace hl {
namespace {

void Warn(const std::string& message) {
    Engine::current().trace().Warning("IntroSceneManager: " + message);
}

// The field text is a hand-written copy of the member's name, so renaming a member means changing
// its string here as well.
void SetActive(const Ref<GameObject>& object, bool active, const char* field) {
    SetActiveChecked(object, active, "IntroSceneManager: ", field);
}

}  // namespace

void IntroSceneManager::Awake() {
    instance.Register(*this);
}

void IntroSceneManager::Start() {
    SetActive(chatPanel, true, "chatPanel");
    StartCoroutine(OnShowText());
}

// The routine gets pointers to fullText and currentText, not copies, so both must stay members
// that outlive the typing. Unlike the debate, no end-of-line callback is passed: when the last
// character is typed nothing follows, and the panel stays up until LoadMainMenu hides it.
Routine IntroSceneManager::OnShowText() {
    return TypewriterRoutine(chatText, &fullText, &currentText, delay);
}

void IntroSceneManager::HideEnemyFightPack1() {
    SetActive(enemyFightPack_1, false, "enemyFightPack_1");
}

void IntroSceneManager::HideEnemyFightPack2() {
    SetActive(enemyFightPack_2, false, "enemyFightPack_2");
}

void IntroSceneManager::HideEnemyFightPack3() {
    SetActive(enemyFightPack_3, false, "enemyFightPack_3");
}

void IntroSceneManager::ActivatePoliceChase() {
    SetActive(policeChase, true, "policeChase");
}

void IntroSceneManager::ActivateSecondPoliceChase() {
    SetActive(policeChase2, true, "policeChase2");
}

// The title, the fourth fight group and the blast come on before the car is looked up, so a
// missing car or effect costs only the explosion, not the title.
void IntroSceneManager::ShowGameTitle() {
    SetActive(gameTitle, true, "gameTitle");
    SetActive(enemyFightPack_4, true, "enemyFightPack_4");
    SetActive(blastParticle, true, "blastParticle");
    GameObject* car = destroyCar.get();
    if (!car) {
        Warn("destroyCar is not set; nothing explodes");
        return;
    }
    // The effect is looked up on the car object when the event arrives and started by enabling it.
    if (auto* explosion = car->GetComponent<ExplosionForce>())
        explosion->SetEnabled(true);
    else
        Warn(car->path() + " has no ExplosionForce; nothing explodes");
}

// The narration may still be typing; it goes on unseen until the scene is replaced.
void IntroSceneManager::LoadMainMenu() {
    SetActive(chatPanel, false, "chatPanel");
    StartCoroutine(SceneLoadingRoutine("MainMenu", loadingScreen, loadingText, loadingSlider));
}

// fullText is listed because the narration comes from the scene data, whereas currentText is left
// out as run state. The methods listed are the ones the animation events reach.
HL_REFLECT(IntroSceneManager, Component) {
    HL_FIELDS(loadingScreen, loadingText, loadingSlider, enemyFightPack_1, enemyFightPack_2,
              enemyFightPack_3, enemyFightPack_4, policeChase, policeChase2, gameTitle, destroyCar,
              blastParticle, chatPanel, chatText, fullText, delay);
    HL_METHODS(HideEnemyFightPack1, HideEnemyFightPack2, HideEnemyFightPack3, ActivatePoliceChase,
               ActivateSecondPoliceChase, ShowGameTitle, LoadMainMenu);
}

}  // namespace hl
