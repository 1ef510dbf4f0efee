// The player's vehicle entry. The sequences read the normalized time of the player's current
// animation state, so their pace is the scene's clips; walking and door swings run in game time.
#include "vehicles/DriveVehicle.h"

#include <string>
#include <string_view>

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/kits/car/CarCamera.h"
#include "platform/kits/car/CarController.h"
#include "platform/kits/character/CharacterMotor.h"
#include "platform/kits/character/ThirdPersonController.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/Time.h"
#include "story/CameraStartPositionHandler.h"
#include "vehicles/BikeComponents.h"
#include "vehicles/CarComponents.h"
#include "vehicles/GameControl.h"
#include "vehicles/GetInGetOutHandler.h"
#include "vehicles/VehicleSwitchingManager.h"

namespace hl {

namespace {

// Each rate is multiplied by the frame's delta time, so a swing takes the same time at any frame
// rate: 45 degrees need 0.15 s at 300 degrees per second and 0.18 s at 250.
constexpr double kWalkSpeed = 3;        // metres per second
constexpr double kWalkTurnRate = 250;   // degrees per second
constexpr double kSeatTurnRate = 500;   // degrees per second
constexpr double kDoorOpenRate = 300;   // degrees per second
constexpr double kDoorSwingRate = 250;  // degrees per second
constexpr double kDoorOpenAngle = 45;   // degrees about the door's local up axis
// The status parameters are floats that count the steps, 1 to 6 for the car and 1 to 3 for the
// bike; the Drive parameters are bools held true from the end of the walk until the player is
// getting out.
constexpr const char* kCarStatus = "CarStatus";
constexpr const char* kDriveCar = "DriveCar";
constexpr const char* kDriveCarState = "Drive Car";
constexpr const char* kBikeStatus = "BikeStatus";
constexpr const char* kDriveBike = "DriveBike";
constexpr const char* kDriveBikeState = "Drive Bike";

void Warn(std::string_view what) {
    Engine::current().trace().Warning("DriveVehicle: " + std::string(what));
}

// An empty reference is skipped without a warning, so the player may lack some of these parts.
template <class T>
void Enable(const Ref<T>& component, bool enabled) {
    if (T* target = component.get()) target->SetEnabled(enabled);
}

// Returns null after warning, so callers have to test the result before using it.
VehicleSwitchingManager* Switcher() {
    VehicleSwitchingManager* switcher = VehicleSwitchingManager::instance.get();
    if (!switcher) Warn("no VehicleSwitchingManager to switch the controls");
    return switcher;
}

void SwitchControls(PlayerControls controls) {
    if (auto* switcher = Switcher()) switcher->SwitchControls(controls);
}

// Null covers two cases, a trigger without a handler and a handler whose vehicle is empty; both
// give the same warning.
GameObject* VehicleOf(const Collider& trigger) {
    auto* handler = trigger.GetComponent<GetInGetOutHandler>();
    GameObject* vehicle = handler ? handler->vehicle.get() : nullptr;
    if (!vehicle) Warn(trigger.gameObject().path() + " has no GetInGetOutHandler with a vehicle");
    return vehicle;
}

}  // namespace

void DriveVehicle::Start() {
    m_Animator = GetComponent<Animator>();
    if (!m_Animator) Warn(gameObject().path() + " has no Animator");
}

// Advances one sequence by one step per frame. OnTriggerStay clears one flag when it sets the
// other, so the two do not compete for the player's transform.
void DriveVehicle::Update() {
    if (gettingOnCar)
        GetinCar();
    else if (gettingOnBike)
        GetinBike();
}

// Prepares a get-in without starting one: it tells the switcher and GameControl, aims the car
// camera and starts a car's engine. The sequence flags are left to OnTriggerStay, which waits for
// GameControl's driving flag.
void DriveVehicle::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag(kHandleTag)) return;
    if (auto* switcher = Switcher()) switcher->DisableVehicleGetInTrigger(&other.gameObject());
    if (GameControl* control = GameControl::manager.get())
        control->GetInVehicle();
    else
        Warn("no GameControl to ask for a get-in");
    GameObject* vehicle = VehicleOf(other);
    if (!vehicle) return;
    if (CarCamera* camera = carCameraControl.get())
        camera->SetTarget(vehicle);
    else
        Warn("carCameraControl is not set");
    if (auto* car = vehicle->GetComponent<CarController>()) car->StartEngine();
}

