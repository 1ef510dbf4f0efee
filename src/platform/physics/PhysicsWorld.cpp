// The physics step on Bullet, and the bookkeeping that ties Bullet's objects to the engine's.
// Each live collider has a slot; a solid collider on a body is a child shape of the body's
// compound, every other collider (static, or a trigger) is an object of its own. Contacts are
// worked out after the step: trigger overlaps by a contact test from each trigger, solid contacts
// from Bullet's manifolds, then diffed with the last step's pairs.
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <optional>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/time/Clock.h"

namespace hl {
namespace {

// Solid contacts count from this separation on, so a body resting on another stays in contact;
// closer points Bullet found ahead of an impact count once the solver acts on them.
constexpr double kContactOffset = 0.01;
// Sizes below this are taken as this: Bullet cannot collide a shape of no size.
constexpr double kMinimumSize = 1e-4;
// Rays are cut at this length; Bullet works in single precision.
constexpr double kMaximumRayLength = 1e6;
// A sleeping body the solver moves faster than this (m/s, rad/s) was pushed, and wakes; slower, it
// is put back where it sleeps.
constexpr double kWakeSpeed = 0.01;
constexpr double kWakeTurn = 0.01;

// Broadphase groups. Static colliders meet only dynamic bodies, kinematic ones too; triggers meet
// nothing in the broadphase, as their overlaps come from contact tests. A body with no solid
// collider has group 0 and is never found.
constexpr int kDynamicGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
constexpr int kKinematicGroup = btBroadphaseProxy::KinematicFilter;
constexpr int kTriggerGroup = btBroadphaseProxy::SensorTrigger;

struct Pose {
    Vector3 position = Vector3::zero;
    Quaternion rotation = Quaternion::identity;
};

[[nodiscard]] btVector3 ToBt(const Vector3& v) {
    return {static_cast<btScalar>(v.x), static_cast<btScalar>(v.y), static_cast<btScalar>(v.z)};
}

[[nodiscard]] Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

[[nodiscard]] btQuaternion ToBt(const Quaternion& q) {
    return {static_cast<btScalar>(q.x), static_cast<btScalar>(q.y), static_cast<btScalar>(q.z),
            static_cast<btScalar>(q.w)};
}

[[nodiscard]] Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

[[nodiscard]] btTransform ToBt(const Pose& pose) {
    return btTransform(ToBt(pose.rotation), ToBt(pose.position));
}

[[nodiscard]] bool Near(const Vector3& a, const Vector3& b) {
    return (a - b).sqrMagnitude() <= 1e-18;
}

[[nodiscard]] bool Near(const Quaternion& a, const Quaternion& b) {
    return std::abs(Quaternion::Dot(a, b)) >= 1 - 1e-12;
}

[[nodiscard]] bool Near(const Pose& a, const Pose& b) {
    return Near(a.position, b.position) && Near(a.rotation, b.rotation);
}

[[nodiscard]] bool NonZero(const Vector3& v) {
    return v.x != 0 || v.y != 0 || v.z != 0;
}

// The velocities of a body that moves from `from` to `to` in dt: exactly zero when it stands.
[[nodiscard]] Vector3 LinearVelocity(const Pose& from, const Pose& to, double dt) {
    return (to.position - from.position) / dt;
}

[[nodiscard]] Vector3 AngularVelocity(const Pose& from, const Pose& to, double dt) {
    const Quaternion& a = from.rotation;
    const Quaternion& b = to.rotation;
    if (a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w) return Vector3::zero;
    Quaternion turn = to.rotation * Quaternion::Inverse(from.rotation);
    if (turn.w < 0) turn = Quaternion{-turn.x, -turn.y, -turn.z, -turn.w};  // the shorter way
    const Vector3 axis{turn.x, turn.y, turn.z};
    const double sine = axis.magnitude();
    if (!(sine > 0)) return Vector3::zero;
    return axis * (2 * std::atan2(sine, turn.w) / (sine * dt));
}

[[nodiscard]] Vector3 LossyScale(const Transform& t) {
    Vector3 scale = Vector3::one;
    for (const Transform* at = &t; at; at = at->parent())
        scale = Vector3::Scale(scale, at->localScale());
    return {std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)};
}

[[nodiscard]] double Size(double value) {
    value = std::abs(value);
    return std::isfinite(value) && value > kMinimumSize ? value : kMinimumSize;
}

[[nodiscard]] bool SameShape(const ColliderShape& a, const ColliderShape& b) {
    return a.kind == b.kind && a.size == b.size && a.radius == b.radius && a.height == b.height &&
           a.direction == b.direction;
}

// A collider's Bullet shape at its world scale, the volume it encloses, and the measures rays
// test exactly: a box's half edges, a sphere's radius.
struct BuiltShape {
    std::unique_ptr<btCollisionShape> shape;
    double volume = 0;
    Vector3 half = Vector3::zero;
    double radius = 0;
};

BuiltShape MakeShape(const ColliderShape& s, const Vector3& scale) {
    constexpr double pi = std::numbers::pi;
    BuiltShape out;
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            const Vector3 half{Size(s.size.x * scale.x) / 2, Size(s.size.y * scale.y) / 2,
                               Size(s.size.z * scale.z) / 2};
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            // The margin lies inside a box; a thin box needs a thinner one.
            const double thinnest = std::min({half.x, half.y, half.z});
            if (thinnest < 2 * box->getMargin())
                box->setMargin(static_cast<btScalar>(thinnest / 2));
            out.volume = 8 * half.x * half.y * half.z;
            out.half = half;
            out.shape = std::move(box);
            break;
        }
        case ColliderShape::Kind::Sphere: {
            const double r = Size(s.radius * std::max({scale.x, scale.y, scale.z}));
            out.shape = std::make_unique<btSphereShape>(static_cast<btScalar>(r));
            out.volume = 4.0 / 3.0 * pi * r * r * r;
            out.radius = r;
            break;
        }
        case ColliderShape::Kind::Capsule: {
            const int axis = std::clamp(s.direction, 0, 2);
            const double along = axis == 0 ? scale.x : axis == 1 ? scale.y : scale.z;
            const double across = axis == 0   ? std::max(scale.y, scale.z)
                                  : axis == 1 ? std::max(scale.x, scale.z)
                                              : std::max(scale.x, scale.y);
            const double r = Size(s.radius * across);
            const double cylinder = std::max(0.0, Size(s.height * along) - 2 * r);
            const auto rb = static_cast<btScalar>(r);
            const auto hb = static_cast<btScalar>(cylinder);
            if (axis == 0)
                out.shape = std::make_unique<btCapsuleShapeX>(rb, hb);
            else if (axis == 1)
                out.shape = std::make_unique<btCapsuleShape>(rb, hb);
            else
                out.shape = std::make_unique<btCapsuleShapeZ>(rb, hb);
            out.volume = pi * r * r * cylinder + 4.0 / 3.0 * pi * r * r * r;
            break;
        }
    }
    return out;
}

