// The car kit's highway mode: a straight road along world +z with traffic kept spawned ahead of
// the player's car, a crash into traffic that loses the run and shows the results panel, and the
// game's distance meter, whose filling completes the highway mission.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"
#include "platform/time/Routine.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace hl {

class CarController;

class HighwayGameplayHandler final : public Component {
    HL_COMPONENT(HighwayGameplayHandler)

    static constexpr double kResultsDelay = 1;  // seconds of real time before the results panel

    // The meter's rate, in meter units per second, for a car going `speedKmh`: the three bands
    // 5 < v ≤ 50, 50 < v ≤ 150 and 150 < v ≤ 250; nothing at 5 or below and above 250.
    [[nodiscard]] static double DistanceRate(double speedKmh, double minRate, double averageRate,
                                             double maxRate);

    // Advances the meter by this frame's game time at the rate of the player car's speed; the
    // frame it reaches the slider's maximum it stops and completes the mission, once.
    void UpdateDistance();
    // The player-died notification: the player's car crashed. Stops the meter, switches the car's
    // engine off and shows the results; only the first one of a run counts, and none after the
    // meter has filled.
    void PlayerDied();

    [[nodiscard]] bool runLost() const { return lost_; }
    // The traffic cars this mode has spawned and not yet removed.
    [[nodiscard]] const std::vector<Ref<GameObject>>& traffic() const { return traffic_; }
    [[nodiscard]] bool IsPlayerCar(const GameObject& object) const;

    void Start() override;
    void Update() override;

    // Scene configuration: the player and the road.
    Ref<CarController> playerCar;
    std::vector<Ref<GameObject>> trafficCars;  // templates; each root should carry a TrafficCar
    std::vector<double> lanes;                 // world x of each lane's centre
    double firstTrafficAhead = 60;             // m ahead of the start where traffic begins
    double spawnDistance = 200;                // m ahead of the player kept filled with traffic
    double trafficSpacing = 45;                // m along the road between two traffic cars
    double removeDistance = 40;                // m behind the player at which traffic is removed
    double trafficSpeed = 14;                  // m/s
    // A new car takes one of the lanes other than the one the player drives in, so a car that
    // keeps to its lane never meets traffic; a lane change can.
    bool clearPlayerLane = true;
    // The results panel of a lost run and its figures.
    Ref<GameObject> resultsPanel;
    Ref<Text> distanceText;  // "<metres> m" driven since the start
    Ref<Text> timeText;      // "m:ss" of game time since the start
    // The game's distance meter.
    Ref<Slider> distanceSlider;
    float minDistanceCoverSpeed = 0;
    float avergaeDistanceCoverSpeed = 0;
    float maxDistanceCoverSpeed = 0;
    bool isUpdatingDistance = false;

private:
    void KeepTraffic(const Vector3& player);
    void SpawnTraffic(double z, double playerX);
    [[nodiscard]] int NearestLane(double x) const;
    Routine ShowResults(double metres, double seconds);

    std::vector<Ref<GameObject>> traffic_;
    double nextSpawnZ_ = 0;
    double startZ_ = 0;
    double startTime_ = 0;
    bool started_ = false;
    bool lost_ = false;
    bool completed_ = false;
    bool warnedCar_ = false;
    bool warnedSlider_ = false;
    bool warnedTraffic_ = false;
};

}  // namespace hl
