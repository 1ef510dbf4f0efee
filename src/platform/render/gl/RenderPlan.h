// Everything a frame draws, worked out on the CPU before any GL call: the live cameras in depth
// order with their views, what each of them draws of the world, and the UI's quads. Kept
// between frames so its buffers are reused; its cost is the renderer's upkeep per frame.
#pragma once

#include <vector>

#include "platform/render/CameraView.h"
#include "platform/render/gl/DrawList.h"
#include "platform/render/gl/UiBatch.h"
#include "platform/ui/UiLayout.h"

namespace hl {

class Camera;
class FontAtlas;
class RenderWorld;

class RenderPlan {
public:
    struct CameraPass {
        const Camera* camera = nullptr;
        CameraView view;
        Vector3 eye;
        DrawList::Range range;
    };

    explicit RenderPlan(const FontAtlas& font) : font_(font) {}

    void Prepare(const RenderWorld& world, int width, int height);

    // The camera that shows world-space canvases, of the cameras drawn: the one tagged
    // "MainCamera" of lowest depth, else the lowest covering the whole screen, else the lowest;
    // null without cameras. A camera cleared over by a later one is not drawn, so a fallback
    // camera under the player's never places the world's labels.
    [[nodiscard]] static const Camera* MainCamera(const std::vector<CameraPass>& drawn);

    [[nodiscard]] const std::vector<CameraPass>& cameras() const { return cameras_; }
    [[nodiscard]] const DrawOutput& world() const { return output_; }
    [[nodiscard]] const UiBatch& ui() const { return ui_; }
    [[nodiscard]] const std::vector<UiElement>& elements() const { return elements_; }

private:
    const FontAtlas& font_;
    DrawList list_;
    DrawOutput output_;
    std::vector<const Camera*> sorted_;
    std::vector<CameraPass> cameras_;
    std::vector<UiElement> elements_;
    UiBatch ui_;
};

}  // namespace hl
