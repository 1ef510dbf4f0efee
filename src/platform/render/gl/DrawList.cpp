// Gathering renderers and lights, and choosing what one camera draws.
#include "platform/render/gl/DrawList.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Light.h"
#include "platform/render/RenderWorld.h"

namespace hl {
namespace {

Vector3 Column(const Matrix4x4& m, int c) {
    return {m.m[c * 4], m.m[c * 4 + 1], m.m[c * 4 + 2]};
}

// `world` × TRS(center, identity, size), multiplied out for a right side that only scales and
// moves: the same sums in the same order, without the terms that are zero.
Matrix4x4 WithBox(const Matrix4x4& world, const Vector3& size, const Vector3& center) {
    Matrix4x4 m;
    for (int row = 0; row < 4; ++row) {
        m.at(row, 0) = world.at(row, 0) * size.x;
        m.at(row, 1) = world.at(row, 1) * size.y;
        m.at(row, 2) = world.at(row, 2) * size.z;
        m.at(row, 3) = world.at(row, 0) * center.x + world.at(row, 1) * center.y +
                       world.at(row, 2) * center.z + world.at(row, 3);
    }
    return m;
}

// The six planes (a, b, c, d) of a view's frustum, inside where a·x + b·y + c·z + d ≥ 0, with
// (a, b, c) of unit length so the left side is a distance.
std::array<std::array<double, 4>, 6> Frustum(const Matrix4x4& vp) {
    std::array<std::array<double, 4>, 6> planes{};
    for (int i = 0; i < 3; ++i)
        for (int side = 0; side < 2; ++side) {
            auto& p = planes[i * 2 + side];
            const double sign = side == 0 ? 1 : -1;
            for (int c = 0; c < 4; ++c) p[c] = vp.at(3, c) + sign * vp.at(i, c);
            const double length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
            if (length > 0)
                for (double& v : p) v /= length;
        }
    return planes;
}

bool SphereVisible(const std::array<std::array<double, 4>, 6>& planes, const Vector3& c,
                   double radius) {
    for (const auto& p : planes)
        if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -radius) return false;
    return true;
}

// Whether each of n spheres (with a shape) lies within the six planes: one pass over them all,
// which vectorizes, the wider where the processor takes it. The wider version makes the same
// sums in the same order, so it sees the same. Only x86-64 builds pick a version at run time.
#if defined(__x86_64__) && !defined(__EMSCRIPTEN__)
#define HL_WIDEST_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define HL_WIDEST_VECTORS
#endif
HL_WIDEST_VECTORS void SeenSpheres(const std::array<std::array<float, 4>, 6>& p, const float* x,
                                   const float* y, const float* z, const float* r,
                                   const std::uint8_t* drawn, std::uint8_t* v, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const float out = -r[i];
        v[i] = drawn[i] & (p[0][0] * x[i] + p[0][1] * y[i] + p[0][2] * z[i] + p[0][3] >= out) &
               (p[1][0] * x[i] + p[1][1] * y[i] + p[1][2] * z[i] + p[1][3] >= out) &
               (p[2][0] * x[i] + p[2][1] * y[i] + p[2][2] * z[i] + p[2][3] >= out) &
               (p[3][0] * x[i] + p[3][1] * y[i] + p[3][2] * z[i] + p[3][3] >= out) &
               (p[4][0] * x[i] + p[4][1] * y[i] + p[4][2] * z[i] + p[4][3] >= out) &
               (p[5][0] * x[i] + p[5][1] * y[i] + p[5][2] * z[i] + p[5][3] >= out);
    }
}

double CosHalfAngle(double spotAngle) {
    return std::cos(std::clamp(spotAngle, 0.0, 179.0) * std::numbers::pi / 360.0);
}

