// Rigid body settings and their reflection table.
#include "platform/physics/Rigidbody.h"

namespace hl {

HL_REFLECT(Rigidbody, Component) {
    HL_FIELDS(isKinematic, velocity, mass, useGravity);
    HL_METHODS(SetKinematic);
}

}  // namespace hl
