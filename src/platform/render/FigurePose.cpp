// Figure poses. Everything a frame needs is sized when the figure starts, so posing a live figure
// allocates nothing; a dead figure that has come to rest switches itself off. The turns a pose
// asks of each part are worked out from their degrees once, when the figure starts, and a part
// that has arrived at its pose is left there without blending it again, so a figure standing in
// one pose costs little more than reading its conditions.
#include "platform/render/FigurePose.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/kits/character/CharacterMotor.h"
#include "platform/kits/character/EnemyShooter.h"
#include "platform/kits/character/HealthComponent.h"
#include "platform/kits/character/PlayerShooter.h"
#include "platform/kits/character/PlayerWeaponInput.h"
#include "platform/math/Mathf.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "platform/time/Time.h"

namespace hl {
namespace {

// Poses a figure from what its character is doing. Start finds the character, gives each moving
// part a slot with its rest rotation and works out the goal rotations. Each LateUpdate then reads
// the character into the bits of conditions_, picks the poses whose conditions hold, blends the
// parts and the body toward them, and places the attachments last. The goals and lists are indexed
// in parallel with poses, reaches and attachments, so they rely on CollectParts having run on the
// same settings.
constexpr std::uint32_t Bit(FigureCondition c) {
    return 1u << static_cast<unsigned>(c);
}

// Within this many degrees (and centimetres) of its pose a dead body counts as at rest.
constexpr double kRestDegrees = 0.5;
constexpr double kRestMetres = 0.005;
// The dot products of two rotations' quaternions at which they are kRestDegrees apart, and at
// which a blend counts as arrived: the part is then put exactly at its pose (a millionth of a
// degree away at most), where blending it again would change nothing that shows.
const double kRestDot = std::cos(kRestDegrees * 0.5 * Mathf::Deg2Rad);
constexpr double kArrivedDot = 1 - 1e-14;
// Above this a figure is taken to have been put somewhere, not to have moved there.
constexpr double kTeleportSpeed = 60;

// The right hand leaves the switch by break, so the final return also answers for a value outside
// the enum.
[[nodiscard]] AvatarIKGoal GoalOf(FigureLimb limb) {
    switch (limb) {
        case FigureLimb::leftFoot:
            return AvatarIKGoal::LeftFoot;
        case FigureLimb::rightFoot:
            return AvatarIKGoal::RightFoot;
        case FigureLimb::leftHand:
            return AvatarIKGoal::LeftHand;
        case FigureLimb::rightHand:
            break;
    }
    return AvatarIKGoal::RightHand;
}

[[nodiscard]] bool SameBits(const Quaternion& a, const Quaternion& b) {
    // An exact test of the bytes: a part put exactly on its goal by BlendToward passes it on later
    // frames and skips the Slerp.
    return std::memcmp(&a, &b, sizeof(Quaternion)) == 0;
}

// A blend of `from` toward `goal` that ends exactly on it once it is as good as there.
[[nodiscard]] Quaternion BlendToward(const Quaternion& from, const Quaternion& goal, double share) {
    if (SameBits(from, goal)) return goal;
    const Quaternion blended = Quaternion::Slerp(from, goal, share);
    return std::fabs(Quaternion::Dot(blended, goal)) > kArrivedDot ? goal : blended;
}

// Whether two rotations lie more than kRestDegrees apart.
[[nodiscard]] bool ApartFromRest(const Quaternion& a, const Quaternion& b) {
    // A quaternion and its negative are the same rotation, hence the absolute value of the dot
    // product.
    return std::min(std::fabs(Quaternion::Dot(a, b)), 1.0) < kRestDot;
}

}  // namespace

// Keeps the last conversion and repeats it only when the degrees differ in any bit. The reference
// points at the kept turn, so a later call with other degrees changes what it refers to.
const Quaternion& FigurePose::EulerTurn::Of(const Vector3& degrees) {
    if (!known || std::memcmp(&angles, &degrees, sizeof(Vector3)) != 0) {
        angles = degrees;
        turn = Quaternion::Euler(degrees);
        known = true;
    }
    return turn;
}

// Copies the settings only. Slots, goals and the character's references belong to the original's
// objects, and targetGoal_ points into its lists, so the copy has to build its own in Start.
FigurePose::FigurePose(const FigurePose& other)
    : Component(other),
      body(other.body),
      poses(other.poses),
      attachments(other.attachments),
      reaches(other.reaches),
      clothes(other.clothes),
      clothed(other.clothed),
      muzzleFlash(other.muzzleFlash),
      flashTime(other.flashTime),
      hitColor(other.hitColor),
      hideOnDeath(other.hideOnDeath),
      blendRate(other.blendRate),
      strideLength(other.strideLength),
      walkSpeed(other.walkSpeed),
      movingSpeed(other.movingSpeed),
      hitTime(other.hitTime),
      fireHold(other.fireHold),
      aimReach(other.aimReach) {}

bool FigurePose::Holds(FigureCondition condition) const {
    // ReadConditions sets no bit for always, so it is answered apart from the mask.
    return condition == FigureCondition::always || (conditions_ & Bit(condition)) != 0;
}

void FigurePose::Start() {
    FindCharacter();
    CollectParts();
    if (const Transform* own = body.get()) {
        bodyRest_ = own->localRotation();
        bodyRestPosition_ = own->localPosition();
    } else {
        bodyRest_ = transform().localRotation();
        bodyRestPosition_ = transform().localPosition();
    }
    if (GameObject* flash = muzzleFlash.get()) {
        flashRenderer_ = flash->GetComponent<Renderer>();
        flashLight_ = flash->GetComponent<Light>();
    }
    ShowFlash(false);
    // Taking the current health and shot count as the starting point keeps the first frame from
    // seeing a hit or a shot in them.
    if (const HealthComponent* h = health_.get()) lastHealth_ = h->Health;
    lastShots_ = ShotsFired();
}

int FigurePose::ShotsFired() const {
    if (const EnemyShooter* s = enemyShooter_.get()) return s->shotsFired();
    if (const PlayerShooter* s = playerShooter_.get()) return s->shotsFired();
    return 0;
}

void FigurePose::FindCharacter() {
    // Climbs from this object to the nearest one with a motor, an animator or a health component.
    // Everything else is taken from that same object, so a component further up is not found. With
    // no match the references stay empty and the figure poses without a character.
    for (GameObject* at = &gameObject(); at; at = at->parent()) {
        auto* motor = at->GetComponent<CharacterMotor>();
        auto* animator = at->GetComponent<Animator>();
        auto* health = at->GetComponent<HealthComponent>();
        if (!motor && !animator && !health) continue;
        character_ = at;
        motor_ = motor;
        animator_ = animator;
        health_ = health;
        enemyShooter_ = at->GetComponent<EnemyShooter>();
        weaponInput_ = at->GetComponent<PlayerWeaponInput>();
        playerShooter_ = at->GetComponent<PlayerShooter>();
        return;
    }
}

// Gives each part one slot, however many poses and reaches name it, so they all share one rest
// rotation. A missing part yields -1, which the callers store to keep their lists parallel and
// skip when posing.
int FigurePose::SlotOf(Transform* part) {
    if (!part) return -1;
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].part.get() == part) return static_cast<int>(i);
    const Quaternion rest = part->localRotation();
    // The product with a zero turn is formed just as CollectParts forms a joint's goal, so a joint
    // with zero angles and the rest goal have the same bits.
    slots_.push_back({part, rest, rest * Quaternion::Euler(Vector3::zero), rest});
    return static_cast<int>(slots_.size() - 1);
}

