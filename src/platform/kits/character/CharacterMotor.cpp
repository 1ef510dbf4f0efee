// Motor state, walking and body turning.
#include "platform/kits/character/CharacterMotor.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/math/SameBits.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/time/Time.h"

namespace hl {

// Later calls return at once, so the animator is told only once. Update, FixedUpdate and MoveTo
// all test alive_, so the body neither walks nor turns from here on.
void CharacterMotor::Die() {
    if (!alive_) return;
    alive_ = false;
    destination_.reset();
    ClearTargets();
    if (auto* animator = GetComponent<Animator>()) animator->SetBool("Dead", true);
}

// A rejected point or rate leaves the earlier target and rate in force. Infinity passes the check
// and means turning at once; a rate of 0 keeps the target but does not turn the body.
void CharacterMotor::SetBodyTurnTarget(const Vector3& worldPosition, double rate) {
    if (!Accepts(worldPosition, "body turn target")) return;
    if (std::isnan(rate) || rate < 0) {
        Engine::current().trace().Warning("CharacterMotor on " + gameObject().path() +
                                          ": turn rate " + std::to_string(rate) +
                                          " must be at least 0; ignored");
        return;
    }
    turnTarget_ = worldPosition;
    turnRate_ = rate;
}

void CharacterMotor::SetAimTarget(const Vector3& worldPosition) {
    if (Accepts(worldPosition, "aim target")) aimTarget_ = worldPosition;
}

void CharacterMotor::ClearTargets() {
    turnTarget_.reset();
    aimTarget_.reset();
    turnRate_ = 0;
}

// A new destination replaces the one being walked to, while a rejected one leaves the current walk
// going.
void CharacterMotor::MoveTo(const Vector3& worldPosition) {
    if (!alive_ || !Accepts(worldPosition, "walking destination")) return;
    destination_ = worldPosition;
}

// Asked afresh on each update, so switching the capsule or body on or off changes the way of
// walking mid-route. Update walks when this is false and FixedUpdate when it is true, which keeps
// one walk from being advanced by both.
bool CharacterMotor::walksThroughPhysics() const {
    const auto* capsule = capsule_.Get(gameObject());
    const auto* body = body_.Get(gameObject());
    return capsule && capsule->isActiveAndEnabled() && body && body->isActiveAndEnabled() &&
           body->isKinematic;
}

// Turning is done here for both kinds of character; only the walking moves to the physics step.
void CharacterMotor::Update() {
    if (!alive_) return;
    const double dt = Time::deltaTime();
    if (!walksThroughPhysics()) Walk(dt, false);
    Turn(dt);
}

void CharacterMotor::FixedUpdate() {
    if (alive_ && walksThroughPhysics()) Walk(Time::deltaTime(), true);
}

void CharacterMotor::Walk(double deltaTime, bool throughPhysics) {
    if (!destination_) return;
    Transform& t = transform();
    const Vector3 position = t.position();
    // A destination already within reach is dropped without moving at all.
    if (Vector3::Distance(position, *destination_) <= kArrivalDistance) {
        destination_.reset();
        return;
    }
    // A negative speed from bad data stands still rather than walking away from the point.
    const double step = std::max(0.0, moveSpeed) * deltaTime;
    // MoveTowards does not pass the destination, so a long frame cannot overshoot. At 3 m/s a step
    // of 0.02 s covers 0.06 m.
    const Vector3 next = Vector3::MoveTowards(position, *destination_, step);
    // The body is not checked for null here: callers pass true only after walksThroughPhysics()
    // has found it.
    if (throughPhysics)
        body_.Get(gameObject())->MovePosition(next);
    else
        t.SetPosition(next);
    // Arrival is judged by the position asked for, so isMoving() turns false in this same call and
    // not one step later.
    if (Vector3::Distance(next, *destination_) <= kArrivalDistance) destination_.reset();
}

void CharacterMotor::Turn(double deltaTime) {
    if (!turnTarget_ || deltaTime <= 0) return;  // an infinite rate times a paused frame is NaN
    Transform& t = transform();
    Vector3 flat = *turnTarget_ - t.position();
    // Dropping the height difference keeps the body upright when the target is above or below it.
    flat.y = 0;
    if (flat.sqrMagnitude() < 1e-10) return;  // standing on the target: no direction to face
    // The goal rotation is worked out again only when the flat direction differs in its bits, so a
    // still body with a still target reuses it.
    if (!facing_ || !SameBits(facing_->direction, flat))
        facing_ = Facing{flat, Quaternion::LookRotation(flat)};
    // A quaternion and its negative are the same rotation, so the comparison below takes the
    // absolute value of the dot product.
    const Quaternion rotation = t.rotation();
    // Already facing the target (to within a few millionths of a degree): nothing to turn.
    if (std::abs(Quaternion::Dot(rotation, facing_->goal)) >= kFacingDot) return;
    // Frame-rate independent: two frames of dt turn exactly as far as one frame of 2·dt.
    const double share = 1 - std::exp(-turnRate_ * deltaTime);
    // At rate 8 a frame of 0.1 s gives a share of 1 - e^-0.8, about 0.55 of the angle left. An
    // infinite rate gives exactly 1, which lands on the goal.
    t.SetRotation(Quaternion::Slerp(rotation, facing_->goal, share));
}

// One NaN or infinite coordinate is enough to refuse the point, since it would spread through the
// distance and rotation sums into the transform. `what` names the refused point in the warning.
bool CharacterMotor::Accepts(const Vector3& point, const char* what) const {
    if (std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z)) return true;
    Engine::current().trace().Warning("CharacterMotor on " + gameObject().path() + ": the " + what +
                                      " is not a finite point; ignored");
    return false;
}

HL_REFLECT(CharacterMotor, Component) {
    HL_FIELDS(moveSpeed);
    HL_METHODS(Die, ClearTargets, Stop);
}

}  // namespace hl
