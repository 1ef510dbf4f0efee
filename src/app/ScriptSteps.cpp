// Script actions, each reaching the game only through what a player or a clip could touch: a
// button, a method callable by name, an animation event, an input.
#include "app/ScriptSteps.h"

#include <fmt/format.h>

#include "app/Expectations.h"
#include "platform/anim/AnimationEvents.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/kits/car/CarController.h"
#include "platform/ui/Button.h"
#include "vehicles/BikeControl_MSK.h"
#include "vehicles/GameControl.h"

namespace hl {
namespace {

// The checks run from the object down to the button's own state and stop at the first that fails,
// so one reason is reported: a button that is both inactive and disabled is reported as inactive.
std::optional<std::string> Click(const ClickAction& click, Engine& engine) {
    GameObject* object = FindScriptObject(engine, click.path);
    if (!object) return fmt::format("cannot click {}: there is no such object", click.path);
    Button* button = object->GetComponent<Button>();
    if (!button) return fmt::format("cannot click {}: it has no Button", click.path);
    if (!object->activeInHierarchy())
        return fmt::format("cannot click {}: it is inactive", click.path);
    if (!button->enabled())
        return fmt::format("cannot click {}: its Button is disabled", click.path);
    if (!button->interactable)
        return fmt::format("cannot click {}: it is not interactable", click.path);
    // Button::Click has the last word: a false from it fails the step even though the checks above
    // passed.
    if (!button->Click()) return fmt::format("cannot click {}: it is not clickable", click.path);
    return std::nullopt;
}

// The argument as the method receives it; an object argument must exist when the call is made.
std::optional<MethodArg> Resolve(const ScriptArg& argument, Engine& engine, std::string& error) {
    // The lambda spells out its return type because std::visit needs the same type from each
    // alternative, while the branches return nullopt and MethodArg.
    return std::visit(
        [&](const auto& a) -> std::optional<MethodArg> {
            using A = std::decay_t<decltype(a)>;
            // The choice is made at compile time, so alternatives other than ObjectPathArg need no
            // path member, and a path is not itself turned into a MethodArg.
            if constexpr (std::is_same_v<A, ObjectPathArg>) {
                GameObject* object = FindScriptObject(engine, a.path);
                if (!object) {
                    // This text completes the caller's message, as in "cannot call X.Y on Z: there
                    // is no object P to pass". It is written only on failure, together with
                    // nullopt.
                    error = fmt::format("there is no object {} to pass", a.path);
                    return std::nullopt;
                }
                return MethodArg{Ref<GameObject>(object)};
            } else {
                return MethodArg{a};
            }
        },
        argument);
}

std::optional<std::string> Call(const CallAction& call, Engine& engine) {
    // The shared start of each message is built first and dereferences call.component, which must
    // therefore be set before the action gets here.
    const std::string what =
        fmt::format("cannot call {}.{} on {}", call.component->name, call.method, call.object);
    GameObject* object = FindScriptObject(engine, call.object);
    if (!object) return what + ": there is no such object";
    Component* component = object->GetComponent(*call.component);
    if (!component) return fmt::format("{}: it has no {}", what, call.component->name);
    std::string error;
    // The argument is looked up only after the target is found, so a step wrong in both reports
    // the target.
    const std::optional<MethodArg> argument = Resolve(call.argument, engine, error);
    if (!argument) return fmt::format("{}: {}", what, error);
    if (!component->CallMethod(call.method, *argument))
        return fmt::format("{}: {} does not take that argument", what, component->type().name);
    return std::nullopt;
}

// Fails only when the target object or an object argument is missing; otherwise the event is
// raised and the step counts as taken.
std::optional<std::string> AnimEvent(const AnimEventAction& event, Engine& engine) {
    const std::string what =
        fmt::format("cannot raise the animation event {} on {}", event.function, event.object);
    GameObject* object = FindScriptObject(engine, event.object);
    if (!object) return what + ": there is no such object";
    std::string error;
    const std::optional<MethodArg> argument = Resolve(event.argument, engine, error);
    if (!argument) return fmt::format("{}: {}", what, error);
    // An event nobody receives is the engine's warning in the trace, not a failure of the script.
    RaiseAnimationEvent(*object, event.function, *argument);
    return std::nullopt;
}

// Sets just the axes, buttons and keys the step lists. Nothing here releases a button pressed by
// an earlier step; a step does that by listing it with false.
void SetInputs(const InputAction& input, Engine& engine) {
    InputState& state = engine.input();
    for (const auto& [axis, value] : input.axes) state.SetAxis(axis, value);
    for (const auto& [button, down] : input.buttons) state.SetButton(button, down);
    for (const auto& [key, down] : input.keys) state.SetKey(key, down);
}

// Visits parents before their children, and an inactive object hides its whole subtree from fn.
// The child lists are iterated in place, so fn must not add or remove objects.
template <class Fn>
void ForEachActiveObject(const std::vector<std::unique_ptr<GameObject>>& objects, Fn&& fn) {
    for (const auto& o : objects) {
        if (!o->activeInHierarchy()) continue;
        fn(*o);
        // fn is passed on as an lvalue, not forwarded, because the same callable is used again for
        // the next sibling.
        ForEachActiveObject(o->children(), fn);
    }
}

}  // namespace

int ApplyControlMode(ControlModeChoice mode, Engine& engine) {
    const bool simple = mode == ControlModeChoice::simple;
    int changed = 0;
    // Generic because the manager, bike and car each have their own mode type. Comparing before
    // writing makes the count cover real changes only: with the manager and one bike in touch and
    // one car already in simple, asking for simple returns 2, and asking again returns 0.
    const auto set = [&changed](auto& field, auto value) {
        if (field == value) return;
        field = value;
        ++changed;
    };
    // Having no manager is allowed and adds nothing to the count.
    if (GameControl* control = GameControl::manager.get())
        set(control->controlMode, simple ? ControlMode::simple : ControlMode::touch);
    ForEachActiveObject(engine.activeScene().rootObjects(), [&](GameObject& object) {
        if (auto* bike = object.GetComponent<BikeControl_MSK>(); bike && bike->enabled())
            set(bike->controlMode, simple ? ControlMode_MSK::simple : ControlMode_MSK::touch);
        if (auto* car = object.GetComponent<CarController>(); car && car->enabled())
            set(car->controlMode, simple ? CarInputMode::simple : CarInputMode::touch);
    });
    return changed;
}

std::optional<std::string> PerformAction(const Action& action, Engine& engine) {
    if (const auto* click = std::get_if<ClickAction>(&action)) return Click(*click, engine);
    if (const auto* call = std::get_if<CallAction>(&action)) return Call(*call, engine);
    if (const auto* event = std::get_if<AnimEventAction>(&action)) return AnimEvent(*event, engine);
    if (const auto* input = std::get_if<InputAction>(&action)) {
        SetInputs(*input, engine);
        return std::nullopt;
    }
    if (const auto* controls = std::get_if<ControlModeAction>(&action)) {
        // The count is dropped: a game already in the requested mode is a success, not a failure.
        ApplyControlMode(controls->mode, engine);
        return std::nullopt;
    }
    // Reached by the Action alternatives not tested above, so handing one of them here gives an
    // error text instead of passing silently.
    return "this step's action is not one the game performs";
}

}  // namespace hl