// Runs repeatedly while the player stands in a handle trigger, so the get-in can begin well after
// the enter event. Setting the flag again during a sequence does not restart it, because progress
// is kept in playerCarStatus and playerBikeStatus.
void DriveVehicle::OnTriggerStay(Collider& other) {
    if (!other.CompareTag(kHandleTag)) return;
    // Stored before the driving check, so the selection follows the trigger even when no get-in is
    // asked for, and becomes null if the trigger names no vehicle.
    selectedVehicle = VehicleOf(other);
    GameObject* vehicle = selectedVehicle.get();
    GameControl* control = GameControl::manager.get();
    if (!vehicle || !control || !control->driving) return;
    if (auto* car = vehicle->GetComponent<CarComponents>()) {
        carComponents = car;
        handleTrigger = car->handleTrigger;
        door = car->door;
        sitPoint = car->sitPoint;
        gettingOnCar = true;
        gettingOnBike = false;
        HideGetInButton();
    }
    // This is a second test rather than an else: on a vehicle carrying both component types the
    // bike's handle, seat and flag would replace the car's.
    if (auto* bike = vehicle->GetComponent<BikeComponents>()) {
        bikeComponents = bike;
        handleTrigger = bike->handleTrigger;
        sitPoint = bike->sitPoint;
        gettingOnBike = true;
        gettingOnCar = false;
        HideGetInButton();
    }
}

void DriveVehicle::OnTriggerExit(Collider& other) {
    if (other.CompareTag(kHandleTag)) HideGetInButton();
}

// Turns the on-foot parts off for the ride and on again afterwards. It must bear repeated calls
// with false, since the Idle step makes one on every frame of the walk to the handle.
void DriveVehicle::ComponentsStatus(bool active) {
    const CharacterComponents& parts = characterComponents;
    Enable(parts._playerMotor, active);
    Enable(parts._playerController, active);
    Enable(parts.myNavMeshObstacle, active);
    Enable(parts.myCollider, active);
    Rigidbody* body = parts.myRigidbody.get();
    if (!body) return;
    // Seated, the body is carried by the vehicle; standing up, it gets back what it was. The
    // character kit walks a kinematic body, which must not turn into a falling one.
    if (!active && !seated_) {
        // Recorded on the first call with false only. For a body that was not kinematic that call
        // stores false and then makes it kinematic; a second recording would store true, and the
        // body would stay kinematic after the ride.
        bodyWasKinematic_ = body->isKinematic;
        seated_ = true;
    }
    if (active) {
        // Without an earlier call with false there is no recorded value, and the body is made
        // non-kinematic.
        body->SetKinematic(seated_ ? bodyWasKinematic_ : false);
        seated_ = false;
    } else {
        body->SetKinematic(true);
    }
}

