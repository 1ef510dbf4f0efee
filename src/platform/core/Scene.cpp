// Scene roots, templates and path lookups.
#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/GameObject.h"

namespace hl {

// Roots and templates live in two separate lists whose unique_ptrs own the objects. CreateObject
// hands a new object to its parent or to AttachRoot, and only then refreshes its activation. Find,
// objectCount and FindComponent walk the roots alone, while ForEachObject also visits the
// templates.
Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() = default;

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
    auto object = std::make_unique<GameObject>(std::move(name));
    // The reference is taken before the move, which leaves `object` empty.
    GameObject& created = *object;
    if (parent)
        parent->AttachChild(std::move(object));
    else
        AttachRoot(std::move(object));
    created.RefreshActivation();
    return created;
}

GameObject& Scene::AddTemplate(std::unique_ptr<GameObject> object) {
    // A template belongs to no scene, and neither do its children.
    object->SetSceneRecursive(nullptr);
    templates_.push_back(std::move(object));
    return *templates_.back();
}

GameObject* Scene::FindTemplate(std::string_view name) const {
    for (const auto& t : templates_)
        if (t->name() == name) return t.get();
    return nullptr;
}

// "Canvas/Panel/Text" splits into the root name "Canvas" and "Panel/Text", which is looked up
// below it. When several roots share the name, a failed lookup goes on to the next one.
GameObject* Scene::Find(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (const auto& root : roots_) {
        if (root->name() != head) continue;
        if (slash == std::string_view::npos) return root.get();
        if (GameObject* found = root->FindChild(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

std::size_t Scene::objectCount() const {
    std::size_t count = 0;
    auto visit = [&](auto&& self, const GameObject& o) -> void {
        ++count;
        for (const auto& c : o.children()) self(self, *c);
    };
    for (const auto& r : roots_) visit(visit, *r);
    return count;
}

Component* Scene::FindComponent(const TypeInfo& type) const {
    for (const auto& root : roots_)
        if (Component* found = root->GetComponentInChildren(type, true)) return found;
    return nullptr;
}

// `fn` must not add or remove objects, since that could invalidate the vectors being iterated.
void Scene::ForEachObject(const std::function<void(const GameObject&)>& fn) const {
    const std::function<void(const GameObject&)> visit = [&](const GameObject& object) {
        fn(object);
        for (const auto& child : object.children()) visit(*child);
    };
    for (const auto& root : roots_) visit(*root);
    for (const auto& root : templates_) visit(*root);
}

void Scene::AttachRoot(std::unique_ptr<GameObject> object) {
    object->parent_ = nullptr;
    object->SetSceneRecursive(this);
    roots_.push_back(std::move(object));
    GameObject::Restamp();
}

// Ownership passes to the caller, or null comes back when `object` is not a root here. Its scene
// pointer is left as it was.
std::unique_ptr<GameObject> Scene::DetachRoot(GameObject& object) {
    auto it = std::find_if(roots_.begin(), roots_.end(),
                           [&](const auto& r) { return r.get() == &object; });
    if (it == roots_.end()) return nullptr;
    // Moved out first, so that erase destroys an empty pointer and not the object.
    std::unique_ptr<GameObject> out = std::move(*it);
    roots_.erase(it);
    GameObject::Restamp();
    return out;
}

}  // namespace hl
