// The reflection tables of the scene loader's probe components.
#include "support/ProbeComponents.h"

namespace hl::test {

// Registers the probes' fields and methods by name; ProbeTarget's speed, flag and object are left
// out of its fields, and ProbeDerivedTarget names ProbeTarget as base and adds only Fire.
HL_REFLECT(ProbeTarget, Component) {
    HL_FIELDS(label, pings, count);
    HL_METHODS(Ping, SetCount, SetSpeed, SetFlag, SetLabel, SetObject);
}

HL_REFLECT(ProbeDerivedTarget, ProbeTarget) {
    HL_METHODS(Fire);
}

HL_REFLECT(ProbeAll, Component) {
    HL_FIELDS(count, bigCount, speed, weight, armed, label, mode, scores, route, buddy, target,
              anchor, prefab, clip, portrait, vest, intro, offset, direction, facing, tint,
              viewport, onFire);
}

}  // namespace hl::test
