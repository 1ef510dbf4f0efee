// A look written once and worn by many objects: when its object first awakes, a copy of a
// template (a figure, a lamp, a pillar) is made under it, so the scene file names the template
// on each object instead of repeating its parts. Material swaps recolour the copy: one figure
// serves as a guard, a police officer or a boss.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/data/Assets.h"
#include "platform/data/TypeDesc.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace hl {

// Every renderer of the copy that shows `from` shows `to` instead; a null `to` switches those
// renderers off (a part this look goes without).
struct MaterialSwap {
    AssetRef<Material> from;
    AssetRef<Material> to;
};
HL_RECORD(MaterialSwap, from, to)

class TemplateInstance final : public Component {
    HL_COMPONENT(TemplateInstance)

    TemplateInstance() = default;
    // A copy (Instantiate) makes its own look when it awakes; it does not share the original's.
    TemplateInstance(const TemplateInstance& other);

    // The copy under this object; null before it awoke or without a template.
    [[nodiscard]] GameObject* instance() const { return instance_.get(); }

    // Makes the copy, named after the template, at `position`, `rotation` and `scale` in this
    // object's space, and swaps its materials. A copy of an object that already wears the look (a
    // child of the template's name) keeps that one instead of making a second.
    void Awake() override;

    Ref<GameObject> prefab;
    Vector3 position = Vector3::zero;
    Quaternion rotation = Quaternion::identity;
    Vector3 scale = Vector3::one;
    std::vector<MaterialSwap> materials;

private:
    void Swap(GameObject& object) const;

    Ref<GameObject> instance_;
};

}  // namespace hl
