// A scene object: a name, a tag, an active flag, a transform, children and owned components.
// Active in the hierarchy means the object and all its ancestors are active in a loaded scene.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace hl {

class Component;
class Scene;
class Transform;
class TypeInfo;

class GameObject final : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    [[nodiscard]] const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    [[nodiscard]] const std::string& tag() const { return tag_; }
    void SetTag(std::string tag);
    [[nodiscard]] bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    // The physics layer, 0 to 31, that layer masks of queries select by. A value outside the
    // range is refused with a warning.
    static constexpr int kLayerCount = 32;
    [[nodiscard]] int layer() const { return layer_; }
    void SetLayer(int layer);

    [[nodiscard]] bool activeSelf() const { return activeSelf_; }
    [[nodiscard]] bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    [[nodiscard]] Transform& transform() const { return *transform_; }
    [[nodiscard]] Scene* scene() const { return scene_; }
    [[nodiscard]] GameObject* parent() const { return parent_; }
    [[nodiscard]] const std::vector<std::unique_ptr<GameObject>>& children() const {
        return children_;
    }
    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const {
        return components_;
    }
    // The names from the scene root joined by "/".
    [[nodiscard]] std::string path() const;
    // A descendant by relative path ("Panel/Text"), or null.
    [[nodiscard]] GameObject* FindChild(std::string_view path) const;

    // Moves the object under `parent` (null: to the root of its scene), keeping its world pose
    // when `worldPositionStays`.
    void SetParent(GameObject* parent, bool worldPositionStays = true);

    Component& AddComponent(const TypeInfo& type);
    template <class T>
    T& AddComponent() {
        return static_cast<T&>(AddComponent(T::StaticType()));
    }
    // Takes a component made elsewhere (a copy of a template's); Awake follows the usual rules.
    Component& AdoptComponent(std::unique_ptr<Component> component);

    [[nodiscard]] Component* GetComponent(const TypeInfo& type) const;
    // Changes whenever a component is added to the object or starts being destroyed; no two
    // objects ever share a stamp, so a lookup kept with the stamp it was made at
    // (CachedComponent) holds as long as the stamp does.
    [[nodiscard]] std::uint64_t componentsStamp() const { return componentsStamp_; }
    // Changes whenever any object anywhere is added to or taken from a hierarchy, moved in one,
    // activated or deactivated in it, retagged or has its components changed, and when an
    // engine swaps its scenes: a list of objects made at one stamp holds for as long as the
    // stamp does (ComponentIndex, the lookups by tag).
    [[nodiscard]] static std::uint64_t structureStamp();
    template <class T>
    [[nodiscard]] T* GetComponent() const {
        return static_cast<T*>(GetComponent(T::StaticType()));
    }
    template <class T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
        return static_cast<T*>(GetComponentInChildren(T::StaticType(), includeInactive));
    }
    [[nodiscard]] Component* GetComponentInChildren(const TypeInfo& type,
                                                    bool includeInactive) const;
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (IsType(*c, T::StaticType())) out.push_back(static_cast<T*>(c.get()));
        return out;
    }

    // Lookups over the loaded scenes, active objects only.
    [[nodiscard]] static GameObject* Find(std::string_view path);
    [[nodiscard]] static GameObject* FindWithTag(std::string_view tag);
    [[nodiscard]] static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

private:
    friend class Engine;
    friend class Scene;

    [[nodiscard]] static bool IsType(const Component& component, const TypeInfo& type);
    void AttachChild(std::unique_ptr<GameObject> child);
    std::unique_ptr<GameObject> DetachChild(GameObject& child);
    void SetSceneRecursive(Scene* scene);
    [[nodiscard]] bool parentActiveInHierarchy() const;
    // Brings activeInHierarchy of this subtree in line with the flags, calling the callbacks.
    void RefreshActivation();
    void ComponentsChanged();
    static std::uint64_t Restamp();  // a stamp never given before

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
    Scene* scene_ = nullptr;
    GameObject* parent_ = nullptr;
    Transform* transform_ = nullptr;  // components_[0]
    std::uint64_t componentsStamp_ = 0;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
};

}  // namespace hl
