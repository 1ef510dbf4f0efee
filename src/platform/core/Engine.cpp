// The frame loop and object lifetime. Order within a frame: work scheduled before it becomes
// eligible, fixed steps (FixedUpdate, then the systems' physics), Start of newly live components,
// Update, delayed calls, routines, the systems' animation pass, LateUpdate, end-of-frame
// destruction, scene loading and activation, the commit of the frame's profile writes.
#include "platform/core/Engine.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/data/TypeInfo.h"
#include "platform/prefs/MemoryPrefStore.h"

namespace hl {
namespace {

thread_local Engine* currentEngine = nullptr;

enum List { kUpdateList = 0, kLateUpdateList = 1, kFixedUpdateList = 2 };
constexpr std::uint32_t kListBits[3] = {kCallbackUpdate, kCallbackLateUpdate, kCallbackFixedUpdate};

Trace::Context TraceContext(const void* owner) {
    const Engine& e = *static_cast<const Engine*>(owner);
    return {e.clock().frameCount(), e.clock().frameStartTime(), e.clock().unscaledTime(),
            e.activeScene().name()};
}

struct LaterDestroy {
    template <class T>
    bool operator()(const T& a, const T& b) const {
        return a.due != b.due ? a.due > b.due : a.sequence > b.sequence;
    }
};

}  // namespace

Engine::Engine(EngineOptions options)
    : options_(std::move(options)),
      trace_(&TraceContext, this),
      scheduler_(clock_),
      random_(options_.seed),
      active_(std::make_unique<Scene>("")),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad")),
      previous_(currentEngine) {
    if (options_.prefs) {
        prefs_ = options_.prefs;
    } else {
        ownedPrefs_ = std::make_unique<MemoryPrefStore>();
        prefs_ = ownedPrefs_.get();
    }
    active_->loaded_ = true;
    persistent_->loaded_ = true;
    // An engine that is the only one starts where a program does: every type's class state at
    // its starting value, so nothing one run left behind reaches the next in the same process.
    if (!previous_) TypeInfo::ResetClassState();
    currentEngine = this;
    GameObject::Restamp();  // lists made for an engine that stood here before hold no more
}

Engine::~Engine() {
    currentEngine = this;
    DestroyScene(*active_);
    DestroyScene(*persistent_);
    for (auto& op : loads_) op->job_.reset();
    currentEngine = previous_;
}

Engine& Engine::current() {
    if (!currentEngine) throw std::logic_error("no engine is running");
    return *currentEngine;
}

Engine* Engine::currentOrNull() {
    return currentEngine;
}

void Engine::Frame(double realSeconds) {
    currentEngine = this;
    progressNoted_ = false;
    clock_.BeginFrame(realSeconds);
    input_.BeginFrame();
    scheduler_.BeginFrame();
    RunStarts();
    while (clock_.TakeFixedStep()) {
        RunList(kFixedUpdateList);
        // By index: a system may be made during another's pass (Engine::OwnedSystem).
        for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep();
        clock_.EndFixedStep();
    }
    RunStarts();
    RunList(kUpdateList);
    scheduler_.RunDelayedCalls();
    scheduler_.ResumeRoutines();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->AnimationPass();
    RunList(kLateUpdateList);
    RunFrameEndReports();
    SweepDestroyed();
    AdvanceLoads();
    CompactLists();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->FrameEnd();
    // The frame's profile changes are saved together, once, when nothing more can change them.
    prefs_->Commit();
}

bool Engine::HasPendingWork() const {
    return progressNoted_ || scheduler_.liveRoutines() > 0 || scheduler_.pendingCalls() > 0 ||
           !loads_.empty() || !startQueue_.empty() || !destroyQueue_.empty() ||
           !delayedDestroys_.empty() ||
           std::any_of(systems_.begin(), systems_.end(), [](System* s) { return s->Busy(); });
}

void Engine::ReportAtFrameEnd(Component& component, void (*report)(Component&)) {
    frameEndReports_.emplace_back(component.handle(), report);
}

void Engine::RunFrameEndReports() {
    // A report that asks for another (a value set from a report) has it run at the next frame's
    // end.
    const std::size_t due = frameEndReports_.size();
    for (std::size_t i = 0; i < due; ++i) {
        const auto [handle, report] = frameEndReports_[i];
        if (auto* component = static_cast<Component*>(Object::Resolve(handle))) report(*component);
    }
    frameEndReports_.erase(frameEndReports_.begin(),
                           frameEndReports_.begin() + static_cast<std::ptrdiff_t>(due));
}

void Engine::AddSystem(System& system) {
    systems_.push_back(&system);
}

void Engine::RemoveSystem(System& system) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), &system), systems_.end());
}

