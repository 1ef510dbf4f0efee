// The story scene's lines. The typed line stays on the label while the animation plays on, until
// the next StartIntro types over it.
#include "story/StoryCutSceneManager.h"

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Checked.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "story/MobilePhoneHandler.h"
#include "story/Typewriter.h"

namespace hl {
namespace {

void Warn(const std::string& message) {
    Engine::current().trace().Warning("StoryCutSceneManager: " + message);
}

}  // namespace

void StoryCutSceneManager::Start() {
    MobilePhoneHandler* phone = MobilePhoneHandler::instance.get();
    if (!phone)
        Warn("no MobilePhoneHandler in the scene; its chat panel is not shown");
    else if (GameObject* panel = phone->chatPanel.get())
        panel->SetActive(true);
    else
        Warn("MobilePhoneHandler.chatPanel is not set");
    if (hasObjectToActivate) {
        if (GameObject* object = objectToActivate.get())
            object->SetActive(true);
        else
            Warn("objectToActivate is not set");
    }
}

// An event past the last line leaves the animation playing and the label as it is.
void StoryCutSceneManager::StartIntro() {
    const std::string* line = At(dialogue, dialogueCounter, "StoryCutSceneManager.dialogue");
    if (!line) return;
    fullText = *line;
    SetAnimationSpeed(0);
    StartCoroutine(OnShowTextCall());
}

Routine StoryCutSceneManager::OnShowTextCall() {
    return TypewriterRoutine(chatText, &fullText, &currentText, delay, [this] { AfterLine(); });
}

void StoryCutSceneManager::AfterLine() {
    dialogueCounter += 1;
    if (static_cast<std::size_t>(dialogueCounter) < dialogue.size())
        fullText = dialogue[static_cast<std::size_t>(dialogueCounter)];
    SetAnimationSpeed(1);
}

void StoryCutSceneManager::SetAnimationSpeed(double speed) {
    if (Animator* a = animator.get())
        a->SetSpeed(speed);
    else
        Warn("animator is not set");
}

HL_REFLECT(StoryCutSceneManager, Component) {
    HL_FIELDS(animator, chatText, audioSource, audioClip, hasObjectToActivate, objectToActivate,
              dialogue, delay);
    HL_METHODS(StartIntro);
}

}  // namespace hl
