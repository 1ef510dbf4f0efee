// The world as one camera draws it, gathered on the CPU from the live lists: per-instance data
// of every renderer it can see, grouped into instanced batches (opaque first, by shape, then the
// transparent ones back to front), and the few lights that reach the view. Gathering is split
// from drawing so its cost can be measured without GL.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector3.h"
#include "platform/render/CameraView.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"

namespace hl {

class RenderWorld;

// What the vertex shader reads per instance: the model matrix (column-major), the colour, the
// emission (rgb) and, for a capsule, its cap radius as a fraction of its height (w).
struct DrawInstance {
    std::array<float, 16> model;
    std::array<float, 4> color;
    std::array<float, 4> emission;
};

// A light as the fragment shader takes it. `position` is the direction the light travels for a
// directional light.
struct DrawLight {
    LightType type = LightType::directional;
    Vector3 position;
    Vector3 direction;  // along the light's +z
    Color color;        // colour × intensity
    double range = 10;
    double cosHalfAngle = 1;
};

// A batch draws `count` instances of one shape from `first` on, in one instanced call.
struct DrawBatch {
    Shape shape = Shape::box;
    bool mirrored = false;  // a negative scale turns the faces inside out
    bool transparent = false;
    std::size_t first = 0;
    std::size_t count = 0;
};

// What the cameras of a frame draw, one after another in the same arrays.
struct DrawOutput {
    void Clear() {
        instances.clear();
        batches.clear();
        lights.clear();
    }
    std::vector<DrawInstance> instances;
    std::vector<DrawBatch> batches;
    std::vector<DrawLight> lights;
};

class DrawList {
public:
    static constexpr int kMaxDirectional = 2;
    static constexpr int kMaxLocal = 4;  // point and spot lights, the nearest to the camera

    // One camera's share of a DrawOutput.
    struct Range {
        std::size_t firstBatch = 0, batchCount = 0;
        std::size_t firstLight = 0, lightCount = 0;
    };

    // Reads every live renderer and light once per frame, for all the cameras that follow. A
    // renderer whose pose, shape and material are as they were keeps what was made of it, at a
    // cost of one look at the renderer.
    void Gather(const RenderWorld& world);
    // Appends what one camera draws: the renderers in its view and the lights that reach it
    // (the directional ones first; a default sun when the world has none).
    Range ForCamera(const CameraView& view, const Vector3& eye, DrawOutput& out);

    [[nodiscard]] std::size_t gatheredCount() const { return grouped_.size(); }

    // The sun that lights a world without a directional light of its own.
    [[nodiscard]] static DrawLight DefaultSun();

private:
    // What an item's instance was made from, as compared with its renderer every frame.
    struct Item {
        const Renderer* renderer = nullptr;
        std::uint64_t pose = 0;
        std::uint64_t look = 0;            // the renderer's look version when last read
        const Material* shared = nullptr;  // its shared material then
        Shape shape = Shape::none;
        Vector3 size;
        Vector3 center;
    };
    // What it was made from of the material, read again when the look or a material changed.
    struct Look {
        const Material* material = nullptr;
        Color color;
        Color emission;
    };
    // Makes item `index`'s instance, sphere and batch key from its renderer.
    void Make(std::size_t index, const Renderer& r);
    std::uint64_t materialEdits_ = ~std::uint64_t{0};  // as of the last Gather

    // A light's pose as last read, kept while its pose version stands.
    struct LightPose {
        const Light* light = nullptr;
        std::uint64_t pose = 0;
        Vector3 position;
        Vector3 direction;
        double spotAngle = -1;  // and its cone, kept while the angle stands
        double cosHalfAngle = 1;
    };

    // Per item, one for each live renderer in the order of the live list (those of no shape draw
    // nothing), in separate arrays so that what a view reads lies side by side: the bounding
    // spheres (tested in a few tight loops), the batch keys and the instances.
    std::vector<Item> items_;
    std::vector<Look> looks_;
    std::vector<std::uint8_t> drawn_;  // 1 for an item with a shape
    // The items with a shape by batch key, in the order of the list within a key: key k's are
    // grouped_[groupStart_[k]] up to grouped_[groupStart_[k + 1]]. Sorted again only when an
    // item's key, or which items there are, changed.
    static constexpr int kKeys = 5 * 4;  // Shape's values, none included, × facing × opacity
    void Regroup();
    std::vector<std::uint32_t> grouped_;
    std::array<std::size_t, kKeys + 1> groupStart_{};
    bool regroup_ = true;
    std::vector<float> centreX_, centreY_, centreZ_, radius_;
    std::vector<std::uint8_t> keys_;  // shape × 4 + mirrored × 2 + transparent
    std::vector<DrawInstance> instances_;
    std::vector<LightPose> lightPoses_;
    std::vector<DrawLight> directional_;
    std::vector<DrawLight> local_;
    // What a view saw, per item, kept for the camera that comes at the same place among the
    // next gather's views: while its frustum stays, only the items changed in between are
    // tested again.
    struct Cull {
        std::uint64_t gather = 0;  // the gather it was made or brought up to date after
        Matrix4x4 viewProjection;
        std::vector<std::uint8_t> visible;
    };
    std::uint64_t gathers_ = 0;
    // The items the last gather remade, or began or stopped drawing.
    std::vector<std::uint32_t> changed_;
    std::vector<Cull> culls_;
    std::size_t nextCull_ = 0;                           // the views since the last gather
    std::vector<std::pair<double, std::size_t>> order_;  // scratch for sorting
    std::vector<std::uint32_t> seen_;                    // scratch: the seen items of a key
};

}  // namespace hl