[[nodiscard]] Pose ColliderPose(const Collider& c) {
    const Transform& t = c.transform();
    return {t.TransformPoint(c.center), t.rotation()};
}

[[nodiscard]] Pose ObjectPose(const Transform& t) {
    return {t.position(), t.rotation()};
}

[[nodiscard]] Pose Relative(const Pose& frame, const Pose& pose) {
    const Quaternion inverse = Quaternion::Inverse(frame.rotation);
    return {inverse * (pose.position - frame.position), inverse * pose.rotation};
}

[[nodiscard]] btVector3 AxisFactor(int constraints, int xBit, int yBit, int zBit) {
    return {(constraints & xBit) ? btScalar(0) : btScalar(1),
            (constraints & yBit) ? btScalar(0) : btScalar(1),
            (constraints & zBit) ? btScalar(0) : btScalar(1)};
}

[[nodiscard]] Vector3 Scaled(const Vector3& v, const btVector3& factor) {
    return {v.x * factor.x(), v.y * factor.y(), v.z * factor.z()};
}

[[nodiscard]] bool InMask(const Collider& c, int layerMask) {
    return (static_cast<std::uint32_t>(layerMask) >> static_cast<unsigned>(c.layer())) & 1u;
}

}  // namespace

struct PhysicsWorld::Impl {
    struct ColliderSlot {
        Collider* collider = nullptr;  // valid while serial != 0: it leaves before it goes
        std::uint32_t serial = 0;      // 0: a free slot
        bool built = false;
        // What the Bullet side was built from.
        ColliderShape desc;
        Vector3 scale = Vector3::one;
        bool trigger = false;
        int body = -1;  // the body slot it moves with, or -1 when static
        double volume = 0;
        Vector3 half = Vector3::zero;  // a box's half edges at its world scale
        double radius = 0;             // a sphere's radius at its world scale
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btCollisionObject> object;  // a static collider or a trigger
        Pose placed;                                // the pose `object` was given last
        // The collider's pose version (and centre) `seenScale` and the last placing were read
        // at: while it stands, the collider has not moved (0 is never a pose version).
        std::uint64_t scaleVersion = 0;
        Vector3 seenScale = Vector3::one;
        std::uint64_t placedVersion = 0;
        Vector3 placedCenter = Vector3::zero;
        Pose local;  // a solid child's pose in its body's frame
    };
    struct BodySlot {
        Rigidbody* body = nullptr;  // valid while serial != 0
        std::uint32_t serial = 0;
        bool dirty = true;
        bool kinematic = false;
        double mass = 1;
        int constraints = 0;
        std::optional<Vector3> customCenter;
        Vector3 center = Vector3::zero;  // centre of mass in the body's frame
        std::vector<int> solids;         // collider slots, in child order
        std::unique_ptr<btCompoundShape> compound;
        std::unique_ptr<btRigidBody> rigid;
        Pose written;  // the pose last given to the transform (or taken from it)
        Vector3 stepVelocity = Vector3::zero;
        std::optional<Pose> kinematicMove;  // the pose a kinematic body is moved to in this step
        // Shapes of colliders gone from the body, kept until its compound, which still names
        // them, is rebuilt: a query from a callback may still walk it.
        std::vector<std::unique_ptr<btCollisionShape>> retired;
    };
    struct Pair {
        std::uint64_t key = 0;
        int a = -1;  // the collider with the lower serial
        int b = -1;
        std::uint32_t serialA = 0;
        std::uint32_t serialB = 0;
        bool trigger = false;
        Vector3 point = Vector3::zero;
        Vector3 normal = Vector3::zero;            // toward a
        Vector3 relativeVelocity = Vector3::zero;  // b's velocity minus a's
    };
    enum class Phase { Enter, Stay, Exit };
    struct Event {
        Phase phase;
        Pair pair;
    };

