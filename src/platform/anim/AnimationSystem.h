// The animation pass: once per frame, after the routines and before LateUpdate, it advances the
// animators that are playing, each followed by its object's inverse-kinematics pass. Only live
// animators with a graph are on its list, so animated objects that are disabled or inactive cost
// nothing per frame.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"

namespace hl {

class Animator;

class AnimationSystem final : public System {
public:
    explicit AnimationSystem(Engine& engine) : engine_(engine) {}

    // The engine's animation system, made on first use.
    [[nodiscard]] static AnimationSystem& Of(Engine& engine) {
        return engine.OwnedSystem<AnimationSystem>();
    }

    // An animator added during the pass is first advanced in the next frame's pass.
    void Add(Animator& animator);
    void Remove(Animator& animator);
    [[nodiscard]] std::size_t playingCount() const { return playing_.size() - vacant_; }

    void AnimationPass() override;
    // Some animator is playing a clip toward its end.
    [[nodiscard]] bool Busy() const override;

private:
    void Compact();

    Engine& engine_;
    std::vector<Animator*> playing_;  // removed animators leave a null until a pass ends
    std::size_t vacant_ = 0;
    std::vector<ObjectHandle> ikReceivers_;  // the IK pass's list, kept from pass to pass
};

}  // namespace hl
