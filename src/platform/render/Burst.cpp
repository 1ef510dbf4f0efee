// The burst's growth and fade. Only the object's own renderers and lights and those below it
// take part; the renderers fade through their own copies of their materials.
#include "platform/render/Burst.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "platform/time/Time.h"

namespace hl {
namespace {

// Runs the effect off one clock, elapsed_. Awake gathers the renderers and lights of the whole
// subtree and records their starting alphas, intensities and the object's scale. OnEnable rewinds
// the clock and switches everything on, and Update advances it and hands progress() to Show. Show
// works out each value afresh from the recorded ones, so nothing drifts from frame to frame.
// alphas_ and intensities_ match renderers_ and lights_ index by index, so entries must be added
// to both together.
void Collect(const GameObject& object, std::vector<Ref<Renderer>>& renderers,
             std::vector<Ref<Light>>& lights) {
    for (Renderer* r : object.GetComponents<Renderer>()) renderers.push_back(r);
    for (Light* l : object.GetComponents<Light>()) lights.push_back(l);
    for (const auto& child : object.children()) Collect(*child, renderers, lights);
}

}  // namespace

Burst::Burst(const Burst& other)
    : Component(other),
      duration(other.duration),
      startScale(other.startScale),
      endScale(other.endScale),
      endAlpha(other.endAlpha) {}

double Burst::progress() const {
    if (over_) return 1;
    // A duration of zero or less counts as finished, so nothing is divided by zero and the first
    // Update shows the end look.
    return duration > 0 ? Mathf::Clamp01(elapsed_ / duration) : 1;
}

void Burst::Awake() {
    Collect(gameObject(), renderers_, lights_);
    for (const Ref<Renderer>& r : renderers_) {
        const Material* look = r->material();
        // A renderer without a material still gets an entry, or the later alphas would shift onto
        // the wrong renderers.
        alphas_.push_back(look ? look->color.a : 1);
    }
    for (const Ref<Light>& l : lights_) intensities_.push_back(l->intensity());
    baseScale_ = transform().localScale();
}

void Burst::OnEnable() {
    elapsed_ = 0;
    over_ = false;
    for (const Ref<Renderer>& r : renderers_)
        if (Renderer* shown = r.get()) shown->SetEnabled(true);
    for (const Ref<Light>& l : lights_)
        if (Light* shown = l.get()) shown->SetEnabled(true);
    Show(0);
}

void Burst::Update() {
    if (over_) return;
    elapsed_ += Time::deltaTime();
    const double t = progress();
    Show(t);
    if (t < 1) return;
    over_ = true;
    // Whatever is left of the look stays visible, so the renderers and lights stay on.
    if (endAlpha > 0) return;
    for (const Ref<Renderer>& r : renderers_)
        if (Renderer* shown = r.get()) shown->SetEnabled(false);
    for (const Ref<Light>& l : lights_)
        if (Light* shown = l.get()) shown->SetEnabled(false);
}

void Burst::Show(double t) {
    // Fast at first and easing out, as a blast's front slows.
    const double eased = 1 - (1 - t) * (1 - t);
    // With scales 0.4 and 1.5, t = 0.5 eases to 0.75 and gives 0.4 + 1.1 * 0.75 = 1.225.
    const double scale = startScale + (endScale - startScale) * eased;
    transform().SetLocalScale(baseScale_ * scale);
    const double left = 1 + (std::clamp(endAlpha, 0.0, 1.0) - 1) * t;
    for (std::size_t i = 0; i < renderers_.size(); ++i) {
        Renderer* r = renderers_[i].get();
        const Material* look = r ? r->material() : nullptr;
        if (!look) continue;
        Color c = look->color;
        c.a = alphas_[i] * left;
        r->SetColor(Renderer::kMainColor, c);
    }
    for (std::size_t i = 0; i < lights_.size(); ++i)
        if (Light* l = lights_[i].get()) l->SetIntensity(intensities_[i] * left);
}

HL_REFLECT(Burst, Component) {
    HL_FIELDS(duration, startScale, endScale, endAlpha);
}

}  // namespace hl
