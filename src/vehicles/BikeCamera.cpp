// The bike camera runs after every frame's updates, so it sees the bike where this frame's
// physics and per-frame steps left it.
#include "vehicles/BikeCamera.h"

#include <cmath>
#include <string>

#include "platform/core/Checked.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/kits/car/PoliceLight.h"
#include "platform/math/Color.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/time/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "profile/SceneLoadingRoutine.h"
#include "vehicles/BikeControl_MSK.h"

namespace hl {
namespace {

// Keeps the camera on one followed bike, fills its dashboard and passes button input to its
// controller. The work of a frame hangs on LateUpdate: it fetches the target's components again,
// reads the keys, runs down the reset lock, refreshes dashboard and field of view, and then picks
// one placement. A crashed bike makes the camera turn toward the rider, a Switch above 0 selects a
// fixed viewpoint, and 0 follows from behind. Calls that need the controller get it through
// Bike(), which yields null when there is none, so they do nothing then.
void ShowGear(Text& label, const BikeControl_MSK& bike) {
    const std::string gear = std::to_string(bike.currentGear);
    if (!bike.bikeSetting.automaticGear) {
        // The flag is tested before the gear number because neutral and reverse share currentGear
        // 0 in a manual gearbox.
        if (bike.NeutralGear) {
            label.SetText("N");
            label.color = Color::white;
        } else if (bike.currentGear == 0) {
            label.SetText("R");
            label.color = Color::red;
        } else {
            label.SetText(gear);
            label.color = Color::green;
        }
        return;
    }
    // An automatic gearbox has no neutral flag to show, so N stands for a speed of 1 or less,
    // whatever the gear.
    if (bike.currentGear > 0 && bike.speed > 1) {
        label.SetText(gear);
        label.color = Color::green;
    } else if (bike.speed > 1) {
        label.SetText("R");
        label.color = Color::red;
    } else {
        label.SetText("N");
        label.color = Color::white;
    }
}

}  // namespace

void BikeCamera::BikeAccelForward(float amount) {
    // The controller keeps the value until the next call, so releasing the button has to send 0. A
    // forward value other than 0 wins over the backward one.
    if (BikeControl_MSK* bike = Bike("BikeAccelForward")) bike->accelFwd = amount;
}

void BikeCamera::BikeAccelBack(float amount) {
    if (BikeControl_MSK* bike = Bike("BikeAccelBack")) bike->accelBack = amount;
}

void BikeCamera::BikeSteer(float amount) {
    if (BikeControl_MSK* bike = Bike("BikeSteer")) bike->steerAmount = amount;
}

void BikeCamera::BikeHandBrake(bool HBrakeing) {
    // This lasts in touch mode; under keyboard control the next physics step overwrites brake, and
    // shift likewise.
    if (BikeControl_MSK* bike = Bike("BikeHandBrake")) bike->brake = HBrakeing;
}

void BikeCamera::BikeShift(bool Shifting) {
    if (BikeControl_MSK* bike = Bike("BikeShift")) bike->shift = Shifting;
}

void BikeCamera::CameraSwitch() {
    ++Switch;
    // The size itself is a valid value, since 0 is taken by following: three viewpoints give 0, 1,
    // 2, 3 and then 0 again. With no viewpoints Switch falls straight back to 0.
    if (Switch > static_cast<long long>(cameraSwitchView.size())) Switch = 0;
}

void BikeCamera::RestBike() {
    // LateUpdate runs the lock down with MoveTowards, which lands exactly on 0, so the exact
    // comparison is enough.
    if (restTime != 0) return;
    if (!myRigidbody && target) myRigidbody = target->GetComponent<Rigidbody>();
    Rigidbody* body = myRigidbody.get();
    if (!body) {
        Engine::current().trace().Warning("BikeCamera on " + gameObject().path() +
                                          ": RestBike needs a target with a Rigidbody");
        return;
    }
    // Placed rather than pushed: a push of a fixed force throws a light bike metres high, to land
    // on its body. The pose goes both to the transform and to the body's move, so that neither
    // a move the bike's own roll correction left pending this frame nor one it makes in a frame
    // without a physics step before the next can undo it.
    const Vector3 lifted = body->position() + Vector3::up * kRestLift;
    const Quaternion upright = Quaternion::Euler(0, body->rotation().eulerAngles().y, 0);
    body->transform().SetPositionAndRotation(lifted, upright);
    body->MovePosition(lifted);
    body->MoveRotation(upright);
    // The horizontal velocity is kept, so a moving bike rides on; a remaining fall or spin would
    // spoil the drop onto the wheels.
    body->velocity.y = 0;
    body->angularVelocity = Vector3::zero;
    restTime = kRestLock;
}

void BikeCamera::PoliceLightSwitch() {
    if (!target) return;
    auto* light = target->gameObject().GetComponentInChildren<PoliceLight>(true);
    if (!light) return;
    // The state is remembered here and not read from the light, so the first call switches the
    // light on.
    PLValue = PLValue == 0 ? 1 : 0;
    light->SetLightsOn(PLValue == 1);
}

void BikeCamera::ShowBikeUI() {
    BikeControl_MSK* bike = Bike("ShowBikeUI");
    if (!bike) return;
    if (Text* speedLabel = BikeUI.speedText.get()) {
        // A speed that is not a number would not convert to a whole one.
        const double shown = std::isfinite(bike->speed) ? std::trunc(bike->speed) : 0;
        speedLabel->SetText(std::to_string(static_cast<long long>(shown)));
    }
    if (Text* gearLabel = BikeUI.GearText.get()) ShowGear(*gearLabel, *bike);
    if (Image* needle = BikeUI.tachometerNeedle.get())
        needle->transform().SetRotation(Quaternion::Euler(0, 0, -NeedleAngle(bike->motorRPM)));
    // powerShift runs from 0 to 100, so a charge of 40 scales the bar to 0.4 of its width.
    if (Image* bar = BikeUI.barShiftGUI.get())
        bar->transform().SetLocalScale({bike->powerShift / 100.0, 1, 1});
}

double BikeCamera::NeedleAngle(double motorRPM) {
    // 0 rpm gives −175 degrees, 3500 gives 0, and from 5300 on the needle rests at 90.
    return Mathf::Clamp(motorRPM / 20 - 175, -180, 90);
}

double BikeCamera::FieldOfView(double bikeSpeed) {
    // A speed of 150 gives 75 degrees; from 300 on the view stays at 90.
    return Mathf::Clamp(bikeSpeed / 10 + 60, 60, 90);
}

void BikeCamera::Start() {
    FindTarget();
    BikeControl_MSK* bike = Bike("the camera's set-up");
    if (!bike) return;
    // Copied once: a target assigned later brings its own controller and body, but not its
    // viewpoints or rider.
    cameraSwitchView = bike->bikeSetting.cameraSwitchView;
    BikerMan = bike->bikeSetting.bikerMan;
}

void BikeCamera::LateUpdate() {
    if (!target) return;
    // Fetched again each frame, so a changed target takes effect at once. A target without these
    // components clears the cached references.
    FindTarget();
    ReadKeys();
    const double dt = Time::deltaTime();
    restTime = Mathf::MoveTowards(restTime, 0, dt);
    BikeControl_MSK* bike = Bike("following");
    if (bike) {
        ShowBikeUI();
        UpdateFieldOfView(*bike);
    }
    // A crash overrides the chosen view. The camera holds its position and just turns, and without
    // a rider it stays still.
    if (bike && bike->crash) {
        if (GameObject* rider = BikerMan.get()) transform().LookAt(&rider->transform());
    } else if (Switch > 0) {
        ShowViewpoint(dt);
    } else {
        Follow(dt);
    }
}

void BikeCamera::FindTarget() {
    if (!target) return;
    bikeScript = target->GetComponent<BikeControl_MSK>();
    myRigidbody = target->GetComponent<Rigidbody>();
}

BikeControl_MSK* BikeCamera::Bike(const char* request) {
    if (!bikeScript && target) bikeScript = target->GetComponent<BikeControl_MSK>();
    BikeControl_MSK* bike = bikeScript.get();
    // The flag is shared by all requests, so the warning names the first one that failed.
    if (!bike)
        WarnOnce(warnedNoBike_, [&] {
            return "BikeCamera on " + gameObject().path() + ": " + request +
                   " needs a target with a BikeControl_MSK";
        });
    return bike;
}

void BikeCamera::ReadKeys() {
    if (Input::GetKeyDown("G")) RestBike();
    if (Input::GetKeyDown("R"))
        StartCoroutine(
            SceneLoadingRoutine(Engine::current().activeScene().name(), nullptr, nullptr, nullptr));
    if (Input::GetKeyDown("E")) PoliceLightSwitch();
    if (Input::GetKeyDown("C")) CameraSwitch();
}

void BikeCamera::UpdateFieldOfView(const BikeControl_MSK& bike) {
    Camera* camera = GetComponent<Camera>();
    if (!camera) {
        WarnOnce(warnedNoCamera_, [&] {
            return "BikeCamera on " + gameObject().path() + " has no Camera on its object";
        });
        return;
    }
    camera->SetFieldOfView(FieldOfView(bike.speed));
}

void BikeCamera::ShowViewpoint(double dt) {
    Ref<Transform>* entry = At(cameraSwitchView, Switch - 1, "BikeCamera cameraSwitchView");
    const Transform* view = entry ? entry->get() : nullptr;
    if (!view) return;
    Transform& self = transform();
    // The position jumps at once while the rotation eases in: at 60 frames per second each frame
    // closes about a twelfth of the remaining turn.
    self.SetPosition(view->position());
    self.SetRotation(Quaternion::Slerp(self.rotation(), view->rotation(), dt * kViewTurnRate));
}

void BikeCamera::Follow(double dt) {
    Transform& self = transform();
    // headingVelocity_ carries the turning speed from one frame to the next. Damping as an angle
    // takes the short way across 0/360.
    const double heading = Mathf::SmoothDampAngle(
        self.eulerAngles().y, target->eulerAngles().y + Angle, headingVelocity_, smooth, dt);
    // The rotation has to be set before the backward direction is taken from it, or the camera
    // would sit behind last frame's heading.
    self.SetEulerAngles({Angle, heading, 0});
    const Vector3 lookPoint = target->position() + Vector3{0, height, 0};
    const Vector3 back = self.rotation() * Vector3::back;
    RaycastHit hit;
    // The ray starts at the look point, so it finds the obstacle nearest the bike. With a distance
    // of 5 and a wall at 3.2 the camera sits 3.2 behind.
    const double reach = Physics::Raycast(lookPoint, back, distance, lineOfSightMask, &hit)
                             ? hit.distance
                             : distance;
    self.SetPosition(lookPoint + back * reach);
}

HL_REFLECT(BikeCamera, Component) {
    HL_FIELDS(target, smooth, distance, height, Angle, BikeUI, lineOfSightMask, cameraSwitchView,
              BikerMan, Switch);
    HL_METHODS(BikeAccelForward, BikeAccelBack, BikeSteer, BikeHandBrake, BikeShift, CameraSwitch,
               RestBike, PoliceLightSwitch, ShowBikeUI);
}

}  // namespace hl
