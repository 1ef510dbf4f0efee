// Light intensity: 0 to 8, from code and from scene data alike.
#include <gtest/gtest.h>

#include "platform/render/Light.h"
#include "support/core/EngineTest.h"

namespace hl {
namespace {

// Checks that a new light starts at intensity 1 and that values outside the range end up at the
// nearest limit, whichever way they are written.
class LightTest : public EngineTest {};

TEST_F(LightTest, LightIntensityIsKeptWithinZeroToEight) {
    Light& light = Create("Lamp").AddComponent<Light>();
    EXPECT_EQ(light.intensity(), 1);
    const struct { double set, kept; } cases[] = {{3.5, 3.5}, {8, 8}, {12, 8}, {-1, 0}, {0, 0}};
    for (const auto& c : cases) {
        light.SetIntensity(c.set);
        EXPECT_EQ(light.intensity(), c.kept) << "set " << c.set;
    }
    const FieldDesc* field = light.type().FindField("intensity");
    ASSERT_NE(field, nullptr);
    // This writes through the field's type descriptor without calling SetIntensity, and 20 must
    // still read back as 8.
    field->type->setFloat(field->access(&light), 20);
    EXPECT_EQ(light.intensity(), 8);
}

}  // namespace
}  // namespace hl
