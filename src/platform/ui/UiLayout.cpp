// Laying out canvases and hit-testing their elements.
#include "platform/ui/UiLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/kits/PanelAnimation.h"
#include "platform/render/CameraView.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/HoldButton.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace hl {
namespace {

// The first canvas on an object, as GetComponent would find it; the type is final, so its exact
// type is compared.
const Canvas* CanvasOn(const GameObject& object) {
    static const TypeInfo* const canvasType = &Canvas::StaticType();
    for (const auto& c : object.components())
        if (&c->type() == canvasType) return static_cast<const Canvas*>(c.get());
    return nullptr;
}

bool InsideAnotherCanvas(const GameObject& object) {
    for (const GameObject* p = object.parent(); p; p = p->parent())
        if (const Canvas* c = CanvasOn(*p); c && c->isActiveAndEnabled()) return true;
    return false;
}

Rect Scaled(const Rect& r, double s) {
    return {r.x * s, r.y * s, r.width * s, r.height * s};
}

Rect Intersect(const Rect& a, const Rect& b) {
    const double x0 = std::max(a.xMin(), b.xMin()), x1 = std::min(a.xMax(), b.xMax());
    const double y0 = std::max(a.yMin(), b.yMin()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0)};
}

// What a subtree inherits from above: the canvas and its scale, the alpha, the clip.
struct Inherited {
    const Canvas* canvas;
    double scale;
    bool pixels;  // screen-space: rectangles go out in pixels
    double alpha;
    bool clipped;
    Rect clip;
    double angle = 0;
    Vector2 centre;
};

// Where laid-out elements go: one layer per root canvas and per nested canvas that overrides the
// sorting, each element tagged with its layer, so that the layers can be put in drawing order
// once everything is laid out.
struct Layers {
    struct Key {
        bool world;
        int order;
    };
    // The lists, kept from call to call, so laying out a steady UI allocates nothing.
    struct Lists {
        std::vector<Key> keys;
        std::vector<std::size_t> layerOf;
        std::vector<std::size_t> layers, rank, start;  // for sorting
        std::vector<UiElement> sorted;
    };
    std::vector<UiElement>& out;
    Lists& lists;

    std::size_t Open(bool world, int order) {
        lists.keys.push_back({world, order});
        return lists.keys.size() - 1;
    }
    void Add(std::size_t layer, const UiElement& element) {
        out.push_back(element);
        lists.layerOf.push_back(layer);
    }
    // World-space layers first (under the screen), then by sorting order; equal keys keep the
    // order their layers were opened in.
    void Sort() {
        const std::vector<Key>& keys = lists.keys;
        const std::vector<std::size_t>& layerOf = lists.layerOf;
        const auto before = [&keys](std::size_t a, std::size_t b) {
            if (keys[a].world != keys[b].world) return keys[a].world;
            return keys[a].order < keys[b].order;
        };
        // The few layers in drawing order, by insertion, which keeps equal ones in order.
        std::vector<std::size_t>& layers = lists.layers;
        layers.resize(keys.size());
        for (std::size_t i = 0; i < layers.size(); ++i) {
            layers[i] = i;
            for (std::size_t j = i; j > 0 && before(layers[j], layers[j - 1]); --j)
                std::swap(layers[j], layers[j - 1]);
        }
        std::vector<std::size_t>& rank = lists.rank;
        rank.resize(keys.size());
        for (std::size_t i = 0; i < layers.size(); ++i) rank[layers[i]] = i;
        bool inOrder = true;
        for (std::size_t i = 1; i < out.size() && inOrder; ++i)
            inOrder = rank[layerOf[i - 1]] <= rank[layerOf[i]];
        if (inOrder) return;
        // Each element to its layer's place, the elements of a layer in the order they came.
        std::vector<std::size_t>& start = lists.start;
        start.assign(keys.size() + 1, 0);
        for (std::size_t layer : layerOf) ++start[rank[layer] + 1];
        for (std::size_t i = 0; i < keys.size(); ++i) start[i + 1] += start[i];
        std::vector<UiElement>& sorted = lists.sorted;
        sorted.resize(out.size());
        for (std::size_t i = 0; i < out.size(); ++i) sorted[start[rank[layerOf[i]]]++] = out[i];
        out.swap(sorted);
    }
};

// Scroll views move their content by the normalized position over the part of it that does not
// fit: x 0 shows its left end, y 1 its top end.
Rect Scrolled(const Rect& content, const Rect& view, const ScrollView& scroll) {
    Rect r = content;
    if (scroll.horizontal)
        r.x = view.x -
              std::max(0.0, content.width - view.width) * scroll.horizontalNormalizedPosition();
    if (scroll.vertical)
        r.y =
            view.yMax() - content.height +
            std::max(0.0, content.height - view.height) * (1 - scroll.verticalNormalizedPosition());
    return r;
}

