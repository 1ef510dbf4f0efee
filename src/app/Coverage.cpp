// The coverage report. Each scene is built as the loader builds it, without awaking anything, so
// the uses are read from the components themselves: the same fields the game reads in play.
#include "app/Coverage.h"

#include <algorithm>
#include <array>
#include <functional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string_view>

#include "mission/CheckpointHandler.h"
#include "mission/TriggerHandler.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/data/SceneFile.h"
#include "platform/data/TypeInfo.h"
#include "platform/physics/Collider.h"
#include "story/AnimationEventHandler.h"

namespace hl {
namespace {

// Addable component types that content is not meant to place, each with its reason. Types a
// scene file cannot add at all (no create function: the transform, abstract bases) are left out
// by the registry itself.
constexpr std::string_view kNotForContent[] = {
    // A marker for the scene editor: it records debug shapes and shows nothing in play.
    "GizmoObject_MSK",
    // The character kit's bare health. The game's characters carry CharacterHealth, which extends
    // it with the game's outcomes (kills, mission failure); a bare one would die unnoticed.
    "HealthComponent",
    // The profile's operations are class-wide; an instance in a scene would do nothing.
    "PlayerPrefHandler",
};

struct Uses {
    std::set<std::string, std::less<>> componentTypes;
    std::set<std::string, std::less<>> checkpointActions;
    std::set<std::string, std::less<>> triggerTags;
    std::set<std::string, std::less<>> relayEvents;
};

// Every method binding held in a value, lists and records included.
void ForEachBinding(void* value, const TypeDesc& type,
                    const std::function<void(const MethodBinding&)>& fn) {
    switch (type.kind) {
        case ValueKind::Binding:
            fn(*static_cast<const MethodBinding*>(value));
            break;
        case ValueKind::List:
            for (std::size_t i = 0, n = type.size(value); i < n; ++i)
                ForEachBinding(type.at(value, i), *type.element, fn);
            break;
        case ValueKind::Record:
            for (const FieldDesc& f : type.record->fields)
                ForEachBinding(f.access(value), *f.type, fn);
            break;
        default:
            break;
    }
}

void CollectScene(const SceneBlueprint& blueprint, const Scene& scene, Uses& uses) {
    bool hasRelay = false, hasTriggerHandler = false;
    std::set<std::string, std::less<>> touchableTags;  // tags of objects with a collider
    std::set<std::string, std::less<>> raised;
    scene.ForEachObject([&](const GameObject& object) {
        bool hasCollider = false;
        for (const auto& component : object.components()) {
            const TypeInfo& type = component->type();
            uses.componentTypes.emplace(type.name);
            hasCollider = hasCollider || type.IsA(Collider::StaticType());
            hasRelay = hasRelay || &type == &AnimationEventHandler::StaticType();
            hasTriggerHandler = hasTriggerHandler || &type == &TriggerHandler::StaticType();
            if (const auto* checkpoint = dynamic_cast<const CheckpointHandler*>(component.get()))
                for (std::string_view action : checkpoint->TickedActions())
                    uses.checkpointActions.emplace(action);
            for (const FieldDesc* field : type.AllFields())
                ForEachBinding(
                    field->access(component.get()), *field->type,
                    [&](const MethodBinding& binding) {
                        const Component* target = binding.target.get();
                        if (target && target->type().IsA(AnimationEventHandler::StaticType()))
                            raised.insert(binding.method);
                    });
        }
        if (hasCollider) touchableTags.insert(object.tag());
    });
    for (const AnimationClip& clip : blueprint.assets().animations)
        for (const AnimationEvent& event : clip.events) raised.insert(event.function);
    if (hasRelay) uses.relayEvents.merge(raised);
    if (hasTriggerHandler) uses.triggerTags.merge(touchableTags);
}

template <class Names>
std::vector<std::string> Unused(const Names& known,
                                const std::set<std::string, std::less<>>& used) {
    std::vector<std::string> unused;
    for (const auto& name : known)
        if (!used.contains(name)) unused.emplace_back(name);
    std::sort(unused.begin(), unused.end());
    unused.erase(std::unique(unused.begin(), unused.end()), unused.end());
    return unused;
}

}  // namespace

CoverageReport ContentCoverage(const std::filesystem::path& dir) {
    const std::vector<std::filesystem::path> files = ContentSceneFiles(dir);
    if (files.empty()) throw std::runtime_error(dir.string() + ": no scene files found");
    Uses uses;
    Engine engine;
    for (const std::filesystem::path& file : files) {
        const SceneBlueprint blueprint = SceneBlueprint::FromFile(file);
        SceneBuilder builder(blueprint);
        while (!builder.Step(1 << 20)) {
        }
        CollectScene(blueprint, *builder.TakeScene(), uses);
    }

    std::vector<std::string_view> placeable;
    for (const TypeInfo* type : TypeInfo::All())
        if (type->create && std::find(std::begin(kNotForContent), std::end(kNotForContent),
                                      type->name) == std::end(kNotForContent))
            placeable.push_back(type->name);
    std::vector<std::string_view> tags;
    for (const TriggerHandler::TagReaction& entry : TriggerHandler::Tags())
        tags.push_back(entry.tag);
    std::vector<std::string_view> events;
    for (const MethodDesc& method : AnimationEventHandler::StaticType().methods)
        events.push_back(method.name);

    CoverageReport report;
    report.componentTypes = Unused(placeable, uses.componentTypes);
    report.checkpointActions = Unused(CheckpointHandler::ActionNames(), uses.checkpointActions);
    report.triggerTags = Unused(tags, uses.triggerTags);
    report.relayEvents = Unused(events, uses.relayEvents);
    return report;
}

void WriteCoverage(const CoverageReport& report, std::ostream& out) {
    const std::pair<std::string_view, const std::vector<std::string>*> groups[] = {
        {"component type", &report.componentTypes},
        {"checkpoint action", &report.checkpointActions},
        {"trigger tag", &report.triggerTags},
        {"relay event", &report.relayEvents},
    };
    for (const auto& [group, names] : groups)
        for (const std::string& name : *names) out << group << ": " << name << '\n';
}

}  // namespace hl
