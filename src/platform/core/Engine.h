// The engine: one frame loop on one thread. It owns the clocks, the scenes, the lists of
// components per callback, the scheduler of routines and delayed calls, the asset database, the
// trace and the services. Game code reaches it through the static facades (Time, SceneManager,
// PlayerPrefs, Input) and the free functions below; exactly one engine is current at a time.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneLoading.h"
#include "platform/core/Trace.h"
#include "platform/data/Assets.h"
#include "platform/input/Input.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/time/Clock.h"
#include "platform/time/Scheduler.h"

namespace hl {

class Component;
class GameObject;
class PrefStore;
class Scene;

// A subsystem that joins the frame loop (physics, animation, audio playback).
class System {
public:
    virtual ~System() = default;
    virtual void FixedStep() {}      // after each fixed step's FixedUpdate
    virtual void AnimationPass() {}  // after routines, before LateUpdate
    virtual void FrameEnd() {}       // once the frame's updates and loads are done
    [[nodiscard]] virtual bool Busy() const { return false; }  // has work still to do by itself
};

struct EngineOptions {
    SceneSource scenes;          // finds scenes by name; may be empty
    PrefStore* prefs = nullptr;  // the profile; an in-memory store when null
    std::uint64_t seed = 1;
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    [[nodiscard]] static Engine& current();
    [[nodiscard]] static Engine* currentOrNull();

    // Runs one frame that took `realSeconds` of real time.
    void Frame(double realSeconds);
    // Anything still to happen by itself: routines, delayed calls, pending destruction, loads,
    // and per-frame work that said in the last frame that it is heading somewhere.
    [[nodiscard]] bool HasPendingWork() const;
    // Called in a frame by per-frame work still under way (a fade, a slide, a bullet in flight),
    // which no routine or delayed call stands for.
    void NoteProgress() { progressNoted_ = true; }

    [[nodiscard]] Clock& clock() { return clock_; }
    [[nodiscard]] const Clock& clock() const { return clock_; }
    [[nodiscard]] Trace& trace() { return trace_; }
    [[nodiscard]] Scheduler& scheduler() { return scheduler_; }
    [[nodiscard]] AssetDatabase& assets() { return assets_; }
    [[nodiscard]] InputState& input() { return input_; }
    [[nodiscard]] Random& random() { return random_; }
    [[nodiscard]] PrefStore& prefs() { return *prefs_; }

    // Scenes.
    [[nodiscard]] Scene& activeScene() const { return *active_; }
    [[nodiscard]] Scene& persistentScene() const { return *persistent_; }
    // Replaces the active scene at once with an empty one of that name (tests, tools).
    Scene& ResetScene(std::string name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    // Builds and activates a scene at once, as the engine does with the first scene of the build.
    // Between frames only: the old scene is destroyed before it returns.
    void LoadScene(std::string_view name);
    void SetSceneSource(SceneSource source) { options_.scenes = std::move(source); }
    [[nodiscard]] const SceneSource& sceneSource() const { return options_.scenes; }

    // Object lifetime.
    void Destroy(Object* target, double delay);
    // A copy of `original` under `parent` (null: the active scene's root), placed at the world pose
    // when one is given, then activated.
    GameObject& Instantiate(const GameObject& original, GameObject* parent,
                            const Vector3* position = nullptr,
                            const Quaternion* rotation = nullptr);
    void DontDestroyOnLoad(GameObject& object);

    void AddSystem(System& system);
    void RemoveSystem(System& system);
    // The engine's own system of type T, made (from this engine) and added on first use, so a
    // subsystem such as animation is there in every engine without the game registering it.
    template <class T>
    T& OwnedSystem();

    // A value a component shows changed (an image's fill, a slider's value): `report` is called
    // once at the end of the frame, after LateUpdate, to write what it shows then to the trace.
    // Between frames, at the end of the next one. A component destroyed before then is skipped.
    void ReportAtFrameEnd(Component& component, void (*report)(Component&));

    // Bookkeeping the object model reports to the frame loop.
    void OnComponentLive(Component& component);
    void OnComponentDead(Component& component);

private:
    void RunStarts();
    void RunList(int list);
    void CompactLists();
    void SweepDestroyed();
    void DestroyNow(GameObject& object);
    void DestroyNow(Component& component);
    using CloneMap = std::unordered_map<std::uint64_t, ObjectHandle>;  // original → copy
    static std::unique_ptr<GameObject> CloneTree(const GameObject& source, CloneMap& map,
                                                 std::vector<Component*>& clones, Trace& trace);
    static void MarkDestroying(GameObject& object);
    static void CallOnDestroy(GameObject& object);
    void AdvanceLoads();
    void RunFrameEndReports();
    void ActivateScene(std::unique_ptr<Scene> scene);
    void DestroyScene(Scene& scene);

    struct DelayedDestroy {
        double due;
        std::uint64_t sequence;
        ObjectHandle target;
    };

    EngineOptions options_;
    std::unique_ptr<PrefStore> ownedPrefs_;
    PrefStore* prefs_ = nullptr;
    Clock clock_;
    Trace trace_;
    Scheduler scheduler_;
    AssetDatabase assets_;
    InputState input_;
    Random random_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::deque<std::shared_ptr<AsyncOperation>> loads_;

    std::vector<System*> systems_;
    std::vector<std::unique_ptr<System>> ownedSystems_;
    std::vector<Component*> lists_[3];
    bool listsDirty_ = false;
    bool progressNoted_ = false;  // in the frame that ran last
    std::vector<ObjectHandle> startQueue_;
    std::vector<std::pair<ObjectHandle, void (*)(Component&)>> frameEndReports_;
    std::vector<ObjectHandle> destroyQueue_;
    std::vector<DelayedDestroy> delayedDestroys_;  // heap by due time
    std::uint64_t destroySequence_ = 0;
    Engine* previous_ = nullptr;
};

template <class T>
T& Engine::OwnedSystem() {
    for (const auto& system : ownedSystems_)
        if (auto* found = dynamic_cast<T*>(system.get())) return *found;
    auto& made = ownedSystems_.emplace_back(std::make_unique<T>(*this));
    AddSystem(*made);
    return static_cast<T&>(*made);
}

// Unity-style free functions over the current engine.
void Destroy(Object* target, double delay = 0);
GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr);
GameObject& Instantiate(const GameObject& original, const Vector3& position,
                        const Quaternion& rotation);
void DontDestroyOnLoad(GameObject& object);

}  // namespace hl