void FigurePose::CollectParts() {
    slots_.clear();
    jointSlots_.assign(poses.size(), {});
    for (std::size_t p = 0; p < poses.size(); ++p)
        for (const FigureJoint& joint : poses[p].joints)
            jointSlots_[p].push_back(SlotOf(joint.part.get()));
    reachSlots_.clear();
    for (const FigureReach& reach : reaches) reachSlots_.push_back(SlotOf(reach.part.get()));
    jointGoals_.assign(poses.size(), {});
    for (std::size_t p = 0; p < poses.size(); ++p)
        for (std::size_t j = 0; j < poses[p].joints.size(); ++j) {
            const int slot = jointSlots_[p][j];
            const Quaternion rest =
                slot < 0 ? Quaternion::identity : slots_[static_cast<std::size_t>(slot)].rest;
            jointGoals_[p].push_back(rest * Quaternion::Euler(poses[p].joints[j].angles));
        }
    reachBlend_.assign(reaches.size(), 0);
    // Sized only now, when SlotOf has added every slot; from here on slots_ must not grow, as
    // ApplyPose keeps pointers into it.
    targetGoal_.assign(slots_.size(), nullptr);
    targetSwing_.assign(slots_.size(), 0);
    attachmentPlaces_.assign(attachments.size(), {});
    glowing_.clear();
    // A black glow would add no light, so the list is left empty and ShowHitGlow has nothing to go
    // through.
    if (!(hitColor == Color::black)) CollectGlowing(gameObject());
}

