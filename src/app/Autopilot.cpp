// The autopilot's reading of the screen and its choices. Like a person, it takes a moment
// before pressing a button that has just appeared, and it turns toward an enemy before firing.
#include "app/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "app/AutopilotHint.h"
#include "app/DrivingPilot.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/kits/car/CarController.h"
#include "platform/kits/character/HealthComponent.h"
#include "platform/ui/Button.h"
#include "platform/ui/HoldButton.h"
#include "vehicles/BikeControl_MSK.h"
#include "vehicles/DriveVehicle.h"
#include "vehicles/VehicleSwitchingManager.h"

namespace hl {
namespace {

constexpr double kReactionSeconds = 0.6;  // real time between seeing a button and pressing it
constexpr double kFireAngle = 3;          // degrees off target at which it opens fire
constexpr double kSwipeLimit = 12;        // degrees it turns per frame at most

constexpr double kGoalReach = 0.5;       // metres from a goal at which it stops walking
constexpr double kWalkAngle = 45;        // degrees off the goal within which it walks forward
constexpr double kRoadAhead = 200;       // metres ahead it aims for on a road with no marker
constexpr double kPedalThreshold = 0.2;  // a touch pedal is held for a command beyond this
// The bike's speed value is 2.7 × metres per second; the pilot plans in km/h.
constexpr double kBikeSpeedToKmh = 3.6 / 2.7;

// Visits every component of type T on the active objects of the active scene, in hierarchy
// order. The visit goes over a copy of the list: a visit may change the scene.
template <class T, class Fn>
void ForEachActive(ComponentIndex<T>& index, Engine& engine, Fn&& fn) {
    const std::vector<T*> components = index.Of(engine.activeScene());
    for (T* component : components)
        if (component->gameObject().activeInHierarchy()) fn(*component);
}

[[nodiscard]] std::string RoleOf(const Button& button) {
    const auto* hint = button.GetComponent<AutopilotHint>();
    return hint ? hint->role : std::string();
}

[[nodiscard]] bool Alive(const GameObject& character) {
    const auto* health = character.GetComponent<HealthComponent>();
    return health && health->Health > 0;
}

// Keeps the nearest of the objects offered to it.
struct Nearest {
    Vector3 from;
    GameObject* best = nullptr;
    double distance = 0;

    void Offer(GameObject& object) {
        const double d = Vector3::Distance(from, object.transform().position());
        if (!best || d < distance) {
            best = &object;
            distance = d;
        }
    }
};

// Swipes toward a point on the ground, no faster than a thumb; returns how many degrees the
// player's heading is still off it (positive: to the right).
double SwipeToward(InputState& input, const GameObject& player, const Vector3& point) {
    Vector3 ahead = player.transform().forward();
    Vector3 toward = point - player.transform().position();
    ahead.y = toward.y = 0;
    const double offBy = Vector3::SignedAngle(ahead, toward, Vector3::up);
    input.SetAxis("Mouse X", std::clamp(offBy, -kSwipeLimit, kSwipeLimit));
    return offBy;
}

// The player: the character when there is one (a vehicle the player drives may carry the same
// tag and sit above the rider in the hierarchy), else the car of a road of its own.
[[nodiscard]] GameObject* FindPlayer() {
    GameObject* car = nullptr;
    for (GameObject* tagged : GameObject::FindGameObjectsWithTag("Player")) {
        if (tagged->GetComponent<HealthComponent>()) return tagged;
        if (!car && tagged->GetComponent<CarController>()) car = tagged;
    }
    return car;
}

// The vehicle the player is driving or riding: the player's own car on a road of its own, or the
// car or bike the player has got into and taken the controls of.
[[nodiscard]] GameObject* DrivenVehicle(GameObject& player) {
    if (auto* car = player.GetComponent<CarController>(); car && car->isActiveAndEnabled())
        return &player;
    auto* entry = player.GetComponent<DriveVehicle>();
    VehicleSwitchingManager* switcher = VehicleSwitchingManager::instance.get();
    if (!entry || !entry->vehicle() || !switcher ||
        switcher->playerControls == PlayerControls::tpsControls)
        return nullptr;
    return entry->vehicle();
}

[[nodiscard]] bool Within(const GameObject& object, const GameObject& root) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (o == &root) return true;
    return false;
}

}  // namespace

