// Component state changes, and delayed calls and routines on behalf of a component.
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace hl {

// Members not named here take their in-class defaults, so a copy starts with no gameObject_, no
// routines or pending calls, and list indices of -1. A new field that Instantiate should carry
// over must be added to this list.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component::~Component() = default;

const TypeInfo& Component::StaticType() {
    static const TypeInfo info = [] {
        TypeInfo t;
        t.name = "Component";
        return t;
    }();
    return info;
}

// Needs an owning object, as do name() and CompareTag(): gameObject_ is null until a GameObject
// adopts the component.
Transform& Component::transform() const {
    return gameObject_->transform();
}

const std::string& Component::name() const {
    return gameObject_->name();
}

bool Component::CompareTag(std::string_view tag) const {
    return gameObject_->CompareTag(tag);
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Engine* engine = Engine::currentOrNull();
    // As with activation, building a scene or a copy is not an event; a loaded one's changes are.
    if (engine && engine->trace().enabled() && gameObject_ && gameObject_->scene() &&
        gameObject_->scene()->isLoaded())
        engine->trace().Emit(
            "enabled",
            {{"path", gameObject_->path()}, {"component", type().name}, {"value", enabled}});
    // live_ is set before OnEnable so that a handler which disables its own component reaches the
    // branch below and gets its OnDisable. The second test of live_ then keeps that component out
    // of the engine's lists.
    if (enabled && !live_ && gameObject_ && gameObject_->activeInHierarchy()) {
        live_ = true;
        OnEnable();
        if (engine && live_) engine->OnComponentLive(*this);
    } else if (!enabled && live_) {
        // The list slots are emptied before OnDisable runs, so a pass under way skips this
        // component, and a handler that enables it again gets fresh slots.
        live_ = false;
        if (engine) engine->OnComponentDead(*this);
        OnDisable();
    }
}

void Component::Invoke(std::string_view method, double delay) {
    Engine& engine = Engine::current();
    const MethodDesc* m = type().FindMethod(method);
    // A pending call stores only the method, with no room for an argument, so methods that take
    // one are refused.
    if (!m || m->arg != ArgKind::None) {
        engine.trace().Warning(std::string(type().name) + " has no method " + std::string(method) +
                               " without arguments to invoke");
        return;
    }
    engine.scheduler().Invoke(*this, *m, delay);
}

void Component::CancelInvoke() {
    Engine::current().scheduler().CancelInvoke(*this, {});
}

void Component::CancelInvoke(std::string_view method) {
    // The overload without a name passes an empty one to cancel everything; an empty name given
    // here must not do the same.
    if (method.empty()) return;
    Engine::current().scheduler().CancelInvoke(*this, method);
}

bool Component::IsInvoking(std::string_view method) const {
    return Engine::current().scheduler().IsInvoking(*this, method);
}

bool Component::IsInvoking() const {
    return !pendingCalls_.empty();
}

bool Component::CallMethod(std::string_view method, const MethodArg& argument) {
    const MethodDesc* m = type().FindMethod(method);
    // A false from invoke means the argument did not fit, so the warning names the expected kind
    // if m was found, and the missing method otherwise.
    if (m && m->invoke(*this, argument)) return true;
    if (Engine* engine = Engine::currentOrNull())
        engine->trace().Warning(m ? std::string(type().name) + "." + std::string(method) +
                                        " expects " + std::string(ArgKindName(m->arg))
                                  : std::string(type().name) + " has no method " +
                                        std::string(method));
    return false;
}

Coroutine Component::StartCoroutine(Routine routine) {
    Engine& engine = Engine::current();
    // Only the object's activity counts: a disabled component on an active object can still start
    // routines.
    if (!gameObject_ || !gameObject_->activeInHierarchy()) {
        engine.trace().Warning(
            "routine not started: " + (gameObject_ ? gameObject_->path() : std::string("?")) +
            " is inactive");
        return {};
    }
    return engine.scheduler().Start(*this, std::move(routine));
}

void Component::StopCoroutine(Coroutine routine) {
    if (Engine* engine = Engine::currentOrNull()) engine->scheduler().Stop(routine);
}

void Component::StopAllCoroutines() {
    // Zero means no routines, which spares components being destroyed a call to the scheduler.
    if (firstRoutine_ == 0) return;
    if (Engine* engine = Engine::currentOrNull()) engine->scheduler().StopAll(*this);
}

}  // namespace hl
