// A UI slider: a value kept within its range (0 to 1 unless the scene sets another).
#pragma once

#include "platform/core/Component.h"

namespace hl {

class Slider final : public Component {
    HL_COMPONENT(Slider)

    [[nodiscard]] double value() const { return value_; }
    void SetValue(double value);
    // A range whose ends are swapped is taken as written; the value is clamped to it again.
    void SetRange(double minValue, double maxValue);
    [[nodiscard]] double minValue() const { return minValue_; }
    [[nodiscard]] double maxValue() const { return maxValue_; }

private:
    double minValue_ = 0;
    double maxValue_ = 1;
    double value_ = 0;
};

}  // namespace hl
