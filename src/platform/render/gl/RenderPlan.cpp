// Ordering the cameras and gathering what each draws.
#include "platform/render/gl/RenderPlan.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"

namespace hl {
namespace {

bool CoversScreen(const Camera& c) {
    return c.rect.xMin() <= 0 && c.rect.yMin() <= 0 && c.rect.xMax() >= 1 && c.rect.yMax() >= 1;
}

}  // namespace

const Camera* RenderPlan::MainCamera(const RenderWorld& world) {
    const Camera* tagged = nullptr;
    const Camera* full = nullptr;
    const Camera* lowest = nullptr;
    auto better = [](const Camera* a, const Camera* b) { return !b || a->depth < b->depth; };
    for (const Camera* c : world.cameras.items()) {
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
    list_.Gather(world);
    output_.Clear();
    cameras_.clear();
    for (const Camera* camera : sorted_) {
        CameraPass pass;
        pass.camera = camera;
        pass.view = CameraView::Of(*camera, width, height);
        if (pass.view.pixelRect.width < 1 || pass.view.pixelRect.height < 1) continue;
        pass.eye = camera->transform().position();
        pass.range = list_.ForCamera(pass.view, pass.eye, output_);
        cameras_.push_back(pass);
    }
    UiLayout::Lay(world, width, height, elements_);
    const Camera* main = MainCamera(world);
    const CameraView mainView = main ? CameraView::Of(*main, width, height) : CameraView{};
    ui_.Build(elements_, main ? &mainView : nullptr, font_);
}

}  // namespace hl