Button* Autopilot::ChooseButton(Engine& engine) {
    // What a visit of a scene has pressed is forgotten when another scene comes.
    if (&engine.activeScene() != scene_) {
        scene_ = &engine.activeScene();
        pressedThisVisit_.clear();
        finished_.clear();
        bought_.clear();
        lastItem_ = lastBuy_ = pendingReturn_ = nullptr;
        buyArmed_ = chapterChosen_ = false;
    }
    // Back on the item it bought, once the list has been looked at.
    if (Button* back = pendingReturn_.get(); back && back->IsClickable()) return back;
    // Which role it goes for, in order. Mission: a fail screen is answered with a respawn the
    // first time when told to lose, else by going home; finished screens are continued; calls
    // are answered; action buttons (hack, plant, open) are pressed once. Menu: pop-ups are closed;
    // the daily reward is opened, claimed and left once a run; in the shop every tab and every
    // item is looked at once a visit, and Buy is pressed once after each item it is offered for;
    // then the newest unlocked chapter is chosen and the next screen asked for. One rewarded
    // video is asked for in a run. Once every chapter is won, it goes back to the main screen and
    // takes the highway.
    std::erase_if(pressedActions_, [](const Ref<Button>& b) { return !b || !b->IsClickable(); });
    // Bound for the highway, it finishes what is on screen and goes back to the main screen.
    std::vector<std::string> wanted =
        highwayWanted_
            ? std::vector<std::string>{"continue", "close", "claim", "leave", "highway", "back"}
            : std::vector<std::string>{"continue", "answer", "action",  "video", "close",
                                       "claim",    "leave",  "buy",     "daily", "offer",
                                       "item",     "shop",   "chapter", "next",  "play"};
    if (options_.lose && !respawned_) wanted.insert(wanted.begin(), "respawn");
    wanted.push_back("home");
    if (options_.skipCutscenes) wanted.push_back("skip");
    const auto pressed = [](const std::vector<Ref<Button>>& list, Button& button) {
        return std::find(list.begin(), list.end(), Ref<Button>(&button)) != list.end();
    };
    Button* best = nullptr;
    std::size_t bestRank = wanted.size();
    // Read only: the list is walked in place.
    for (Button* each : buttons_.Of(engine.activeScene())) {
        if (!each->IsClickable()) continue;
        Button& button = *each;
        const std::string role = RoleOf(button);
        if (pressed(pressedActions_, button)) continue;
        if (role == "shop" && pressed(pressedThisVisit_, button)) continue;
        if (role == "chapter" && chapterChosen_) continue;  // one choice a visit
        if (role == "item" && !ItemToLookAt(button)) continue;
        if (OncePerRun(role) && DoneOnce(role)) continue;
        if (role == "buy" && !buyArmed_) continue;
        const auto rank = static_cast<std::size_t>(std::find(wanted.begin(), wanted.end(), role) -
                                                   wanted.begin());
        // Chapters are listed oldest first: the last one that can be pressed is the newest.
        if (rank < bestRank || (rank == bestRank && role == "chapter")) {
            bestRank = rank;
            best = &button;
        }
    }
    return best;
}

bool Autopilot::OncePerRun(const std::string& role) {
    return role == "claim" || role == "daily" || role == "leave" || role == "offer" ||
           role == "video";
}

bool Autopilot::DoneOnce(const std::string& role) const {
    // The daily reward is left only after the claim; opened and claimed once a run.
    if (role == "leave") return !doneOnce_.count("claim") || doneOnce_.count("leave");
    return doneOnce_.count(role) > 0;
}

