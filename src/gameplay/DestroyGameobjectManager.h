// Removes a short-lived object (an effect, spawned debris) a fixed number of seconds after it
// disappears, and for effects also after it appears.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Singleton.h"

namespace hl {

class DestroyGameobjectManager final : public Component {
    HL_COMPONENT(DestroyGameobjectManager)

    static inline Singleton<DestroyGameobjectManager> instance;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    int interval = 0;  // whole seconds of game time
    bool isParticleEffect = false;
};

}  // namespace hl
