// Building follows the blueprint's order, parents before children. References are collected as
// fields are written and filled in at the end, when every object they may name exists.
#include "platform/data/SceneBuilder.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace hl {

// Turns a blueprint into a live scene in steps. The first Step registers the assets, further ones
// create objects in blueprint order, and the one that completes the list fills in the references,
// after which TakeScene hands the scene over. Indices carry everything: an object's place in
// `objects_` equals its place in the blueprint, and an asset's place in its kind's list equals its
// place in the file. Write sets each value through its type description and leaves references in
// `pending_` as raw addresses into the components.
SceneBuilder::SceneBuilder(const SceneBlueprint& blueprint, AssetDatabase* assets)
    : blueprint_(blueprint),
      assets_(assets),
      scene_(std::make_unique<Scene>(blueprint.sceneName())) {}

SceneBuilder::~SceneBuilder() = default;

// With 10 objects and `maxObjects` 4, the calls leave 4, 8 and 10 objects, and the third returns
// true. A blueprint without objects is finished by the first call, and a finished builder returns
// true without further work.
bool SceneBuilder::Step(std::size_t maxObjects) {
    if (done_) return true;
    if (!assetsRegistered_) RegisterAssets();
    const auto& specs = blueprint_.objects_;
    if (objects_.empty()) objects_.reserve(specs.size());
    const std::size_t end = std::min(specs.size(), objects_.size() + maxObjects);
    while (objects_.size() < end) CreateObject(specs[objects_.size()]);
    if (objects_.size() < specs.size()) return false;
    ResolveReferences();
    done_ = true;
    return true;
}

// Hands over ownership, so it works once: after the move `scene_` is null and another call throws.
std::unique_ptr<Scene> SceneBuilder::TakeScene() {
    if (!done_ || !scene_)
        throw std::logic_error("scene " + blueprint_.sceneName() + " is not built yet");
    return std::move(scene_);
}

// Each list is filled in the blueprint's order, because asset values hold nothing but an index
// into the list of their kind. Reordering or skipping an asset here would make fields point at the
// wrong one.
void SceneBuilder::RegisterAssets() {
    assetsRegistered_ = true;
    AssetDatabase& db = assets_ ? *assets_ : Engine::current().assets();
    auto& audio = assetsByKind_[static_cast<int>(AssetKind::AudioClip)];
    for (const AudioClip& a : blueprint_.assets_.audio) audio.push_back(&db.AddAudioClip(a));
    auto& sprites = assetsByKind_[static_cast<int>(AssetKind::Sprite)];
    for (const Sprite& a : blueprint_.assets_.sprites) sprites.push_back(&db.AddSprite(a));
    auto& materials = assetsByKind_[static_cast<int>(AssetKind::Material)];
    for (const Material& a : blueprint_.assets_.materials) materials.push_back(&db.AddMaterial(a));
    auto& animations = assetsByKind_[static_cast<int>(AssetKind::AnimationClip)];
    for (const AnimationClip& a : blueprint_.assets_.animations)
        animations.push_back(&db.AddAnimationClip(a));
    auto& graphs = assetsByKind_[static_cast<int>(AssetKind::AnimatorGraph)];
    for (const AnimatorGraph& a : blueprint_.assets_.graphs)
        graphs.push_back(&db.AddAnimatorGraph(a));
}

// `plan.parent` indexes `objects_` directly, which works because parents come earlier in the
// blueprint. The new object has to be appended exactly once, in order, or later parent and
// reference indices would be off.
void SceneBuilder::CreateObject(const SceneBlueprint::ObjectSpec& plan) {
    GameObject* object = nullptr;
    if (plan.parent != SceneBlueprint::kNone)
        object = &scene_->CreateObject(plan.name, objects_[plan.parent]);
    else if (plan.isTemplate)
        object = &scene_->AddTemplate(std::make_unique<GameObject>(plan.name));
    else
        object = &scene_->CreateObject(plan.name);
    objects_.push_back(object);
    if (plan.tag != object->tag()) object->SetTag(plan.tag);
    if (plan.layer != object->layer()) object->SetLayer(plan.layer);
    if (!plan.active) object->SetActive(false);
    Transform& transform = object->transform();
    transform.SetLocalPosition(plan.position);
    transform.SetLocalRotation(plan.rotation);
    transform.SetLocalScale(plan.scale);
    for (std::uint32_t k = 0; k < plan.componentCount; ++k) {
        const SceneBlueprint::ComponentSpec& c = blueprint_.components_[plan.firstComponent + k];
        Component& component = object->AddComponent(*c.type);
        if (!c.enabled) component.SetEnabled(false);
        void* owner = &component;
        for (std::uint32_t v = 0; v < c.valueCount; ++v) {
            // Top-level values find their member through `access`, applied to the component that
            // was just added.
            const ValueSpec& value = blueprint_.values_[c.firstValue + v];
            Write(value.access(owner), value);
        }
    }
}

