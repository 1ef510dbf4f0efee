// The damage an object deals to the destructible props it hits; the props read it.
#pragma once

#include "platform/core/Component.h"

namespace hl {

class PropDamage final : public Component {
    HL_COMPONENT(PropDamage)

    int damage = 20;
};

}  // namespace hl
