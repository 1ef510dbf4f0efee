// Skid marks: a bounded trail of contact points where the wheel's slip passed the threshold, and
// a bounded ring of reused mark objects that shows the newest of them.
#include "platform/kits/car/WheelSkidmarks.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Checked.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Renderer.h"

namespace hl {
namespace {

// Marks float this far above the ground so they do not flicker into it.
constexpr double kLift = 0.01;
constexpr double kThickness = 0.01;

}  // namespace

// Copies the settings only. The trail, the ring of mark objects and the joining state start at
// their defaults; a shared ring would have two wheels moving the same objects. A new setting must
// be added to this list by hand, or copies lose it.
WheelSkidmarks::WheelSkidmarks(const WheelSkidmarks& other)
    : Component(other),
      slipThreshold(other.slipThreshold),
      fullStrengthSlip(other.fullStrengthSlip),
      maxMarks(other.maxMarks),
      markPrefab(other.markPrefab),
      visibleMarks(other.visibleMarks),
      markWidth(other.markWidth),
      maxMarkLength(other.maxMarkLength),
      audioSource(other.audioSource),
      squeals(other.squeals) {}

WheelCollider* WheelSkidmarks::wheel() const {
    return GetComponent<WheelCollider>();
}

// The mark objects stay in shown_ with their renderers off, and Show turns each one on again when
// its turn comes. Resetting haveLast_ keeps the next mark from stretching back to a forgotten one.
void WheelSkidmarks::ClearMarks() {
    marks_.clear();
    haveLast_ = false;
    for (const Ref<GameObject>& mark : shown_)
        if (GameObject* object = mark.get())
            if (auto* r = object->GetComponent<Renderer>()) r->SetEnabled(false);
}

// Runs once per physics step: it reads the wheel's contact, decides whether the tyre slides, sets
// the squeal, then records and shows a mark. The steps without a slide pass null to Squeal, so the
// loop does not play on.
void WheelSkidmarks::FixedUpdate() {
    WheelCollider* w = wheel();
    if (!w) {
        WarnOnce(warnedNoWheel_, [&] {
            return "WheelSkidmarks on '" + name() + "' has no WheelCollider on its object";
        });
        return;
    }
    if (!w->isActiveAndEnabled()) {
        Squeal(nullptr, 0);
        return;
    }
    WheelHit hit;
    // GetGroundHit has to run first, since it fills `hit`; without ground contact the slips are
    // not looked at. The larger of the two slips decides, and one exactly at the threshold leaves
    // no mark.
    const bool slid = w->GetGroundHit(hit) && std::max(std::abs(hit.sidewaysSlip),
                                                       std::abs(hit.forwardSlip)) > slipThreshold;
    if (!slid) {
        haveLast_ = false;
        Squeal(nullptr, 0);
        return;
    }
    const double slip = std::max(std::abs(hit.sidewaysSlip), std::abs(hit.forwardSlip));
    // A full-strength slip of zero or less would break the division, so 1.0 stands in for it. With
    // a setting of 2.0, a slip of 0.5 gives strength 0.25, and slips from 2.0 up give 1.
    const double full = fullStrengthSlip > 1e-9 ? fullStrengthSlip : 1.0;
    const SkidMark mark{hit.point, std::clamp(slip / full, 0.0, 1.0)};
    Squeal(&hit, mark.strength);
    // A negative maxMarks must become 0 before the cast, or it would turn into a huge limit. At 0
    // nothing is recorded or shown, but the squeal above still plays.
    const std::size_t limit = static_cast<std::size_t>(std::max(0, maxMarks));
    if (limit == 0) return;
    marks_.push_back(mark);
    while (marks_.size() > limit) marks_.pop_front();
    Show(mark, hit.normal, hit.forwardDir);
}

// Only the sound ends here; marks already on the ground stay visible.
void WheelSkidmarks::OnDisable() {
    Squeal(nullptr, 0);
}

// The clip stays empty when there is no slide, no ground collider or no entry for its tag, and an
// empty clip stops the source. When several entries share a tag, the first one wins.
void WheelSkidmarks::Squeal(const WheelHit* slide, double strength) {
    AudioSource* sound = audioSource.get();
    if (!sound) return;
    AssetRef<AudioClip> clip;
    if (const Collider* ground = slide ? slide->collider.get() : nullptr)
        for (const TyreSqueal& squeal : squeals)
            if (ground->tag() == squeal.tag) {
                clip = squeal.clip;
                break;
            }
    if (!clip) {
        if (sound->isPlaying()) sound->Stop();
        return;
    }
    // A slide onto another ground changes the clip, which stops the one playing.
    if (sound->clip != clip) sound->SetClip(clip);
    // The volume follows the slip on every step, while Play is called only on a silent source, so
    // a running loop is not restarted each step.
    sound->SetVolume(strength);
    if (!sound->isPlaying()) {
        sound->SetLoop(true);
        sound->Play();
    }
}

void WheelSkidmarks::Show(const SkidMark& mark, const Vector3& normal, const Vector3& along) {
    const GameObject* prefab = markPrefab.get();
    const std::size_t ring = static_cast<std::size_t>(std::max(0, visibleMarks));
    if (!prefab || ring == 0) return;
    // A mark reaches back to the one before it, so a slide reads as one dark streak.
    Vector3 from = lastPoint_;
    Vector3 direction = mark.point - from;
    double length = direction.magnitude();
    // The first mark of a slide, one almost on top of the last, or one too far from it stands
    // alone as a patch markWidth long. By default a gap of 0.5 is bridged, while 0.9 exceeds 0.8
    // and gives a 0.22 patch. The slide direction orients the patch, or the object's forward axis
    // when that direction is near zero.
    if (!haveLast_ || length < 1e-4 || length > maxMarkLength) {
        direction = along.sqrMagnitude() > 1e-8 ? along : transform().forward();
        length = markWidth;
        from = mark.point - direction.normalized() * (length / 2);
    }
    haveLast_ = true;
    lastPoint_ = mark.point;

    // With 48 visible marks the slots run from 0 to 47 and the 49th mark takes slot 0 again. The
    // test also catches an index left too high after visibleMarks was lowered.
    if (next_ >= ring) next_ = 0;
    // An empty slot, or one whose object is gone, gets a new copy in the same place, which keeps
    // the order of reuse.
    GameObject* object = next_ < shown_.size() ? shown_[next_].get() : nullptr;
    if (!object) {
        object = &Engine::current().Instantiate(*prefab, nullptr);
        object->SetName(gameObject().name() + "Skid");
        if (next_ < shown_.size())
            shown_[next_] = object;
        else
            shown_.push_back(object);
    }
    ++next_;
    const Vector3 up = normal.sqrMagnitude() > 1e-8 ? normal.normalized() : Vector3::up;
    Transform& t = object->transform();
    // The box is centred between its two ends and raised along the ground's normal, so it lies
    // flat on slopes too.
    t.SetPositionAndRotation((from + mark.point) * 0.5 + up * kLift,
                             Quaternion::LookRotation(direction, up));
    t.SetLocalScale({markWidth, kThickness, length});
    if (auto* r = object->GetComponent<Renderer>()) {
        if (!r->enabled()) r->SetEnabled(true);
        if (const Material* look = r->sharedMaterial.get()) {
            Color tint = look->color;
            // Opacity runs from 35% of the material's alpha at strength 0 to all of it at 1; 0.5
            // gives 0.675. It starts from the shared material's colour, not the last tint, so a
            // reused mark does not grow fainter each time.
            tint.a *= 0.35 + 0.65 * mark.strength;
            r->SetColor(Renderer::kMainColor, tint);
        }
    }
}

HL_REFLECT(WheelSkidmarks, Component) {
    HL_FIELDS(slipThreshold, fullStrengthSlip, maxMarks, markPrefab, visibleMarks, markWidth,
              maxMarkLength, audioSource, squeals);
    HL_METHODS(ClearMarks);
}

}  // namespace hl