// ---- lists of live components per callback -------------------------------------------------

void Engine::OnComponentLive(Component& c) {
    if (!c.started_) {
        startQueue_.push_back(c.handle());
        return;
    }
    const std::uint32_t callbacks = c.type().callbacks;
    for (int l = 0; l < Component::kListCount; ++l) {
        if (!(callbacks & kListBits[l]) || c.listIndex_[l] >= 0) continue;
        c.listIndex_[l] = static_cast<std::int32_t>(lists_[l].size());
        lists_[l].push_back(&c);
    }
}

void Engine::OnComponentDead(Component& c) {
    for (int l = 0; l < Component::kListCount; ++l) {
        if (c.listIndex_[l] < 0) continue;
        lists_[l][static_cast<std::size_t>(c.listIndex_[l])] = nullptr;
        c.listIndex_[l] = -1;
        listsDirty_ = true;
    }
}

void Engine::RunStarts() {
    // Starts may make further components live; they start in this same pass.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        auto* c = static_cast<Component*>(Object::Resolve(startQueue_[i]));
        if (!c || !c->live_ || c->started_) continue;
        c->started_ = true;
        c->Start();
        if (c->live_) OnComponentLive(*c);
    }
    startQueue_.clear();
}

void Engine::RunList(int list) {
    auto& components = lists_[list];
    const std::size_t count =
        components.size();  // components that join during the pass wait a frame
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components[i];
        if (!c) continue;
        switch (list) {
            case kUpdateList:
                c->Update();
                break;
            case kLateUpdateList:
                c->LateUpdate();
                break;
            default:
                c->FixedUpdate();
                break;
        }
    }
}

void Engine::CompactLists() {
    if (!listsDirty_) return;
    for (int l = 0; l < Component::kListCount; ++l) {
        auto& components = lists_[l];
        std::size_t kept = 0;
        for (Component* c : components) {
            if (!c) continue;
            c->listIndex_[l] = static_cast<std::int32_t>(kept);
            components[kept++] = c;
        }
        components.resize(kept);
    }
    listsDirty_ = false;
}

// ---- destruction ---------------------------------------------------------------------------

void Engine::Destroy(Object* target, double delay) {
    if (!target) return;
    if (delay > 0) {
        delayedDestroys_.push_back(
            {clock_.frameStartTime() + delay, ++destroySequence_, target->handle()});
        std::push_heap(delayedDestroys_.begin(), delayedDestroys_.end(), LaterDestroy{});
    } else {
        destroyQueue_.push_back(target->handle());
    }
}

void Engine::SweepDestroyed() {
    while (!delayedDestroys_.empty() && delayedDestroys_.front().due <= clock_.frameStartTime()) {
        std::pop_heap(delayedDestroys_.begin(), delayedDestroys_.end(), LaterDestroy{});
        destroyQueue_.push_back(delayedDestroys_.back().target);
        delayedDestroys_.pop_back();
    }
    // OnDestroy may destroy more; those go in this same sweep.
    for (std::size_t i = 0; i < destroyQueue_.size(); ++i) {
        Object* target = Object::Resolve(destroyQueue_[i]);
        if (auto* object = dynamic_cast<GameObject*>(target))
            DestroyNow(*object);
        else if (auto* component = dynamic_cast<Component*>(target))
            DestroyNow(*component);
    }
    destroyQueue_.clear();
}

void Engine::CallOnDestroy(GameObject& object) {
    for (std::size_t i = 0; i < object.components().size(); ++i) {
        Component& c = *object.components()[i];
        c.StopAllCoroutines();
        c.CancelInvoke();
        if (c.awoken_) c.OnDestroy();
    }
    for (std::size_t i = 0; i < object.children().size(); ++i) CallOnDestroy(*object.children()[i]);
}

void Engine::MarkDestroying(GameObject& object) {
    object.destroying_ = true;
    for (const auto& c : object.components()) c->destroying_ = true;
    object.ComponentsChanged();
    for (const auto& child : object.children()) MarkDestroying(*child);
}

void Engine::DestroyNow(GameObject& object) {
    if (object.destroying_) return;
    MarkDestroying(object);
    object.RefreshActivation();  // OnDisable for the live components of the subtree
    CallOnDestroy(object);
    std::unique_ptr<GameObject> owned;
    if (object.parent_)
        owned = object.parent_->DetachChild(object);
    else if (object.scene_)
        owned = object.scene_->DetachRoot(object);
    // An object outside any scene (a template of a scene being torn down) is freed by its owner.
}