void FigurePose::CollectGlowing(const GameObject& object) {
    // The muzzle flash's own renderers are left out, so a hit does not touch their material; those
    // on objects below it are still collected.
    for (Renderer* r : object.GetComponents<Renderer>())
        if (!muzzleFlash || &r->gameObject() != muzzleFlash.get()) glowing_.push_back(r);
    for (const auto& child : object.children()) CollectGlowing(*child);
}

void FigurePose::LateUpdate() {
    const double dt = Time::deltaTime();
    // The exponentials are worked out again only when the frame time or the rate changes. With a
    // rate of 10, one frame of 0.1 s blends 63%; two of 0.05 s blend 39% each and leave 0.61 *
    // 0.61 = 0.37, the same 63% in all.
    if (dt != blendTime_ || blendRate != blendRateUsed_) {
        blendTime_ = dt;
        blendRateUsed_ = blendRate;
        // Frame-rate independent: two frames of dt blend as far as one of 2·dt.
        blendShare_ = dt > 0 ? 1 - std::exp(-std::max(0.0, blendRate) * dt) : 0;
        speedShare_ = 1 - std::exp(-10 * dt);
    }
    // The order matters: the poses depend on the conditions read here, and the attachments must
    // follow the parts after they have been turned, or they would trail a frame behind.
    ReadConditions(dt);
    MirrorClothes();
    ApplyPose();
    FollowAttachments();
    // Switching off ends these updates, so the flash and the glow must have run out first or they
    // would stay lit.
    if (Holds(FigureCondition::dead) && settled_ && flashLeft_ <= 0 && hitLeft_ <= 0)
        SetEnabled(false);  // death is for good: nothing about this figure changes any more
}

