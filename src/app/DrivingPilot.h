// How the autopilot drives a car it sits in: from where the car is, how fast it goes and where it
// should get to, the pedal, wheel and hand-brake inputs a driver would give this frame. It
// reaches the goal, slows down to stop near it, and changes lane away from an obstacle ahead.
#pragma once

#include <span>

#include "platform/math/Vector3.h"

namespace hl {

class Transform;

struct DrivingCommand {
    double throttle = 0;  // −1 … 1: forward throttle, negative brakes (and reverses when stopped)
    double steer = 0;     // −1 … 1: positive turns right
    bool handBrake = false;
};

struct DrivingPilotSettings {
    double cruiseSpeed = 70;     // km/h on the open road
    double arriveDistance = 4;   // m from the goal that counts as there: stop and hold
    double braking = 3.5;        // m/s² the approach to the goal plans with
    double obstacleBraking = 7;  // m/s² it may need to stop short of an obstacle in its lane
    double fullSteerAngle = 25;  // degrees off the course at which the wheel is at full lock
    double laneWidth = 3.5;      // m sideways to pass an obstacle
    double lookAhead = 40;       // m ahead that obstacles are looked for
    // m each side of the car's way that an obstacle blocks: half the car, half a car-sized
    // obstacle and room to spare.
    double corridorHalfWidth = 2.6;
    double speedGain = 8;  // km/h of speed error that gives full throttle or brake
};

class DrivingPilot {
public:
    DrivingPilot() = default;
    explicit DrivingPilot(DrivingPilotSettings settings) : settings_(settings) {}

    // `speedKmh` is the car's speed as its controller reports it (no sign); `obstacles` are the
    // world positions of things not to run into, such as traffic cars.
    [[nodiscard]] DrivingCommand Drive(const Vector3& position, const Vector3& forward,
                                       double speedKmh, const Vector3& goal,
                                       std::span<const Vector3> obstacles = {}) const;
    [[nodiscard]] DrivingCommand Drive(const Transform& vehicle, double speedKmh,
                                       const Vector3& goal,
                                       std::span<const Vector3> obstacles = {}) const;

    // True once the car is within the arrival distance of the goal, on the ground plane.
    [[nodiscard]] bool Arrived(const Vector3& position, const Vector3& goal) const;

    [[nodiscard]] const DrivingPilotSettings& settings() const { return settings_; }

private:
    DrivingPilotSettings settings_;
};

}  // namespace hl
