// The progress bar widget: shows `current` of `max` as the fill of its image (health over an
// enemy's head, experience towards the next rank).
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Image.h"

namespace hl {

class ProgressBar final : public Component {
    HL_COMPONENT(ProgressBar)

    // Shows current / max, clamped to 0…1; 0 when max is 0.
    void SetValue(int current, int max);
    // The fraction shown, 0…1.
    [[nodiscard]] double value() const { return value_; }

    Ref<Image> fill;

private:
    double value_ = 0;
};

}  // namespace hl