// Walks a value and its children recursively, with `type.kind` deciding what `address` is cast to.
// The address must therefore be a live member of exactly the type that the value's description
// names.
void SceneBuilder::Write(void* address, const ValueSpec& v) {
    const TypeDesc& type = *v.type;
    const double* n = v.numbers;
    switch (type.kind) {
        case ValueKind::Int:
        case ValueKind::Enum:
            type.setInt(address, v.integer);
            return;
        case ValueKind::Float:
            type.setFloat(address, n[0]);
            return;
        case ValueKind::Bool:
            *static_cast<bool*>(address) = v.integer != 0;
            return;
        case ValueKind::String:
            *static_cast<std::string*>(address) =
                blueprint_.strings_[static_cast<std::size_t>(v.integer)];
            return;
        case ValueKind::List:
            // The list gets its final size before any item is written. Items may put addresses of
            // their own handles into `pending_`, and a later resize could move them.
            type.resize(address, v.count);
            for (std::uint32_t i = 0; i < v.count; ++i)
                Write(type.at(address, i), blueprint_.values_[v.first + i]);
            return;
        case ValueKind::Record:
            for (std::uint32_t i = 0; i < v.count; ++i) {
                // Record members are located by their own `access`, whereas list items have none
                // and go through `type.at`.
                const ValueSpec& member = blueprint_.values_[v.first + i];
                Write(member.access(address), member);
            }
            return;
        case ValueKind::ObjectRef:
        case ValueKind::ComponentRef: {
            // The target may come later in the blueprint and not exist yet, so only the slot's
            // address and the target's indices are kept. A null reference needs no target and is
            // cleared right away.
            ObjectHandle* slot = type.handle(address);
            if (v.integer == SceneBlueprint::kNull)
                *slot = {};
            else
                pending_.push_back({slot, static_cast<std::uint32_t>(v.integer), v.component});
            return;
        }
        case ValueKind::Asset:
            *type.assetSlot(address) = v.integer == SceneBlueprint::kNull
                                           ? nullptr
                                           : assetsByKind_[static_cast<int>(type.asset)]
                                                          [static_cast<std::size_t>(v.integer)];
            return;
        case ValueKind::Vector2:
            *static_cast<Vector2*>(address) = {n[0], n[1]};
            return;
        case ValueKind::Vector3:
            *static_cast<Vector3*>(address) = {n[0], n[1], n[2]};
            return;
        case ValueKind::Quaternion:
            *static_cast<Quaternion*>(address) = {n[0], n[1], n[2], n[3]};
            return;
        case ValueKind::Color:
            *static_cast<Color*>(address) = {n[0], n[1], n[2], n[3]};
            return;
        case ValueKind::Rect:
            *static_cast<Rect*>(address) = {n[0], n[1], n[2], n[3]};
            return;
        case ValueKind::Binding: {
            auto& binding = *static_cast<MethodBinding*>(address);
            const SceneBlueprint::BindingSpec& plan =
                blueprint_.bindings_[static_cast<std::size_t>(v.integer)];
            binding.method = plan.method;
            // Assigned before the address inside the argument is taken below, since assigning it
            // afterwards would overwrite what the pending slot refers to.
            binding.argument = plan.argument;
            pending_.push_back(
                {&binding.target.mutableHandle(), plan.targetObject, plan.targetComponent});
            // An object index is set only along with an argument that holds a Ref<GameObject>;
            // with any other alternative std::get throws.
            if (plan.argumentObject != SceneBlueprint::kNone)
                pending_.push_back({&std::get<Ref<GameObject>>(binding.argument).mutableHandle(),
                                    plan.argumentObject, SceneBlueprint::kNone});
            return;
        }
    }
}

// Runs once `objects_` is complete, so each index has its object. The component's place is used as
// it stands as an index into the object's components, which is why they must be added in blueprint
// order.
void SceneBuilder::ResolveReferences() {
    for (const PendingReference& r : pending_) {
        const GameObject& object = *objects_[r.object];
        *r.slot = r.component == SceneBlueprint::kNone ? object.handle()
                                                       : object.components()[r.component]->handle();
    }
    // The slots are raw addresses into components, so they are dropped as soon as they have been
    // used.
    pending_.clear();
    pending_.shrink_to_fit();
}

}  // namespace hl