void FigurePose::ReadConditions(double deltaTime) {
    std::uint32_t now = 0;
    // Without a character the figure's parent carries it: its own place is the pose's to move.
    const Transform* parent = transform().parent();
    const Transform& mover = character_ ? character_->transform() : parent ? *parent : transform();
    const Vector3 position = mover.position();
    // The first frame has no earlier position to compare with, and a frame of zero length would
    // divide by zero.
    if (havePosition_ && deltaTime > 0) {
        Vector3 step = position - lastPosition_;
        // Only ground covered counts, so a fall or a lift does not swing the legs.
        step.y = 0;
        const double raw = step.magnitude() / deltaTime;
        // At 60 frames a second the limit is a step of 1 m; a longer one leaves both speed and
        // stride as they were.
        if (raw < kTeleportSpeed) {
            speed_ += (raw - speed_) * speedShare_;
            // One strideLength of ground is a full turn of the phase: with a length of 2, a step
            // of 0.5 adds a quarter turn. Tying it to distance and not to time keeps the legs in
            // step with the ground at any speed.
            phase_ =
                std::fmod(phase_ + 2 * Mathf::PI * step.magnitude() / std::max(strideLength, 0.01),
                          2 * Mathf::PI);
        }
    }
    lastPosition_ = position;
    havePosition_ = true;
    if (speed_ > movingSpeed) now |= Bit(FigureCondition::moving);

    const CharacterMotor* motor = motor_.get();
    // Only the motor tells of death here, so a figure without one never counts as dead.
    const bool dead = motor && !motor->isAlive();
    if (dead) now |= Bit(FigureCondition::dead);
    if (dead && !hidDead_) {
        hidDead_ = true;
        if (GameObject* c = character_.get())
            for (const std::string& name : hideOnDeath)
                if (GameObject* shown = c->FindChild(name)) shown->SetActive(false);
    }

    if (const HealthComponent* h = health_.get()) {
        // Only a drop in health starts the glow; healing just moves the mark. A blow that finds
        // the figure already dead starts none, though a glow under way still runs out.
        if (h->Health < lastHealth_ && !dead) hitLeft_ = hitTime;
        lastHealth_ = h->Health;
    }
    // The time is also taken off in the frame of the hit: with hitTime 0.2 and a frame of 0.05 the
    // glow starts at 0.15 / 0.2 = 0.75.
    hitLeft_ = std::max(0.0, hitLeft_ - deltaTime);
    if (hitLeft_ > 0 && !dead) now |= Bit(FigureCondition::hit);

    const int shots = ShotsFired();
    // Several shots since the last frame give one flash, and a new shot during a flash starts its
    // time again.
    if (shots != lastShots_) {
        sinceShot_ = 0;
        flashLeft_ = flashTime;
        lastShots_ = shots;
    } else {
        sinceShot_ += deltaTime;
        flashLeft_ = std::max(0.0, flashLeft_ - deltaTime);
    }
    ShowFlash(flashLeft_ > 0);
    const bool firing = !dead && sinceShot_ <= fireHold;
    if (firing) now |= Bit(FigureCondition::firing);

    const PlayerWeaponInput* input = weaponInput_.get();
    // An enemy shooter is on the character's own object, whose motor and health tell whether it
    // lives (as EnemyShooter::isAlive reads them).
    const HealthComponent* health = health_.get();
    const bool armed = !dead && ((input && input->currentWeaponNumber() > 0) ||
                                 (enemyShooter_ && (!health || health->Health > 0)));
    if (armed) now |= Bit(FigureCondition::armed);
    bool aiming = false;
    if (input) {
        // With a player's input, firing from the hip also raises the weapon, for as long as
        // fireHold lasts. Without one, the motor's target must exist and lie within aimReach.
        aiming = armed && (input->isAiming() || firing);
    } else if (armed && motor) {
        const auto target = motor->aimTarget();
        aiming = target && Vector3::Distance(*target, position) <= aimReach;
    }
    if (aiming) now |= Bit(FigureCondition::aiming);

    // glowShown_ brings one more call after the time has run out, with strength 0, which is what
    // takes the glow away.
    if (glowShown_ || hitLeft_ > 0) ShowHitGlow(hitTime > 0 ? hitLeft_ / hitTime : 0);
    conditions_ = now;
}

// Every test the pose names must pass, and an empty name is no test. Without an animator, a pose
// that names any state or parameter does not hold. The float range includes both its ends.
bool FigurePose::HoldsPose(const FigurePoseState& pose) const {
    if (!Holds(pose.when)) return false;
    if (pose.state.empty() && pose.parameter.empty() && pose.floatParameter.empty()) return true;
    const Animator* animator = animator_.get();
    if (!animator) return false;
    if (!pose.state.empty() && animator->currentState() != pose.state) return false;
    if (!pose.parameter.empty() && !animator->GetBool(pose.parameter)) return false;
    if (!pose.floatParameter.empty()) {
        const double value = animator->GetFloat(pose.floatParameter);
        if (value < pose.minimum || value > pose.maximum) return false;
    }
    return true;
}

