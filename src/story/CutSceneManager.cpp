// The debate. A line's last typed step is followed at once by the next line's first, so a whole
// line stays on screen for exactly one typing delay.
#include "story/CutSceneManager.h"

#include "mission/EnemySpawnManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Checked.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "story/Typewriter.h"
#include "vehicles/VehicleSwitchingManager.h"

namespace hl {
namespace {

void Warn(const std::string& message) {
    Engine::current().trace().Warning("CutSceneManager: " + message);
}

void SetActive(const Ref<GameObject>& object, bool active, const char* field) {
    SetActiveChecked(object, active, "CutSceneManager: ", field);
}

}  // namespace

void CutSceneManager::Awake() {
    instance.Register(*this);
}

// A debate that has run out of lines (or has none) is not started again.
void CutSceneManager::StartDebate() {
    const std::string* line = At(dialogue, dialogueCounter, "CutSceneManager.dialogue");
    if (!line) return;
    SetActive(chatPanel, true, "chatPanel");
    fullText = *line;
    StartCoroutine(OnShowText());
}

Routine CutSceneManager::OnShowText() {
    return TypewriterRoutine(chatText, &fullText, &currentText, delay, [this] { AfterLine(); });
}

void CutSceneManager::AfterLine() {
    dialogueCounter += 1;
    if (static_cast<std::size_t>(dialogueCounter) < dialogue.size()) {
        fullText = dialogue[static_cast<std::size_t>(dialogueCounter)];
        StartCoroutine(OnShowText());
        return;
    }
    SetActive(chatPanel, false, "chatPanel");
    if (VehicleSwitchingManager* switching = VehicleSwitchingManager::instance.get()) {
        SetActive(switching->tpsCamera, true, "VehicleSwitchingManager.tpsCamera");
        SetActive(switching->tpsPlayer, true, "VehicleSwitchingManager.tpsPlayer");
        SetActive(switching->tpsCanvas, true, "VehicleSwitchingManager.tpsCanvas");
    } else {
        Warn("no VehicleSwitchingManager in the scene; the on-foot player is not shown");
    }
    if (EnemySpawnManager* director = EnemySpawnManager::instance.get())
        director->ActivateNextCheckpoint();
    else
        Warn("no EnemySpawnManager in the scene; ActivateNextCheckpoint skipped");
}

HL_REFLECT(CutSceneManager, Component) {
    HL_FIELDS(chatPanel, chatText, audioSource, audioClip, dialogue, delay);
    HL_METHODS(StartDebate);
}

}  // namespace hl