DrawLight FromLight(const Light& light, const Vector3& position, const Vector3& direction,
                    double cosHalfAngle) {
    DrawLight d;
    d.type = light.lightType;
    d.position = position;
    d.direction = direction;
    d.color = light.color * light.intensity();
    d.range = std::max(light.range, 1e-3);
    d.cosHalfAngle = cosHalfAngle;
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

namespace {

// Exactly equal: an item is kept only when nothing it was made from moved at all.
bool Same(const Color& a, const Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
// The same bits, compared in one go (a zero's sign counts, so a few needless remakes at most).
bool Same(const Vector3& a, const Vector3& b) {
    return std::memcmp(&a, &b, sizeof(Vector3)) == 0;
}

}  // namespace

void DrawList::Make(std::size_t index, const Renderer& r) {
    const Look& look = looks_[index];
    DrawInstance& instance = instances_[index];
    const Matrix4x4 model = WithBox(r.transform().localToWorldMatrix(), r.size, r.center);
    for (int i = 0; i < 16; ++i) instance.model[i] = static_cast<float>(model.m[i]);
    const Vector3 x = Column(model, 0), y = Column(model, 1), z = Column(model, 2);
    const double width = x.magnitude(), height = y.magnitude();
    const double capRatio = height > 0 ? std::min(0.5, width / (2 * height)) : 0.5;
    const Color& c = look.color;
    const Color& e = look.emission;
    instance.color = {static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b),
                      static_cast<float>(c.a)};
    instance.emission = {static_cast<float>(e.r), static_cast<float>(e.g), static_cast<float>(e.b),
                         static_cast<float>(capRatio)};
    const Vector3 centre = Column(model, 3);
    centreX_[index] = static_cast<float>(centre.x);
    centreY_[index] = static_cast<float>(centre.y);
    centreZ_[index] = static_cast<float>(centre.z);
    radius_[index] =
        static_cast<float>(0.5 * std::sqrt(x.sqrMagnitude() + y.sqrMagnitude() + z.sqrMagnitude()));
    const bool mirrored = Vector3::Dot(Vector3::Cross(x, y), z) < 0;
    const auto key =
        static_cast<std::uint8_t>(static_cast<int>(r.shape) * 4 + mirrored * 2 + (c.a < 1));
    regroup_ = regroup_ || keys_[index] != key;
    keys_[index] = key;
}

void DrawList::Regroup() {
    groupStart_.fill(0);
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (drawn_[i]) ++groupStart_[keys_[i] + 1];
    for (int key = 0; key < kKeys; ++key) groupStart_[key + 1] += groupStart_[key];
    grouped_.resize(groupStart_[kKeys]);
    std::array<std::size_t, kKeys> at;
    std::copy_n(groupStart_.begin(), kKeys, at.begin());
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (drawn_[i]) grouped_[at[keys_[i]]++] = static_cast<std::uint32_t>(i);
    regroup_ = false;
}

void DrawList::Gather(const RenderWorld& world) {
    const Renderer* const* renderers = world.renderers.items().data();
    const std::size_t n = world.renderers.items().size();
    regroup_ = regroup_ || items_.size() != n;
    ++gathers_;
    changed_.clear();
    nextCull_ = 0;
    items_.resize(n);
    looks_.resize(n);
    instances_.resize(n);
    keys_.resize(n);
    drawn_.resize(n);
    for (auto* v : {&centreX_, &centreY_, &centreZ_, &radius_}) v->resize(n);
    // Renderers next to each other in the list often share a material: its emission is looked
    // up once for the run of them.
    const Material* lastMaterial = nullptr;
    Color lastEmission = Color::black;
    // While no material was edited in place, a renderer whose pose, look version, shared
    // material, shape and size are as they were is not read any further. The renderers keep
    // their places in the live list from frame to frame, so most items meet the same renderer
    // again, unchanged.
    const std::uint64_t edits = world.materialEdits();
    const bool materialsAsBefore = edits == materialEdits_;
    materialEdits_ = edits;
    constexpr std::size_t kAhead = 16;  // renderers read ahead of the one compared
    for (std::size_t index = 0; index < n; ++index) {
        if (index + kAhead < n) {
            // From the shared material to the versions after the centre.
            const Renderer* ahead = renderers[index + kAhead];
            __builtin_prefetch(&ahead->sharedMaterial);
            __builtin_prefetch(&ahead->center + 1);
        }
        const Renderer* r = renderers[index];
        Item& item = items_[index];
        if (materialsAsBefore && item.renderer == r && item.pose == r->poseVersion() &&
            item.look == r->lookVersion() && item.shared == r->sharedMaterial.get() &&
            item.shape == r->shape && Same(item.size, r->size) && Same(item.center, r->center))
            continue;
        const bool sameRenderer = item.renderer == r;
        const bool samePose = sameRenderer && item.pose == r->poseVersion() &&
                              item.shape == r->shape && Same(item.size, r->size) &&
                              Same(item.center, r->center);
        item = {r,        r->poseVersion(), r->lookVersion(), r->sharedMaterial.get(),
                r->shape, r->size,          r->center};
        const std::uint8_t drawn = r->shape != Shape::none;
        if (drawn_[index] != drawn) {
            regroup_ = true;
            changed_.push_back(static_cast<std::uint32_t>(index));
        }
        drawn_[index] = drawn;
        if (!drawn) continue;
        const Material* material = r->material();
        const Color color = material ? material->color : Color::white;
        if (material != lastMaterial) {
            lastMaterial = material;
            lastEmission = Color::black;
            if (material && !material->colors.empty())
                if (auto it = material->colors.find("_EmissionColor"); it != material->colors.end())
                    lastEmission = it->second;
        }
        Look& look = looks_[index];
        if (samePose && look.material == material && Same(look.color, color) &&
            Same(look.emission, lastEmission))
            continue;
        look = {material, color, lastEmission};
        Make(index, *r);
        changed_.push_back(static_cast<std::uint32_t>(index));
    }
    if (regroup_) Regroup();
    directional_.clear();
    local_.clear();
    bool hasSun = false;
    const auto& lights = world.lights.items();
    lightPoses_.resize(lights.size());
    for (std::size_t i = 0; i < lights.size(); ++i) {
        const Light& light = *lights[i];
        const bool sun = light.lightType == LightType::directional;
        hasSun = hasSun || sun;
        LightPose& pose = lightPoses_[i];
        const Transform& t = light.transform();
        if (pose.light != &light || pose.pose != t.poseVersion())
            pose = {&light,      t.poseVersion(), t.position(),
                    t.forward(), pose.spotAngle,  pose.cosHalfAngle};
        if (pose.spotAngle != light.spotAngle) {
            pose.spotAngle = light.spotAngle;
            pose.cosHalfAngle = CosHalfAngle(light.spotAngle);
        }
        if (light.intensity() > 0)
            (sun ? directional_ : local_)
                .push_back(FromLight(light, pose.position, pose.direction, pose.cosHalfAngle));
    }
    // The brightest suns win when there are more than the shader takes; equal ones keep the
    // order they went live in.
    std::stable_sort(
        directional_.begin(), directional_.end(),
        [](const DrawLight& a, const DrawLight& b) { return Strength(a) > Strength(b); });
    if (directional_.size() > kMaxDirectional) directional_.resize(kMaxDirectional);
    // A scene with a sun of its own, even one turned down to nothing, gets no default one.
    if (!hasSun) directional_.push_back(DefaultSun());
}

DrawList::Range DrawList::ForCamera(const CameraView& view, const Vector3& eye, DrawOutput& out) {
    const auto planes = Frustum(view.viewProjection);
    const Vector3 forward{view.view.at(2, 0), view.view.at(2, 1), view.view.at(2, 2)};
    Range range;
    range.firstBatch = out.batches.size();

    // Visibility: a sphere is out when it lies wholly behind one of the planes. The view's
    // camera saw the same frustum a gather ago: only what changed since is tested again.
    const std::size_t n = items_.size();
    if (nextCull_ == culls_.size()) culls_.emplace_back();
    Cull& kept = culls_[nextCull_++];
    const bool stands =
        kept.gather + 1 == gathers_ && kept.visible.size() == n &&
        std::memcmp(&kept.viewProjection, &view.viewProjection, sizeof(Matrix4x4)) == 0;
    kept.gather = gathers_;
    kept.viewProjection = view.viewProjection;
    std::vector<std::uint8_t>& visible = kept.visible;
    std::array<std::array<float, 4>, 6> p;
    for (int k = 0; k < 6; ++k)
        for (int c = 0; c < 4; ++c) p[k][c] = static_cast<float>(planes[k][c]);
    if (stands) {
        for (const std::uint32_t i : changed_) {
            std::uint8_t v = drawn_[i];
            for (const auto& [a, b, c, d] : p)
                v &= a * centreX_[i] + b * centreY_[i] + c * centreZ_[i] + d >= -radius_[i];
            visible[i] = v;
        }
    } else {
        visible.resize(n);
        SeenSpheres(p, centreX_.data(), centreY_.data(), centreZ_.data(), radius_.data(),
                    drawn_.data(), visible.data(), n);
    }

    // Opaque: one batch per shape and facing, in the order the renderers were gathered; the
    // transparent ones are sorted below.
    // The seen items of a key are picked out first without a branch on each, as the seen and
    // unseen mix in the list.
    order_.clear();
    seen_.resize(grouped_.size());
    out.instances.reserve(out.instances.size() + grouped_.size());
    for (int key = 0; key < kKeys; ++key) {
        const std::size_t first = out.instances.size();
        std::size_t count = 0;
        for (std::size_t k = groupStart_[key]; k < groupStart_[key + 1]; ++k) {
            const std::uint32_t i = grouped_[k];
            seen_[count] = i;
            count += visible[i];
        }
        if (key & 1) {
            for (std::size_t k = 0; k < count; ++k) {
                const std::uint32_t i = seen_[k];
                order_.emplace_back(forward.x * (centreX_[i] - eye.x) +
                                        forward.y * (centreY_[i] - eye.y) +
                                        forward.z * (centreZ_[i] - eye.z),
                                    i);
            }
        } else {
            // Items made one after another often lie side by side in the list: each run of
            // them is copied in one go.
            for (std::size_t k = 0; k < count;) {
                std::size_t end = k + 1;
                while (end < count && seen_[end] == seen_[end - 1] + 1) ++end;
                const DrawInstance* from = instances_.data() + seen_[k];
                out.instances.insert(out.instances.end(), from, from + (end - k));
                k = end;
            }
        }
        if (out.instances.size() > first)
            out.batches.push_back({static_cast<Shape>(key / 4), (key & 2) != 0, false, first,
                                   out.instances.size() - first});
    }

    // Transparent: farthest first, consecutive ones of one shape drawn together.
    std::sort(order_.begin(), order_.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    for (const auto& [depth, index] : order_) {
        const Shape shape = static_cast<Shape>(keys_[index] / 4);
        const bool mirrored = (keys_[index] & 2) != 0;
        if (out.batches.size() == range.firstBatch || !out.batches.back().transparent ||
            out.batches.back().shape != shape || out.batches.back().mirrored != mirrored)
            out.batches.push_back({shape, mirrored, true, out.instances.size(), 0});
        out.instances.push_back(instances_[index]);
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
