// A transparency for a whole UI subtree: the alpha of everything under the object is multiplied
// by it. Panel animations fade their panels through it.
#pragma once

#include "platform/core/Component.h"

namespace hl {

class CanvasGroup final : public Component {
    HL_COMPONENT(CanvasGroup)

    double alpha = 1;  // 0 to 1
};

}  // namespace hl