    Impl() {
        dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
        world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(),
                                                          solver.get(), configuration.get());
        world->setGravity(btVector3(0, 0, 0));  // applied by us, with the drag, before each step
    }

    ~Impl() {
        for (auto& s : colliders)
            if (s.object) world->removeCollisionObject(s.object.get());
        for (auto& b : bodies)
            if (b.rigid) world->removeRigidBody(b.rigid.get());
        for (auto& s : colliders)
            if (s.collider) {
                s.collider->world_ = nullptr;
                s.collider->worldSlot_ = -1;
            }
        for (auto& b : bodies)
            if (b.body) {
                b.body->world_ = nullptr;
                b.body->worldSlot_ = -1;
            }
    }

    [[nodiscard]] bool Valid(int slot, std::uint32_t serial) const {
        return slot >= 0 && static_cast<std::size_t>(slot) < colliders.size() &&
               colliders[static_cast<std::size_t>(slot)].serial == serial;
    }
    ColliderSlot& collider(int slot) { return colliders[static_cast<std::size_t>(slot)]; }
    const ColliderSlot& collider(int slot) const {
        return colliders[static_cast<std::size_t>(slot)];
    }
    BodySlot& body(int slot) { return bodies[static_cast<std::size_t>(slot)]; }
    const BodySlot& body(int slot) const { return bodies[static_cast<std::size_t>(slot)]; }

    // The collider a Bullet hit names: an object of its own, or a child of a body's compound.
    [[nodiscard]] int ColliderOf(const btCollisionObject* object, int childIndex) const {
        if (object->getUserIndex() >= 0) return object->getUserIndex();
        const int b = object->getUserIndex2();
        if (b < 0 || static_cast<std::size_t>(b) >= bodies.size()) return -1;
        const auto& solids = body(b).solids;
        if (childIndex < 0 || static_cast<std::size_t>(childIndex) >= solids.size()) {
            // A body with one solid collider is that collider, whatever the hit says.
            return solids.size() == 1 ? solids[0] : -1;
        }
        return solids[static_cast<std::size_t>(childIndex)];
    }

    void Unbuild(int slot) {
        ColliderSlot& s = collider(slot);
        if (s.object) {
            world->removeCollisionObject(s.object.get());
            s.object.reset();
        }
        if (s.body >= 0 && !s.trigger) {
            BodySlot& b = body(s.body);
            b.dirty = true;
            std::replace(b.solids.begin(), b.solids.end(), slot, -1);
            if (s.shape) b.retired.push_back(std::move(s.shape));
        }
        s.shape.reset();
        s.built = false;
        s.body = -1;
    }

    void Build(int slot, const ColliderShape& desc, const Vector3& scale, bool trigger, int b) {
        ColliderSlot& s = collider(slot);
        BuiltShape made = MakeShape(desc, scale);
        s.shape = std::move(made.shape);
        s.shape->setUserIndex(slot);
        s.volume = made.volume;
        s.half = made.half;
        s.radius = made.radius;
        s.desc = desc;
        s.scale = scale;
        s.trigger = trigger;
        s.body = b;
        s.built = true;
        if (b >= 0 && !trigger) {
            body(b).dirty = true;
            return;
        }
        s.object = std::make_unique<btCollisionObject>();
        s.object->setCollisionShape(s.shape.get());
        s.object->setUserIndex(slot);
        s.object->setUserIndex2(-1);
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        s.object->setCollisionFlags(flags);
        s.placed = ColliderPose(*s.collider);
        s.object->setWorldTransform(ToBt(s.placed));
        world->addCollisionObject(s.object.get(), trigger ? kTriggerGroup : kStaticGroup,
                                  trigger ? 0 : kDynamicGroup);
    }

    // Brings a collider's Bullet side in line with its settings and where it sits.
    void SyncCollider(int slot) {
        ColliderSlot& s = collider(slot);
        Collider& c = *s.collider;
        Rigidbody* rb = c.attachedRigidbody();
        const int b =
            rb && rb->worldSlot_ >= 0 && body(rb->worldSlot_).body == rb ? rb->worldSlot_ : -1;
        const ColliderShape desc = c.shape();
        const Transform& t = c.transform();
        if (s.scaleVersion != t.poseVersion()) {
            s.seenScale = LossyScale(t);
            s.scaleVersion = t.poseVersion();
        }
        const Vector3 scale = s.seenScale;
        const bool trigger = c.isTrigger;
        if (!s.built || b != s.body || trigger != s.trigger || !SameShape(desc, s.desc) ||
            !Near(scale, s.scale)) {
            Unbuild(slot);
            Build(slot, desc, scale, trigger, b);
        }
        PlaceObject(slot);
    }

    void PlaceObject(int slot) {
        ColliderSlot& s = collider(slot);
        if (!s.object) return;
        const Collider& c = *s.collider;
        const std::uint64_t version = c.transform().poseVersion();
        if (version == s.placedVersion &&
            std::memcmp(&c.center, &s.placedCenter, sizeof(Vector3)) == 0)
            return;
        s.placedVersion = version;
        s.placedCenter = c.center;
        const Pose pose = ColliderPose(c);
        if (Near(pose, s.placed)) return;
        s.placed = pose;
        s.object->setWorldTransform(ToBt(pose));
        world->updateSingleAabb(s.object.get());
    }

    void RebuildBody(int b) {
        BodySlot& s = body(b);
        Rigidbody& rb = *s.body;
        if (s.rigid) world->removeRigidBody(s.rigid.get());
        const Pose pose = ObjectPose(rb.transform());
        s.solids.clear();
        Vector3 weighted = Vector3::zero;
        double volume = 0;
        for (std::size_t i = 0; i < colliders.size(); ++i) {
            ColliderSlot& c = colliders[i];
            if (c.serial == 0 || !c.built || c.body != b || c.trigger) continue;
            c.local = Relative(pose, ColliderPose(*c.collider));
            s.solids.push_back(static_cast<int>(i));
            weighted += c.local.position * c.volume;
            volume += c.volume;
        }
        rb.automaticCenterOfMass_ = volume > 0 ? weighted / volume : Vector3::zero;
        s.customCenter = rb.customCenterOfMass_;
        s.center = rb.centerOfMass();
        s.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(s.solids.size()));
        for (int k : s.solids) {
            const ColliderSlot& c = collider(k);
            const Pose child{c.local.position - s.center, c.local.rotation};
            s.compound->addChildShape(ToBt(child), c.shape.get());
        }
        // A body of one collider centred on its centre of mass takes the collider's own shape:
        // Bullet's direct shape-to-shape tests cost a fraction of a compound's.
        btCollisionShape* solid = s.compound.get();
        if (s.solids.size() == 1) {
            const ColliderSlot& c = collider(s.solids[0]);
            if (Near(Pose{c.local.position - s.center, c.local.rotation}, Pose{}))
                solid = c.shape.get();
        }
        s.retired.clear();
        s.kinematic = rb.isKinematic;
        s.mass = rb.mass;
        s.constraints = rb.constraints;
        const btScalar mass =
            s.kinematic ? btScalar(0) : static_cast<btScalar>(rb.mass > 0 ? rb.mass : kMinimumSize);
        btVector3 inertia(0, 0, 0);
        btCollisionShape* shape =
            s.solids.empty() ? static_cast<btCollisionShape*>(&placeholder) : solid;
        if (!s.kinematic) {
            if (s.solids.empty())
                inertia = btVector3(1, 1, 1) * (mass * btScalar(0.1));  // a ball half a metre wide
            else
                shape->calculateLocalInertia(mass, inertia);
        }
        if (!s.rigid) {
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
            s.rigid = std::make_unique<btRigidBody>(info);
        } else {
            s.rigid->setCollisionShape(shape);
            s.rigid->setMassProps(mass, inertia);
        }
        btRigidBody& r = *s.rigid;
        r.setUserIndex(-1);
        r.setUserIndex2(b);
        r.setCollisionFlags(s.kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT : 0);
        r.setFlags(r.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        r.setGravity(btVector3(0, 0, 0));
        r.setDamping(0, 0);
        r.forceActivationState(DISABLE_DEACTIVATION);
        r.setLinearFactor(
            AxisFactor(s.constraints, kFreezePositionX, kFreezePositionY, kFreezePositionZ));
        r.setAngularFactor(
            AxisFactor(s.constraints, kFreezeRotationX, kFreezeRotationY, kFreezeRotationZ));
        const btTransform placed =
            ToBt(pose) * btTransform(btQuaternion::getIdentity(), ToBt(s.center));
        r.setWorldTransform(placed);
        r.setInterpolationWorldTransform(placed);
        r.updateInertiaTensor();
        int group = s.kinematic ? kKinematicGroup : kDynamicGroup;
        int mask = s.kinematic ? kDynamicGroup : kDynamicGroup | kStaticGroup | kKinematicGroup;
        if (s.solids.empty()) group = mask = 0;
        world->addRigidBody(&r, group, mask);
        s.written = pose;
        s.dirty = false;
        rb.sleeping_ = false;
    }

    [[nodiscard]] bool BodyChanged(int b) {
        BodySlot& s = body(b);
        const Rigidbody& rb = *s.body;
        if (s.dirty || !s.rigid || rb.isKinematic != s.kinematic || rb.mass != s.mass ||
            rb.constraints != s.constraints || rb.customCenterOfMass_ != s.customCenter)
            return true;
        if (s.solids.empty()) return false;
        const Pose pose = ObjectPose(rb.transform());
        for (int k : s.solids) {
            if (k < 0) return true;
            const ColliderSlot& c = collider(k);
            if (!Near(Relative(pose, ColliderPose(*c.collider)), c.local)) return true;
        }
        return false;
    }

    [[nodiscard]] btTransform CenterTransform(const BodySlot& s, const Pose& pose) const {
        return ToBt(pose) * btTransform(btQuaternion::getIdentity(), ToBt(s.center));
    }

    void BeforeStep(int b, const Vector3& gravity, double dt) {
        BodySlot& s = body(b);
        Rigidbody& rb = *s.body;
        btRigidBody& r = *s.rigid;
        const Pose pose = ObjectPose(rb.transform());
        s.kinematicMove.reset();
        if (s.kinematic) {
            Pose target = pose;
            if (rb.movePosition_) target.position = *rb.movePosition_;
            if (rb.moveRotation_) target.rotation = *rb.moveRotation_;
            if (rb.movePosition_ || rb.moveRotation_) s.kinematicMove = target;
            if (!Near(target, s.written)) rb.sleeping_ = false;  // moved by code
            // Bullet takes the body's velocity from this move, so it pushes what is in the way.
            r.setWorldTransform(CenterTransform(s, target));
            // What the body reports is its own movement over the step, whatever it had before it
            // was made kinematic: zero while it stands.
            rb.velocity = LinearVelocity(s.written, target, dt);
            rb.angularVelocity = AngularVelocity(s.written, target, dt);
        } else {
            Pose target = pose;
            if (rb.movePosition_) target.position = *rb.movePosition_;
            if (rb.moveRotation_) target.rotation = *rb.moveRotation_;
            // Code that places the body or sets its velocity wakes it.
            if (rb.sleeping_ &&
                (!Near(target, s.written) || NonZero(rb.velocity) || NonZero(rb.angularVelocity)))
                rb.sleeping_ = false;
            if (rb.sleeping_) {
                r.setLinearVelocity(btVector3(0, 0, 0));
                r.setAngularVelocity(btVector3(0, 0, 0));
                s.stepVelocity = Vector3::zero;
            } else {
                Integrate(s, target, gravity, dt);
            }
        }
        rb.force_ = rb.velocityChange_ = rb.torque_ = Vector3::zero;
        rb.angularAcceleration_ = rb.angularImpulse_ = rb.angularVelocityChange_ = Vector3::zero;
        rb.movePosition_.reset();
        rb.moveRotation_.reset();
    }

    // An awake dynamic body: placed where code put it, then given the velocities of the step.
    void Integrate(BodySlot& s, const Pose& target, const Vector3& gravity, double dt) {
        Rigidbody& rb = *s.body;
        btRigidBody& r = *s.rigid;
        if (!Near(target, s.written)) {
            const btTransform placed = CenterTransform(s, target);
            r.setWorldTransform(placed);
            r.setInterpolationWorldTransform(placed);
            s.written = target;
        }
        r.updateInertiaTensor();
        const double inverseMass = rb.mass > 0 ? 1 / rb.mass : 1 / kMinimumSize;
        Vector3 v = rb.velocity + rb.velocityChange_ +
                    (rb.force_ * inverseMass + (rb.useGravity ? gravity : Vector3::zero)) * dt;
        v *= std::max(0.0, 1 - rb.drag * dt);
        v = Scaled(v, r.getLinearFactor());
        const Vector3 angularImpulse = rb.torque_ * dt + rb.angularImpulse_;
        Vector3 w = rb.angularVelocity + rb.angularVelocityChange_ + rb.angularAcceleration_ * dt +
                    FromBt(r.getInvInertiaTensorWorld() * ToBt(angularImpulse));
        w *= std::max(0.0, 1 - rb.angularDrag * dt);
        w = Scaled(w, r.getAngularFactor());
        r.setLinearVelocity(ToBt(v));
        r.setAngularVelocity(ToBt(w));
        s.stepVelocity = v;
    }

    void AfterStep(int b) {
        BodySlot& s = body(b);
        Rigidbody& rb = *s.body;
        btRigidBody& r = *s.rigid;
        Transform& t = rb.transform();
        if (rb.sleeping_ && s.kinematic) {
            s.stepVelocity = Vector3::zero;
            return;
        }
        if (rb.sleeping_) {
            if (r.getLinearVelocity().length() <= kWakeSpeed &&
                r.getAngularVelocity().length() <= kWakeTurn) {
                // Held where it sleeps.
                const btTransform held = CenterTransform(s, s.written);
                const bool moved = !(r.getWorldTransform() == held);
                r.setWorldTransform(held);
                r.setInterpolationWorldTransform(held);
                r.setLinearVelocity(btVector3(0, 0, 0));
                r.setAngularVelocity(btVector3(0, 0, 0));
                rb.velocity = rb.angularVelocity = Vector3::zero;
                if (moved) world->updateSingleAabb(&r);
                return;
            }
            rb.sleeping_ = false;  // pushed by another body
        }
        if (s.kinematic) {
            s.stepVelocity = FromBt(r.getLinearVelocity());
            if (s.kinematicMove)
                t.SetPositionAndRotation(s.kinematicMove->position, s.kinematicMove->rotation);
        } else {
            const btTransform& at = r.getWorldTransform();
            const Quaternion rotation = FromBt(at.getRotation());
            t.SetPositionAndRotation(FromBt(at.getOrigin()) - rotation * s.center, rotation);
            rb.velocity = FromBt(r.getLinearVelocity());
            rb.angularVelocity = FromBt(r.getAngularVelocity());
        }
        s.written = ObjectPose(t);
        world->updateSingleAabb(&r);
    }

    void WakeBodyOf(int colliderSlot) {
        const int b = collider(colliderSlot).body;
        if (b >= 0 && body(b).body) body(b).body->sleeping_ = false;
    }

    [[nodiscard]] Vector3 VelocityOf(int colliderSlot) const {
        const int b = collider(colliderSlot).body;
        return b >= 0 ? body(b).stepVelocity : Vector3::zero;
    }

    void AddPair(int x, int y, bool trigger, const Vector3& point, const Vector3& normalTowardX) {
        const ColliderSlot& cx = collider(x);
        const ColliderSlot& cy = collider(y);
        Pair p;
        p.trigger = trigger;
        p.point = point;
        const bool xFirst = cx.serial < cy.serial;
        p.a = xFirst ? x : y;
        p.b = xFirst ? y : x;
        p.serialA = collider(p.a).serial;
        p.serialB = collider(p.b).serial;
        p.key = (std::uint64_t{p.serialA} << 32) | p.serialB;
        p.normal = xFirst ? normalTowardX : -normalTowardX;
        p.relativeVelocity = VelocityOf(p.b) - VelocityOf(p.a);
        current.push_back(p);
    }

    struct RayWalk;
    // A walk along a ray the queries take, over the world as the last step left it.
    RayWalk Walk(const Vector3& origin, const Vector3& direction, double maxDistance);
    // Builds what joined or left since the last step, so queries see a collider made this frame.
    void SyncStructure() {
        if (!structureDirty) return;
        for (std::size_t i = 0; i < colliders.size(); ++i)
            if (colliders[i].serial != 0) SyncCollider(static_cast<int>(i));
        for (std::size_t b = 0; b < bodies.size(); ++b)
            if (bodies[b].serial != 0 && BodyChanged(static_cast<int>(b)))
                RebuildBody(static_cast<int>(b));
        structureDirty = false;
    }

    struct TriggerProbe;
    void FindTriggerPairs();
    void FindSolidPairs();
    void DiffPairs();

    std::unique_ptr<btDefaultCollisionConfiguration> configuration =
        std::make_unique<btDefaultCollisionConfiguration>();
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btBroadphaseInterface> broadphase = std::make_unique<btDbvtBroadphase>();
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver =
        std::make_unique<btSequentialImpulseConstraintSolver>();
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    btSphereShape placeholder{btScalar(0.05)};

    std::vector<ColliderSlot> colliders;
    std::vector<int> freeColliders;
    std::vector<BodySlot> bodies;
    std::vector<int> freeBodies;
    std::uint32_t nextSerial = 0;
    std::size_t liveColliders = 0;
    std::size_t liveBodies = 0;
    bool structureDirty = false;

    std::vector<Pair> pairs;    // touching after the last step, by key
    std::vector<Pair> current;  // being found in this step
    std::vector<Event> events;  // of the step, exits first, then enters, then stays
    std::vector<Event> enters;
    std::vector<Event> stays;
    std::vector<Event> delivering;
    std::vector<ObjectHandle> receivers;
    std::vector<int> found;
};

