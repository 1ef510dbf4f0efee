// Only a value: the destructible props subtract it from their health when this object hits them.
#include "gameplay/PropDamage.h"

namespace hl {

HL_REFLECT(PropDamage, Component) {
    HL_FIELDS(damage);
}

}  // namespace hl
