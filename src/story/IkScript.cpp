// The hand pose. The animator keeps a goal until it is set again, so switching the pose off also
// takes the weight of the hands it drew back to 0, handing the arms back to the animation.
#include "story/IkScript.h"

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace hl {

void IkScript::Start() {
    animator = GetComponent<Animator>();
    if (!animator)
        Engine::current().trace().Warning("IkScript on " + gameObject().path() +
                                          " has no Animator on its object; no hand pose");
}

void IkScript::OnDisable() {
    Animator* body = animator.get();
    if (!body) return;
    if (isLeftHand) body->SetIKPositionWeight(AvatarIKGoal::LeftHand, 0);
    if (isRightHand) body->SetIKPositionWeight(AvatarIKGoal::RightHand, 0);
}

void IkScript::OnAnimatorIK(int /*layerIndex*/) {
    Animator* body = animator.get();
    const Transform* target = pos.get();
    if (!body || !target) return;
    const Vector3 point = target->position();
    if (isLeftHand) {
        body->SetIKPositionWeight(AvatarIKGoal::LeftHand, 1);
        body->SetIKPosition(AvatarIKGoal::LeftHand, point);
    }
    if (isRightHand) {
        body->SetIKPositionWeight(AvatarIKGoal::RightHand, 1);
        body->SetIKPosition(AvatarIKGoal::RightHand, point);
    }
}

HL_REFLECT(IkScript, Component) {
    HL_FIELDS(pos, isLeftHand, isLeftElbow, isRightHand);
}

}  // namespace hl