// A state machine run once per frame, with playerCarStatus as the current step. Most steps end
// when the animation state's normalized time reaches 1, whether or not the movement has arrived;
// only the first walk waits for WalkTo to report arrival.
void DriveVehicle::GetinCar() {
    Animator* animator = m_Animator.get();
    CarComponents* car = carComponents.get();
    GameObject* handle = handleTrigger.get();
    Transform* seat = sitPoint.get();
    if (!animator || !car || !handle || !seat) {
        Warn("the car sequence needs an Animator, CarComponents, its handleTrigger and sitPoint");
        gettingOnCar = false;
        return;
    }
    // Read once before the switch, so a step that rewinds the animation still works with the old
    // value for the rest of this frame.
    const double t = StateTime();
    const double dt = Time::deltaTime();
    switch (playerCarStatus) {
        case PlayerCarStatus::Idle:
            SitOn(*seat);
            ComponentsStatus(false);
            if (WalkTo(handle->transform())) {
                RestartStateTime();
                animator->SetFloat(kCarStatus, 1);
                animator->SetBool(kDriveCar, true);
                animator->Play(kDriveCarState, 0);
                PlayOnce(doorOpenAudioClip);
                playerCarStatus = PlayerCarStatus::OpenDoor;
            }
            break;
        case PlayerCarStatus::OpenDoor:
            if (t < 1) {
                // The swing has the last 40% of the clip. A closed door needs 0.15 s to open, so a
                // clip shorter than about 0.375 s would leave it partly open.
                if (t > 0.6) TurnDoor(door.get(), kDoorOpenAngle, kDoorOpenRate);
            } else {
                // The time is at or past 1 here. Without the rewind inside NextStatus the
                // following frame could still read a finished clip and pass through inCar without
                // moving the player.
                NextStatus(kCarStatus, 2);
                playerCarStatus = PlayerCarStatus::inCar;
            }
            break;
        case PlayerCarStatus::inCar:
            // While this is false, CarComponents keeps its optional driver figure at the handle
            // trigger instead of in the seat.
            car->driving = false;
            if (t < 1) {
                // The first 30% turns the player to the seat's own orientation, which is the
                // identity locally because the seat is the parent. The rest moves him in: with a
                // one second clip, 0.7 s at 3 m/s covers at most 2.1 m.
                if (t > 0.3) {
                    WalkTo(*seat);
                } else {
                    transform().SetLocalRotation(Quaternion::RotateTowards(
                        transform().localRotation(), Quaternion::identity, kSeatTurnRate * dt));
                }
            } else {
                NextStatus(kCarStatus, 3);
                playerCarStatus = PlayerCarStatus::RollDoor;
            }
            break;
        case PlayerCarStatus::RollDoor:
            if (t < 1) {
                if (t > 0.5) TurnDoor(door.get(), 0, kDoorSwingRate);
            } else {
                animator->SetFloat(kCarStatus, 4);
                RestartStateTime();
                PlayOnce(doorCloseAudioClip);
                playerCarStatus = PlayerCarStatus::Sit;
            }
            break;
        case PlayerCarStatus::Sit:
            // The flag is cleared as it is consumed, so the hand-over runs once per request. It
            // does not wait for the sitting clip to end, whereas leaving does.
            if (GameControl::changeControlsToCar) {
                GameControl::changeControlsToCar = false;
                SwitchControls(PlayerControls::carControls);
                GameObject* vehicle = selectedVehicle.get();
                if (auto* controller = vehicle ? vehicle->GetComponent<CarController>() : nullptr)
                    controller->SetEnabled(true);
                else
                    Warn("the selected vehicle has no CarController to enable");
            }
            if (t >= 1 && WantsToLeave()) {
                animator->SetFloat(kCarStatus, 5);
                RestartStateTime();
                PlayOnce(doorOpenAudioClip);
                playerCarStatus = PlayerCarStatus::OutCar;
            }
            break;
        case PlayerCarStatus::OutCar:
            if (t < 1) {
                // The later threshold is tested first. The door has from 10% to 30% of the clip to
                // open, which at 0.18 s calls for a clip of at least 0.9 s; then the player walks
                // to the handle.
                if (t > 0.3)
                    WalkTo(handle->transform());
                else if (t > 0.1)
                    TurnDoor(door.get(), kDoorOpenAngle, kDoorSwingRate);
            } else {
                NextStatus(kCarStatus, 6);
                playerCarStatus = PlayerCarStatus::CloseDoor;
            }
            break;
        case PlayerCarStatus::CloseDoor:
            // This sequence looks at the flag only in this step, so a request raised while the
            // player is still climbing out waits until he is outside.
            if (GameControl::changeControlsToPlayer) {
                GameControl::changeControlsToPlayer = false;
                ComponentsStatus(true);
                SwitchControls(PlayerControls::tpsControls);
                // The controller the seat handed over is taken back, or the parked car would
                // drive off with the on-foot player's stick.
                GameObject* vehicle = selectedVehicle.get();
                if (auto* controller = vehicle ? vehicle->GetComponent<CarController>() : nullptr)
                    controller->SetEnabled(false);
                if (auto* start = CameraStartPositionHandler::instance.get())
                    start->SetCameraRotation();
                else
                    Warn("no CameraStartPositionHandler to turn the camera");
            }
            // Ends the sequence at half the clip. The door therefore closes between 20% and 50%,
            // and 0.18 s of swing fits if the clip lasts 0.6 s or more. Returning to Idle makes
            // the next get-in start with the walk again.
            if (t > 0.5) {
                gettingOnCar = false;
                StandUp();
                PlayOnce(doorCloseAudioClip);
                playerCarStatus = PlayerCarStatus::Idle;
            } else if (t > 0.2) {
                GameObject* vehicle = selectedVehicle.get();
                auto* selected = vehicle ? vehicle->GetComponent<CarComponents>() : nullptr;
                // The door of the selected vehicle comes first; the one stored at get-in serves
                // when that vehicle or its CarComponents is gone.
                TurnDoor(selected ? selected->door.get() : door.get(), 0, kDoorSwingRate);
                animator->SetBool(kDriveCar, false);
            }
            break;
    }
}

