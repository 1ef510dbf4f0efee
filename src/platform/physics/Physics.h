// Queries of the current engine's physics world: rays and overlaps filtered by layer mask, with
// trigger volumes left out unless asked for.
#pragma once

#include <limits>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

namespace hl {

class Collider;
class Rigidbody;

enum class QueryTriggerInteraction { Ignore, Collide };

struct RaycastHit {
    Ref<Collider> collider;
    Ref<Rigidbody> rigidbody;  // the collider's body; null for a static collider
    Vector3 point = Vector3::zero;
    Vector3 normal = Vector3::zero;
    double distance = 0;  // from the ray's origin
};

struct Physics {
    // Rays leave this layer out unless a mask names it: objects there are seen only by overlaps.
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr int kAllLayers = -1;
    static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
    static constexpr double kInfinity = std::numeric_limits<double>::infinity();

    // The nearest hit along the ray within maxDistance, into `hit` when given. A zero direction or
    // a negative distance hits nothing.
    static bool Raycast(const Vector3& origin, const Vector3& direction,
                        double maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                        RaycastHit* hit = nullptr,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    // Every collider the ray passes within maxDistance, nearest first, each once.
    [[nodiscard]] static std::vector<RaycastHit> RaycastAll(
        const Vector3& origin, const Vector3& direction, double maxDistance = kInfinity,
        int layerMask = kDefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
    // The colliders that touch or lie within the sphere.
    [[nodiscard]] static std::vector<Collider*> OverlapSphere(
        const Vector3& center, double radius, int layerMask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);

    [[nodiscard]] static Vector3 gravity();
    static void SetGravity(const Vector3& gravity);
};

}  // namespace hl
