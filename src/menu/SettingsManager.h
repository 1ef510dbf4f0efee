// The vibration setting behind its on/off button pair. The mission reads the setting of the
// settings component that registered last, also after that component's scene is gone.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Singleton.h"

namespace hl {

class SettingsManager final : public Component {
    HL_COMPONENT(SettingsManager)

    static inline Singleton<SettingsManager> instance;

    // The setting carried across scene loads. `instance` reads as null once the menu scene is
    // replaced, so the registered component copies its `isVibrate` here when it registers, when it
    // toggles and when it is destroyed; it is not stored in the profile, so a new run starts on.
    static inline bool lastIsVibrate = true;
    // What the mission reads on an enemy death: the registered component's value while it lives,
    // else the carried one.
    [[nodiscard]] static bool IsVibrationOn();

    // Bound to the two vibration buttons: true switches vibration on, false off.
    void ToggleVibration(bool _value);

    Ref<GameObject> vibrationOnBtn;   // shown while vibration is off
    Ref<GameObject> vibrationOffBtn;  // shown while vibration is on
    bool isVibrate = true;

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace hl
