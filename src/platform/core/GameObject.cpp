// Hierarchy, activation and component ownership of scene objects.
#include "platform/core/GameObject.h"

#include <algorithm>
#include <atomic>
#include <deque>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace hl {

// Keeps the scene tree: an object owns its children and components, while parent, scene and
// transform are plain back pointers. SetActive and SetParent end in RefreshActivation, which
// compares the wanted state with the stored one and runs the component callbacks only where the
// two differ. Structural edits draw a new number from one process-wide counter, and the tag
// lookups at the end keep their lists until that number moves.
GameObject::GameObject(std::string name) : name_(std::move(name)) {
    auto transform = std::make_unique<Transform>();
    transform->gameObject_ = this;
    transform_ = transform.get();
    components_.push_back(std::move(transform));
    ComponentsChanged();
}

GameObject::~GameObject() = default;

namespace {
std::atomic<std::uint64_t> lastStamp{0};
}  // namespace

std::uint64_t GameObject::Restamp() {
    // fetch_add gives the value before the addition, so one is added to match what structureStamp
    // reads next: from 7, both give 8.
    return lastStamp.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::uint64_t GameObject::structureStamp() {
    return lastStamp.load(std::memory_order_relaxed);
}

void GameObject::ComponentsChanged() {
    componentsStamp_ = Restamp();
}

void GameObject::SetTag(std::string tag) {
    tag_ = std::move(tag);
    // The hierarchy is unchanged, but the lists in ActiveWithTag are sorted by tag and would go
    // stale without a new stamp.
    Restamp();
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer >= kLayerCount) {
        if (Engine* engine = Engine::currentOrNull())
            engine->trace().Warning("layer " + std::to_string(layer) + " of " + path() +
                                    " is outside 0 to 31; ignored");
        return;
    }
    layer_ = layer;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (scene_ && scene_->isLoaded()) {
        if (Engine* engine = Engine::currentOrNull(); engine && engine->trace().enabled())
            engine->trace().Emit("active", {{"path", path()}, {"value", active}});
    }
    RefreshActivation();
}

// A root has no parent to ask, so its loaded scene stands in. Objects built before their scene is
// loaded therefore stay inactive, and their Awake waits.
bool GameObject::parentActiveInHierarchy() const {
    if (parent_) return parent_->activeInHierarchy_;
    return scene_ != nullptr && scene_->isLoaded();
}

void GameObject::RefreshActivation() {
    const bool shouldBeActive = activeSelf_ && !destroying_ && parentActiveInHierarchy();
    // Stops the walk where nothing changes: switching on an object under an inactive parent sets
    // activeSelf_ and calls nothing.
    if (shouldBeActive == activeInHierarchy_) return;
    // Stored before any callback runs, so a SetActive made inside one compares against the new
    // state and can undo it.
    activeInHierarchy_ = shouldBeActive;
    Restamp();
    Engine* engine = Engine::currentOrNull();
    // Indexed loops: a callback may add components or children while we walk.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (shouldBeActive) {
            // An earlier component's callback may have deactivated the object. That nested call
            // has already shut down the live ones, so the rest must not be started.
            if (!activeInHierarchy_) break;
            // Awake runs once in a component's life, even when the component is disabled; only
            // OnEnable depends on enabled_.
            if (!c.awoken_) {
                c.awoken_ = true;
                c.Awake();
            }
            if (activeInHierarchy_ && c.enabled_ && !c.live_) {
                c.live_ = true;
                c.OnEnable();
                // OnEnable may have taken the component out of service again, so live_ is read
                // once more before the engine is told.
                if (engine && c.live_) engine->OnComponentLive(c);
            }
        } else {
            // Outside the live_ test, so a disabled component loses its routines too when its
            // object is deactivated.
            c.StopAllCoroutines();
            if (c.live_) {
                c.live_ = false;
                if (engine) engine->OnComponentDead(c);
                c.OnDisable();
            }
        }
    }
    // Children come last because they read this object's activeInHierarchy_; a parent's components
    // thus wake before those of its children.
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActivation();
}

std::string GameObject::path() const {
    if (!parent_) return name_;
    return parent_->path() + "/" + name_;
}

// Takes one name per turn and follows the first child that bears it, without going back to try a
// namesake. Inactive children count, and an empty path gives the object itself.
GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view head = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (const auto& child : at->children_)
            if (child->name_ == head) {
                next = child.get();
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(at);
}

// Leaves activation as it was; SetParent refreshes it once the pose is settled too.
void GameObject::AttachChild(std::unique_ptr<GameObject> child) {
    child->parent_ = this;
    child->SetSceneRecursive(scene_);
    children_.push_back(std::move(child));
    Restamp();
}

// Ownership passes to the caller, or null when `child` is not a direct child. The detached object
// keeps its scene_, which SetParent needs to make it a root.
std::unique_ptr<GameObject> GameObject::DetachChild(GameObject& child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const auto& c) { return c.get() == &child; });
    if (it == children_.end()) return nullptr;
    std::unique_ptr<GameObject> out = std::move(*it);
    children_.erase(it);
    out->parent_ = nullptr;
    Restamp();
    return out;
}

