// Gathering renderers and lights, and choosing what one camera draws.
#include "platform/render/gl/DrawList.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Light.h"
#include "platform/render/RenderWorld.h"

namespace hl {
namespace {

constexpr int kShapeKinds = 5;  // Shape's values, none included

Vector3 Column(const Matrix4x4& m, int c) {
    return {m.m[c * 4], m.m[c * 4 + 1], m.m[c * 4 + 2]};
}

// The six planes (a, b, c, d) of a view's frustum, inside where a·x + b·y + c·z + d ≥ 0.
std::array<std::array<double, 4>, 6> Frustum(const Matrix4x4& vp) {
    std::array<std::array<double, 4>, 6> planes{};
    for (int i = 0; i < 3; ++i)
        for (int side = 0; side < 2; ++side) {
            auto& p = planes[i * 2 + side];
            const double sign = side == 0 ? 1 : -1;
            for (int c = 0; c < 4; ++c) p[c] = vp.at(3, c) + sign * vp.at(i, c);
        }
    return planes;
}

bool SphereVisible(const std::array<std::array<double, 4>, 6>& planes, const Vector3& c,
                   double radius) {
    for (const auto& p : planes) {
        const double length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -radius * length) return false;
    }
    return true;
}

DrawLight FromLight(const Light& light) {
    const Transform& t = light.transform();
    DrawLight d;
    d.type = light.lightType;
    d.position = t.position();
    d.direction = t.forward();
    d.color = light.color * light.intensity();
    d.range = std::max(light.range, 1e-3);
    d.cosHalfAngle = std::cos(std::clamp(light.spotAngle, 0.0, 179.0) * std::numbers::pi / 360.0);
    return d;
}

double Strength(const DrawLight& l) {
    return std::max({l.color.r, l.color.g, l.color.b});
}

}  // namespace

DrawLight DrawList::DefaultSun() {
    DrawLight sun;
    sun.type = LightType::directional;
    // From high up behind the viewer's left shoulder, as a scene's sun usually stands.
    sun.direction = Vector3{0.35, -0.8, 0.5}.normalized();
    sun.color = {1.0, 0.96, 0.9, 1};
    return sun;
}

void DrawList::Gather(const RenderWorld& world) {
    items_.clear();
    for (const Renderer* r : world.renderers.items()) {
        if (r->shape == Shape::none) continue;
        Item item;
        const Matrix4x4 local = Matrix4x4::TRS(r->center, Quaternion::identity, r->size);
        const Matrix4x4 model = r->transform().localToWorldMatrix() * local;
        for (int i = 0; i < 16; ++i) item.instance.model[i] = static_cast<float>(model.m[i]);
        const Material* material = r->material();
        const Color color = material ? material->color : Color::white;
        Color emission = Color::black;
        if (material)
            if (auto it = material->colors.find("_EmissionColor"); it != material->colors.end())
                emission = it->second;
        const Vector3 x = Column(model, 0), y = Column(model, 1), z = Column(model, 2);
        const double width = x.magnitude(), height = y.magnitude();
        const double capRatio = height > 0 ? std::min(0.5, width / (2 * height)) : 0.5;
        item.instance.color = {static_cast<float>(color.r), static_cast<float>(color.g),
                               static_cast<float>(color.b), static_cast<float>(color.a)};
        item.instance.emission = {static_cast<float>(emission.r), static_cast<float>(emission.g),
                                  static_cast<float>(emission.b), static_cast<float>(capRatio)};
        item.centre = Column(model, 3);
        item.radius = 0.5 * std::sqrt(x.sqrMagnitude() + y.sqrMagnitude() + z.sqrMagnitude());
        item.shape = r->shape;
        item.mirrored = Vector3::Dot(Vector3::Cross(x, y), z) < 0;
        item.transparent = color.a < 1;
        items_.push_back(item);
    }
    directional_.clear();
    local_.clear();
    bool hasSun = false;
    for (const Light* light : world.lights.items()) {
        const bool sun = light->lightType == LightType::directional;
        hasSun = hasSun || sun;
        if (light->intensity() > 0) (sun ? directional_ : local_).push_back(FromLight(*light));
    }
    // The brightest suns win when there are more than the shader takes; equal ones keep the
    // order they went live in.
    std::stable_sort(directional_.begin(), directional_.end(),
                     [](const DrawLight& a, const DrawLight& b) { return Strength(a) > Strength(b); });
    if (directional_.size() > kMaxDirectional) directional_.resize(kMaxDirectional);
    // A scene with a sun of its own, even one turned down to nothing, gets no default one.
    if (!hasSun) directional_.push_back(DefaultSun());
}

DrawList::Range DrawList::ForCamera(const CameraView& view, const Vector3& eye,
                                   DrawOutput& out) {
    const auto planes = Frustum(view.viewProjection);
    const Vector3 forward{view.view.at(2, 0), view.view.at(2, 1), view.view.at(2, 2)};
    Range range;
    range.firstBatch = out.batches.size();
    const std::size_t base = out.instances.size();

    // Opaque: one batch per shape and facing, in the order the renderers were gathered.
    std::size_t counts[kShapeKinds][2] = {};
    order_.clear();
    visible_.resize(items_.size());
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        visible_[i] = SphereVisible(planes, item.centre, item.radius);
        if (!visible_[i]) continue;
        if (item.transparent)
            order_.emplace_back(Vector3::Dot(item.centre - eye, forward), i);
        else
            ++counts[static_cast<int>(item.shape)][item.mirrored];
    }
    std::size_t starts[kShapeKinds][2] = {};
    std::size_t next = base;
    for (int s = 0; s < kShapeKinds; ++s)
        for (int m = 0; m < 2; ++m) {
            starts[s][m] = next;
            if (counts[s][m] > 0)
                out.batches.push_back({static_cast<Shape>(s), m == 1, false, next, counts[s][m]});
            next += counts[s][m];
        }
    out.instances.resize(next);
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        if (item.transparent || !visible_[i]) continue;
        out.instances[starts[static_cast<int>(item.shape)][item.mirrored]++] = item.instance;
    }

    // Transparent: farthest first, consecutive ones of one shape drawn together.
    std::sort(order_.begin(), order_.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    for (const auto& [depth, index] : order_) {
        const Item& item = items_[index];
        if (out.batches.size() == range.firstBatch || !out.batches.back().transparent ||
            out.batches.back().shape != item.shape || out.batches.back().mirrored != item.mirrored)
            out.batches.push_back({item.shape, item.mirrored, true, out.instances.size(), 0});
        out.instances.push_back(item.instance);
        ++out.batches.back().count;
    }
    range.batchCount = out.batches.size() - range.firstBatch;

    // Lights: the suns, then the point and spot lights nearest the camera that reach the view.
    range.firstLight = out.lights.size();
    out.lights.insert(out.lights.end(), directional_.begin(), directional_.end());
    order_.clear();
    for (std::size_t i = 0; i < local_.size(); ++i)
        if (SphereVisible(planes, local_[i].position, local_[i].range))
            order_.emplace_back(Vector3::Distance(local_[i].position, eye) - local_[i].range, i);
    const std::size_t keep = std::min<std::size_t>(order_.size(), kMaxLocal);
    std::partial_sort(order_.begin(), order_.begin() + static_cast<std::ptrdiff_t>(keep),
                      order_.end(), [](const auto& a, const auto& b) {
                          return a.first != b.first ? a.first < b.first : a.second < b.second;
                      });
    for (std::size_t i = 0; i < keep; ++i) out.lights.push_back(local_[order_[i].second]);
    range.lightCount = out.lights.size() - range.firstLight;
    return range;
}

}  // namespace hl
