// The motorbike's camera: follows the bike from behind (pulled in where a wall would hide it),
// or sits at one of the bike's fixed viewpoints, widens with speed, shows the dashboard, and
// relays the touch buttons of the bike layer and the bike's keys into the bike.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/data/TypeDesc.h"

namespace hl {

class BikeControl_MSK;
class Camera;
class Image;
class Rigidbody;
class Text;

struct BikeUIClass {
    Ref<Image> tachometerNeedle;
    Ref<Image> barShiftGUI;
    Ref<Text> speedText;
    Ref<Text> GearText;
};
HL_RECORD(BikeUIClass, tachometerNeedle, barShiftGUI, speedText, GearText)

class BikeCamera final : public Component {
    HL_COMPONENT(BikeCamera)

    // How far a bike reset lifts the bike, metres, and how long the reset then stays locked,
    // seconds. Half a metre clears the wheels of a bike that lies on its body, and lets it drop
    // back onto them without bouncing off its springs.
    static constexpr double kRestLift = 0.5;
    static constexpr double kRestLock = 2;
    // Rate of the turn toward a fixed viewpoint, per second.
    static constexpr double kViewTurnRate = 5;

    // Touch buttons of the bike layer, into the followed bike's controller.
    void BikeAccelForward(float amount);
    void BikeAccelBack(float amount);
    void BikeSteer(float amount);
    void BikeHandBrake(bool HBrakeing);
    void BikeShift(bool Shifting);

    // The next view: following, then each fixed viewpoint in turn, then following again.
    void CameraSwitch();
    // Lifts the bike and sets it upright on its heading, so that it lands on its wheels and
    // rides on; locked for kRestLock seconds afterwards.
    void RestBike();
    // Toggles the followed bike's police light, when it has one.
    void PoliceLightSwitch();
    // Speed, gear, rev needle and boost bar from the followed bike.
    void ShowBikeUI();

    // The needle's angle for a motor speed: a sweep of −180…90 degrees.
    [[nodiscard]] static double NeedleAngle(double motorRPM);
    // Vertical field of view for a bike speed: 60 standing, widening to 90.
    [[nodiscard]] static double FieldOfView(double bikeSpeed);

    void Start() override;
    void LateUpdate() override;

    // Scene configuration.
    Ref<Transform> target;  // the followed motorbike
    double smooth = 0.3;    // smoothing time of the heading, seconds
    double distance = 5;    // behind the bike
    double height = 1.5;    // of the look point above the bike
    double Angle = 10;      // pitch of the camera, degrees; also added to the bike's heading
    BikeUIClass BikeUI;
    int lineOfSightMask = 0;  // layers that block the view

    // Taken from the bike's settings before the first frame.
    std::vector<Ref<Transform>> cameraSwitchView;
    Ref<GameObject> BikerMan;

    // State.
    int Switch = 0;  // 0 follows the bike; n > 0 sits at cameraSwitchView[n − 1]
    double restTime = 0;
    Ref<BikeControl_MSK> bikeScript;
    Ref<Rigidbody> myRigidbody;
    int PLValue = 0;

private:
    void FindTarget();
    // The followed bike's controller, found again if the cached one is gone; null (and one
    // warning) when there is none.
    [[nodiscard]] BikeControl_MSK* Bike(const char* request);
    void ReadKeys();
    void UpdateFieldOfView(const BikeControl_MSK& bike);
    void ShowViewpoint(double dt);
    void Follow(double dt);

    double headingVelocity_ = 0;
    bool warnedNoBike_ = false;
    bool warnedNoCamera_ = false;
};

}  // namespace hl
