// Image fill clamping.
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"

namespace hl {

// Keeps the fill within 0 to 1 and hands each change to fillTrace_, along with the callback that
// later reports the current fill.
void Image::SetFillAmount(double amount) {
    if (std::isnan(amount)) {
        Engine::current().trace().Warning("Image " + gameObject().path() +
                                          ": a fill amount that is not a number is ignored");
        return;
    }
    const double value = std::clamp(amount, 0.0, 1.0);
    // Must come before the assignment, while fillAmount() still gives the old value. Clamped
    // values are compared, so a full image set to 1.5 counts as unchanged.
    if (value != fillAmount()) fillTrace_.Changing(*this, fillAmount(), &ReportFill);
    fillAmount_ = value;
}

void Image::ReportFill(Component& image) {
    auto& self = static_cast<Image&>(image);
    self.fillTrace_.Report(self, "fill", self.fillAmount());
}

double Image::fillAmount() const {
    return std::clamp(fillAmount_, 0.0, 1.0);
}

HL_REFLECT(Image, Component) {
    HL_FIELDS(color, sprite, fillMethod, raycastTarget);
    t.Field<&Image::fillAmount_>("fillAmount");
}

}  // namespace hl
