// The autopilot's reading of the screen and its choices. Like a person, it takes a moment
// before pressing a button that has just appeared, and it turns toward an enemy before firing.
#include "app/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "app/AutopilotHint.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/kits/character/HealthComponent.h"
#include "platform/ui/Button.h"

namespace hl {
namespace {

constexpr double kReactionSeconds = 0.6;  // real time between seeing a button and pressing it
constexpr double kFireAngle = 3;          // degrees off target at which it opens fire
constexpr double kSwipeLimit = 12;        // degrees it turns per frame at most

constexpr double kGoalReach = 0.5;        // metres from a goal at which it stops walking
constexpr double kWalkAngle = 45;         // degrees off the goal within which it walks forward

// Visits every component of type T on the active objects of a hierarchy.
template <class T, class Fn>
void ForEachActive(const std::vector<std::unique_ptr<GameObject>>& objects, Fn&& fn) {
    for (const auto& o : objects) {
        if (!o->activeInHierarchy()) continue;
        if (auto* component = o->GetComponent<T>()) fn(*component);
        ForEachActive<T>(o->children(), fn);
    }
}

template <class Fn>
void ForEachActiveButton(const std::vector<std::unique_ptr<GameObject>>& objects, Fn&& fn) {
    ForEachActive<Button>(objects, [&](Button& button) {
        if (button.IsClickable()) fn(button);
    });
}

[[nodiscard]] std::string RoleOf(const Button& button) {
    const auto* hint = button.GetComponent<AutopilotHint>();
    return hint ? hint->role : std::string();
}

[[nodiscard]] bool Alive(const GameObject& character) {
    const auto* health = character.GetComponent<HealthComponent>();
    return health && health->Health > 0;
}

}  // namespace

Button* Autopilot::ChooseButton(Engine& engine) {
    // Which role it goes for, in order: a fail screen is answered with a respawn the first time
    // when told to lose, else by going home; finished screens are continued. An action button
    // (hack, plant, open) is pressed once; pressing it again before it goes away does nothing.
    std::erase_if(pressedActions_, [](const Ref<Button>& b) { return !b || !b->IsClickable(); });
    std::vector<std::string> wanted = {"continue", "answer", "action"};
    if (options_.lose && !respawned_) wanted.insert(wanted.begin(), "respawn");
    wanted.push_back("home");
    if (options_.skipCutscenes) wanted.push_back("skip");
    Button* best = nullptr;
    std::size_t bestRank = wanted.size();
    ForEachActiveButton(engine.activeScene().rootObjects(), [&](Button& button) {
        if (std::find(pressedActions_.begin(), pressedActions_.end(), Ref<Button>(&button)) !=
            pressedActions_.end())
            return;
        const auto it = std::find(wanted.begin(), wanted.end(), RoleOf(button));
        const auto rank = static_cast<std::size_t>(it - wanted.begin());
        if (rank < bestRank) {
            bestRank = rank;
            best = &button;
        }
    });
    return best;
}

bool Autopilot::Act(Engine& engine) {
    const double now = engine.clock().unscaledTime();
    if (Button* button = ChooseButton(engine)) {
        if (button != buttonSeen_) {
            buttonSeen_ = button;
            buttonSeenAt_ = now;
        }
        if (now - buttonSeenAt_ >= kReactionSeconds) {
            ReleaseInputs(engine);
            if (RoleOf(*button) == "respawn") respawned_ = true;
            if (RoleOf(*button) == "action") pressedActions_.emplace_back(button);
            buttonSeen_ = nullptr;
            button->Click();
        }
        return true;
    }
    buttonSeen_ = nullptr;
    GameObject* player = GameObject::FindWithTag("Player");
    if (!player || !Alive(*player)) {
        ReleaseInputs(engine);
        return false;
    }
    // Told to lose, it walks into the fight without firing back until it has respawned.
    if (options_.lose && !respawned_) return Walk(engine, *player);
    return Fight(engine, *player) || Walk(engine, *player);
}

bool Autopilot::Fight(Engine& engine, GameObject& player) {
    GameObject* target = nullptr;
    double nearest = 0;
    const Vector3 from = player.transform().position();
    for (GameObject* enemy : GameObject::FindGameObjectsWithTag("Enemy")) {
        if (!Alive(*enemy)) continue;
        const double d = Vector3::Distance(from, enemy->transform().position());
        if (!target || d < nearest) {
            target = enemy;
            nearest = d;
        }
    }
    InputState& input = engine.input();
    if (!target) return false;
    Vector3 ahead = player.transform().forward();
    Vector3 toTarget = target->transform().position() - from;
    ahead.y = toTarget.y = 0;
    const double offBy = Vector3::SignedAngle(ahead, toTarget, Vector3::up);
    input.SetAxis("Mouse X", std::clamp(offBy, -kSwipeLimit, kSwipeLimit));
    input.SetButton("Fire1", std::abs(offBy) <= kFireAngle);
    return true;
}

bool Autopilot::Walk(Engine& engine, GameObject& player) {
    // The goal in view is where the objective's marker points: the nearest active object the
    // content marks with the role "goal".
    const Vector3 from = player.transform().position();
    GameObject* goal = nullptr;
    double nearest = 0;
    ForEachActive<AutopilotHint>(engine.activeScene().rootObjects(), [&](AutopilotHint& hint) {
        if (hint.role != "goal") return;
        const double d = Vector3::Distance(from, hint.transform().position());
        if (!goal || d < nearest) {
            goal = &hint.gameObject();
            nearest = d;
        }
    });
    Vector3 toGoal = goal ? goal->transform().position() - from : Vector3::zero;
    toGoal.y = 0;
    if (!goal || toGoal.magnitude() <= kGoalReach) {
        ReleaseInputs(engine);
        return false;
    }
    Vector3 ahead = player.transform().forward();
    ahead.y = 0;
    const double offBy = Vector3::SignedAngle(ahead, toGoal, Vector3::up);
    InputState& input = engine.input();
    input.SetAxis("Mouse X", std::clamp(offBy, -kSwipeLimit, kSwipeLimit));
    input.SetAxis("Vertical", std::abs(offBy) <= kWalkAngle ? 1 : 0);
    input.SetButton("Fire1", false);
    return true;
}

void Autopilot::ReleaseInputs(Engine& engine) {
    InputState& input = engine.input();
    input.SetAxis("Mouse X", 0);
    input.SetAxis("Horizontal", 0);
    input.SetAxis("Vertical", 0);
    input.SetButton("Fire1", false);
}

}  // namespace hl
