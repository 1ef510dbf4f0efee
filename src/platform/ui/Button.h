// A UI button. A click runs the scene's bound calls, then the handlers added by code, in order,
// only while the button is active and interactable.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/Component.h"

namespace hl {

class Button final : public Component {
    HL_COMPONENT(Button)

    // True when the click was taken (the button is active and interactable).
    bool Click();
    void AddListener(std::function<void()> handler) { listeners_.push_back(std::move(handler)); }
    // Clears the handlers added by code; the scene's bindings stay.
    void RemoveAllListeners() { listeners_.clear(); }
    [[nodiscard]] bool IsClickable() const;

    bool interactable = true;
    std::vector<MethodBinding> onClick;

private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace hl
