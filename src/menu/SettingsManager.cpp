// The vibration setting. Only the registered component writes the carried value, so a second
// settings component in the same scene cannot change what the mission reads.
#include "menu/SettingsManager.h"

#include <string>

#include "platform/core/Engine.h"

namespace hl {

namespace {

void ShowButton(const Ref<GameObject>& button, bool shown, const char* field) {
    if (GameObject* object = button.get())
        object->SetActive(shown);
    else
        Engine::current().trace().Warning(std::string("SettingsManager: ") + field + " is not set");
}

}  // namespace

bool SettingsManager::IsVibrationOn() {
    if (const SettingsManager* live = instance.get()) return live->isVibrate;
    return lastIsVibrate;
}

void SettingsManager::Awake() {
    if (instance.Register(*this)) lastIsVibrate = isVibrate;
}

void SettingsManager::OnDestroy() {
    // Catches a value written straight into the field rather than through ToggleVibration.
    if (instance == this) lastIsVibrate = isVibrate;
}

void SettingsManager::ToggleVibration(bool _value) {
    isVibrate = _value;
    if (instance == this) lastIsVibrate = _value;
    ShowButton(vibrationOnBtn, !_value, "vibrationOnBtn");
    ShowButton(vibrationOffBtn, _value, "vibrationOffBtn");
}

HL_REFLECT(SettingsManager, Component) {
    HL_CLASS_STATE(lastIsVibrate);
    HL_FIELDS(vibrationOnBtn, vibrationOffBtn, isVibrate);
    HL_METHODS(ToggleVibration);
}

}  // namespace hl
