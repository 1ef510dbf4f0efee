// A component: one piece of behaviour on a scene object. Lifecycle callbacks are called by the
// frame loop; a type is visited for Update, LateUpdate and FixedUpdate only if it overrides them.
// The contract of each callback is written down in docs/architecture.md.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/data/TypeInfo.h"
#include "platform/time/Routine.h"

namespace hl {

class GameObject;
class Transform;
class Engine;
class Scheduler;
class Collider;
struct Collision;

class Component : public Object {
public:
    Component() = default;
    // A copy (made by Instantiate) takes the configuration, never the engine's bookkeeping.
    Component(const Component& other);
    ~Component() override;

    [[nodiscard]] static const TypeInfo& StaticType();
    [[nodiscard]] virtual const TypeInfo& type() const = 0;

    [[nodiscard]] GameObject& gameObject() const { return *gameObject_; }
    [[nodiscard]] Transform& transform() const;
    [[nodiscard]] const std::string& name() const;
    [[nodiscard]] bool CompareTag(std::string_view tag) const;

    [[nodiscard]] bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    [[nodiscard]] bool isActiveAndEnabled() const { return live_; }

    template <class T>
    [[nodiscard]] T* GetComponent() const;

    // Delayed calls of this component's methods, by name, in game time.
    void Invoke(std::string_view method, double delay);
    void CancelInvoke();
    void CancelInvoke(std::string_view method);
    [[nodiscard]] bool IsInvoking(std::string_view method) const;
    [[nodiscard]] bool IsInvoking() const;

    // Calls a method by name now; false (and a warning in the trace) when there is none that fits.
    bool CallMethod(std::string_view method, const MethodArg& argument = {});

    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(Coroutine routine);
    void StopAllCoroutines();

    // Lifecycle callbacks. Public so a type's table can tell which ones it overrides.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Physics contacts, sent to every live component of both objects of the contact: a trigger
    // volume meets another collider, or two solid colliders touch.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
    // The inverse-kinematics pass: once per animation update, for every live component of an
    // object whose Animator is enabled and playing, after the animator advanced. Set the goals
    // on the Animator here.
    virtual void OnAnimatorIK(int /*layerIndex*/) {}

private:
    friend class GameObject;
    friend class Engine;
    friend class Scheduler;

    struct PendingCall {
        std::uint64_t sequence;
        const MethodDesc* method;
    };
    static constexpr int kListCount = 3;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // active in the hierarchy, enabled, and OnEnable has run
    bool destroying_ = false;
    std::int32_t listIndex_[kListCount] = {-1, -1, -1};
    std::uint32_t firstRoutine_ = 0;
    std::vector<PendingCall> pendingCalls_;
};

}  // namespace hl

#include "platform/core/GameObject.h"

namespace hl {

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

}  // namespace hl
