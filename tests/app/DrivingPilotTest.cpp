// The autopilot's driver: its inputs for simple situations, then the real car from the content
// driven by it to a goal 80 m away and round a roadblock in its lane.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "app/DrivingPilot.h"
#include "platform/kits/car/CarScene.h"

namespace hl {
namespace {

TEST(DrivingPilotTest, ItsInputsForSimpleSituations) {
    const DrivingPilot pilot;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        Vector3 forward;
        double speed;
        Vector3 goal;
        std::vector<Vector3> obstacles;
        int throttleSign;  // −1, 0 or 1
        int steerSign;
        bool handBrake;
    };
    const std::vector<Case> cases = {
        {"goal straight ahead, standing", {0, 0, 1}, 0, {0, 0, 100}, {}, 1, 0, false},
        {"goal ahead to the right", {0, 0, 1}, 30, {40, 0, 60}, {}, 1, 1, false},
        {"goal ahead to the left", {0, 0, 1}, 30, {-40, 0, 60}, {}, 1, -1, false},
        {"facing +x, goal at +z is to the left", {1, 0, 0}, 20, {0, 0, 80}, {}, 1, -1, false},
        {"too fast for the goal close ahead", {0, 0, 1}, 90, {0, 0, 25}, {}, -1, 0, false},
        {"at the goal, still rolling", {0, 0, 1}, 20, {0, 0, 2}, {}, -1, 0, false},
        {"at the goal, stopped", {0, 0, 1}, 1, {0, 0, 2}, {}, 0, 0, true},
        {"a car dead ahead: pass it", {0, 0, 1}, 60, {0, 0, 300}, {{0, 0, 30}}, 1, -1, false},
        {"a car ahead, a bit to the left: pass on the right",
         {0, 0, 1},
         60,
         {0, 0, 300},
         {{-1, 0, 30}},
         1,
         1,
         false},
        {"left lane taken too: pass on the right",
         {0, 0, 1},
         60,
         {0, 0, 300},
         {{0, 0, 30}, {-3.5, 0, 32}},
         1,
         1,
         false},
        {"a car in the next lane is no obstacle",
         {0, 0, 1},
         60,
         {0, 0, 300},
         {{4, 0, 20}},
         1,
         0,
         false},
        {"a car behind is no obstacle", {0, 0, 1}, 60, {0, 0, 300}, {{0, 0, -20}}, 1, 0, false},
        {"a car beyond the goal is no obstacle",
         {0, 0, 1},
         30,
         {0, 0, 20},
         {{0, 0, 30}},
         1,
         0,
         false},
        {"no direction to go by: stop", {0, 1, 0}, 40, {0, 0, 100}, {}, -1, 0, false},
        {"a broken goal: stop", {0, 0, 1}, 0, {nan, 0, 0}, {}, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DrivingCommand cmd = pilot.Drive({0, 0, 0}, c.forward, c.speed, c.goal, c.obstacles);
        const auto sign = [](double x) { return std::abs(x) < 0.02 ? 0 : (x > 0 ? 1 : -1); };
        EXPECT_EQ(sign(cmd.throttle), c.throttleSign);
        EXPECT_EQ(sign(cmd.steer), c.steerSign);
        EXPECT_EQ(cmd.handBrake, c.handBrake);
        EXPECT_LE(std::abs(cmd.throttle), 1);
        EXPECT_LE(std::abs(cmd.steer), 1);
    }
}

class DrivingPilotCarTest : public test::CarSceneTest {
protected:
    static nlohmann::json Roadblock() {
        return nlohmann::json::array(
            {{{"name", "Roadblock"},
              {"position", {0, 1, 50}},
              {"components", {{{"type", "BoxCollider"}, {"fields", {{"size", {2, 2, 2}}}}}}}}});
    }
    DrivingPilotCarTest() : CarSceneTest(Roadblock()) {
        Seconds(2);
        HandOver();
    }
    // Drives with the pilot's inputs, as the autopilot does each frame, until the car stands at
    // the goal; false when it does not within `limit` seconds.
    bool DriveTo(const Vector3& goal, const std::vector<Vector3>& obstacles, double limit = 60) {
        for (double t = 0; t < limit; t += kStep) {
            const DrivingCommand cmd =
                pilot.Drive(carObject->transform(), car->speed, goal, obstacles);
            Axes(cmd.throttle, cmd.steer, cmd.handBrake);
            Steps(1);
            topSpeed = std::max(topSpeed, static_cast<double>(car->speed));
            const Vector3 p = position();
            if (std::abs(p.z - 50) < 3.5) closestToBlock = std::min(closestToBlock, std::abs(p.x));
            if (pilot.Arrived(p, goal) && car->speed < 0.5) return true;
        }
        return false;
    }

    DrivingPilot pilot;
    double topSpeed = 0;
    double closestToBlock = std::numeric_limits<double>::infinity();
};

TEST_F(DrivingPilotCarTest, ItDrivesTheCarToAGoal80MetresAwayAndStopsThere) {
    const Vector3 goal{-25, 0, 76};  // 80 m away, off to the left of where the car points
    ASSERT_TRUE(DriveTo(goal, {}));
    EXPECT_GT(topSpeed, 40);  // it drove there, it did not creep
    Seconds(1);               // and it stays put
    const Vector3 p = position();
    EXPECT_LT(std::hypot(p.x - goal.x, p.z - goal.z), pilot.settings().arriveDistance + 1);
    EXPECT_LT(car->speed, 0.5);
}

TEST_F(DrivingPilotCarTest, ItChangesLaneRoundARoadblockAndComesBackToTheGoal) {
    const Vector3 goal{0, 0, 130};
    ASSERT_TRUE(DriveTo(goal, {{0, 1, 50}}));
    // Beside the block the car's centre stayed clear of it: half the car and half the block.
    EXPECT_GT(closestToBlock, 0.9 + 1.0 + 0.2);
    EXPECT_LT(std::abs(position().x), pilot.settings().arriveDistance + 1);
}

TEST_F(DrivingPilotCarTest, WithoutBeingToldOfTheRoadblockItRunsIntoIt) {
    // The same run blind: what the lane change avoids is real.
    ASSERT_FALSE(DriveTo({0, 0, 130}, {}, 20));
    EXPECT_LT(position().z, 52);
}

}  // namespace
}  // namespace hl
