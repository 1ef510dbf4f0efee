// In-mission phone calls: answering puts the phone in the player's hand and types the caller's
// words on the chat panel while the voice plays; the call's end (the voice running out or a
// hang-up) shows the first checkpoint, moves to the next one, or completes the mission.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"
#include "platform/time/Routine.h"
#include "platform/ui/Text.h"

namespace hl {

class IkScript;
class PlayerWeaponInput;

class MobilePhoneHandler final : public Component {
    HL_COMPONENT(MobilePhoneHandler)

    static inline Singleton<MobilePhoneHandler> instance;

    // The receive-call button.
    void OnReceiveCall();
    // The scheduled end of the caller's voice, or the hang-up button.
    void OnCutCall();

    void Awake() override;

    // Scene configuration.
    Ref<PlayerWeaponInput> _playerInput;
    Ref<IkScript> MobileIK;
    Ref<GameObject> mobile;
    Ref<GameObject> cutCallBtn;
    Ref<GameObject> chatPanel;
    Ref<Text> chatText;
    // Set by the checkpoint director before each call and at every checkpoint change.
    bool cutCallForFirstCheckpoint = false;
    bool cutCallForNextCheckpoint = false;
    std::string fullText;
    // What the typewriter shows.
    std::string currentText;
    double delay = 0.1;  // seconds of real time between typed characters

private:
    Routine OnShowText();

    void SelectPrimaryWeapon();
    void ShowTouchControls();
};

}  // namespace hl
