// The reference holder's reflection table: each reference is a scene-configurable field.
#include "support/core/RefHolder.h"

namespace hl {

HL_REFLECT(RefHolder, Component) {
    HL_FIELDS(object, probe, objects);
}

}  // namespace hl
