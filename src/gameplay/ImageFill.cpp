// The fill turns round only when it lands exactly on full or empty; the image clamps every write,
// so a step past either end lands there.
#include "gameplay/ImageFill.h"

#include "platform/core/Engine.h"
#include "platform/time/Time.h"
#include "platform/ui/Image.h"

namespace hl {

void ImageFill::Start() {
    if (!fillImage) Engine::current().trace().Warning("ImageFill: fillImage is not set");
}

void ImageFill::Update() {
    Image* image = fillImage.get();
    if (!image) return;
    const double step = fillValue * fillSpeed * Time::deltaTime();
    const double fill = image->fillAmount();
    if (fill < 1 && isFill) {
        image->SetFillAmount(fill + step);
        if (image->fillAmount() == 1) isFill = false;
    } else if (fill > 0 && !isFill) {
        image->SetFillAmount(fill - step);
        if (image->fillAmount() == 0) isFill = true;
    }
}

HL_REFLECT(ImageFill, Component) {
    HL_FIELDS(fillImage, fillValue, fillSpeed, isFill);
}

}  // namespace hl
