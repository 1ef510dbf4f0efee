// An on-screen button that is held down: a press runs the scene's onPress bindings, the release
// runs onRelease, only while the button is active and interactable (pedals, steering arrows).
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/ColorBlock.h"

namespace hl {

class HoldButton final : public Component {
    HL_COMPONENT(HoldButton)

    // What a pointer down does; true when the press was taken. A press while held is ignored.
    bool Press();
    // What a pointer up does; true when a held button let go.
    bool Release();
    [[nodiscard]] bool isHeld() const { return held_; }
    [[nodiscard]] bool IsPressable() const;
    [[nodiscard]] Color tint() const { return colors.Tint(interactable, hovered, held_); }

    // A held button that stops being live lets go, so a hidden pedal never sticks down.
    void OnDisable() override;

    bool interactable = true;
    std::vector<MethodBinding> onPress;
    std::vector<MethodBinding> onRelease;
    ColorBlock colors;
    bool hovered = false;  // set by pointer input, never by scenes

private:
    bool held_ = false;
};

}  // namespace hl
