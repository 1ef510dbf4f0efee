// Lines of an animated story scene: each StartIntro event of the scene's own animation pauses it,
// types the next line, and resumes it once the line is fully shown.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/data/Assets.h"
#include "platform/time/Routine.h"
#include "platform/ui/Text.h"

namespace hl {

class Animator;
class AudioSource;

class StoryCutSceneManager final : public Component {
    HL_COMPONENT(StoryCutSceneManager)

    // The animation event that consumes the next line.
    void StartIntro();

    void Start() override;

    // Scene configuration.
    Ref<Animator> animator;  // the story scene's animation
    Ref<Text> chatText;
    Ref<AudioSource> audioSource;                // carried by the data
    std::vector<AssetRef<AudioClip>> audioClip;  // carried by the data
    bool hasObjectToActivate = false;
    Ref<GameObject> objectToActivate;
    std::string fullText;  // the next line to type
    std::vector<std::string> dialogue;
    std::string currentText;
    // Lines consumed so far; it only grows.
    int dialogueCounter = 0;
    double delay = 0.1;  // seconds of real time between typed characters

private:
    Routine OnShowTextCall();

    void AfterLine();
    void SetAnimationSpeed(double speed);
};

}  // namespace hl
