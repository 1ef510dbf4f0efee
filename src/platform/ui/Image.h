// A UI image: a tint colour, a sprite and a fill amount (how much of it shows, 0 to 1, from the
// left, the bottom or round from the top), as HUD bars and icons use it. Without a sprite it is
// a plain rectangle of its colour. A raycast target takes pointers that land on it, so a panel
// stops clicks from reaching what lies behind it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/ShownValueTrace.h"
#include "platform/data/Assets.h"
#include "platform/math/Color.h"

namespace hl {

enum class FillMethod { horizontal, vertical, radial360 };
HL_ENUM(FillMethod, horizontal, vertical, radial360)

class Image final : public Component {
    HL_COMPONENT(Image)

    void SetColor(Color value) { color = value; }
    void SetSprite(AssetRef<Sprite> value) { sprite = value; }
    // Clamped to 0…1; a value that is not a number is refused with a warning. A change is a
    // `fill` event at the frame's end (ShownValueTrace).
    void SetFillAmount(double amount);
    // Clamped on reading too, so a value a scene file set out of range never shows as such.
    [[nodiscard]] double fillAmount() const;

    Color color = Color::white;
    AssetRef<Sprite> sprite;
    FillMethod fillMethod = FillMethod::horizontal;
    bool raycastTarget = true;

private:
    static void ReportFill(Component& image);

    double fillAmount_ = 1;
    ShownValueTrace fillTrace_;
};

}  // namespace hl