// In each list of the shop it looks at every item after the first once, buying where Buy is
// offered, and ends on the item it bought last (or the first, which it always owns), so that
// what it wears is what it paid for and the screen lets it go on.
bool Autopilot::ItemToLookAt(Button& item) const {
    const GameObject* list = item.gameObject().parent();
    if (!list) return false;
    const bool first = !list->children().empty() && list->children()[0].get() == &item.gameObject();
    const auto pressedItem = [&](const GameObject& o) {
        const auto* b = o.GetComponent<Button>();
        return b && std::find(pressedThisVisit_.begin(), pressedThisVisit_.end(),
                              Ref<Button>(const_cast<Button*>(b))) != pressedThisVisit_.end();
    };
    if (!first) return !pressedItem(item.gameObject());
    bool othersSeen = true;
    for (const auto& child : list->children())
        if (child.get() != &item.gameObject() && child->GetComponent<Button>() &&
            !pressedItem(*child))
            othersSeen = false;
    if (!othersSeen || std::count(finished_.begin(), finished_.end(), list)) return false;
    return true;
}

void Autopilot::Pressed(Button& button) {
    const std::string role = RoleOf(button);
    if (role == "respawn") respawned_ = true;
    if (role == "action" || role == "close") pressedActions_.emplace_back(&button);
    if (role == "close" && lastBuy_) lastBuy_ = nullptr;  // the buy was refused
    if ((role == "item" || role == "shop") && lastBuy_) {
        bought_[lastBuy_->gameObject().parent()] = lastBuy_;
        lastBuy_ = nullptr;
    }
    if (role == "buy") lastBuy_ = lastItem_;
    if (role == "chapter") chapterChosen_ = true;
    if (role == "item") {
        const GameObject* list = button.gameObject().parent();
        const bool first =
            list && !list->children().empty() && list->children()[0].get() == &button.gameObject();
        if (first) {
            // The closing look of the list: the item bought last, else this first one.
            finished_.push_back(list);
            if (auto it = bought_.find(list); it != bought_.end() && it->second) {
                lastItem_ = it->second;
                pendingReturn_ = it->second;
            }
        } else {
            lastItem_ = Ref<Button>(&button);
        }
    }
    if (role == "item" || role == "shop" || role == "chapter")
        pressedThisVisit_.emplace_back(&button);
    if (OncePerRun(role)) doneOnce_.insert(role);
    if (role == "item") buyArmed_ = true;
    if (role == "buy") buyArmed_ = false;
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
            if (button == pendingReturn_.get()) pendingReturn_ = nullptr;
            Pressed(*button);
            buttonSeen_ = nullptr;
            button->Click();
        }
        return true;
    }
    buttonSeen_ = nullptr;
    GameObject* player = FindPlayer();
    if (player)
        if (GameObject* vehicle = DrivenVehicle(*player)) return Drive(engine, *vehicle);
    LetGoOfPedals();
    if (!player || !Alive(*player)) {
        ReleaseInputs(engine);
        return false;
    }
    // Told to lose, it walks into the fight without firing back until it has respawned.
    if (options_.lose && !respawned_) return Walk(engine, *player);
    return Fight(engine, *player) || Walk(engine, *player);
}

bool Autopilot::Fight(Engine& engine, GameObject& player) {
    Nearest target{player.transform().position()};
    for (GameObject* enemy : GameObject::FindGameObjectsWithTag("Enemy"))
        if (Alive(*enemy)) target.Offer(*enemy);
    if (!target.best) return false;
    InputState& input = engine.input();
    const double offBy = SwipeToward(input, player, target.best->transform().position());
    // It stands to fight: a stick still pushed from walking would circle a close enemy forever.
    input.SetAxis("Vertical", 0);
    input.SetAxis("Horizontal", 0);
    input.SetButton("Fire1", std::abs(offBy) <= kFireAngle);
    return true;
}