namespace {

// Every collider a shape touches or overlaps, by collider slot.
struct OverlapProbe : btCollisionWorld::ContactResultCallback {
    OverlapProbe(const btCollisionObject* self, std::vector<int>& found)
        : self(self), found(found) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return proxy->m_clientObject != self && proxy->m_collisionFilterGroup != 0;
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        if (point.getDistance() > 0) return 0;
        const btCollisionObjectWrapper* other = a->getCollisionObject() == self ? b : a;
        // The wrapper of a compound's child carries the child's own shape.
        const int slot = other->getCollisionShape()->getUserIndex();
        if (slot >= 0) found.push_back(slot);
        return 0;
    }

    const btCollisionObject* self;
    std::vector<int>& found;
};

}  // namespace

// The colliders a trigger overlaps that can make a pair with it: not its own body's, not a static
// one when the trigger is static too, and not a trigger of a lower slot (that pair is found from
// there). The rest are passed over before Bullet measures them.
struct PhysicsWorld::Impl::TriggerProbe final : OverlapProbe {
    TriggerProbe(const Impl& world, int self, std::vector<int>& found)
        : OverlapProbe(world.collider(self).object.get(), found), world(world), self(self) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!OverlapProbe::needsCollision(proxy)) return false;
        const int ownBody = world.collider(self).body;
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const int slot = object->getUserIndex();
        if (slot < 0) return object->getUserIndex2() != ownBody;  // a body's solid colliders
        if (static_cast<std::size_t>(slot) >= world.colliders.size()) return false;
        const ColliderSlot& o = world.collider(slot);
        if (o.trigger && slot < self) return false;
        if (ownBody < 0) return o.body >= 0;
        return o.body != ownBody;
    }

    const Impl& world;
    int self;
};

