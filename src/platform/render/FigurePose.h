// Poses a figure made of shape parts after the character that wears it: the walk swings legs and
// arms with the speed the character moves at, a raised gun arm shows it aiming, a hit flinches,
// and death lays the body on the ground. The poses are data: rotations of named parts and a tilt
// and shift of the whole body, each held while an animator state, parameter or condition holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/data/TypeDesc.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace hl {

class Animator;
class CharacterMotor;
class EnemyShooter;
class HealthComponent;
class Light;
struct Material;
class PlayerShooter;
class PlayerWeaponInput;
class Renderer;
class Transform;

// What a pose may wait for besides the animator. `moving`: the character goes faster than
// movingSpeed. `armed`: a weapon is in hand (a player's weapon number, or any enemy shooter).
// `aiming`: the player aims or fires, an enemy has a target within aimReach. `firing`: a shot
// left within fireHold seconds. `hit`: health dropped within hitTime, still alive. `dead`: the
// motor died.
enum class FigureCondition { always, moving, armed, aiming, firing, hit, dead };
HL_ENUM(FigureCondition, always, moving, armed, aiming, firing, hit, dead)

// The animator's inverse-kinematics goals a limb can reach for.
enum class FigureLimb { leftFoot, rightFoot, leftHand, rightHand };
HL_ENUM(FigureLimb, leftFoot, rightFoot, leftHand, rightHand)

// One part's share of a pose: Euler degrees on top of its rest rotation, plus the walk swing
// about its x axis at full stride (the sign picks the half of the stride).
struct FigureJoint {
    Ref<Transform> part;
    Vector3 angles = Vector3::zero;
    double swing = 0;
};
HL_RECORD(FigureJoint, part, angles, swing)

// A pose holds while every condition it names holds: the animator is in `state`, its bool
// `parameter` is true, its float `floatParameter` lies within minimum…maximum, and `when`.
// Of the poses that hold, a later one's joint replaces an earlier one's for the same part; the
// body's tilt and shift add up.
struct FigurePoseState {
    std::string state;
    std::string parameter;
    std::string floatParameter;
    double minimum = 0;
    double maximum = 0;
    FigureCondition when = FigureCondition::always;
    std::vector<FigureJoint> joints;
    Vector3 bodyAngles = Vector3::zero;
    Vector3 bodyOffset = Vector3::zero;
};
HL_RECORD(FigurePoseState, state, parameter, floatParameter, minimum, maximum, when, joints,
          bodyAngles, bodyOffset)

// An object outside the figure (a weapon rack, a mask) kept at a part, at an offset in the
// part's space, so it moves with the pose.
struct FigureAttachment {
    Ref<Transform> item;
    Ref<Transform> part;
    Vector3 position = Vector3::zero;
    Vector3 angles = Vector3::zero;
};
HL_RECORD(FigureAttachment, item, part, position, angles)

// A limb that points its part's −y at the animator's goal while the goal has weight.
struct FigureReach {
    FigureLimb limb = FigureLimb::rightHand;
    Ref<Transform> part;
};
HL_RECORD(FigureReach, limb, part)

class FigurePose final : public Component {
    HL_COMPONENT(FigurePose)

    FigurePose() = default;
    // A copy finds its character and parts anew when it starts.
    FigurePose(const FigurePose& other);

    // Whether a condition holds as of the last pose.
    [[nodiscard]] bool Holds(FigureCondition condition) const;
    // Metres per second the character moved at, smoothed, as of the last pose.
    [[nodiscard]] double speed() const { return speed_; }
    // The object whose motor, health, animator and weapons the pose follows: the nearest of this
    // object and its ancestors with a CharacterMotor, Animator or HealthComponent; null when none.
    [[nodiscard]] GameObject* character() const { return character_.get(); }
    // Whether the body has reached the pose it is blending toward.
    [[nodiscard]] bool settled() const { return settled_; }

    void Start() override;
    void LateUpdate() override;

    // The part that tilts and shifts; the others hang below it. This object when not set.
    Ref<Transform> body;
    std::vector<FigurePoseState> poses;
    std::vector<FigureAttachment> attachments;
    std::vector<FigureReach> reaches;
    // The renderer whose material the game sets (the player's vest), and the parts that wear it.
    Ref<Renderer> clothes;
    std::vector<Ref<Renderer>> clothed;
    // Shown for flashTime after each shot: the object's Renderer and Light are switched on.
    Ref<GameObject> muzzleFlash;
    double flashTime = 0.06;
    // The figure's parts glow in this colour after a hit, fading over hitTime (black: no glow).
    Color hitColor = Color::black;
    // Children of the character, by name, put away when it dies (the bar over its head).
    std::vector<std::string> hideOnDeath;

