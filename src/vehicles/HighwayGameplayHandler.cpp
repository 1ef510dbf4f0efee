// The highway mode. Its distance meter and the last step of its results routine are the game's
// additions to the kit: they reach the game's highway completion screen directly.
#include "vehicles/HighwayGameplayHandler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "menu/HRLevelCompleteManager.h"
#include "platform/core/Checked.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/kits/car/CarController.h"
#include "platform/time/Time.h"
#include "vehicles/TrafficCar.h"

namespace hl {

namespace {

// Runs a traffic road and a distance meter around one player car. Each frame removes the traffic
// left behind, spawns more ahead, then fills the slider at a rate set by the car's speed. A run
// ends in one of two ways: the full meter reports to the completion screen, or a traffic car's
// collision calls PlayerDied, which stops the meter and the traffic upkeep and starts a delayed
// results routine. The lost and completed flags keep the two endings apart.
constexpr std::string_view kPrefix = "HighwayGameplayHandler: ";

void Warn(std::string_view message) {
    Engine::current().trace().Warning(std::string(kPrefix) + std::string(message));
}

void WarnOnceAbout(bool& warned, std::string_view message) {
    WarnOnce(warned, [&] { return std::string(kPrefix) + std::string(message); });
}

// Speed bands of the meter, km/h: each band's upper end belongs to it.
constexpr double kCrawlSpeed = 5;
constexpr double kMinBandTop = 50;
constexpr double kAverageBandTop = 150;
constexpr double kMaxBandTop = 250;

std::string MinutesAndSeconds(double seconds) {
    // Negative times count as zero and fractions are dropped: 125.9 becomes 125 and prints as
    // 2:05.
    const long long whole = static_cast<long long>(std::floor(std::max(0.0, seconds)));
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    return text;
}

}  // namespace

double HighwayGameplayHandler::DistanceRate(double speedKmh, double minRate, double averageRate,
                                            double maxRate) {
    if (speedKmh > kCrawlSpeed && speedKmh <= kMinBandTop) return minRate;
    if (speedKmh > kMinBandTop && speedKmh <= kAverageBandTop) return averageRate;
    if (speedKmh > kAverageBandTop && speedKmh <= kMaxBandTop) return maxRate;
    return 0;
}

bool HighwayGameplayHandler::IsPlayerCar(const GameObject& object) const {
    const CarController* car = playerCar.get();
    return car && &car->gameObject() == &object;
}

void HighwayGameplayHandler::Start() {
    isUpdatingDistance = true;
    startTime_ = Time::time();
    if (CarController* car = playerCar.get()) {
        startZ_ = car->transform().position().z;
    } else {
        Warn("playerCar is not set");
        // This counts as the one warning about the car, so UpdateDistance does not repeat it.
        warnedCar_ = true;
    }
    nextSpawnZ_ = startZ_ + firstTrafficAhead;
    started_ = true;
}

void HighwayGameplayHandler::Update() {
    // After a crash no traffic is spawned or removed, while the cars already on the road go on
    // driving themselves.
    if (CarController* car = playerCar.get(); car && !lost_)
        KeepTraffic(car->transform().position());
    UpdateDistance();
}

void HighwayGameplayHandler::KeepTraffic(const Vector3& player) {
    const double playerZ = player.z;
    // References whose object is already gone are dropped too. With the player at z 500 and a
    // removeDistance of 40, a car at 459 is destroyed and one at 460 stays.
    std::erase_if(traffic_, [&](const Ref<GameObject>& ref) {
        GameObject* traffic = ref.get();
        if (!traffic) return true;
        if (traffic->transform().position().z >= playerZ - removeDistance) return false;
        Destroy(traffic);
        return true;
    });
    // The loop below ends only because each pass moves nextSpawnZ_ forward, so a spacing of zero
    // or less would keep it running forever.
    if (trafficSpacing <= 0) {
        WarnOnceAbout(warnedTraffic_, "trafficSpacing must be above 0; no traffic spawned");
        return;
    }
    // With the default distances and a start at z 0, the first frame fills 60, 105, 150 and 195;
    // the slot at 240 waits until the player reaches 40. The position advances even when a spawn
    // is skipped, which leaves a gap instead of a retry.
    while (nextSpawnZ_ <= playerZ + spawnDistance) {
        SpawnTraffic(nextSpawnZ_, player.x);
        nextSpawnZ_ += trafficSpacing;
    }
}

// The strict comparison gives a tie to the lane with the lower index. The caller makes sure there
// is at least one lane.
int HighwayGameplayHandler::NearestLane(double x) const {
    int nearest = 0;
    for (std::size_t i = 1; i < lanes.size(); ++i)
        if (std::abs(lanes[i] - x) < std::abs(lanes[static_cast<std::size_t>(nearest)] - x))
            nearest = static_cast<int>(i);
    return nearest;
}

void HighwayGameplayHandler::SpawnTraffic(double z, double playerX) {
    if (trafficCars.empty() || lanes.empty()) {
        WarnOnceAbout(warnedTraffic_, "no traffic templates or no lanes; no traffic spawned");
        return;
    }
    Random& random = Random::Shared();
    const int which = random.Range(0, static_cast<int>(trafficCars.size()));
    int lane = 0;
    if (clearPlayerLane && lanes.size() > 1) {
        // One of the other lanes, each as likely: skip over the player's.
        const int playerLane = NearestLane(playerX);
        // The draw covers one lane fewer than there are. With four lanes and the player in lane 1,
        // draws of 0, 1 and 2 become lanes 0, 2 and 3.
        lane = random.Range(0, static_cast<int>(lanes.size()) - 1);
        if (lane >= playerLane) ++lane;
    } else {
        lane = random.Range(0, static_cast<int>(lanes.size()));
    }
    const Ref<GameObject>* original = At(trafficCars, which, "HighwayGameplayHandler.trafficCars");
    GameObject* prototype = original ? original->get() : nullptr;
    if (!prototype) {
        WarnOnceAbout(warnedTraffic_, "a trafficCars entry is not set; that car is skipped");
        return;
    }
    // The height comes from the template, and the identity rotation below points the car along
    // world +z, the direction it then drives in.
    const Vector3 at{lanes[static_cast<std::size_t>(lane)], prototype->transform().position().y, z};
    GameObject& copy = Instantiate(*prototype, at, Quaternion::identity);
    if (auto* car = copy.GetComponent<TrafficCar>()) {
        car->speed = trafficSpeed;
        car->handler = this;
    } else {
        WarnOnceAbout(warnedTraffic_, "traffic template " + prototype->name() +
                                          " has no TrafficCar; it stands still");
    }
    // A copy without a TrafficCar is listed as well, so it is still removed once the player has
    // passed it.
    traffic_.emplace_back(&copy);
}

void HighwayGameplayHandler::UpdateDistance() {
    if (!isUpdatingDistance) return;
    CarController* car = playerCar.get();
    if (!car) {
        WarnOnceAbout(warnedCar_, "playerCar is not set; the distance meter waits");
        return;
    }
    Slider* slider = distanceSlider.get();
    if (!slider) {
        WarnOnceAbout(warnedSlider_, "distanceSlider is not set; the distance meter waits");
        return;
    }
    const double rate = DistanceRate(car->speed, minDistanceCoverSpeed, avergaeDistanceCoverSpeed,
                                     maxDistanceCoverSpeed);
    slider->SetValue(slider->value() + rate * Time::deltaTime());
    // The slider clamps at its maximum, so reaching it is an exact equality.
    if (slider->value() < slider->maxValue()) return;
    // Both flags are set before the screen is called, so the completion is not reported again and
    // a later crash cannot turn the finished run into a lost one.
    isUpdatingDistance = false;
    completed_ = true;
    if (auto* screen = HRLevelCompleteManager::instance.get())
        screen->OnHighwayMissionComplete();
    else
        Warn("no HRLevelCompleteManager in the scene; OnHighwayMissionComplete skipped");
}

void HighwayGameplayHandler::PlayerDied() {
    // Before Start has run, the start position and time are not yet recorded, so the results would
    // have nothing to measure from.
    if (lost_ || completed_ || !started_) return;
    lost_ = true;
    isUpdatingDistance = false;
    double metres = 0;
    if (CarController* car = playerCar.get()) {
        car->StopEngine();
        // Distance and time are taken at the moment of the crash and handed to the routine, so
        // whatever the car does during the delay does not change the figures.
        metres = car->transform().position().z - startZ_;
    }
    StartCoroutine(ShowResults(metres, Time::time() - startTime_));
}

Routine HighwayGameplayHandler::ShowResults(double metres, double seconds) {
    // Real time keeps this wait running even when game time is paused.
    co_await WaitForSecondsRealtime{kResultsDelay};
    SetActiveChecked(resultsPanel, true, kPrefix, "resultsPanel");
    const long long wholeMetres = static_cast<long long>(std::floor(std::max(0.0, metres)));
    if (Text* text = distanceText.get()) text->SetText(std::to_string(wholeMetres) + " m");
    if (Text* text = timeText.get()) text->SetText(MinutesAndSeconds(seconds));
    HRLevelCompleteManager::SendHighwayFailedEvent();
}

HL_REFLECT(HighwayGameplayHandler, Component) {
    HL_FIELDS(playerCar, trafficCars, lanes, firstTrafficAhead, spawnDistance, trafficSpacing,
              removeDistance, trafficSpeed, clearPlayerLane, resultsPanel, distanceText, timeText,
              distanceSlider, minDistanceCoverSpeed, avergaeDistanceCoverSpeed,
              maxDistanceCoverSpeed, isUpdatingDistance);
    HL_METHODS(UpdateDistance, PlayerDied);
}

}  // namespace hl
