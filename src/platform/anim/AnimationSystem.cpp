// The list of playing animators, kept like the engine's callback lists: removal leaves a hole
// that is closed after the next pass, so the list may change while it is walked.
#include "platform/anim/AnimationSystem.h"

#include <algorithm>

#include "platform/anim/Animator.h"

namespace hl {

void AnimationSystem::Add(Animator& animator) {
    if (animator.playingIndex_ >= 0) return;
    animator.playingIndex_ = static_cast<std::int32_t>(playing_.size());
    playing_.push_back(&animator);
}

void AnimationSystem::Remove(Animator& animator) {
    if (animator.playingIndex_ < 0) return;
    playing_[static_cast<std::size_t>(animator.playingIndex_)] = nullptr;
    animator.playingIndex_ = -1;
    ++vacant_;
}

void AnimationSystem::AnimationPass() {
    const double deltaTime = engine_.clock().deltaTime();
    const std::size_t count = playing_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Animator* animator = playing_[i];
        if (!animator) continue;
        animator->Advance(deltaTime);
        // The IK pass follows each animator's own update, if it is still playing after it.
        if (playing_[i] == animator) animator->RunIKPass(ikReceivers_);
    }
    if (vacant_ > 0) Compact();
}

bool AnimationSystem::Busy() const {
    return std::any_of(playing_.begin(), playing_.end(),
                       [](const Animator* a) { return a && a->IsPlayingToEnd(); });
}

void AnimationSystem::Compact() {
    std::size_t kept = 0;
    for (Animator* animator : playing_) {
        if (!animator) continue;
        animator->playingIndex_ = static_cast<std::int32_t>(kept);
        playing_[kept++] = animator;
    }
    playing_.resize(kept);
    vacant_ = 0;
}

}  // namespace hl
