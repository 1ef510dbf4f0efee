// Ordering the cameras and gathering what each draws.
#include "platform/render/gl/RenderPlan.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"

namespace hl {
namespace {

// A camera that clears its whole viewport hides everything drawn under it before.
bool Hides(const Camera& later, const Rect& laterPixels, const Rect& earlierPixels) {
    const bool clears = later.clearFlags == CameraClearFlags::solidColor ||
                        later.clearFlags == CameraClearFlags::skybox;
    // Equal rectangles count as covered. A later camera that keeps the colour beneath it hides
    // nothing, whatever its size.
    return clears && laterPixels.xMin() <= earlierPixels.xMin() &&
           laterPixels.yMin() <= earlierPixels.yMin() &&
           laterPixels.xMax() >= earlierPixels.xMax() && laterPixels.yMax() >= earlierPixels.yMax();
}

bool CoversScreen(const Camera& c) {
    // The rect is in fractions of the screen, so 0 to 1 on both axes is full cover, and one that
    // overhangs also passes.
    return c.rect.xMin() <= 0 && c.rect.yMin() <= 0 && c.rect.xMax() >= 1 && c.rect.yMax() >= 1;
}

}  // namespace

const Camera* RenderPlan::MainCamera(const std::vector<CameraPass>& drawn) {
    const Camera* tagged = nullptr;
    const Camera* full = nullptr;
    const Camera* lowest = nullptr;
    // The comparison is strict, so among equal depths the camera that comes first in the list
    // stays chosen.
    auto better = [](const Camera* a, const Camera* b) { return !b || a->depth < b->depth; };
    for (const CameraPass& pass : drawn) {
        const Camera* c = pass.camera;
        if (c->gameObject().CompareTag("MainCamera") && better(c, tagged)) tagged = c;
        if (CoversScreen(*c) && better(c, full)) full = c;
        if (better(c, lowest)) lowest = c;
    }
    return tagged ? tagged : full ? full : lowest;
}

void RenderPlan::Prepare(const RenderWorld& world, int width, int height) {
    sorted_.assign(world.cameras.items().begin(), world.cameras.items().end());
    // Equal depths draw in the order the cameras went live.
    std::stable_sort(sorted_.begin(), sorted_.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    // The gathered list serves all the cameras of this frame; output_ is emptied here, before the
    // loop below fills it camera by camera.
    list_.Gather(world);
    output_.Clear();
    cameras_.clear();
    for (const Camera* camera : sorted_) {
        CameraPass pass;
        pass.camera = camera;
        pass.view = CameraView::Of(*camera, width, height);
        // A viewport under one pixel on either side shows nothing, so it is dropped before it can
        // take part in the hiding test.
        if (pass.view.pixelRect.width < 1 || pass.view.pixelRect.height < 1) continue;
        cameras_.push_back(pass);
    }
    // A camera wholly cleared over by a later one would draw for nothing; it is left out.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < cameras_.size(); ++i) {
        bool hidden = false;
        // Only later cameras can hide this one, and one of them must cover it alone: two that each
        // clear half the screen leave a full-screen camera in place.
        for (std::size_t j = i + 1; j < cameras_.size() && !hidden; ++j)
            hidden =
                Hides(*cameras_[j].camera, cameras_[j].view.pixelRect, cameras_[i].view.pixelRect);
        // Compacts in place and keeps the order. kept does not pass i, so entries still to be
        // compared are not overwritten.
        if (!hidden) cameras_[kept++] = cameras_[i];
    }
    cameras_.resize(kept);
    // Runs after the hidden cameras are gone, so no draw ranges are worked out for them.
    for (CameraPass& pass : cameras_) {
        pass.eye = pass.camera->transform().position();
        pass.range = list_.ForCamera(pass.view, pass.eye, output_);
    }
    UiLayout::Lay(world, width, height, elements_);
    // Chosen from the cameras kept, so a hidden one cannot place world-space canvases. Without
    // cameras the batch gets a null view.
    const Camera* main = MainCamera(cameras_);
    const CameraView mainView = main ? CameraView::Of(*main, width, height) : CameraView{};
    ui_.Build(elements_, main ? &mainView : nullptr, font_);
}

}  // namespace hl
