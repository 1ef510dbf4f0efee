// The two HUD toggles the character kit drives: the aiming-zoom icon and the crouch icon, each an
// on/off pair of images of which one is shown.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Singleton.h"

namespace hl {

class Image;
class PlayerWeaponInput;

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

// Makes every switch of this input's aiming zoom show on the sprite changer of the scene (the one
// in `SpriteChanger::instance` at the time; none, nothing shows).
void HookZoomIcons(PlayerWeaponInput& input);

}  // namespace hl