bool Autopilot::Walk(Engine& engine, GameObject& player) {
    // The goal in view is where the objective's marker points: the nearest active object the
    // content marks with the role "goal".
    const Vector3 from = player.transform().position();
    Nearest goal{from};
    ForEachActive(hints_, engine, [&](AutopilotHint& hint) {
        if (hint.role == "goal") goal.Offer(hint.gameObject());
    });
    Vector3 toGoal = goal.best ? goal.best->transform().position() - from : Vector3::zero;
    toGoal.y = 0;
    if (!goal.best || toGoal.magnitude() <= kGoalReach) {
        ReleaseInputs(engine);
        return false;
    }
    InputState& input = engine.input();
    const double offBy = SwipeToward(input, player, goal.best->transform().position());
    input.SetAxis("Vertical", std::abs(offBy) <= kWalkAngle ? 1 : 0);
    input.SetButton("Fire1", false);
    return true;
}

bool Autopilot::Drive(Engine& engine, GameObject& vehicle) {
    const Transform& at = vehicle.transform();
    Nearest goal{at.position()};
    std::vector<Vector3> traffic;
    ForEachActive(hints_, engine, [&](AutopilotHint& hint) {
        if (Within(hint.gameObject(), vehicle)) return;
        if (hint.role == "goal") goal.Offer(hint.gameObject());
        if (hint.role == "traffic") traffic.push_back(hint.gameObject().transform().position());
    });
    const Vector3 target =
        goal.best ? goal.best->transform().position() : at.position() + at.forward() * kRoadAhead;
    auto* car = vehicle.GetComponent<CarController>();
    auto* bike = vehicle.GetComponent<BikeControl_MSK>();
    const double speedKmh = car ? car->speed : bike ? bike->speed * kBikeSpeedToKmh : 0;
    const DrivingCommand command = DrivingPilot{}.Drive(at, speedKmh, target, traffic);
    InputState& input = engine.input();
    input.SetAxis("Mouse X", 0);
    input.SetButton("Fire1", false);
    if (bike && bike->controlMode == ControlMode_MSK::touch) {
        // The bike's touch layer: pedals and arrows held while the command asks for them.
        HoldPedal(engine, "throttle", command.throttle > kPedalThreshold);
        HoldPedal(engine, "brake", command.throttle < -kPedalThreshold);
        HoldPedal(engine, "right", command.steer > kPedalThreshold);
        HoldPedal(engine, "left", command.steer < -kPedalThreshold);
        return true;
    }
    input.SetAxis("Vertical", command.throttle);
    input.SetAxis("Horizontal", command.steer);
    input.SetButton("Jump", command.handBrake);
    return true;
}

void Autopilot::HoldPedal(Engine& engine, const std::string& role, bool held) {
    ForEachActive(pedals_, engine, [&](HoldButton& pedal) {
        const auto* hint = pedal.GetComponent<AutopilotHint>();
        if (!hint || hint->role != role) return;
        const Ref<HoldButton> ref(&pedal);
        const auto it = std::find(held_.begin(), held_.end(), ref);
        if (held && it == held_.end() && pedal.Press()) held_.push_back(ref);
        if (!held && it != held_.end()) {
            pedal.Release();
            held_.erase(it);
        }
    });
}

void Autopilot::LetGoOfPedals() {
    for (const Ref<HoldButton>& pedal : held_)
        if (HoldButton* p = pedal.get()) p->Release();
    held_.clear();
}

void Autopilot::ReleaseInputs(Engine& engine) {
    LetGoOfPedals();
    InputState& input = engine.input();
    input.SetButton("Jump", false);
    input.SetAxis("Mouse X", 0);
    input.SetAxis("Horizontal", 0);
    input.SetAxis("Vertical", 0);
    input.SetButton("Fire1", false);
}

}  // namespace hl
