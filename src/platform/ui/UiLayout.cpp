// Laying out canvases and hit-testing their elements.
#include "platform/ui/UiLayout.h"

#include <algorithm>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/CameraView.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/HoldButton.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace hl {
namespace {

bool InsideAnotherCanvas(const GameObject& object) {
    for (const GameObject* p = object.parent(); p; p = p->parent())
        if (const Canvas* c = p->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) return true;
    return false;
}

Rect Scaled(const Rect& r, double s) {
    return {r.x * s, r.y * s, r.width * s, r.height * s};
}

void LayTree(GameObject& object, const Rect& parent, const Canvas& canvas, double scale,
             bool pixels, std::vector<UiElement>& out) {
    const RectTransform* rt = object.GetComponent<RectTransform>();
    const Rect rect = rt ? rt->Place(parent) : parent;
    out.push_back({&object, &canvas, pixels ? Scaled(rect, scale) : rect, scale});
    for (const auto& child : object.children())
        if (child->activeInHierarchy()) LayTree(*child, rect, canvas, scale, pixels, out);
}

bool TakesPointers(const GameObject& object) {
    if (const Button* b = object.GetComponent<Button>(); b && b->isActiveAndEnabled()) return true;
    if (const HoldButton* h = object.GetComponent<HoldButton>(); h && h->isActiveAndEnabled())
        return true;
    if (const Image* i = object.GetComponent<Image>(); i && i->isActiveAndEnabled())
        return i->raycastTarget;
    if (const Text* t = object.GetComponent<Text>(); t && t->isActiveAndEnabled())
        return t->raycastTarget;
    return false;
}

bool Contains(const Rect& r, Vector2 p) {
    return p.x >= r.xMin() && p.x < r.xMax() && p.y >= r.yMin() && p.y < r.yMax();
}

}  // namespace

void UiLayout::Lay(const RenderWorld& world, double screenWidth, double screenHeight,
                   std::vector<UiElement>& out) {
    out.clear();
    std::vector<Canvas*> roots;
    for (Canvas* c : world.canvases.items())
        if (!InsideAnotherCanvas(c->gameObject())) roots.push_back(c);
    // Equal orders keep the order the canvases went live in, which is stable within a frame.
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        if (a->renderMode != b->renderMode) return a->renderMode == RenderMode::worldSpace;
        return a->sortingOrder < b->sortingOrder;
    });
    for (Canvas* canvas : roots) {
        GameObject& object = canvas->gameObject();
        if (canvas->renderMode == RenderMode::worldSpace) {
            const RectTransform* rt = object.GetComponent<RectTransform>();
            const Vector2 size = rt ? rt->sizeDelta : Vector2{100, 100};
            const Vector2 pivot = rt ? rt->pivot : Vector2{0.5, 0.5};
            const Rect own{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
            out.push_back({&object, canvas, own, canvas->worldUnitsPerPixel});
            for (const auto& child : object.children())
                if (child->activeInHierarchy())
                    LayTree(*child, own, *canvas, canvas->worldUnitsPerPixel, false, out);
            continue;
        }
        const double scale = canvas->ScaleFactor(screenWidth, screenHeight);
        const Rect screen{0, 0, screenWidth / scale, screenHeight / scale};
        out.push_back({&object, canvas, Scaled(screen, scale), scale});
        for (const auto& child : object.children())
            if (child->activeInHierarchy()) LayTree(*child, screen, *canvas, scale, true, out);
    }
}

Rect UiLayout::ProjectWorldElement(const UiElement& element, const CameraView& view) {
    const Transform& t = element.canvas->transform();
    const double s = element.scale;
    const Rect& r = element.rect;
    double x0 = std::numeric_limits<double>::max(), y0 = x0;
    double x1 = std::numeric_limits<double>::lowest(), y1 = x1;
    for (int corner = 0; corner < 4; ++corner) {
        const Vector3 local{(corner & 1 ? r.xMax() : r.xMin()) * s,
                            (corner & 2 ? r.yMax() : r.yMin()) * s, 0};
        const Vector3 p = view.WorldToScreenPoint(t.position() + t.rotation() * local);
        if (p.z <= 0) return {};
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

const UiElement* UiLayout::HitTest(const std::vector<UiElement>& elements, Vector2 screenPoint,
                                   const CameraView* view) {
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        if (!TakesPointers(*it->object)) continue;
        const bool world = it->canvas->renderMode == RenderMode::worldSpace;
        if (world && !view) continue;
        const Rect screen = world ? ProjectWorldElement(*it, *view) : it->rect;
        if (Contains(screen, screenPoint)) return &*it;
    }
    return nullptr;
}

}  // namespace hl
