// The shield-enemy flag: only sections that ask for shield enemies touch it, and the last of
// their activations or deactivations decides.
#include "gameplay/CheckAI.h"

namespace hl {

void CheckAI::Awake() {
    instance.Register(*this);
}

void CheckAI::OnEnable() {
    if (generateShieldEnemy) isShieldEnemy = true;
}

void CheckAI::OnDisable() {
    if (generateShieldEnemy) isShieldEnemy = false;
}

HL_REFLECT(CheckAI, Component) {
    HL_CLASS_STATE(isShieldEnemy);
    HL_FIELDS(generateShieldEnemy);
}

}  // namespace hl