void FigurePose::ApplyPose() {
    // Each frame starts from rest, so a part that no held pose names blends back there. Where
    // several held poses name the same part the last in the list wins, while their body angles and
    // offsets add up.
    for (std::size_t i = 0; i < slots_.size(); ++i) targetGoal_[i] = &slots_[i].restGoal;
    std::fill(targetSwing_.begin(), targetSwing_.end(), 0.0);
    Vector3 bodyAngles = Vector3::zero;
    Vector3 bodyOffset = Vector3::zero;
    for (std::size_t p = 0; p < poses.size(); ++p) {
        const FigurePoseState& pose = poses[p];
        if (!HoldsPose(pose)) continue;
        for (std::size_t j = 0; j < pose.joints.size(); ++j) {
            const int slot = jointSlots_[p][j];
            if (slot < 0) continue;
            targetGoal_[static_cast<std::size_t>(slot)] = &jointGoals_[p][j];
            targetSwing_[static_cast<std::size_t>(slot)] = pose.joints[j].swing;
        }
        bodyAngles += pose.bodyAngles;
        bodyOffset += pose.bodyOffset;
    }

    const double share = blendShare_;
    // With walkSpeed 2, a speed of 1 gives half a swing, and 4 is held at 1.25 so that running
    // does not overstretch the limbs.
    const double stride = std::clamp(speed_ / std::max(walkSpeed, 0.01), 0.0, 1.25);
    const double swing = std::sin(phase_) * stride;
    bool atRest = true;
    for (PartSlot& slot : slots_) {
        Transform* part = slot.part.get();
        if (!part) continue;
        const std::size_t i = static_cast<std::size_t>(&slot - slots_.data());
        // The pose blends; the swing rides on it at once, so a stride is never cut short.
        const Quaternion& goal = *targetGoal_[i];
        // Blends from the slot's own rotation and not from the transform's, which also carries
        // last frame's swing and reach; those would otherwise feed back into the pose.
        slot.posed = BlendToward(slot.posed, goal, share);
        if (ApartFromRest(slot.posed, goal)) atRest = false;
        const double swung = targetSwing_[i] * swing;
        part->SetLocalRotation(swung == 0 ? slot.posed
                                          : slot.posed * Quaternion::Euler(swung, 0, 0));
    }
    // Has to follow the loop, which writes every part's rotation anew; the reach is laid over the
    // pose and not kept in the slot.
    Reach(share);

    Transform& own = body ? *body.get() : transform();
    const Quaternion bodyGoal = bodyRest_ * bodyTurn_.Of(bodyAngles);
    const Vector3 placeGoal = bodyRestPosition_ + bodyOffset;
    // The body carries no swing or reach, so its transform itself holds the blend so far.
    const Quaternion turned = BlendToward(own.localRotation(), bodyGoal, share);
    const Vector3 placed = Vector3::Lerp(own.localPosition(), placeGoal, share);
    if (ApartFromRest(turned, bodyGoal) || Vector3::Distance(placed, placeGoal) > kRestMetres)
        atRest = false;
    own.SetLocalRotation(turned);
    own.SetLocalPosition(placed);
    settled_ = atRest;
}