void GameObject::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (const auto& child : children_) child->SetSceneRecursive(scene);
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == this) return;  // cannot move under its own descendant
    // Read before the move, while the old parent still determines the world pose.
    const Vector3 position = transform_->position();
    const Quaternion rotation = transform_->rotation();
    std::unique_ptr<GameObject> self;
    if (parent_)
        self = parent_->DetachChild(*this);
    else if (scene_)
        self = scene_->DetachRoot(*this);
    // Reached with null when the object has neither a parent nor a scene to be taken from; it then
    // stays as it is.
    if (!self) return;
    if (parent)
        parent->AttachChild(std::move(self));
    else if (scene_)
        scene_->AttachRoot(std::move(self));
    if (worldPositionStays)
        transform_->SetPositionAndRotation(position, rotation);
    else
        transform_->PoseChanged();
    // Comes last so that callbacks see the new parent and pose. A move between two active parents
    // calls none.
    RefreshActivation();
}

Component& GameObject::AddComponent(const TypeInfo& type) {
    if (!type.create)
        throw std::logic_error("component type " + std::string(type.name) + " cannot be added");
    return AdoptComponent(type.create());
}

// The component is stored before Awake, so Awake can already find it through GetComponent. On an
// inactive object both callbacks wait for RefreshActivation.
Component& GameObject::AdoptComponent(std::unique_ptr<Component> component) {
    component->gameObject_ = this;
    Component& c = *component;
    components_.push_back(std::move(component));
    ComponentsChanged();
    if (activeInHierarchy_) {
        c.awoken_ = true;
        c.Awake();
        if (activeInHierarchy_ && c.enabled_ && !c.live_) {
            c.live_ = true;
            c.OnEnable();
            if (Engine* engine = Engine::currentOrNull(); engine && c.live_)
                engine->OnComponentLive(c);
        }
    }
    return c;
}

// A component being destroyed may still sit in components_, yet lookups must no longer return it.
bool GameObject::IsType(const Component& component, const TypeInfo& type) {
    return !component.destroying_ && component.type().IsA(type);
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
    for (const auto& c : components_)
        if (IsType(*c, type)) return c.get();
    return nullptr;
}

// Searches depth first, the object itself before its children. Unless inactive ones are included,
// an inactive object hides its whole subtree.
Component* GameObject::GetComponentInChildren(const TypeInfo& type, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (Component* c = GetComponent(type)) return c;
    for (const auto& child : children_)
        if (Component* c = child->GetComponentInChildren(type, includeInactive)) return c;
    return nullptr;
}

namespace {

// Visits parents before their children until `fn` returns true, and passes that true up to end the
// whole walk.
template <class Fn>
bool VisitActive(const std::vector<std::unique_ptr<GameObject>>& objects, Fn&& fn) {
    for (const auto& o : objects) {
        if (!o->activeInHierarchy()) continue;
        if (fn(*o)) return true;
        if (VisitActive(o->children(), fn)) return true;
    }
    return false;
}

// The active scene goes first, so its objects win over persistent ones of the same name or tag.
template <class Fn>
void VisitLoadedScenes(Fn&& fn) {
    Engine& engine = Engine::current();
    if (VisitActive(engine.activeScene().rootObjects(), fn)) return;
    VisitActive(engine.persistentScene().rootObjects(), fn);
}

// The active objects of the loaded scenes with each tag asked for since the structure last
// changed, in the order a walk of the scenes meets them: code that looks for the player or the
// enemies every frame walks the scenes once, not once a call.
const std::vector<GameObject*>& ActiveWithTag(std::string_view tag) {
    struct Tagged {
        std::string tag;
        std::vector<GameObject*> objects;
    };
    static const Engine* engineSeen = nullptr;
    static std::uint64_t stampSeen = 0;
    static std::deque<Tagged> lists;  // a deque: a list stays where it is while more are made
    Engine& engine = Engine::current();
    // Another engine has other scenes, so the stamp alone is not enough to keep the lists.
    if (&engine != engineSeen || GameObject::structureStamp() != stampSeen) {
        engineSeen = &engine;
        stampSeen = GameObject::structureStamp();
        lists.clear();
    }
    for (const Tagged& t : lists)
        if (t.tag == tag) return t.objects;
    // An entry is made even when nothing matches, so a tag nobody bears also costs one walk per
    // stamp.
    Tagged& made = lists.emplace_back(Tagged{std::string(tag), {}});
    VisitLoadedScenes([&](GameObject& o) {
        if (o.CompareTag(tag)) made.objects.push_back(&o);
        return false;
    });
    return made.objects;
}

}  // namespace

// A path with a slash is looked up by each scene; a bare name matches an active object at any
// depth.
GameObject* GameObject::Find(std::string_view path) {
    if (path.find('/') != std::string_view::npos) {
        Engine& engine = Engine::current();
        for (Scene* scene : {&engine.activeScene(), &engine.persistentScene()})
            if (GameObject* o = scene->Find(path); o && o->activeInHierarchy()) return o;
        return nullptr;
    }
    GameObject* found = nullptr;
    VisitLoadedScenes([&](GameObject& o) {
        if (o.name() != path) return false;
        found = &o;
        return true;
    });
    return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    const std::vector<GameObject*>& tagged = ActiveWithTag(tag);
    return tagged.empty() ? nullptr : tagged.front();
}

// Returns a copy, so a caller may retag or destroy objects while looping although that clears the
// cached lists.
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    return ActiveWithTag(tag);
}

}  // namespace hl