void PhysicsWorld::Impl::FindTriggerPairs() {
    for (std::size_t i = 0; i < colliders.size(); ++i) {
        ColliderSlot& s = colliders[i];
        if (s.serial == 0 || !s.trigger || !s.object) continue;
        found.clear();
        const int self = static_cast<int>(i);
        TriggerProbe probe(*this, self, found);
        world->contactTest(s.object.get(), probe);
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        for (int other : found) {
            if (other == self || static_cast<std::size_t>(other) >= colliders.size()) continue;
            const ColliderSlot& o = collider(other);
            if (o.serial == 0 || !o.built) continue;
            // Two triggers meet once, found from the one with the lower slot.
            if (o.trigger && other < self) continue;
            // Colliders of one body never meet; a static pair has no body to report it.
            if (s.body >= 0 && s.body == o.body) continue;
            if (s.body < 0 && o.body < 0) continue;
            AddPair(self, other, true, FromBt(s.object->getWorldTransform().getOrigin()),
                    Vector3::zero);
        }
    }
}

void PhysicsWorld::Impl::FindSolidPairs() {
    const int manifolds = dispatcher->getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
        const btCollisionObject* a = manifold->getBody0();
        const btCollisionObject* b = manifold->getBody1();
        const std::size_t before = current.size();
        for (int k = 0; k < manifold->getNumContacts(); ++k) {
            const btManifoldPoint& point = manifold->getContactPoint(k);
            // A point the solver pushed on is a contact even when it was found a little apart.
            if (point.getDistance() > kContactOffset && !(point.getAppliedImpulse() > 0)) continue;
            const int x = ColliderOf(a, point.m_index0);
            const int y = ColliderOf(b, point.m_index1);
            if (x < 0 || y < 0 || x == y) continue;
            if (collider(x).serial == 0 || collider(y).serial == 0) continue;
            // One pair per collider pair per manifold: its first point stands for the contact.
            bool seen = false;
            for (std::size_t q = before; q < current.size() && !seen; ++q)
                seen = (current[q].a == x && current[q].b == y) ||
                       (current[q].a == y && current[q].b == x);
            if (seen) continue;
            const Vector3 point0 = FromBt(point.getPositionWorldOnA());
            const Vector3 point1 = FromBt(point.getPositionWorldOnB());
            // Bullet's normal points from b toward a.
            AddPair(x, y, false, (point0 + point1) * 0.5, FromBt(point.m_normalWorldOnB));
        }
    }
}

void PhysicsWorld::Impl::DiffPairs() {
    // A pair found twice (two manifolds, or a trigger touching two children of one compound)
    // keeps its first finding.
    std::stable_sort(current.begin(), current.end(),
                     [](const Pair& x, const Pair& y) { return x.key < y.key; });
    current.erase(std::unique(current.begin(), current.end(),
                              [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                  current.end());
    events.clear();
    enters.clear();
    stays.clear();
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < pairs.size() || j < current.size()) {
        if (j == current.size() || (i < pairs.size() && pairs[i].key < current[j].key)) {
            events.push_back({Phase::Exit, pairs[i++]});
        } else if (i == pairs.size() || current[j].key < pairs[i].key) {
            if (!current[j].trigger) {
                WakeBodyOf(current[j].a);
                WakeBodyOf(current[j].b);
            }
            enters.push_back({Phase::Enter, current[j++]});
        } else {
            if (current[j].trigger) stays.push_back({Phase::Stay, current[j]});
            ++i;
            ++j;
        }
    }
    events.insert(events.end(), enters.begin(), enters.end());
    events.insert(events.end(), stays.begin(), stays.end());
    pairs.swap(current);
    current.clear();
}

namespace {

// A slot that was given back, or a new one at the end.
template <class Slot>
int TakeSlot(std::vector<Slot>& slots, std::vector<int>& free) {
    if (!free.empty()) {
        const int slot = free.back();
        free.pop_back();
        return slot;
    }
    slots.emplace_back();
    return static_cast<int>(slots.size()) - 1;
}

}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
    for (WheelCollider* wheel : wheels_) {
        wheel->world_ = nullptr;
        wheel->worldSlot_ = -1;
    }
}