// The same scheme as GetinCar without door steps. The hand-over here goes through the switcher
// alone, with no controller enabled or disabled on the vehicle itself.
void DriveVehicle::GetinBike() {
    Animator* animator = m_Animator.get();
    BikeComponents* bike = bikeComponents.get();
    GameObject* handle = handleTrigger.get();
    Transform* seat = sitPoint.get();
    if (!animator || !bike || !handle || !seat) {
        Warn("the bike sequence needs an Animator, BikeComponents, its handleTrigger and sitPoint");
        gettingOnBike = false;
        return;
    }
    const double t = StateTime();
    switch (playerBikeStatus) {
        case PlayerBikeStatus::Idle:
            SitOn(*seat);
            ComponentsStatus(false);
            if (WalkTo(handle->transform())) {
                RestartStateTime();
                animator->SetFloat(kBikeStatus, 1);
                animator->SetBool(kDriveBike, true);
                animator->Play(kDriveBikeState, 0);
                playerBikeStatus = PlayerBikeStatus::GettingOn;
            }
            break;
        case PlayerBikeStatus::GettingOn:
            bike->driving = false;
            if (t < 1) {
                // Mounting has the last 60% of the clip, at most 1.8 m of movement for a one
                // second clip.
                if (t > 0.4) WalkTo(*seat);
            } else {
                NextStatus(kBikeStatus, 2);
                playerBikeStatus = PlayerBikeStatus::Sit;
            }
            break;
        case PlayerBikeStatus::Sit:
            if (t >= 1 && WantsToLeave()) {
                animator->SetFloat(kBikeStatus, 3);
                RestartStateTime();
                playerBikeStatus = PlayerBikeStatus::GettingOff;
            }
            if (GameControl::changeControlsToBike) {
                GameControl::changeControlsToBike = false;
                SwitchControls(PlayerControls::bikeControls);
            }
            break;
        case PlayerBikeStatus::GettingOff:
            if (GameControl::changeControlsToPlayer) {
                GameControl::changeControlsToPlayer = false;
                ComponentsStatus(true);
                if (auto* switcher = Switcher()) {
                    if (Component* pose = switcher->bikeAnimation.get()) pose->SetEnabled(false);
                    switcher->SwitchControls(PlayerControls::tpsControls);
                }
                animator->SetFloat(kBikeStatus, 3);
                animator->SetBool(kDriveBike, true);
                animator->Play(kDriveBikeState, 0);
            }
            // Read afresh instead of using t, because the Play call just above may have changed
            // the state in this same frame.
            if (StateTime() > 0.8) {
                gettingOnBike = false;
                StandUp();
                playerBikeStatus = PlayerBikeStatus::Idle;
            } else if (StateTime() > 0.4) {
                // The dismount walk runs between 40% and 80% of the clip. Arrival is not checked,
                // so StandUp releases the player wherever he has got to.
                WalkTo(handle->transform());
                animator->SetBool(kDriveBike, false);
            }
            break;
    }
}

