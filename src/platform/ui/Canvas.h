// The root of a UI tree. A screen-space canvas covers the screen, its reference resolution scaled
// to the window (between fitting the width and the height by `matchWidthOrHeight`); a world-space
// canvas is a rectangle in the world at its object, facing the camera that shows it, `sizeDelta`
// of its RectTransform in reference units, each unit `worldUnitsPerPixel` metres whatever the
// object's scale (health bars over heads, the hack button).
// Canvases draw in `sortingOrder`, lower first; screen-space ones over the world. A canvas inside
// another draws as part of that one's tree unless it sets `overrideSorting`; one that names a
// `worldCamera` shows only while that camera does.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector2.h"
#include "platform/render/RenderWorld.h"

namespace hl {

class Camera;

enum class RenderMode { screenSpaceOverlay, worldSpace };
HL_ENUM(RenderMode, screenSpaceOverlay, worldSpace)

class Canvas final : public Component {
    HL_COMPONENT(Canvas)

    // Screen pixels per reference unit for a screen of that size.
    [[nodiscard]] double ScaleFactor(double screenWidth, double screenHeight) const;
    // Whether it shows now: live, and its camera (when it names one) live too.
    [[nodiscard]] bool Shows() const;

    void OnEnable() override;
    void OnDisable() override;

    RenderMode renderMode = RenderMode::screenSpaceOverlay;
    Vector2 referenceResolution{1920, 1080};
    double matchWidthOrHeight = 0.5;  // 0 fits the width, 1 the height
    int sortingOrder = 0;
    double worldUnitsPerPixel = 0.01;
    // A canvas inside another: its subtree draws and takes pointers by its own `sortingOrder`
    // among the root canvases, laid out in its parent's rectangle all the same (a pause screen
    // over the HUD layers that come after it in the tree).
    bool overrideSorting = false;
    // The camera whose picture the canvas belongs to (a fade of the player's view, another of a
    // cutscene's): the canvas shows, and takes pointers, only while that camera is live. None:
    // always.
    Ref<Camera> worldCamera;

private:
    LiveSlot slot_;
};

}  // namespace hl
