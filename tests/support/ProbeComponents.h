// Component types that exist only for the scene loader's tests: between them they hold a field of
// every kind a scene file can set, and methods of every argument kind a binding can call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/data/Assets.h"
#include "platform/data/TypeDesc.h"

namespace hl::test {

enum class ProbeMode { idle, patrol, chase };
HL_ENUM(ProbeMode, idle, patrol, chase)

struct ProbeWaypoint {
    std::string label;
    Vector3 point;
    std::vector<int> weights;
    Ref<GameObject> marker;
};
HL_RECORD(ProbeWaypoint, label, point, weights, marker)

// A method target: remembers what was called on it.
class ProbeTarget : public Component {
    HL_COMPONENT(ProbeTarget)

    void Ping() { ++pings; }
    void SetCount(int value) { count = value; }
    void SetSpeed(float value) { speed = value; }
    void SetFlag(bool value) { flag = value; }
    void SetLabel(std::string value) { label = std::move(value); }
    void SetObject(GameObject* value) { object = value; }

    void Awake() override { ++awakeCount; }

    std::string label;
    int pings = 0;
    int count = 0;
    float speed = 0;
    bool flag = false;
    Ref<GameObject> object;
    int awakeCount = 0;
};

class ProbeDerivedTarget : public ProbeTarget {
    HL_COMPONENT(ProbeDerivedTarget)

    void Fire() { ++fired; }

    int fired = 0;
};

// A field of every kind.
class ProbeAll : public Component {
    HL_COMPONENT(ProbeAll)

    int count = -1;
    std::int64_t bigCount = -1;
    float speed = -1;
    double weight = -1;
    bool armed = false;
    std::string label = "default";
    ProbeMode mode = ProbeMode::idle;
    std::vector<int> scores;
    std::vector<ProbeWaypoint> route;
    Ref<GameObject> buddy;
    Ref<ProbeTarget> target;
    Ref<Transform> anchor;
    Ref<GameObject> prefab;
    AssetRef<AudioClip> clip;
    AssetRef<Sprite> portrait;
    AssetRef<Material> vest;
    AssetRef<AnimationClip> intro;
    Vector2 offset;
    Vector3 direction;
    Quaternion facing;
    Color tint;
    Rect viewport;
    std::vector<MethodBinding> onFire;
};

}  // namespace hl::test
