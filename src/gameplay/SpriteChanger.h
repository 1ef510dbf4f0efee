// The two HUD toggles the character kit drives: the aiming-zoom icon and the crouch icon, each an
// on/off pair of images of which one is shown.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Singleton.h"

namespace hl {

class Image;

class SpriteChanger final : public Component {
    HL_COMPONENT(SpriteChanger)

    static inline Singleton<SpriteChanger> instance;

    void OnZoomSpriteChange(bool _value);
    void OnCrouchSpriteChange(bool _value);

    Ref<Image> zoomOffImage;
    Ref<Image> zoomOnImage;
    Ref<Image> crouchOffImage;
    Ref<Image> crouchOnImage;

    void Awake() override;
};

}  // namespace hl