// A canvas object itself (`isRoot`) takes the rectangle it is given: the screen, or its own size
// about its pivot in the world.
void LayTree(GameObject& object, const UiParts& parts, const Rect& parent, Inherited in,
             const ScrollView* scrolledBy, const Rect& scrollView, Layers& layers,
             std::size_t layer, bool isRoot = false) {
    const RectTransform* rt = isRoot ? nullptr : parts.rect;
    Rect rect = rt ? rt->Place(parent) : parent;
    if (scrolledBy) rect = Scrolled(rect, scrollView, *scrolledBy);
    if (!isRoot) {
        // The object's own scale sizes its rectangle about its pivot; its turn about z turns it.
        const Vector2 pivot = rt ? rt->pivot : Vector2{0.5, 0.5};
        const Vector2 at{rect.x + pivot.x * rect.width, rect.y + pivot.y * rect.height};
        const Vector3 scale = object.transform().localScale();
        rect = {at.x - pivot.x * rect.width * scale.x, at.y - pivot.y * rect.height * scale.y,
                rect.width * scale.x, rect.height * scale.y};
        // Most UI objects are not turned at all, and need no angles worked out.
        const Quaternion q = object.transform().localRotation();
        double turn =
            q.x == 0 && q.y == 0 && q.z == 0 ? 0 : object.transform().localEulerAngles().z;
        if (turn > 180) turn -= 360;
        if (std::abs(turn) > 1e-9) {
            in.angle += turn;
            in.centre = in.pixels ? Vector2{at.x * in.scale, at.y * in.scale} : at;
        }
    }
    if (const CanvasGroup* g = parts.group; g && g->isActiveAndEnabled())
        in.alpha *= std::clamp(g->alpha, 0.0, 1.0);
    if (const PanelAnimation* panel = parts.panel) {
        const double shown = panel->visibility();
        in.alpha *= shown;
        rect.x += panel->slideOffset.x * (1 - shown);
        rect.y += panel->slideOffset.y * (1 - shown);
    }
    layers.Add(layer, {&object, in.canvas, in.pixels ? Scaled(rect, in.scale) : rect, in.scale,
                       in.alpha, in.clipped, in.clip, in.angle, in.centre, parts});
    const ScrollView* scroll = parts.scroll;
    if (scroll && !scroll->isActiveAndEnabled()) scroll = nullptr;
    if (scroll) {
        const Rect mine = in.pixels ? Scaled(rect, in.scale) : rect;
        in.clip = in.clipped ? Intersect(in.clip, mine) : mine;
        in.clipped = true;
    }
    for (const auto& child : object.children()) {
        if (!child->activeInHierarchy()) continue;
        const bool isContent = scroll && scroll->content.get() == child.get();
        std::size_t into = layer;
        const UiParts childParts = UiParts::Of(*child);
        if (const Canvas* nested = childParts.canvas;
            nested && nested->overrideSorting && nested->isActiveAndEnabled())
            into = layers.Open(!in.pixels, nested->sortingOrder);
        LayTree(*child, childParts, rect, in, isContent ? scroll : nullptr, rect, layers, into);
    }
}

bool TakesPointers(const UiParts& p) {
    if (p.button && p.button->isActiveAndEnabled()) return true;
    if (p.hold && p.hold->isActiveAndEnabled()) return true;
    if (p.slider && p.slider->isActiveAndEnabled() && p.slider->interactable) return true;
    if (p.image && p.image->isActiveAndEnabled()) return p.image->raycastTarget;
    if (p.text && p.text->isActiveAndEnabled()) return p.text->raycastTarget;
    return false;
}

constexpr double kInvisibleAlpha = 0.01;

bool Contains(const Rect& r, Vector2 p) {
    return p.x >= r.xMin() && p.x < r.xMax() && p.y >= r.yMin() && p.y < r.yMax();
}

}  // namespace

