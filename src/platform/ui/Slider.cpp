// Slider value clamping.
#include "platform/ui/Slider.h"

#include <algorithm>

namespace hl {

// Holds a value within a range whose ends may come in either order, and gives valueTrace_ the old
// value before each change.
void Slider::SetValue(double value) {
    // std::clamp needs the lower end first, so a range of 10 to 0 is sorted here while the members
    // stay as written.
    const double lo = std::min(minValue_, maxValue_);
    const double hi = std::max(minValue_, maxValue_);
    const double clamped = std::clamp(value, lo, hi);
    if (clamped != value_) valueTrace_.Changing(*this, value_, &ReportValue);
    value_ = clamped;
}

void Slider::ReportValue(Component& slider) {
    auto& self = static_cast<Slider&>(slider);
    self.valueTrace_.Report(self, "slider", self.value_);
}

void Slider::SetRange(double minValue, double maxValue) {
    minValue_ = minValue;
    maxValue_ = maxValue;
    SetValue(value_);
}

double Slider::normalizedValue() const {
    const double span = maxValue_ - minValue_;
    // A swapped range works too: from 10 to 0, a value of 7 gives -3 / -10 = 0.3. An empty range
    // gives 0 instead of dividing by zero.
    return span == 0 ? 0 : std::clamp((value_ - minValue_) / span, 0.0, 1.0);
}

HL_REFLECT(Slider, Component) {
    t.Field<&Slider::minValue_>("minValue");
    t.Field<&Slider::maxValue_>("maxValue");
    t.Field<&Slider::value_>("value");
    HL_FIELDS(interactable, fillColor, backgroundColor);
    HL_METHODS(SetValue);
}

}  // namespace hl
