// A short-lived effect (a blast, a flash, a sparkle): each time its object comes on it grows
// from startScale to endScale over `duration` seconds of game time while its renderers and
// lights fade, then they switch off until the object comes on again.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

namespace hl {

class Light;
class Renderer;

class Burst final : public Component {
    HL_COMPONENT(Burst)

    Burst() = default;
    // A copy finds its own renderers and lights.
    Burst(const Burst& other);

    // 0 as it comes on, 1 once it is over.
    [[nodiscard]] double progress() const;
    [[nodiscard]] bool isOver() const { return over_; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    double duration = 1;  // seconds of game time
    double startScale = 0.4;
    double endScale = 1.5;
    // How much of the look is left at the end: 0 fades it out completely.
    double endAlpha = 0;

private:
    void Show(double t);

    std::vector<Ref<Renderer>> renderers_;
    std::vector<Ref<Light>> lights_;
    std::vector<double> alphas_;       // each renderer's own alpha, as its material has it
    std::vector<double> intensities_;  // each light's own intensity
    Vector3 baseScale_ = Vector3::one;
    double elapsed_ = 0;
    bool over_ = true;
};

}  // namespace hl
