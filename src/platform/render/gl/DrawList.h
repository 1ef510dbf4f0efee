// The world as one camera draws it, gathered on the CPU from the live lists: per-instance data
// of every renderer it can see, grouped into instanced batches (opaque first, by shape, then the
// transparent ones back to front), and the few lights that reach the view. Gathering is split
// from drawing so its cost can be measured without GL.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/math/Color.h"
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
    // renderer whose pose, shape and material are as they were keeps what was made of it.
    void Gather(const RenderWorld& world);
    // Appends what one camera draws: the renderers in its view and the lights that reach it
    // (the directional ones first; a default sun when the world has none).
    Range ForCamera(const CameraView& view, const Vector3& eye, DrawOutput& out);

    [[nodiscard]] std::size_t gatheredCount() const { return items_.size(); }

    // The sun that lights a world without a directional light of its own.
    [[nodiscard]] static DrawLight DefaultSun();

private:
    // What an item's instance was made from.
    struct Item {
        const Renderer* renderer = nullptr;
        std::uint64_t pose = 0;
        std::uint64_t look = 0;            // the renderer's look version when last read
        const Material* shared = nullptr;  // its shared material then
        const Material* material = nullptr;
        Color color;
        Color emission;
        Shape shape = Shape::box;
        Vector3 size;
        Vector3 center;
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
    };

    // Per item, in separate arrays so that what a view reads lies side by side: the bounding
    // spheres (tested in a few tight loops), the batch keys and the instances.
    std::vector<Item> items_;
    std::vector<float> centreX_, centreY_, centreZ_, radius_;
    std::vector<std::uint8_t> keys_;  // shape × 4 + mirrored × 2 + transparent
    std::vector<DrawInstance> instances_;
    std::vector<LightPose> lightPoses_;
    std::vector<DrawLight> directional_;
    std::vector<DrawLight> local_;
    std::vector<std::uint8_t> visible_;                  // scratch: per item, in this view
    std::vector<std::pair<double, std::size_t>> order_;  // scratch for sorting
};

}  // namespace hl
