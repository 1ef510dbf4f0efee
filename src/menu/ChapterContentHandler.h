// Sits on the chapter list's content and asks the chapter selection for its scroll position when
// the content first becomes active; later activations leave the list where the player put it.
#pragma once

#include "platform/core/Component.h"

namespace hl {

class ChapterContentHandler final : public Component {
    HL_COMPONENT(ChapterContentHandler)

    void Start() override;
};

}  // namespace hl