void Engine::DestroyNow(Component& c) {
    if (c.destroying_ || !c.gameObject_) return;
    if (&c == &c.gameObject_->transform()) {
        trace_.Warning("the transform of " + c.gameObject_->path() +
                       " cannot be destroyed on its own");
        return;
    }
    c.destroying_ = true;
    c.gameObject_->ComponentsChanged();
    c.StopAllCoroutines();
    c.CancelInvoke();
    if (c.live_) {
        c.live_ = false;
        OnComponentDead(c);
        c.OnDisable();
    }
    if (c.awoken_) c.OnDestroy();
    auto& components = c.gameObject_->components_;
    components.erase(std::remove_if(components.begin(), components.end(),
                                    [&](const auto& owned) { return owned.get() == &c; }),
                     components.end());
}

// The scene stays where it is while its objects go: their OnDisable and OnDestroy may still ask
// for the active scene, or trace, which names it.
void Engine::DestroyScene(Scene& scene) {
    while (!scene.roots_.empty()) DestroyNow(*scene.roots_.back());
    // Templates never awoke, but code may have scheduled work on them.
    for (const auto& t : scene.templates_) CallOnDestroy(*t);
    scene.loaded_ = false;
}

// ---- templates -----------------------------------------------------------------------------

std::unique_ptr<GameObject> Engine::CloneTree(const GameObject& source, CloneMap& map,
                                              std::vector<Component*>& clones, Trace& trace) {
    auto key = [](ObjectHandle h) { return (std::uint64_t{h.index} << 32) | h.generation; };
    auto copy = std::make_unique<GameObject>(source.name());
    copy->SetTag(source.tag());
    copy->SetLayer(source.layer());
    copy->SetActive(source.activeSelf());
    map[key(source.handle())] = copy->handle();
    Transform& t = copy->transform();
    t.SetLocalPosition(source.transform().localPosition());
    t.SetLocalRotation(source.transform().localRotation());
    t.SetLocalScale(source.transform().localScale());
    map[key(source.transform().handle())] = t.handle();
    for (std::size_t i = 1; i < source.components().size(); ++i) {
        const Component& original = *source.components()[i];
        if (!original.type().clone) {
            trace.Warning(std::string(original.type().name) +
                          " cannot be copied; left out of the copy of " + source.name());
            continue;
        }
        Component& clone = copy->AdoptComponent(original.type().clone(original));
        map[key(original.handle())] = clone.handle();
        clones.push_back(&clone);
    }
    for (const auto& child : source.children()) {
        auto childCopy = CloneTree(*child, map, clones, trace);
        copy->AttachChild(std::move(childCopy));
    }
    return copy;
}

GameObject& Engine::Instantiate(const GameObject& original, GameObject* parent,
                                const Vector3* position, const Quaternion* rotation) {
    CloneMap map;
    std::vector<Component*> clones;
    std::unique_ptr<GameObject> copy = CloneTree(original, map, clones, trace_);
    copy->SetName(original.name() + "(Clone)");
    // References into the original's own tree now point into the copy.
    for (Component* c : clones)
        for (const FieldDesc* field : c->type().AllFields())
            ForEachReference(field->access(c), *field->type, [&](ObjectHandle& h) {
                auto it = map.find((std::uint64_t{h.index} << 32) | h.generation);
                if (it != map.end()) h = it->second;
            });
    GameObject& placed = *copy;
    if (parent)
        parent->AttachChild(std::move(copy));
    else
        active_->AttachRoot(std::move(copy));
    if (position) placed.transform().SetPosition(*position);
    if (rotation) placed.transform().SetRotation(*rotation);
    if (trace_.enabled())
        trace_.Emit("instantiate", {{"path", placed.path()}, {"template", original.name()}});
    placed.RefreshActivation();
    return placed;
}

void Engine::DontDestroyOnLoad(GameObject& object) {
    GameObject* root = &object;
    while (root->parent_) root = root->parent_;
    if (root->scene_ == persistent_.get() || !root->scene_) return;
    std::unique_ptr<GameObject> owned = root->scene_->DetachRoot(*root);
    if (owned) persistent_->AttachRoot(std::move(owned));
}

// ---- scenes --------------------------------------------------------------------------------

