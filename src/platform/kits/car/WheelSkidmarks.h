// Skid marks of one wheel: placed on an object that carries a WheelCollider, it records where the
// tyre slid on the ground, each physics step while the component is enabled, and shows the newest
// marks as copies of a mark template (small flat dark boxes) laid on the ground along the slide.
// While the tyre slides the wheel squeals: the clip of the surface under it (by the ground's tag)
// loops on an audio source at the slide's strength, and stops once the tyre grips again.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/data/Assets.h"
#include "platform/data/TypeDesc.h"
#include "platform/math/Vector3.h"

namespace hl {

class AudioSource;
class WheelCollider;
struct WheelHit;

struct SkidMark {
    Vector3 point = Vector3::zero;  // world contact point
    double strength = 0;            // 0..1: how hard the tyre slid there
};

// What a sliding tyre sounds like on the ground of one tag.
struct TyreSqueal {
    std::string tag;
    AssetRef<AudioClip> clip;
};
HL_RECORD(TyreSqueal, tag, clip)

class WheelSkidmarks final : public Component {
    HL_COMPONENT(WheelSkidmarks)

    WheelSkidmarks() = default;
    // A copy records and shows its own marks.
    WheelSkidmarks(const WheelSkidmarks& other);

    void FixedUpdate() override;
    void OnDisable() override;

    // Oldest first; at most maxMarks of them.
    [[nodiscard]] const std::deque<SkidMark>& marks() const { return marks_; }
    // Forgets the marks and hides the ones shown.
    void ClearMarks();
    // The copies of markPrefab made so far, at most visibleMarks; the oldest is reused next once
    // they are all in use.
    [[nodiscard]] const std::vector<Ref<GameObject>>& shownMarks() const { return shown_; }

    // A mark is left when |sideways| or |forward| slip exceeds this.
    double slipThreshold = 0.3;
    // The slip at which a mark has full strength.
    double fullStrengthSlip = 1.0;
    int maxMarks = 256;
    // What a mark looks like: a template with a Renderer, stretched along the slide to reach the
    // mark before it and faded by the mark's strength. Without one nothing is shown.
    Ref<GameObject> markPrefab;
    int visibleMarks = 48;
    double markWidth = 0.22;  // metres across the slide
    double maxMarkLength = 0.8;
    // The squeal: looped on audioSource while the tyre slides on a ground whose tag has an entry;
    // a ground without one slides silently. Without a source the tyre is silent.
    Ref<AudioSource> audioSource;
    std::vector<TyreSqueal> squeals;

private:
    [[nodiscard]] WheelCollider* wheel() const;
    void Show(const SkidMark& mark, const Vector3& normal, const Vector3& along);
    // The squeal of this step: the slide's ground and strength, or null when the tyre grips.
    void Squeal(const WheelHit* slide, double strength);

    std::deque<SkidMark> marks_;
    bool warnedNoWheel_ = false;
    std::vector<Ref<GameObject>> shown_;
    std::size_t next_ = 0;
    bool haveLast_ = false;  // whether the last step left a mark, so the next one joins it
    Vector3 lastPoint_ = Vector3::zero;
};

}  // namespace hl
