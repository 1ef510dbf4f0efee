// A mesh renderer (skinned or not): the shape it draws and the material it shows. Many renderers
// share one material asset; the first change through a renderer gives it its own copy, so the
// asset and the other renderers keep what they had. Figures and vehicles are composites: one
// renderer per part, on child objects.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/data/Assets.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/render/RenderWorld.h"

namespace hl {

// The solid a renderer draws, `size` across in its object's space: a box `size` on each axis, a
// sphere in the box, a capsule or cylinder standing along y with the box's x and z as its
// diameter. `none` draws nothing (a renderer that only carries a material).
enum class Shape { none, box, sphere, capsule, cylinder };
HL_ENUM(Shape, none, box, sphere, capsule, cylinder)

class Renderer final : public Component {
    HL_COMPONENT(Renderer)

    // The property name of a material's main colour; any other name is a further colour.
    static constexpr std::string_view kMainColor = "_Color";

    // What the renderer shows: its own copy once a change made one from the current shared
    // material, else the shared material; null when it has neither.
    [[nodiscard]] const Material* material() const;
    // The main colour of what it shows (white, the default material's, when it has none); scripts
    // read it as `materialColor`.
    [[nodiscard]] Color materialColor() const;
    [[nodiscard]] bool hasOwnMaterial() const;
    // Replaces the shared material; the own copy of the old one is dropped.
    void SetMaterial(AssetRef<Material> value);
    void SetColor(std::string_view property, Color value);
    void SetTextureOffset(std::string_view property, Vector2 offset);
    // The offset set through this renderer's own copy; (0, 0) when none was set.
    [[nodiscard]] Vector2 textureOffset(std::string_view property) const;

    // Rises with every change made through the renderer's methods (material, colours, offsets),
    // so a view can keep what it read of the material until it changes.
    [[nodiscard]] std::uint64_t lookVersion() const { return lookVersion_; }
    // Its object's pose version, kept on the renderer while it is live, so a view reading the
    // renderer sees whether it moved without going to the transform.
    [[nodiscard]] std::uint64_t poseVersion() const { return pose_.version(); }

    void OnEnable() override;
    void OnDisable() override;

    AssetRef<Material> sharedMaterial;
    Shape shape = Shape::box;
    Vector3 size = Vector3::one;
    Vector3 center = Vector3::zero;  // of the shape, in the object's space

private:
    using ColorMap = decltype(Material::colors);
    // Entries of a dropped copy's colour map, kept to take the next copy's colours: a look that
    // comes and goes (a hit glow) then costs no allocation each time. A copy of the renderer
    // starts with none.
    struct SpareColors {
        SpareColors() = default;
        SpareColors(const SpareColors&) {}
        SpareColors& operator=(const SpareColors&) { return *this; }
        SpareColors(SpareColors&&) = default;
        SpareColors& operator=(SpareColors&&) = default;
        std::vector<ColorMap::node_type> nodes;
    };
    struct OwnCopy {
        // Declared, so the copy can be made while the renderer's own definition is still open
        // (clang does not see the member initializers below as usable until then).
        OwnCopy();
        AssetRef<Material> source;  // the shared material it was copied from
        Material material;
        std::map<std::string, Vector2, std::less<>> textureOffsets;
        bool live = false;  // false once dropped: the storage waits for the next copy
        SpareColors spare;
    };
    // The own copy, made (again) when there is none of the current shared material.
    Material& OwnMaterial();
    [[nodiscard]] const OwnCopy* ownCopy() const;
    // Sets a further colour of the own copy, in a spare entry when one is there.
    void PutColor(std::string_view property, Color value);

    // What a view compares every frame first, next to the fields above.
    std::uint64_t lookVersion_ = 0;
    Transform::PoseWatch pose_;
    LiveSlot slot_;
    std::optional<OwnCopy> own_;
};

}  // namespace hl
