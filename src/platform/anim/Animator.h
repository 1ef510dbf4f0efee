// Plays an animator graph on its object: float, bool and trigger parameters, the current state
// with its clip's events, and the transitions between states, advanced in game time by the
// engine's animation pass.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/data/Assets.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace hl {

class AnimationSystem;

// The body parts an inverse-kinematics pass can place.
enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand };

class Animator final : public Component {
    HL_COMPONENT(Animator)

    Animator() = default;
    // A copy takes the graph and the speed; it starts its states and parameters anew.
    Animator(const Animator& other);

    // Parameters exist once set; an absent one reads as 0 or false. A name keeps the kind it was
    // first set with: setting it as another kind is refused with a warning.
    void SetFloat(std::string_view name, double value);
    [[nodiscard]] double GetFloat(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    [[nodiscard]] bool GetBool(std::string_view name) const;
    // A trigger stays set until a transition takes it. These two take a std::string so scene
    // bindings (a button's onClick) can call them by name.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);

    // Starts a state of the graph at a normalized time (completed loops in its integer part).
    // The graph has one layer: 0 (or -1, "the layer that has the state").
    void Play(std::string_view state, int layer = 0, double normalizedTime = 0);
    // Scales the animator's game time; 0 pauses it. Negative speeds are refused.
    void SetSpeed(double speed);
    [[nodiscard]] double speed() const { return speed_; }
    // Keeps the parameters and their values; the states start anew at the default state.
    void SetGraph(AssetRef<AnimatorGraph> graph);
    [[nodiscard]] AssetRef<AnimatorGraph> graph() const { return graph_; }

    // Empty while there is no graph (or it has not been started yet: an inactive object's
    // animator starts its graph when it awakes, or when told to play).
    [[nodiscard]] const std::string& currentState() const;
    // Time in the state over the clip's length. A non-looping clip holds its last frame while
    // this keeps growing past 1.
    [[nodiscard]] double normalizedTime() const;
    [[nodiscard]] bool IsInState(std::string_view name) const;
    // Playing a clip that has not reached its end yet, and not paused: its end, and the events
    // still ahead, will come by themselves. A looping clip never ends and an empty state has
    // nothing to play, so neither counts.
    [[nodiscard]] bool IsPlayingToEnd() const;

    // Inverse-kinematics goals, set from OnAnimatorIK: how much each hand or foot is pulled to a
    // world-space position and rotation. Weights are clamped to 0…1; a goal keeps what was set
    // last until it is set again.
    void SetIKPositionWeight(AvatarIKGoal goal, double weight);
    void SetIKPosition(AvatarIKGoal goal, const Vector3& position);
    void SetIKRotationWeight(AvatarIKGoal goal, double weight);
    void SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation);
    [[nodiscard]] double GetIKPositionWeight(AvatarIKGoal goal) const;
    [[nodiscard]] Vector3 GetIKPosition(AvatarIKGoal goal) const;
    [[nodiscard]] double GetIKRotationWeight(AvatarIKGoal goal) const;
    [[nodiscard]] Quaternion GetIKRotation(AvatarIKGoal goal) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationSystem;

    enum class ParameterKind { Float, Bool, Trigger };
    struct Parameter {
        std::string name;
        ParameterKind kind = ParameterKind::Float;
        double number = 0;
        bool flag = false;  // a bool's value, or a trigger that is set
    };
    static constexpr std::size_t kNoState = static_cast<std::size_t>(-1);
    struct IKGoal {
        double positionWeight = 0;
        Vector3 position = Vector3::zero;
        double rotationWeight = 0;
        Quaternion rotation = Quaternion::identity;
    };
    static constexpr std::size_t kIKGoalCount = 4;

    // Called by the animation pass with the frame's game time.
    void Advance(double deltaTime);
    void Restart();
    void Enter(std::size_t state, double normalizedTime);
    // False when an event's receiver stopped this animator or moved it to another state.
    [[nodiscard]] bool FireEvents(double from, double to, bool fromIncluded);
    void TakeTransition();
    void RefreshPlaying();
    // Calls OnAnimatorIK on the object's live components, after the animation pass advanced us;
    // `receivers` is the pass's list to gather them in, kept by the caller so no pass allocates.
    void RunIKPass(std::vector<ObjectHandle>& receivers);
    // The goal's record, or null (and a warning) for a value outside the enum.
    [[nodiscard]] IKGoal* FindGoal(AvatarIKGoal goal);
    [[nodiscard]] const IKGoal* FindGoal(AvatarIKGoal goal) const;

    [[nodiscard]] bool HasState() const;
    [[nodiscard]] std::size_t FindState(std::string_view name) const;
    [[nodiscard]] double Length() const;
    [[nodiscard]] bool Loops() const;
    [[nodiscard]] const Parameter* Find(std::string_view name) const;
    [[nodiscard]] Parameter* Find(std::string_view name);
    [[nodiscard]] static std::string_view KindName(ParameterKind kind);
    // The named parameter of that kind, made if absent; null (and a warning) for another kind.
    Parameter* Obtain(std::string_view name, ParameterKind kind);

    AssetRef<AnimatorGraph> graph_;  // the scene field "graph"
    double speed_ = 1;               // the scene field "speed"

    std::vector<Parameter> parameters_;
    const AnimatorGraph* started_ = nullptr;  // the graph the state below belongs to
    std::size_t state_ = kNoState;
    const AnimationClip* clip_ = nullptr;
    double time_ = 0;            // seconds of clip time since the state began, loops included
    bool justEntered_ = false;   // the next advance also fires the events at time_ itself
    std::uint64_t entries_ = 0;  // counts state entries, so a pass notices a Play from an event
    bool switchedOff_ = false;   // the last OnDisable came from the component's own switch
    std::int32_t playingIndex_ = -1;
    std::array<IKGoal, kIKGoalCount> ik_{};
    AnimationSystem* system_ = nullptr;
};

}  // namespace hl
