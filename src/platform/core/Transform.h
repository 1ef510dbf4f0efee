// The position, rotation and scale of a scene object relative to its parent, and their world
// values. Every object has exactly one, created with it.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/core/Component.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace hl {

class Transform final : public Component {
    HL_COMPONENT(Transform)

    // A copy of a transform's pose version held by another object (a renderer), renewed with the
    // version while it watches the transform, so a reader of that object need not reach the
    // transform to see whether it moved. A copy of a watch watches nothing.
    class PoseWatch {
    public:
        PoseWatch() = default;
        PoseWatch(const PoseWatch&) {}
        PoseWatch& operator=(const PoseWatch&) { return *this; }
        [[nodiscard]] std::uint64_t version() const { return version_; }

    private:
        friend class Transform;
        std::uint64_t version_ = 0;
        PoseWatch* next_ = nullptr;
        bool watching_ = false;
    };

    [[nodiscard]] Transform* parent() const;
    [[nodiscard]] int childCount() const;
    [[nodiscard]] Transform* GetChild(int index) const;
    [[nodiscard]] Transform* Find(std::string_view path) const;
    void SetParent(Transform* parent, bool worldPositionStays = true);

    [[nodiscard]] Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p) { SetPose(localPosition_, p); }
    [[nodiscard]] Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& r) { SetPose(localRotation_, r); }
    [[nodiscard]] Vector3 localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s) { SetPose(localScale_, s); }
    [[nodiscard]] Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(const Vector3& e) {
        SetPose(localRotation_, Quaternion::Euler(e.x, e.y, e.z));
    }

    [[nodiscard]] Vector3 position() const;
    void SetPosition(const Vector3& p);
    [[nodiscard]] Quaternion rotation() const;
    void SetRotation(const Quaternion& r);
    [[nodiscard]] Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e.x, e.y, e.z)); }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& r);

    [[nodiscard]] Vector3 forward() const { return rotation() * Vector3::forward; }
    [[nodiscard]] Vector3 right() const { return rotation() * Vector3::right; }
    [[nodiscard]] Vector3 up() const { return rotation() * Vector3::up; }

    // The scale of the object in the world, as the product of the local scales up the chain.
    [[nodiscard]] Vector3 lossyScale() const;
    // From the object's space to the world's, scale included.
    [[nodiscard]] Matrix4x4 localToWorldMatrix() const;

    [[nodiscard]] Vector3 TransformPoint(const Vector3& local) const;
    [[nodiscard]] Vector3 InverseTransformPoint(const Vector3& world) const;
    [[nodiscard]] Vector3 TransformDirection(const Vector3& local) const {
        return rotation() * local;
    }
    [[nodiscard]] Vector3 InverseTransformDirection(const Vector3& world) const;

    void Translate(const Vector3& worldDelta) { SetPosition(position() + worldDelta); }
    // Rotates by Euler angles about the object's own axes.
    void Rotate(const Vector3& eulerDegrees);
    // Turns +z toward the target with up toward world up; a missing target does nothing.
    void LookAt(const Transform* target);
    void LookAt(const Vector3& worldPoint);

    // A number that changes whenever the world pose may have: a local value of this transform or
    // of an ancestor was set, or an ancestor moved to another parent. It is never reused, not
    // even by a copy, so a view can keep what it computed from a pose until the number changes.
    [[nodiscard]] std::uint64_t poseVersion() const { return poseVersion_.value; }
    // Gives this transform and its descendants new pose versions.
    void PoseChanged();
    // Starts (or stops) renewing `watch` with this transform's pose version; it takes the current
    // one at once. A watch is on one transform at a time and must stop before it goes.
    void Watch(PoseWatch& watch);
    void StopWatching(PoseWatch& watch);

private:
    // Sets a local value and renews the pose versions, unless it holds exactly that value (the
    // same bits) already: a pose set to itself again every frame then costs its views nothing.
    template <class T>
    void SetPose(T& local, const T& value) {
        if (std::memcmp(&local, &value, sizeof(T)) == 0) return;
        local = value;
        PoseChanged();
    }

    // The watches on this transform, linked through them; a copy of the transform has none.
    struct Watches {
        Watches() = default;
        Watches(const Watches&) {}
        Watches& operator=(const Watches&) { return *this; }
        PoseWatch* first = nullptr;
    };

    struct PoseVersion {
        PoseVersion() : value(Next()) {}
        PoseVersion(const PoseVersion&) : value(Next()) {}
        PoseVersion& operator=(const PoseVersion&) {
            value = Next();
            return *this;
        }
        static std::uint64_t Next();
        std::uint64_t value;
    };

    Vector3 localPosition_ = Vector3::zero;
    Quaternion localRotation_ = Quaternion::identity;
    Vector3 localScale_ = Vector3::one;
    PoseVersion poseVersion_;
    Watches watches_;
    // The world matrix as of `worldVersion_`: composed once per pose version, so the objects
    // below a moved one share its composition. Zero is never a pose version.
    mutable std::uint64_t worldVersion_ = 0;
    mutable Matrix4x4 world_;
};

}  // namespace hl
