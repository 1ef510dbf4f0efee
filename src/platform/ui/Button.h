// A UI button. A click runs the scene's bound calls, then the handlers added by code, in order,
// only while the button is active and interactable.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/ColorBlock.h"

namespace hl {

class Button final : public Component {
    HL_COMPONENT(Button)

    // True when the click was taken (the button is active and interactable).
    bool Click();
    void AddListener(std::function<void()> handler) { listeners_.push_back(std::move(handler)); }
    // Clears the handlers added by code; the scene's bindings stay.
    void RemoveAllListeners() { listeners_.clear(); }
    [[nodiscard]] bool IsClickable() const;
    // The tint for the image on the button's object, from the pointer over it.
    [[nodiscard]] Color tint() const {
        return colors.Tint(interactable, pointer.hovered, pointer.pressed);
    }

    bool interactable = true;
    std::vector<MethodBinding> onClick;
    ColorBlock colors;
    PointerOver pointer;  // set by pointer input, never by scenes

private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace hl
