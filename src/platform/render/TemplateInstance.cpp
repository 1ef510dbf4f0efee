// Making the look's copy when the object awakes.
#include "platform/render/TemplateInstance.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/render/Renderer.h"

namespace hl {

// On waking, an object gains a child instantiated from its template, placed in its local space,
// and Swap then walks that child's tree to change materials. A child found by name is only
// recorded, neither placed nor swapped again. The copy constructor leaves instance_ empty, so a
// duplicate settles its own in Awake.
TemplateInstance::TemplateInstance(const TemplateInstance& other)
    : Component(other),
      prefab(other.prefab),
      position(other.position),
      rotation(other.rotation),
      scale(other.scale),
      materials(other.materials) {}

void TemplateInstance::Awake() {
    const GameObject* source = prefab.get();
    if (!source) {
        Engine::current().trace().Warning("TemplateInstance on " + gameObject().path() +
                                          ": prefab is not set; nothing to wear");
        return;
    }
    GameObject& self = gameObject();
    if (GameObject* worn = self.FindChild(source->name())) {
        instance_ = worn;
        return;
    }
    GameObject& copy = Engine::current().Instantiate(*source, &self);
    // The lookup above matches on this name, so a later duplicate of the object finds its look by
    // it.
    copy.SetName(source->name());
    Transform& placed = copy.transform();
    placed.SetLocalPosition(position);
    placed.SetLocalRotation(rotation);
    placed.SetLocalScale(scale);
    if (!materials.empty()) Swap(copy);
    instance_ = &copy;
}

void TemplateInstance::Swap(GameObject& object) const {
    for (Renderer* r : object.GetComponents<Renderer>()) {
        for (const MaterialSwap& swap : materials) {
            if (r->sharedMaterial != swap.from) continue;
            if (swap.to)
                r->SetMaterial(swap.to);
            else
                r->SetEnabled(false);
            // The first matching entry wins: with A to B and B to C listed, a renderer showing A
            // ends at B.
            break;
        }
    }
    for (const auto& child : object.children()) Swap(*child);
}

HL_REFLECT(TemplateInstance, Component) {
    HL_FIELDS(prefab, position, rotation, scale, materials);
}

}  // namespace hl