void FigurePose::Reach(double share) {
    const Animator* animator = animator_.get();
    for (std::size_t i = 0; i < reaches.size(); ++i) {
        const int slot = reachSlots_[i];
        Transform* part = slot < 0 ? nullptr : slots_[static_cast<std::size_t>(slot)].part.get();
        if (!part) continue;
        const AvatarIKGoal goal = GoalOf(reaches[i].limb);
        const double weight = animator ? Mathf::Clamp01(animator->GetIKPositionWeight(goal)) : 0.0;
        // The weight is eased as the poses are, so a hand moves to its goal and back without a
        // jump when the animator switches the weight at once.
        reachBlend_[i] += (weight - reachBlend_[i]) * share;
        if (reachBlend_[i] < 1e-4) continue;
        const Vector3 toGoal = animator->GetIKPosition(goal) - part->position();
        // Closer than 0.1 mm there is no usable direction to turn toward.
        if (toGoal.sqrMagnitude() < 1e-8) continue;
        // The part's −y is the limb; turn it in its parent's space onto the goal's direction.
        const Transform* parent = part->parent();
        const Quaternion parentRotation = parent ? parent->rotation() : Quaternion::identity;
        const Vector3 limb = part->localRotation() * Vector3::down;
        // The goal's direction is in world space but the part's rotation is relative to its
        // parent, so the direction is brought there before the two are compared.
        const Vector3 wanted = Quaternion::Inverse(parentRotation) * toGoal.normalized();
        const Quaternion reached = Quaternion::FromToRotation(limb, wanted) * part->localRotation();
        part->SetLocalRotation(Quaternion::Slerp(part->localRotation(), reached, reachBlend_[i]));
    }
}

void FigurePose::FollowAttachments() {
    if (attachmentPlaces_.size() != attachments.size())
        attachmentPlaces_.resize(attachments.size());
    for (std::size_t i = 0; i < attachments.size(); ++i) {
        const FigureAttachment& a = attachments[i];
        Transform* item = a.item.get();
        const Transform* part = a.part.get();
        if (!item || !part) continue;
        AttachmentPlace& placed = attachmentPlaces_[i];
        // An item is left alone while nothing about it has changed: the same part and item,
        // neither moved since, and the same offset and angles. Checking the item's own version
        // also puts it back when something else has moved it.
        if (placed.part == part && placed.item == item &&
            placed.partVersion == part->poseVersion() &&
            placed.itemVersion == item->poseVersion() &&
            std::memcmp(&placed.position, &a.position, sizeof(Vector3)) == 0 && placed.turn.known &&
            std::memcmp(&placed.turn.angles, &a.angles, sizeof(Vector3)) == 0)
            continue;
        item->SetPositionAndRotation(part->TransformPoint(a.position),
                                     part->rotation() * placed.turn.Of(a.angles));
        placed.part = part;
        placed.item = item;
        placed.position = a.position;
        placed.partVersion = part->poseVersion();
        // Read after the placing, so that this move is not taken for a change in the next frame.
        placed.itemVersion = item->poseVersion();
    }
}

void FigurePose::ShowFlash(bool on) {
    // Called every frame, so it touches the renderer and the light only when their state differs.
    if (Renderer* r = flashRenderer_.get(); r && r->enabled() != on) r->SetEnabled(on);
    if (Light* l = flashLight_.get(); l && l->enabled() != on) l->SetEnabled(on);
}

void FigurePose::ShowHitGlow(double strength) {
    const bool on = strength > 0;
    for (const Ref<Renderer>& ref : glowing_) {
        Renderer* r = ref.get();
        if (!r) continue;
        if (on) {
            // The glow fades with the strength: at 0.5, half of hitColor is given off.
            r->SetColor("_EmissionColor", hitColor * strength);
        } else {
            r->SetMaterial(r->sharedMaterial);  // drops the glowing copy: back to the shared look
        }
    }
    glowShown_ = on;
}

void FigurePose::MirrorClothes() {
    const Renderer* source = clothes.get();
    if (!source) return;
    const Material* worn = source->sharedMaterial.get();
    // Compares which material is worn, so the clothed renderers are updated only when the source
    // changes to another one.
    if (worn == wornMaterial_) return;
    wornMaterial_ = worn;
    for (const Ref<Renderer>& ref : clothed)
        if (Renderer* r = ref.get()) r->SetMaterial(source->sharedMaterial);
}

HL_REFLECT(FigurePose, Component) {
    HL_FIELDS(body, poses, attachments, reaches, clothes, clothed, muzzleFlash, flashTime, hitColor,
              hideOnDeath, blendRate, strideLength, walkSpeed, movingSpeed, hitTime, fireHold,
              aimReach);
}

}  // namespace hl
