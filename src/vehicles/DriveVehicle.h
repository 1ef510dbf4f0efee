// On the player character: reacts to vehicle handle triggers and runs the car and motorbike
// get-in and get-out sequences one frame at a time, driven by the player's animation states.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/data/Assets.h"
#include "platform/data/TypeDesc.h"
#include "platform/kits/character/CharacterMotor.h"
#include "platform/kits/character/ThirdPersonController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace hl {

class Animator;
class AudioSource;
class BikeComponents;
class CarCamera;
class CarComponents;
class Transform;

// The player's own parts that are switched off while seated. The navigation obstacle and the
// player input are held by their enable switch only; the input is never switched.
struct CharacterComponents {
    Ref<Rigidbody> myRigidbody;
    Ref<Collider> myCollider;
    Ref<Component> myNavMeshObstacle;
    Ref<CharacterMotor> _playerMotor;
    Ref<Component> _playerInput;
    Ref<ThirdPersonController> _playerController;
};
HL_RECORD(CharacterComponents, myRigidbody, myCollider, myNavMeshObstacle, _playerMotor,
          _playerInput, _playerController)

enum class PlayerCarStatus {
    Idle = 0,
    OpenDoor = 1,
    inCar = 2,
    RollDoor = 3,
    Sit = 4,
    OutCar = 5,
    CloseDoor = 6
};
HL_ENUM(PlayerCarStatus, Idle, OpenDoor, inCar, RollDoor, Sit, OutCar, CloseDoor)

enum class PlayerBikeStatus { Idle = 0, GettingOn = 1, Sit = 2, GettingOff = 3 };
HL_ENUM(PlayerBikeStatus, Idle, GettingOn, Sit, GettingOff)

class DriveVehicle final : public Component {
    HL_COMPONENT(DriveVehicle)

    static constexpr const char* kHandleTag = "HandleTrigger";

    // The player's motor, controller, navigation obstacle and collider on or off; the body is
    // kinematic while they are off.
    void ComponentsStatus(bool active);
    // One frame of the car or the bike sequence.
    void GetinCar();
    void GetinBike();

    [[nodiscard]] PlayerCarStatus carStatus() const { return playerCarStatus; }
    [[nodiscard]] PlayerBikeStatus bikeStatus() const { return playerBikeStatus; }
    [[nodiscard]] bool isGettingOnCar() const { return gettingOnCar; }
    [[nodiscard]] bool isGettingOnBike() const { return gettingOnBike; }
    [[nodiscard]] GameObject* vehicle() const { return selectedVehicle.get(); }

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // Scene configuration.
    CharacterComponents characterComponents;
    Ref<AudioSource> audioSource;
    AssetRef<AudioClip> doorOpenAudioClip;
    AssetRef<AudioClip> doorCloseAudioClip;
    Ref<CarCamera> carCameraControl;

private:
    // Moves and turns the player toward `target` at the walking rates; true once it is there.
    bool WalkTo(const Transform& target);
    // Sets the status float and restarts the current state; the caller advances its sequence.
    void NextStatus(const char* parameter, double value);
    void RestartStateTime();
    void PlayOnce(const AssetRef<AudioClip>& clip);
    void TurnDoor(Transform* doorToTurn, double yDegrees, double maxDegreesPerSecond);
    [[nodiscard]] double StateTime() const;
    [[nodiscard]] bool WantsToLeave() const;
    void SitOn(Transform& seat);
    void StandUp();
    static void HideGetInButton();

    PlayerCarStatus playerCarStatus = PlayerCarStatus::Idle;
    PlayerBikeStatus playerBikeStatus = PlayerBikeStatus::Idle;
    bool gettingOnCar = false;
    bool gettingOnBike = false;
    Ref<Animator> m_Animator;
    Ref<CarComponents> carComponents;
    Ref<BikeComponents> bikeComponents;
    Ref<GameObject> handleTrigger;
    Ref<Transform> door;
    Ref<Transform> sitPoint;
    Ref<GameObject> selectedVehicle;
    bool seated_ = false;            // the player's parts are off for a ride
    bool bodyWasKinematic_ = false;  // the body's own setting before the ride
};

}  // namespace hl
