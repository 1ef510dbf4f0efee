// The shape of a scene object for the physics world: solid, or a trigger volume. A collider is in
// the world only while live (object active, component enabled); without a live Rigidbody on its
// object or an ancestor it is static and follows its transform.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/math/Vector3.h"

namespace hl {

class PhysicsWorld;
class Rigidbody;

// A collider's geometry in its object's local space, before the object's scale.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vector3 size = Vector3::one;  // box edges
    double radius = 0.5;          // sphere, capsule
    double height = 2;            // capsule, end to end, caps included
    int direction = 1;            // capsule axis: 0 x, 1 y, 2 z
};

class Collider : public Component {
    HL_COMPONENT(Collider)

    Collider() = default;
    // A copy takes the configuration; it joins the world on its own OnEnable.
    Collider(const Collider& other);
    ~Collider() override;

    // The body this collider moves with: the live Rigidbody on its object or its nearest ancestor
    // that has one; null for a static collider.
    [[nodiscard]] Rigidbody* attachedRigidbody() const;
    [[nodiscard]] const std::string& tag() const;
    [[nodiscard]] int layer() const;
    // Between OnEnable and OnDisable the physics world holds this collider.
    [[nodiscard]] bool inWorld() const { return worldSlot_ >= 0; }
    [[nodiscard]] virtual ColliderShape shape() const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    bool isTrigger = false;
    Vector3 center = Vector3::zero;  // in the object's local space

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    std::int32_t worldSlot_ = -1;
};

}  // namespace hl
