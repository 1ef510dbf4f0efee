// The UI as laid out for a screen: every active object under a live canvas with its rectangle,
// in drawing order (canvases by sorting order, then each tree depth first, a parent before its
// children), and which of them a pointer at a screen point lands on. The renderer draws the list;
// the window's pointer input hit-tests it.
#pragma once

#include <vector>

#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"

namespace hl {

class Button;
class Canvas;
class CanvasGroup;
class GameObject;
class HoldButton;
class Image;
class PanelAnimation;
class RectTransform;
class ScrollView;
class Slider;
class Text;
class RenderWorld;
struct CameraView;

// The UI components of an object that layout, drawing and hit tests read, found in one pass
// over its components; null where it has none.
struct UiParts {
    const RectTransform* rect = nullptr;
    const CanvasGroup* group = nullptr;
    const PanelAnimation* panel = nullptr;
    const ScrollView* scroll = nullptr;
    const Image* image = nullptr;
    const Text* text = nullptr;
    const Slider* slider = nullptr;
    const Button* button = nullptr;
    const HoldButton* hold = nullptr;
    const Canvas* canvas = nullptr;

    [[nodiscard]] static UiParts Of(const GameObject& object);
};

struct UiElement {
    GameObject* object = nullptr;
    const Canvas* canvas = nullptr;
    // Screen pixels from the bottom left for a screen-space canvas; canvas units about the
    // canvas object's position for a world-space one.
    Rect rect;
    double scale = 1;  // screen pixels (or world metres) per reference unit
    double alpha = 1;  // the product of the canvas groups above and on the object
    // Scroll views clip what they scroll: only the part inside `clip` shows or takes pointers.
    bool clipped = false;
    Rect clip;
    // The object's turn about z (a gauge's needle), in degrees counter-clockwise, about `centre`
    // (the pivot of the turned object, in the rectangle's units). A child turns with its parent.
    double angle = 0;
    Vector2 centre;
    UiParts parts;
};

class UiLayout {
public:
    // Lays out every live root canvas (one not inside another live canvas) for a screen of the
    // given size, replacing `out`'s contents.
    static void Lay(const RenderWorld& world, double screenWidth, double screenHeight,
                    std::vector<UiElement>& out);

    // The topmost element under a screen point that takes pointers: a live button, hold button
    // or interactable slider, or a raycast-target image or text, that has not faded out.
    // World-space canvases are hit through `view` (the camera that shows them); without one they
    // take no pointers. Null when the point lands on the world.
    [[nodiscard]] static const UiElement* HitTest(const std::vector<UiElement>& elements,
                                                  Vector2 screenPoint,
                                                  const CameraView* view = nullptr);

    // The screen rectangle a world-space element covers through `view`, its canvas facing the
    // camera about the canvas object's position; empty when that lies behind the camera.
    [[nodiscard]] static Rect ProjectWorldElement(const UiElement& element, const CameraView& view);
};

}  // namespace hl