    double blendRate =
        10;  // per second: the share of the way to the pose covered grows as 1 − e^−rate·t
    double strideLength = 1.5;  // metres per full swing of the legs
    double walkSpeed = 3;       // metres per second at which the swing is full
    double movingSpeed = 0.3;   // metres per second from which the character counts as moving
    double hitTime = 0.3;       // seconds
    double fireHold = 1.6;      // seconds a shot keeps `firing`
    double aimReach = 30;       // metres

private:
    struct PartSlot {
        Ref<Transform> part;
        Quaternion rest = Quaternion::identity;
        Quaternion restGoal = Quaternion::identity;  // the goal while no pose moves the part
        Quaternion posed = Quaternion::identity;  // blended toward the pose; the swing goes on top
    };
    // A turn worked out from Euler degrees, kept while the degrees stay the same.
    struct EulerTurn {
        Vector3 angles = Vector3::zero;
        Quaternion turn = Quaternion::identity;
        bool known = false;
        [[nodiscard]] const Quaternion& Of(const Vector3& degrees);
    };

    void FindCharacter();
    void CollectParts();
    [[nodiscard]] int SlotOf(Transform* part);
    void CollectGlowing(const GameObject& object);
    [[nodiscard]] int ShotsFired() const;
    void ReadConditions(double deltaTime);
    [[nodiscard]] bool HoldsPose(const FigurePoseState& pose) const;
    void ApplyPose();
    void Reach(double share);
    void FollowAttachments();
    void ShowFlash(bool on);
    void ShowHitGlow(double strength);
    void MirrorClothes();

    Ref<GameObject> character_;
    Ref<Animator> animator_;
    Ref<CharacterMotor> motor_;
    Ref<HealthComponent> health_;
    Ref<EnemyShooter> enemyShooter_;
    Ref<PlayerWeaponInput> weaponInput_;
    Ref<PlayerShooter> playerShooter_;
    Ref<Renderer> flashRenderer_;
    Ref<Light> flashLight_;

    std::vector<PartSlot> slots_;
    std::vector<std::vector<int>> jointSlots_;  // per pose, per joint: the slot it moves
    std::vector<std::vector<Quaternion>>
        jointGoals_;  // per pose, per joint: rest turned by its angles
    std::vector<int> reachSlots_;
    std::vector<double> reachBlend_;  // per reach: how far the limb has gone over to its goal
    std::vector<const Quaternion*> targetGoal_;  // per slot, this frame
    std::vector<double> targetSwing_;
    // Where an attachment was last put, and the pose versions of its part and of itself after
    // that: while none of it changes, putting it there again would change nothing.
    struct AttachmentPlace {
        EulerTurn turn;
        const Transform* part = nullptr;
        const Transform* item = nullptr;
        Vector3 position = Vector3::zero;
        std::uint64_t partVersion = 0;
        std::uint64_t itemVersion = 0;
    };
    std::vector<AttachmentPlace> attachmentPlaces_;  // per attachment
    EulerTurn bodyTurn_;
    double blendTime_ =
        -1;  // the frame time and rate blendShare_ and speedShare_ were worked out for
    double blendRateUsed_ = 0;
    double blendShare_ = 0;
    double speedShare_ = 0;
    std::vector<Ref<Renderer>> glowing_;
    Quaternion bodyRest_ = Quaternion::identity;
    Vector3 bodyRestPosition_ = Vector3::zero;

    Vector3 lastPosition_ = Vector3::zero;
    bool havePosition_ = false;
    double speed_ = 0;
    double phase_ = 0;  // radians of the walk cycle
    std::uint32_t conditions_ = 0;
    double lastHealth_ = 0;
    double hitLeft_ = 0;
    int lastShots_ = 0;
    double sinceShot_ = 1e9;
    double flashLeft_ = 0;
    bool glowShown_ = false;
    const Material* wornMaterial_ = nullptr;
    bool settled_ = false;
    bool hidDead_ = false;
};

}  // namespace hl
