// A UI scroll bar: a value from 0 to 1 along its track (the setter does not clamp it, as the
// engine's does not) and the size of its handle. Each change of the value is traced as kind
// "scroll" and runs the scene's bound calls, then the handlers added by code.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/Component.h"

namespace hl {

class Scrollbar final : public Component {
    HL_COMPONENT(Scrollbar)

    [[nodiscard]] double value() const { return value_; }
    // A value that is not a number is refused with a warning; setting the value it already has
    // does nothing.
    void SetValue(double value);

    void AddListener(std::function<void(double)> handler) {
        listeners_.push_back(std::move(handler));
    }
    // Clears the handlers added by code; the scene's bindings stay.
    void RemoveAllListeners() { listeners_.clear(); }

    // The handle's length as a fraction of the track, 0 to 1.
    double size = 0.2;
    std::vector<MethodBinding> onValueChanged;

private:
    double value_ = 0;
    std::vector<std::function<void(double)>> listeners_;
};

}  // namespace hl