Scene& Engine::ResetScene(std::string name) {
    DestroyScene(*active_);
    active_ = std::make_unique<Scene>(std::move(name));
    active_->loaded_ = true;
    GameObject::Restamp();
    clock_.MarkLevelLoad();
    return *active_;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(std::string_view name) {
    std::unique_ptr<SceneLoadJob> job = options_.scenes ? options_.scenes(name) : nullptr;
    if (!job) throw SceneLoadError("there is no scene named \"" + std::string(name) + "\"");
    auto op = std::make_shared<AsyncOperation>(std::string(name));
    op->job_ = std::move(job);
    loads_.push_back(op);
    if (trace_.enabled()) trace_.Emit("scene", {{"name", name}, {"phase", "loading"}});
    return op;
}

void Engine::LoadScene(std::string_view name) {
    std::unique_ptr<SceneLoadJob> job = options_.scenes ? options_.scenes(name) : nullptr;
    if (!job) throw SceneLoadError("there is no scene named \"" + std::string(name) + "\"");
    if (trace_.enabled()) trace_.Emit("scene", {{"name", name}, {"phase", "loading"}});
    // A job reports its fraction done; one that never gets there is a broken job, not a long load.
    constexpr int kMaxSteps = 1 << 20;
    double done = 0;
    for (int step = 0; step < kMaxSteps && !(done >= 1); ++step) done = job->Step();
    if (!(done >= 1))
        throw SceneLoadError("the load of \"" + std::string(name) + "\" never completed");
    ActivateScene(job->TakeScene());
    prefs_->Commit();  // what the new scene's Awake and OnEnable wrote, as a frame would
}

void Engine::AdvanceLoads() {
    // A load held back whose handle nobody holds any more (its routine ended with its owner's
    // scene) can never be allowed to activate: it is given up, so it blocks no later load.
    const auto orphaned = [](const std::shared_ptr<AsyncOperation>& load) {
        return !load->allowActivation_ && load.use_count() == 1;
    };
    while (!loads_.empty() && orphaned(loads_.front())) {
        std::shared_ptr<AsyncOperation> orphan = std::move(loads_.front());
        loads_.pop_front();
        orphan->job_.reset();
        if (trace_.enabled())
            trace_.Emit("scene", {{"name", orphan->sceneName()}, {"phase", "abandoned"}});
    }
    if (loads_.empty()) return;
    std::shared_ptr<AsyncOperation> op = loads_.front();
    if (!op->workDone_) {
        double fraction = 0;
        try {
            fraction = op->job_->Step();
        } catch (const std::exception& error) {
            // A failed load is given up, so the scene in play keeps running and later loads can go.
            loads_.pop_front();
            op->job_.reset();
            if (trace_.enabled())
                trace_.Emit(
                    "scene",
                    {{"name", op->sceneName()}, {"phase", "failed"}, {"message", error.what()}});
            throw;
        }
        op->workDone_ = fraction >= 1;
        op->progress_ = op->workDone_ ? 0.9 : 0.9 * std::clamp(fraction, 0.0, 1.0);
        if (trace_.enabled())
            trace_.Emit(
                "scene",
                {{"name", op->sceneName()}, {"phase", "progress"}, {"progress", op->progress_}});
        return;
    }
    if (!op->allowActivation_) return;
    loads_.pop_front();
    std::unique_ptr<Scene> scene = op->job_->TakeScene();
    op->job_.reset();
    ActivateScene(std::move(scene));
    op->progress_ = 1;
    op->done_ = true;
}

void Engine::ActivateScene(std::unique_ptr<Scene> scene) {
    DestroyScene(*active_);
    active_ = std::move(scene);
    clock_.MarkLevelLoad();
    active_->loaded_ = true;
    GameObject::Restamp();
    if (trace_.enabled()) trace_.Emit("scene", {{"name", active_->name()}, {"phase", "activated"}});
    // Taken first: an Awake may move its root to the kept objects (DontDestroyOnLoad) or destroy
    // it, which changes the list while it is walked.
    std::vector<Ref<GameObject>> roots;
    roots.reserve(active_->roots_.size());
    for (const auto& root : active_->roots_) roots.emplace_back(root.get());
    for (const Ref<GameObject>& root : roots)
        if (GameObject* object = root.get()) object->RefreshActivation();
}

// ---- free functions ------------------------------------------------------------------------

void Destroy(Object* target, double delay) {
    Engine::current().Destroy(target, delay);
}

GameObject& Instantiate(const GameObject& original, GameObject* parent) {
    return Engine::current().Instantiate(original, parent);
}

GameObject& Instantiate(const GameObject& original, const Vector3& position,
                        const Quaternion& rotation) {
    return Engine::current().Instantiate(original, nullptr, &position, &rotation);
}

void DontDestroyOnLoad(GameObject& object) {
    Engine::current().DontDestroyOnLoad(object);
}

}  // namespace hl
