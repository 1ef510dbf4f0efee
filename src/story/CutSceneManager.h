// The scripted debate: a list of lines typed one after the other on a chat panel, silently; after
// the last one the player, the player's camera and the touch controls come back and the next
// checkpoint starts.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/data/Assets.h"
#include "platform/time/Routine.h"
#include "platform/ui/Text.h"

namespace hl {

class AudioSource;

class CutSceneManager final : public Component {
    HL_COMPONENT(CutSceneManager)

    static inline Singleton<CutSceneManager> instance;

    // Checkpoint volumes flagged for a debate.
    void StartDebate();

    void Awake() override;

    // Scene configuration.
    Ref<GameObject> chatPanel;
    Ref<Text> chatText;
    Ref<AudioSource> audioSource;                // carried by the data; the debate is silent
    std::vector<AssetRef<AudioClip>> audioClip;  // carried by the data
    std::string fullText;                        // the line being typed
    std::vector<std::string> dialogue;
    std::string currentText;
    // The next line; it only grows, so the debate runs once per scene.
    int dialogueCounter = 0;
    double clipLength = 0;  // carried by the data
    double delay = 0.1;     // seconds of real time between typed characters

private:
    Routine OnShowText();

    void AfterLine();
};

}  // namespace hl