// Moves and turns at the same time and returns true once both match the target, so the slower one
// decides. For 1.5 m and a half turn the move takes 0.5 s and the turn 0.72 s. The comparison
// relies on both helpers stopping on the target rather than overshooting.
bool DriveVehicle::WalkTo(const Transform& target) {
    const double dt = Time::deltaTime();
    Transform& self = transform();
    self.SetPosition(Vector3::MoveTowards(self.position(), target.position(), kWalkSpeed * dt));
    self.SetRotation(
        Quaternion::RotateTowards(self.rotation(), target.rotation(), kWalkTurnRate * dt));
    return self.position() == target.position() && self.rotation() == target.rotation();
}

void DriveVehicle::NextStatus(const char* parameter, double value) {
    if (Animator* animator = m_Animator.get()) animator->SetFloat(parameter, value);
    RestartStateTime();
}

// Plays the current state again from time 0, so the next step measures its thresholds from the
// start. With no current state there is nothing to replay.
void DriveVehicle::RestartStateTime() {
    Animator* animator = m_Animator.get();
    if (!animator || animator->currentState().empty()) return;
    animator->Play(animator->currentState(), 0, 0);
}

void DriveVehicle::PlayOnce(const AssetRef<AudioClip>& clip) {
    if (AudioSource* source = audioSource.get())
        source->PlayOneShot(clip);
    else
        Warn("audioSource is not set for the door sounds");
}

// A missing door is allowed, and the sequence goes on without a swing. The angle is an absolute
// local rotation, not an offset, so a door model must be closed at local identity. Calls after the
// target is reached change nothing.
void DriveVehicle::TurnDoor(Transform* doorToTurn, double yDegrees, double maxDegreesPerSecond) {
    if (!doorToTurn) return;
    doorToTurn->SetLocalRotation(
        Quaternion::RotateTowards(doorToTurn->localRotation(), Quaternion::Euler(0, yDegrees, 0),
                                  maxDegreesPerSecond * Time::deltaTime()));
}

double DriveVehicle::StateTime() const {
    const Animator* animator = m_Animator.get();
    return animator ? animator->normalizedTime() : 0;
}

// In simple mode the F key asks to leave; in touch mode it is GameControl's driving flag turning
// false. Without a GameControl the player stays seated.
bool DriveVehicle::WantsToLeave() const {
    const GameControl* control = GameControl::manager.get();
    if (!control) return false;
    if (control->controlMode == ControlMode::simple) return Input::GetKey("F");
    return control->controlMode == ControlMode::touch && !control->driving;
}

// The parent check matters because Idle calls this every frame of the walk; only the first call
// attaches the player.
void DriveVehicle::SitOn(Transform& seat) {
    if (transform().parent() != &seat) transform().SetParent(&seat, true);
}

// Keeps the heading and drops the tilt taken over from the vehicle: angles of (10, 90, 5) become
// (0, 90, 0), so the player stands upright after leaving a leaning bike.
void DriveVehicle::StandUp() {
    transform().SetParent(nullptr, true);
    transform().SetEulerAngles({0, transform().eulerAngles().y, 0});
}

// Does nothing when GameControl or its button is missing.
void DriveVehicle::HideGetInButton() {
    GameControl* control = GameControl::manager.get();
    if (GameObject* button = control ? control->getInVehicle.get() : nullptr)
        button->SetActive(false);
}

// The vehicle references, such as selectedVehicle, door and sitPoint, are not listed because
// OnTriggerStay fills them during play.
HL_REFLECT(DriveVehicle, Component) {
    HL_FIELDS(characterComponents, audioSource, doorOpenAudioClip, doorCloseAudioClip,
              carCameraControl);
    HL_METHODS(ComponentsStatus, GetinCar, GetinBike);
}

}  // namespace hl
