// A component whose only job is to hold references, for checking how copies and destruction
// treat them.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "support/core/LifecycleProbe.h"

namespace hl {

class RefHolder : public Component {
    HL_COMPONENT(RefHolder)

    Ref<GameObject> object;
    Ref<LifecycleProbe> probe;
    std::vector<Ref<GameObject>> objects;
};

}  // namespace hl
