// Autopilot hints.
#include "app/AutopilotHint.h"

namespace hl {

HL_REFLECT(AutopilotHint, Component) {
    HL_FIELDS(role);
}

}  // namespace hl
