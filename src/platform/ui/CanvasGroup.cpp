// The group's table.
#include "platform/ui/CanvasGroup.h"

namespace hl {

HL_REFLECT(CanvasGroup, Component) {
    HL_FIELDS(alpha);
}

}  // namespace hl
