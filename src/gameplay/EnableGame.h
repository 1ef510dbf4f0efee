// Activates one object as soon as this component is created, so a scene can keep that object
// switched off in its data and still have it on when play begins.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hl {

class EnableGame final : public Component {
    HL_COMPONENT(EnableGame)

    void Awake() override;

    Ref<GameObject> gamePrefab;
};

}  // namespace hl
