// A scene: its root objects and its templates (objects outside the hierarchy that Instantiate
// copies). A scene that is not loaded holds objects that are never active.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hl {

class Component;
class GameObject;
class TypeInfo;

class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] bool isLoaded() const { return loaded_; }
    [[nodiscard]] const std::vector<std::unique_ptr<GameObject>>& rootObjects() const {
        return roots_;
    }
    [[nodiscard]] const std::vector<std::unique_ptr<GameObject>>& templates() const {
        return templates_;
    }

    // A new object at the root, or under `parent`; it awakes at once when that makes it active.
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    GameObject& AddTemplate(std::unique_ptr<GameObject> object);
    [[nodiscard]] GameObject* FindTemplate(std::string_view name) const;
    // An object by its path from the root ("Canvas/Panel/Text"), active or not.
    [[nodiscard]] GameObject* Find(std::string_view path) const;
    [[nodiscard]] std::size_t objectCount() const;
    // The first component of that type in the hierarchy, depth first, inactive objects included.
    template <class T>
    [[nodiscard]] T* FindComponent() const {
        return static_cast<T*>(FindComponent(T::StaticType()));
    }
    [[nodiscard]] Component* FindComponent(const TypeInfo& type) const;
    // Every object of the scene, depth first: the hierarchy, then the templates and their children.
    void ForEachObject(const std::function<void(const GameObject&)>& fn) const;

private:
    friend class GameObject;
    friend class Engine;

    void AttachRoot(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> DetachRoot(GameObject& object);

    std::string name_;
    bool loaded_ = false;
    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<std::unique_ptr<GameObject>> templates_;
};

}  // namespace hl
