// Fills an image up to full, empties it again and repeats, at a speed in frame time.
#pragma once

#include "platform/core/Component.h"

namespace hl {

class Image;

class ImageFill final : public Component {
    HL_COMPONENT(ImageFill)

    Ref<Image> fillImage;
    double fillValue = 0;
    double fillSpeed = 0;
    bool isFill = true;  // rising; false while falling

    void Start() override;  // reports a missing image
    void Update() override;
};

}  // namespace hl
