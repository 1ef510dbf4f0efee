// A UI text label. Every change of what it shows is traced.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/math/Color.h"

namespace hl {

class Text final : public Component {
    HL_COMPONENT(Text)

    [[nodiscard]] const std::string& text() const { return text_; }
    void SetText(std::string text);

    Color color = Color::white;

private:
    std::string text_;
};

}  // namespace hl
