// HUD icon pairs: one image of each pair is shown, by activating its object.
#include "gameplay/SpriteChanger.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/kits/character/PlayerWeaponInput.h"
#include "platform/ui/Image.h"

namespace hl {

namespace {

// The zoom and crouch handlers share one path: each passes its pair of images and their field
// names to ShowOneOf, which calls Show for both images. An image that is not set costs a warning
// naming its field, and its partner is still switched. Zoom changes can also arrive from a
// PlayerWeaponInput, through the callback that HookZoomIcons installs.
void Show(const Ref<Image>& image, bool shown, const char* field) {
    if (Image* target = image.get())
        target->gameObject().SetActive(shown);
    else
        Engine::current().trace().Warning(std::string("SpriteChanger: ") + field + " is not set");
}

// The shown image first, then the hidden one.
void ShowOneOf(const Ref<Image>& onImage, const Ref<Image>& offImage, bool on, const char* onField,
               const char* offField) {
    if (on) {
        Show(onImage, true, onField);
        Show(offImage, false, offField);
    } else {
        Show(offImage, true, offField);
        Show(onImage, false, onField);
    }
}

}  // namespace

void SpriteChanger::Awake() {
    instance.Register(*this);
}

void SpriteChanger::OnZoomSpriteChange(bool _value) {
    ShowOneOf(zoomOnImage, zoomOffImage, _value, "zoomOnImage", "zoomOffImage");
}

void SpriteChanger::OnCrouchSpriteChange(bool _value) {
    ShowOneOf(crouchOnImage, crouchOffImage, _value, "crouchOnImage", "crouchOffImage");
}

void HookZoomIcons(PlayerWeaponInput& input) {
    // The changer is looked up at each switch and nothing is captured, so the hook may be
    // installed before a changer registers. Assigning replaces the callback the input held.
    input.onZoomChange = [](bool on) {
        if (SpriteChanger* changer = SpriteChanger::instance.get()) changer->OnZoomSpriteChange(on);
    };
}

HL_REFLECT(SpriteChanger, Component) {
    HL_FIELDS(zoomOffImage, zoomOnImage, crouchOffImage, crouchOnImage);
    HL_METHODS(OnZoomSpriteChange, OnCrouchSpriteChange);
}

}  // namespace hl
