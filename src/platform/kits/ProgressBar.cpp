// Progress bar ratio.
#include "platform/kits/ProgressBar.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace hl {

void ProgressBar::SetValue(int current, int max) {
    // The zero test keeps the division defined, and the clamp holds overshoot: 3 of 4 gives 0.75,
    // 5 of 4 gives 1, -1 of 4 gives 0.
    value_ = max == 0
                 ? 0.0
                 : std::clamp(static_cast<double>(current) / static_cast<double>(max), 0.0, 1.0);
    // value_ is already stored, so value() answers even without an image.
    if (Image* image = fill.get())
        image->SetFillAmount(value_);
    else
        Engine::current().trace().Warning("ProgressBar " + gameObject().path() +
                                          " has no fill image to show " + std::to_string(current) +
                                          " of " + std::to_string(max));
}

HL_REFLECT(ProgressBar, Component) {
    HL_FIELDS(fill);
}

}  // namespace hl
