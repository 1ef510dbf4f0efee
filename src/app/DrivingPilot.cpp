// The driver's rules, all on the ground plane in the car's own frame: aim at the goal (or at a
// point a lane beside the nearest blocking obstacle), plan a speed that can still stop at the
// goal, and hold with the hand brake once there.
#include "app/DrivingPilot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"

namespace hl {
namespace {

constexpr double kStoppedKmh = 3;
// An obstacle alongside or just behind still blocks the lane: the car's own length.
constexpr double kBehindMargin = 5;

struct Frame {
    Vector3 origin;
    Vector3 forward;  // flat, unit
    Vector3 right;    // flat, unit

    [[nodiscard]] double Along(const Vector3& p) const { return Vector3::Dot(p - origin, forward); }
    [[nodiscard]] double Across(const Vector3& p) const { return Vector3::Dot(p - origin, right); }
};

[[nodiscard]] Vector3 Flat(const Vector3& v) {
    return {v.x, 0, v.z};
}

[[nodiscard]] bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

bool DrivingPilot::Arrived(const Vector3& position, const Vector3& goal) const {
    return Flat(goal - position).magnitude() <= settings_.arriveDistance;
}

DrivingCommand DrivingPilot::Drive(const Transform& vehicle, double speedKmh, const Vector3& goal,
                                   std::span<const Vector3> obstacles) const {
    return Drive(vehicle.position(), vehicle.forward(), speedKmh, goal, obstacles);
}

DrivingCommand DrivingPilot::Drive(const Vector3& position, const Vector3& forward, double speedKmh,
                                   const Vector3& goal, std::span<const Vector3> obstacles) const {
    DrivingCommand command;
    const double speed = std::isfinite(speedKmh) ? std::max(0.0, speedKmh) : 0.0;
    Vector3 ahead = Flat(forward);
    if (!Finite(position) || !Finite(goal) || !Finite(ahead) || ahead.sqrMagnitude() < 1e-12) {
        // Nothing sensible to steer by: stop.
        command.throttle = speed > kStoppedKmh ? -1 : 0;
        command.handBrake = speed <= kStoppedKmh;
        return command;
    }
    ahead = ahead.normalized();
    const Frame frame{Flat(position), ahead, Vector3::Cross(Vector3::up, ahead)};
    const Vector3 flatGoal = Flat(goal);
    const double distance = (flatGoal - frame.origin).magnitude();

    if (distance <= settings_.arriveDistance) {
        command.throttle = speed > kStoppedKmh ? -1 : 0;
        command.handBrake = speed <= kStoppedKmh;
        return command;
    }

    // Lanes run along the way to the goal, not along the car's heading, so a car that turns to
    // change lane does not see the obstacle leave its lane and turn back into it.
    const Vector3 toGoal = (flatGoal - frame.origin) / std::max(distance, 1e-9);
    const Frame road{frame.origin, toGoal, Vector3::Cross(Vector3::up, toGoal)};
    // The nearest obstacle in the car's lane before the goal, and the lane beside it to take.
    const double goalAlong = road.Along(flatGoal);
    const double horizon = std::min(settings_.lookAhead, goalAlong);
    const double half = settings_.corridorHalfWidth;
    auto blocks = [&](const Vector3& p, double lane) {
        const double along = road.Along(Flat(p));
        return Finite(p) && along > -kBehindMargin && along < horizon &&
               std::abs(road.Across(Flat(p)) - lane) < half;
    };
    // An obstacle the car is passing, close beside it: turning back now would run into it.
    auto beside = [&](const Vector3& p) {
        const double along = road.Along(Flat(p));
        return Finite(p) && std::abs(along) < kBehindMargin &&
               std::abs(road.Across(Flat(p))) < settings_.laneWidth;
    };
    std::optional<Vector3> nearest;
    for (const Vector3& p : obstacles)
        if ((blocks(p, 0) || beside(p)) && (!nearest || road.Along(Flat(p)) < road.Along(*nearest)))
            nearest = Flat(p);

    Vector3 aim = flatGoal;
    double obstacleRoom = std::numeric_limits<double>::infinity();
    if (nearest) {
        const double obstacleAcross = road.Across(*nearest);
        // Away from the obstacle's side (left when dead ahead): once the car moves off, the
        // obstacle only gets further to that side, so the choice holds from frame to frame.
        double side = obstacleAcross >= 0 ? -1 : 1;
        const auto laneFree = [&](double s) {
            const double lane = obstacleAcross + s * settings_.laneWidth;
            return std::none_of(obstacles.begin(), obstacles.end(),
                                [&](const Vector3& p) { return blocks(p, lane); });
        };
        if (!laneFree(side) && laneFree(-side)) side = -side;
        const double obstacleAlong = road.Along(*nearest);
        // The point on the passing lane a little ahead, nearer the faster the car goes, so the
        // lane change is made in good time and without weaving.
        const double lookAhead = std::clamp(6 + 0.8 * speed / 3.6, 8.0, 30.0);
        aim = road.origin + road.forward * lookAhead +
              road.right * (obstacleAcross + side * settings_.laneWidth);
        // Until the car is well out of its way, it must still be able to stop short of it.
        if (std::abs(obstacleAcross) < half * 0.6)
            obstacleRoom = std::max(0.0, obstacleAlong - kBehindMargin);
    }

    const Vector3 toAim = aim - frame.origin;
    const double angle =
        std::atan2(Vector3::Dot(toAim, frame.right), Vector3::Dot(toAim, frame.forward)) *
        Mathf::Rad2Deg;
    command.steer = Mathf::Clamp(angle / std::max(1.0, settings_.fullSteerAngle), -1, 1);

    // The speed that still stops at the goal, lower in turns, never below a crawl that gets the
    // car into the arrival ring; and the speed that still stops short of a blocking obstacle.
    const double goalRoom = std::max(0.0, distance - settings_.arriveDistance);
    double wanted = std::sqrt(2 * std::max(0.1, settings_.braking) * goalRoom) * 3.6;
    wanted = std::min(wanted, settings_.cruiseSpeed);
    wanted *= Mathf::Lerp(1, 0.35, Mathf::Clamp01(std::abs(angle) / 90));
    wanted = std::max(wanted, std::min(settings_.cruiseSpeed, 8.0));
    if (std::isfinite(obstacleRoom))
        wanted = std::min(
            wanted, std::sqrt(2 * std::max(0.1, settings_.obstacleBraking) * obstacleRoom) * 3.6);

    command.throttle = Mathf::Clamp((wanted - speed) / std::max(0.1, settings_.speedGain), -1, 1);
    // Rolling slowly with a small deficit still needs a firm push to move off.
    if (wanted > speed && speed < kStoppedKmh) command.throttle = std::max(command.throttle, 0.5);
    return command;
}

}  // namespace hl
