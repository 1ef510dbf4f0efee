// A UI slider: a value kept within its range (0 to 1 unless the scene sets another), drawn as a
// track with a fill from its left end to the value. An interactable slider takes pointers: a
// press or a drag across it sets the value where the pointer is along its width.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/ShownValueTrace.h"
#include "platform/math/Color.h"

namespace hl {

class Slider final : public Component {
    HL_COMPONENT(Slider)

    [[nodiscard]] double value() const { return value_; }
    // Clamped to the range; a change is a `slider` event at the frame's end (ShownValueTrace).
    void SetValue(double value);
    // A range whose ends are swapped is taken as written; the value is clamped to it again.
    void SetRange(double minValue, double maxValue);
    [[nodiscard]] double minValue() const { return minValue_; }
    [[nodiscard]] double maxValue() const { return maxValue_; }
    // Where the value stands in the range, 0 to 1.
    [[nodiscard]] double normalizedValue() const;

    bool interactable = false;  // false: a gauge that only shows its value
    Color fillColor{0.95, 0.75, 0.2, 1};
    Color backgroundColor{0.1, 0.1, 0.12, 0.8};

private:
    static void ReportValue(Component& slider);

    double minValue_ = 0;
    double maxValue_ = 1;
    double value_ = 0;
    ShownValueTrace valueTrace_;
};

}  // namespace hl