void PhysicsWorld::Add(Collider& collider) {
    if (collider.world_) return;
    Impl& w = *impl_;
    const int slot = TakeSlot(w.colliders, w.freeColliders);
    Impl::ColliderSlot& s = w.collider(slot);
    s.collider = &collider;
    s.serial = ++w.nextSerial;
    s.built = false;
    s.body = -1;
    collider.world_ = this;
    collider.worldSlot_ = slot;
    ++w.liveColliders;
    w.structureDirty = true;
}

void PhysicsWorld::Remove(Collider& collider) {
    if (collider.world_ != this || collider.worldSlot_ < 0) return;
    Impl& w = *impl_;
    const int slot = collider.worldSlot_;
    const std::uint32_t serial = w.collider(slot).serial;
    // Its contacts end here, without exit callbacks.
    std::erase_if(w.pairs,
                  [&](const Impl::Pair& p) { return p.serialA == serial || p.serialB == serial; });
    w.Unbuild(slot);
    Impl::ColliderSlot& s = w.collider(slot);
    s.collider = nullptr;
    s.serial = 0;
    w.freeColliders.push_back(slot);
    collider.world_ = nullptr;
    collider.worldSlot_ = -1;
    --w.liveColliders;
    w.structureDirty = true;
}

void PhysicsWorld::Add(Rigidbody& body) {
    if (body.world_) return;
    Impl& w = *impl_;
    const int slot = TakeSlot(w.bodies, w.freeBodies);
    Impl::BodySlot& s = w.body(slot);
    s.body = &body;
    s.serial = ++w.nextSerial;
    s.dirty = true;
    body.world_ = this;
    body.sleeping_ = false;
    body.worldSlot_ = slot;
    ++w.liveBodies;
    w.structureDirty = true;
}

void PhysicsWorld::Remove(Rigidbody& body) {
    if (body.world_ != this || body.worldSlot_ < 0) return;
    Impl& w = *impl_;
    const int slot = body.worldSlot_;
    // Its colliders become static (or move to another body) in the next step.
    for (std::size_t i = 0; i < w.colliders.size(); ++i)
        if (w.colliders[i].serial != 0 && w.colliders[i].body == slot)
            w.Unbuild(static_cast<int>(i));
    Impl::BodySlot& s = w.body(slot);
    if (s.rigid) w.world->removeRigidBody(s.rigid.get());
    s.rigid.reset();
    s.compound.reset();
    s.retired.clear();
    s.solids.clear();
    s.body = nullptr;
    s.serial = 0;
    w.freeBodies.push_back(slot);
    body.world_ = nullptr;
    body.worldSlot_ = -1;
    --w.liveBodies;
    w.structureDirty = true;
}

void PhysicsWorld::Add(WheelCollider& wheel) {
    if (wheel.world_) return;
    wheel.world_ = this;
    wheel.worldSlot_ = static_cast<std::int32_t>(wheels_.size());
    wheels_.push_back(&wheel);
}

void PhysicsWorld::Remove(WheelCollider& wheel) {
    if (wheel.world_ != this || wheel.worldSlot_ < 0) return;
    const auto slot = static_cast<std::size_t>(wheel.worldSlot_);
    wheels_[slot] = wheels_.back();
    wheels_[slot]->worldSlot_ = static_cast<std::int32_t>(slot);
    wheels_.pop_back();
    wheel.world_ = nullptr;
    wheel.worldSlot_ = -1;
}

double PhysicsWorld::EffectiveMass(const Rigidbody& body, const Vector3& arm,
                                   const Vector3& direction) const {
    const double mass = body.mass > 0 ? body.mass : kMinimumSize;
    if (body.world_ != this || body.worldSlot_ < 0) return mass;
    const auto& s = impl_->bodies[static_cast<std::size_t>(body.worldSlot_)];
    if (!s.rigid) return mass;
    const btVector3 lever = ToBt(Vector3::Cross(arm, direction));
    const double turning = lever.dot(s.rigid->getInvInertiaTensorWorld() * lever);
    return 1 / (1 / mass + std::max(0.0, turning));
}

void PhysicsWorld::FixedStep() {
    Impl& w = *impl_;
    const double dt = engine_.clock().deltaTime();  // the fixed step, inside one
    // Wheels call no game code, so the list cannot change under this loop.
    for (WheelCollider* wheel : wheels_) wheel->Step(dt, gravity_);
    for (std::size_t i = 0; i < w.colliders.size(); ++i)
        if (w.colliders[i].serial != 0) w.SyncCollider(static_cast<int>(i));
    for (std::size_t b = 0; b < w.bodies.size(); ++b) {
        if (w.bodies[b].serial == 0) continue;
        if (w.BodyChanged(static_cast<int>(b))) w.RebuildBody(static_cast<int>(b));
        w.BeforeStep(static_cast<int>(b), gravity_, dt);
    }
    w.structureDirty = false;
    w.world->stepSimulation(static_cast<btScalar>(dt), 0, static_cast<btScalar>(dt));
    for (std::size_t b = 0; b < w.bodies.size(); ++b)
        if (w.bodies[b].serial != 0) w.AfterStep(static_cast<int>(b));
    for (std::size_t i = 0; i < w.colliders.size(); ++i)
        if (w.colliders[i].serial != 0 && w.colliders[i].body >= 0)
            w.PlaceObject(static_cast<int>(i));

    w.FindTriggerPairs();
    w.FindSolidPairs();
    w.DiffPairs();
    Deliver();
}