UiParts UiParts::Of(const GameObject& object) {
    // The UI types are final, so comparing the exact type is enough and cheaper than a search
    // per type.
    static const TypeInfo* const rectType = &RectTransform::StaticType();
    static const TypeInfo* const groupType = &CanvasGroup::StaticType();
    static const TypeInfo* const panelType = &PanelAnimation::StaticType();
    static const TypeInfo* const scrollType = &ScrollView::StaticType();
    static const TypeInfo* const imageType = &Image::StaticType();
    static const TypeInfo* const textType = &Text::StaticType();
    static const TypeInfo* const sliderType = &Slider::StaticType();
    static const TypeInfo* const buttonType = &Button::StaticType();
    static const TypeInfo* const holdType = &HoldButton::StaticType();
    static const TypeInfo* const canvasType = &Canvas::StaticType();
    UiParts p;
    for (const auto& c : object.components()) {
        const TypeInfo* t = &c->type();
        const Component* k = c.get();
        // The first of each kind, as GetComponent would find it.
        if (t == rectType && !p.rect)
            p.rect = static_cast<const RectTransform*>(k);
        else if (t == groupType && !p.group)
            p.group = static_cast<const CanvasGroup*>(k);
        else if (t == panelType && !p.panel)
            p.panel = static_cast<const PanelAnimation*>(k);
        else if (t == scrollType && !p.scroll)
            p.scroll = static_cast<const ScrollView*>(k);
        else if (t == imageType && !p.image)
            p.image = static_cast<const Image*>(k);
        else if (t == textType && !p.text)
            p.text = static_cast<const Text*>(k);
        else if (t == sliderType && !p.slider)
            p.slider = static_cast<const Slider*>(k);
        else if (t == buttonType && !p.button)
            p.button = static_cast<const Button*>(k);
        else if (t == holdType && !p.hold)
            p.hold = static_cast<const HoldButton*>(k);
        else if (t == canvasType && !p.canvas)
            p.canvas = static_cast<const Canvas*>(k);
    }
    return p;
}

void UiLayout::Lay(const RenderWorld& world, double screenWidth, double screenHeight,
                   std::vector<UiElement>& out) {
    out.clear();
    thread_local Layers::Lists lists;
    lists.keys.clear();
    lists.layerOf.clear();
    Layers layers{out, lists};
    // Equal orders keep the order the canvases went live in, which is stable within a frame.
    for (Canvas* canvas : world.canvases.items()) {
        GameObject& object = canvas->gameObject();
        if (InsideAnotherCanvas(object) || !canvas->Shows()) continue;
        const bool inWorld = canvas->renderMode == RenderMode::worldSpace;
        const std::size_t layer = layers.Open(inWorld, canvas->sortingOrder);
        if (inWorld) {
            const RectTransform* rt = object.GetComponent<RectTransform>();
            const Vector2 size = rt ? rt->sizeDelta : Vector2{100, 100};
            const Vector2 pivot = rt ? rt->pivot : Vector2{0.5, 0.5};
            const Rect own{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
            LayTree(object, UiParts::Of(object), own,
                    {canvas, canvas->worldUnitsPerPixel, false, 1, false, {}, 0, {}}, nullptr, {},
                    layers, layer, true);
            continue;
        }
        const double scale = canvas->ScaleFactor(screenWidth, screenHeight);
        const Rect screen{0, 0, screenWidth / scale, screenHeight / scale};
        LayTree(object, UiParts::Of(object), screen, {canvas, scale, true, 1, false, {}, 0, {}},
                nullptr, {}, layers, layer, true);
    }
    layers.Sort();
}

// The canvas turns to face the camera about its object's position (its own rotation does not
// count), so a label over a head or a button on a wall reads from every side instead of
// shrinking to a sliver seen edge-on.
Rect UiLayout::ProjectWorldElement(const UiElement& element, const CameraView& view) {
    const Vector3 centre = view.view.MultiplyPoint3x4(element.canvas->transform().position());
    if (centre.z <= 0) return {};
    const double s = element.scale;
    const Rect& r = element.rect;
    double x0 = std::numeric_limits<double>::max(), y0 = x0;
    double x1 = std::numeric_limits<double>::lowest(), y1 = x1;
    for (int corner = 0; corner < 4; ++corner) {
        const Vector3 eye = centre + Vector3{(corner & 1 ? r.xMax() : r.xMin()) * s,
                                             (corner & 2 ? r.yMax() : r.yMin()) * s, 0};
        const Vector3 ndc = view.projection.MultiplyPoint(eye);
        const double x = view.pixelRect.x + (ndc.x + 1) * 0.5 * view.pixelRect.width;
        const double y = view.pixelRect.y + (ndc.y + 1) * 0.5 * view.pixelRect.height;
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

const UiElement* UiLayout::HitTest(const std::vector<UiElement>& elements, Vector2 screenPoint,
                                   const CameraView* view) {
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        // What has faded out (a panel played out and not yet hidden) takes no pointers.
        if (it->alpha < kInvisibleAlpha || !TakesPointers(it->parts)) continue;
        const bool world = it->canvas->renderMode == RenderMode::worldSpace;
        if (world && !view) continue;
        const Rect screen = world ? ProjectWorldElement(*it, *view) : it->rect;
        if (Contains(screen, screenPoint) &&
            (!it->clipped || world || Contains(it->clip, screenPoint)))
            return &*it;
    }
    return nullptr;
}

}  // namespace hl
