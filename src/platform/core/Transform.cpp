// World poses are composed up the parent chain on demand, so a moved parent is seen at once by
// its children; only the world matrix is kept, for as long as the pose version stands. Every
// change of a local value renews the pose versions of the subtree, and the watches on it, for the
// views that cache what they draw.
#include "platform/core/Transform.h"

#include "platform/core/GameObject.h"

namespace hl {

// Local values are the stored truth, and world values are worked out from them by recursing
// through the parents. Setters convert a world value into the parent's space and store it through
// SetPose, which calls PoseChanged when the bits differ. That draws new numbers from this one
// counter for the transform and its whole subtree, which makes cached matrices stale. The counter
// starts handing out at 1, so 0 can mean "nothing cached".
std::uint64_t Transform::PoseVersion::Next() {
    static std::uint64_t last = 0;
    return ++last;
}

void Transform::PoseChanged() {
    poseVersion_.value = PoseVersion::Next();
    // Watches hold a copy of the number, so each has to be updated here as well.
    for (PoseWatch* w = watches_.first; w; w = w->next_) w->version_ = poseVersion_.value;
    for (const auto& child : gameObject().children()) child->transform().PoseChanged();
}

void Transform::Watch(PoseWatch& watch) {
    watch.version_ = poseVersion_.value;
    // Linking a watch a second time would overwrite its `next_` and corrupt the list, so a
    // repeated call only refreshes the version.
    if (watch.watching_) return;
    watch.next_ = watches_.first;
    watches_.first = &watch;
    watch.watching_ = true;
}

void Transform::StopWatching(PoseWatch& watch) {
    // `at` points to the link that leads to the current watch, so the first entry is unlinked like
    // any other. A watch that is not in this list is left alone.
    for (PoseWatch** at = &watches_.first; *at; at = &(*at)->next_)
        if (*at == &watch) {
            *at = watch.next_;
            watch.next_ = nullptr;
            watch.watching_ = false;
            return;
        }
}

Transform* Transform::parent() const {
    GameObject* p = gameObject().parent();
    return p ? &p->transform() : nullptr;
}

int Transform::childCount() const {
    return static_cast<int>(gameObject().children().size());
}

Transform* Transform::GetChild(int index) const {
    const auto& children = gameObject().children();
    if (index < 0 || index >= static_cast<int>(children.size())) return nullptr;
    return &children[static_cast<std::size_t>(index)]->transform();
}

Transform* Transform::Find(std::string_view path) const {
    GameObject* child = gameObject().FindChild(path);
    return child ? &child->transform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    gameObject().SetParent(parent ? &parent->gameObject() : nullptr, worldPositionStays);
}

// Rotations are ignored: a local scale of 2 under a parent scaled by 3 gives 6 on that axis,
// however either is turned.
Vector3 Transform::lossyScale() const {
    Vector3 scale = localScale_;
    for (const Transform* p = parent(); p; p = p->parent())
        scale = Vector3::Scale(scale, p->localScale_);
    return scale;
}

Matrix4x4 Transform::localToWorldMatrix() const {
    // Comparing only this transform's own number is enough, because a change in an ancestor renews
    // the descendants' numbers too.
    if (worldVersion_ == poseVersion_.value) return world_;
    const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    const Transform* p = parent();
    world_ = p ? p->localToWorldMatrix() * local : local;
    worldVersion_ = poseVersion_.value;
    return world_;
}

Vector3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vector3& position) {
    const Transform* p = parent();
    SetPose(localPosition_, p ? p->InverseTransformPoint(position) : position);
}

Quaternion Transform::rotation() const {
    const Transform* p = parent();
    return p ? p->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quaternion& rotation) {
    const Transform* p = parent();
    // World rotation is parent times local, so the parent's inverse goes on the left to recover
    // the local part.
    SetPose(localRotation_, p ? Quaternion::Inverse(p->rotation()) * rotation : rotation);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& r) {
    SetPosition(p);
    SetRotation(r);
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    // Scale, then rotation, then translation, the order InverseTransformPoint undoes backwards.
    Vector3 p = localRotation_ * Vector3::Scale(localScale_, local) + localPosition_;
    const Transform* up = parent();
    return up ? up->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    const Transform* up = parent();
    // The ancestors are undone first, from the root down, which brings the point into the parent's
    // space where `localPosition_` applies.
    Vector3 p = up ? up->InverseTransformPoint(world) : world;
    p = Quaternion::Inverse(localRotation_) * (p - localPosition_);
    // An axis scaled to zero has no inverse, so its coordinate becomes 0 instead of infinity or
    // NaN. Without rotation, x = 7 at position 1 and scale 2 gives (7 - 1) / 2 = 3.
    auto safeDiv = [](double v, double s) { return s == 0 ? 0.0 : v / s; };
    return {safeDiv(p.x, localScale_.x), safeDiv(p.y, localScale_.y), safeDiv(p.z, localScale_.z)};
}

// Position and scale play no part, so the vector keeps its length.
Vector3 Transform::InverseTransformDirection(const Vector3& world) const {
    return Quaternion::Inverse(rotation()) * world;
}

void Transform::Rotate(const Vector3& eulerDegrees) {
    SetPose(localRotation_,
            localRotation_ * Quaternion::Euler(eulerDegrees.x, eulerDegrees.y, eulerDegrees.z));
}

void Transform::LookAt(const Transform* target) {
    if (target) LookAt(target->position());
}

void Transform::LookAt(const Vector3& worldPoint) {
    Vector3 direction = worldPoint - position();
    // A target at this very position gives no direction to face, so the rotation stays as it is.
    if (direction.sqrMagnitude() == 0) return;
    SetRotation(Quaternion::LookRotation(direction, Vector3::up));
}

HL_REFLECT(Transform, Component) {
    t.NotAddable();
}

}  // namespace hl