void PhysicsWorld::Deliver() {
    Impl& w = *impl_;
    // Slots by index, pairs by value: a callback may add or remove colliders, which moves slots.
    w.delivering.swap(w.events);
    w.events.clear();
    for (const Impl::Event& e : w.delivering) {
        for (int side = 0; side < 2; ++side) {
            const Impl::Pair& p = e.pair;
            if (!w.Valid(p.a, p.serialA) || !w.Valid(p.b, p.serialB)) break;
            const int self = side == 0 ? p.a : p.b;
            const int other = side == 0 ? p.b : p.a;
            Collider& receiver = *w.collider(self).collider;
            Collider& otherCollider = *w.collider(other).collider;
            Collision collision;
            if (!p.trigger) {
                collision.collider = &otherCollider;
                const int otherBody = w.collider(other).body;
                collision.rigidbody = otherBody >= 0 ? w.body(otherBody).body : nullptr;
                collision.point = p.point;
                collision.normal = side == 0 ? p.normal : -p.normal;
                collision.relativeVelocity = side == 0 ? p.relativeVelocity : -p.relativeVelocity;
            }
            // The collider's own object hears of it, and so does its body's when that is another.
            w.receivers.clear();
            GameObject* objects[2] = {&receiver.gameObject(), nullptr};
            const int bodySlot = w.collider(self).body;
            if (bodySlot >= 0 && &w.body(bodySlot).body->gameObject() != objects[0])
                objects[1] = &w.body(bodySlot).body->gameObject();
            for (GameObject* object : objects)
                if (object)
                    for (const auto& c : object->components()) w.receivers.push_back(c->handle());
            const Ref<Collider> otherRef(&otherCollider);
            for (const ObjectHandle handle : w.receivers) {
                auto* c = static_cast<Component*>(Object::Resolve(handle));
                Collider* o = otherRef.get();
                if (!c || !o || !c->gameObject().activeInHierarchy()) continue;
                if (p.trigger) {
                    switch (e.phase) {
                        case Impl::Phase::Enter:
                            c->OnTriggerEnter(*o);
                            break;
                        case Impl::Phase::Stay:
                            c->OnTriggerStay(*o);
                            break;
                        case Impl::Phase::Exit:
                            c->OnTriggerExit(*o);
                            break;
                    }
                } else if (e.phase == Impl::Phase::Enter) {
                    c->OnCollisionEnter(collision);
                } else if (e.phase == Impl::Phase::Exit) {
                    c->OnCollisionExit(collision);
                }
            }
        }
    }
    w.delivering.clear();
}

namespace {

[[nodiscard]] Pose Compose(const Pose& frame, const Pose& local) {
    return {frame.position + frame.rotation * local.position, frame.rotation * local.rotation};
}

// Where a ray from `origin` along the unit `direction` enters the box of half edges `half` at
// `pose`, and the face's outward normal. A ray that starts inside the box does not hit it.
[[nodiscard]] bool RayBox(const Vector3& origin, const Vector3& direction, const Pose& pose,
                          const Vector3& half, double& distance, Vector3& normal) {
    const Quaternion inverse = Quaternion::Inverse(pose.rotation);
    const Vector3 o = inverse * (origin - pose.position);
    const Vector3 d = inverse * direction;
    const double from[3] = {o.x, o.y, o.z};
    const double along[3] = {d.x, d.y, d.z};
    const double extent[3] = {half.x, half.y, half.z};
    double enter = -std::numeric_limits<double>::infinity();
    double leave = std::numeric_limits<double>::infinity();
    int face = -1;
    double side = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(along[i]) < 1e-300) {
            if (std::abs(from[i]) > extent[i]) return false;
            continue;
        }
        const double a = (-extent[i] - from[i]) / along[i];
        const double b = (extent[i] - from[i]) / along[i];
        if (std::min(a, b) > enter) {
            enter = std::min(a, b);
            face = i;
            side = along[i] > 0 ? -1 : 1;
        }
        leave = std::min(leave, std::max(a, b));
        if (enter > leave) return false;
    }
    if (face < 0 || !(enter >= 0)) return false;
    distance = enter;
    const Vector3 local{face == 0 ? side : 0, face == 1 ? side : 0, face == 2 ? side : 0};
    normal = pose.rotation * local;
    return true;
}

// The same for a sphere of `radius` about `center`.
[[nodiscard]] bool RaySphere(const Vector3& origin, const Vector3& direction, const Vector3& center,
                             double radius, double& distance, Vector3& normal) {
    const Vector3 m = origin - center;
    const double c = Vector3::Dot(m, m) - radius * radius;
    const double b = Vector3::Dot(m, direction);
    if (c < 0 || b > 0) return false;  // inside, or outside and heading away
    const double discriminant = b * b - c;
    if (discriminant < 0) return false;
    distance = -b - std::sqrt(discriminant);
    normal = (origin + direction * distance - center) / radius;
    return true;
}

// Bullet's answer for a single shape, for shapes without a closed form here (capsules).
struct SingleShapeRay final : btCollisionWorld::RayResultCallback {
    SingleShapeRay() { m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest; }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return m_closestHitFraction;
    }

    btVector3 normal{0, 0, 0};
};

}  // namespace

// One ray through the world. The broadphase hands over each object whose bounds the ray crosses;
// each collider of it is then tested at the pose the world holds for it, in double precision:
// boxes and spheres in closed form, capsules by Bullet's test of that one shape. Bullet's general
// ray against convex shapes comes back centimetres off on a large box (a road, a ground plate),
// which a wheel's suspension would ride as bumps. A ray that starts inside a collider does not
// hit it. The nearest hit is kept; every hit, too, when `hits` is given.
struct PhysicsWorld::Impl::RayWalk final : btBroadphaseRayCallback {
    struct Hit {
        double distance = 0;
        int slot = -1;
        Vector3 normal = Vector3::zero;
    };

