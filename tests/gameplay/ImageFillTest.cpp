// The fill: rises to full, falls to empty, turns only on exactly full or empty.
#include <gtest/gtest.h>

#include <vector>

#include "gameplay/ImageFill.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Image.h"

namespace hl {
namespace {

// Each row is one run: a start amount, a first direction, a step and the fill amount expected
// after each frame. Every row gets its own engine, so no run inherits another's fill or direction,
// and the amount moves only as frames pass.
struct Case {
    const char* name;
    double start;
    bool isFill;
    double step;  // per frame of 0.25 s
    std::vector<double> expected;
};

TEST(ImageFillTest, FillsAndEmptiesInTurn) {
    // In the overshoot row 0.75 + 0.375 would pass the top, so that frame shows 1 and the next
    // 0.625; on the way down 0.25 - 0.375 would pass the bottom and shows 0.
    const Case cases[] = {
        {"exact steps", 0, true, 0.25, {0.25, 0.5, 0.75, 1, 0.75, 0.5, 0.25, 0, 0.25}},
        {"overshoot lands on the ends", 0, true, 0.375, {0.375, 0.75, 1, 0.625, 0.25, 0, 0.375}},
        {"full and rising never moves", 1, true, 0.25, {1, 1, 1, 1}},
        {"empty and falling never moves", 0, false, 0.25, {0, 0, 0, 0}},
        {"half and falling", 0.5, false, 0.25, {0.25, 0, 0.25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        GameObject& hud = engine.ResetScene("Gameplay").CreateObject("Bar");
        auto& image = hud.AddComponent<Image>();
        image.SetFillAmount(c.start);
        auto& fill = hud.AddComponent<ImageFill>();
        fill.fillImage = &image;
        // For a step of 0.25 this gives 0.5, and 0.25 × 2 × 0.5 is 0.25 again.
        fill.fillValue = c.step * 2;  // frame time 0.25 × speed 2 × value = step
        fill.fillSpeed = 2;
        fill.isFill = c.isFill;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            engine.Frame(0.25);
            EXPECT_DOUBLE_EQ(image.fillAmount(), c.expected[i]) << "frame " << i;
        }
    }
}

}  // namespace
}  // namespace hl