    RayWalk(const Impl& world, const Vector3& origin, const Vector3& unit, double reach)
        : world(world), origin(origin), unit(unit), reach(reach) {
        const btVector3 direction = ToBt(unit);
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] =
                direction[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0 ? 1 : 0;
        }
        m_lambda_max = static_cast<btScalar>(reach);
    }

    void Run() { world.broadphase->rayTest(ToBt(origin), ToBt(origin + unit * reach), *this); }

    bool process(const btBroadphaseProxy* proxy) override {
        const int group = proxy->m_collisionFilterGroup;
        if (group == 0 || (group == kTriggerGroup && !triggers)) return true;
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (const int slot = object->getUserIndex(); slot >= 0) {
            if (static_cast<std::size_t>(slot) < world.colliders.size())
                Test(slot, world.collider(slot).placed, object);
            return true;
        }
        const int b = object->getUserIndex2();
        if (b < 0 || b == skipBody || static_cast<std::size_t>(b) >= world.bodies.size())
            return true;
        const BodySlot& body = world.body(b);
        if (body.serial == 0) return true;
        for (int k : body.solids)
            if (k >= 0) Test(k, Compose(body.written, world.collider(k).local), object);
        return true;
    }

    void Test(int slot, const Pose& pose, const btCollisionObject* object) {
        const ColliderSlot& s = world.collider(slot);
        if (s.serial == 0 || !s.built || !s.shape || (s.trigger && !triggers)) return;
        if (skipBody >= 0 && s.body == skipBody) return;
        if (skipObject && &s.collider->gameObject() == skipObject) return;
        if (skipUnder)
            for (const GameObject* at = &s.collider->gameObject(); at; at = at->parent())
                if (at == skipUnder) return;
        if (!InMask(*s.collider, layerMask)) return;
        double distance = 0;
        Vector3 normal = Vector3::zero;
        bool hit = false;
        switch (s.desc.kind) {
            case ColliderShape::Kind::Box:
                hit = RayBox(origin, unit, pose, s.half, distance, normal);
                break;
            case ColliderShape::Kind::Sphere:
                hit = RaySphere(origin, unit, pose.position, s.radius, distance, normal);
                break;
            case ColliderShape::Kind::Capsule: {
                SingleShapeRay single;
                const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
                const btTransform to(btQuaternion::getIdentity(), ToBt(origin + unit * reach));
                btCollisionWorld::rayTestSingle(from, to, const_cast<btCollisionObject*>(object),
                                                s.shape.get(), ToBt(pose), single);
                hit = single.hasHit();
                distance = single.m_closestHitFraction * reach;
                normal = FromBt(single.normal).normalized();
                break;
            }
        }
        if (!hit || !(distance <= reach)) return;
        if (hits) hits->push_back({distance, slot, normal});
        if (nearest.slot < 0 || distance < nearest.distance) nearest = {distance, slot, normal};
    }

    // The engine's form of a hit.
    [[nodiscard]] RaycastHit Result(const Hit& h) const {
        const ColliderSlot& s = world.collider(h.slot);
        RaycastHit out;
        out.collider = s.collider;
        out.rigidbody = s.body >= 0 ? world.body(s.body).body : nullptr;
        out.distance = h.distance;
        out.point = origin + unit * h.distance;
        out.normal = h.normal;
        return out;
    }

    const Impl& world;
    Vector3 origin;
    Vector3 unit;
    double reach;
    int layerMask = Physics::kAllLayers;
    bool triggers = false;
    int skipBody = -1;                       // the colliders of this body slot are passed over
    const GameObject* skipObject = nullptr;  // and so are those on this object
    const GameObject* skipUnder = nullptr;   // and those on this object or anything under it
    std::vector<Hit>* hits = nullptr;
    Hit nearest;
};

PhysicsWorld::Impl::RayWalk PhysicsWorld::Impl::Walk(const Vector3& origin,
                                                     const Vector3& direction, double maxDistance) {
    SyncStructure();
    return RayWalk(*this, origin, direction / direction.magnitude(),
                   std::min(maxDistance, kMaximumRayLength));
}

namespace {

// What the queries take as a ray: a direction with a length, a reach of zero or more, an origin
// that is a point.
bool IsRay(const Vector3& origin, const Vector3& direction, double maxDistance) {
    return direction.magnitude() > 1e-12 && maxDistance >= 0 &&
           std::isfinite(origin.sqrMagnitude());
}

}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, double maxDistance,
                           int layerMask, RaycastHit* hit, QueryTriggerInteraction triggers) const {
    if (!IsRay(origin, direction, maxDistance)) return false;
    Impl::RayWalk walk = impl_->Walk(origin, direction, maxDistance);
    walk.layerMask = layerMask;
    walk.triggers = triggers == QueryTriggerInteraction::Collide;
    walk.Run();
    if (walk.nearest.slot < 0) return false;
    if (hit) *hit = walk.Result(walk.nearest);
    return true;
}

bool PhysicsWorld::GroundRaycast(const Vector3& origin, const Vector3& direction,
                                 double maxDistance, int layerMask, const Rigidbody* own,
                                 const GameObject* ownObject, RaycastHit& hit) const {
    if (!IsRay(origin, direction, maxDistance)) return false;
    Impl::RayWalk walk = impl_->Walk(origin, direction, maxDistance);
    walk.layerMask = layerMask;
    if (own)
        walk.skipBody = own->world_ == this ? own->worldSlot_ : -1;
    else
        walk.skipObject = ownObject;
    walk.Run();
    if (walk.nearest.slot < 0) return false;
    hit = walk.Result(walk.nearest);
    return true;
}

bool PhysicsWorld::RaycastPast(const Vector3& origin, const Vector3& direction, double maxDistance,
                               int layerMask, const GameObject& passOver, RaycastHit& hit) const {
    if (!IsRay(origin, direction, maxDistance)) return false;
    Impl::RayWalk walk = impl_->Walk(origin, direction, maxDistance);
    walk.layerMask = layerMask;
    walk.skipUnder = &passOver;
    walk.Run();
    if (walk.nearest.slot < 0) return false;
    hit = walk.Result(walk.nearest);
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction,
                                                 double maxDistance, int layerMask,
                                                 QueryTriggerInteraction triggers) const {
    std::vector<RaycastHit> out;
    if (!IsRay(origin, direction, maxDistance)) return out;
    std::vector<Impl::RayWalk::Hit> hits;
    Impl::RayWalk walk = impl_->Walk(origin, direction, maxDistance);
    walk.layerMask = layerMask;
    walk.triggers = triggers == QueryTriggerInteraction::Collide;
    walk.hits = &hits;
    walk.Run();
    std::sort(hits.begin(), hits.end(),
              [](const auto& a, const auto& b) { return a.distance < b.distance; });
    out.reserve(hits.size());
    for (const auto& h : hits) {
        if (std::any_of(out.begin(), out.end(), [&](const RaycastHit& o) {
                return o.collider.get() == impl_->collider(h.slot).collider;
            }))
            continue;
        out.push_back(walk.Result(h));
    }
    return out;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, double radius,
                                                   int layerMask,
                                                   QueryTriggerInteraction triggers) const {
    std::vector<Collider*> out;
    if (!(radius >= 0) || !std::isfinite(radius) || !std::isfinite(center.sqrMagnitude()))
        return out;
    impl_->SyncStructure();
    btSphereShape sphere(static_cast<btScalar>(Size(radius)));
    btCollisionObject probeObject;
    probeObject.setCollisionShape(&sphere);
    probeObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    std::vector<int> found;
    OverlapProbe probe(&probeObject, found);
    impl_->world->contactTest(&probeObject, probe);
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    for (int slot : found) {
        if (static_cast<std::size_t>(slot) >= impl_->colliders.size()) continue;
        const auto& s = impl_->collider(slot);
        if (s.serial == 0 || !InMask(*s.collider, layerMask)) continue;
        if (s.trigger && triggers == QueryTriggerInteraction::Ignore) continue;
        out.push_back(s.collider);
    }
    return out;
}

std::size_t PhysicsWorld::colliderCount() const {
    return impl_->liveColliders;
}

std::size_t PhysicsWorld::bodyCount() const {
    return impl_->liveBodies;
}

std::size_t PhysicsWorld::contactCount() const {
    return impl_->pairs.size();
}

}  // namespace hl
