// Image fill amount: clamped to 0…1 when set by code and when read after a scene set it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

#include "platform/ui/Image.h"
#include "support/core/EngineTest.h"

namespace hl {
namespace {

// Checks that an Image reports a fill amount within 0 to 1 by either way in: the setter, or a
// direct write to the reflected field. The same table of cases runs through both, and NaN, which
// has no nearest bound, has its own test.
class ImageTest : public EngineTest {};

struct FillCase {
    const char* name;
    double set;
    double shown;
};

void PrintTo(const FillCase& c, std::ostream* os) {
    *os << c.name;
}

class ImageFill : public EngineTest, public ::testing::WithParamInterface<FillCase> {};

constexpr double kInf = std::numeric_limits<double>::infinity();

// Infinities count as out-of-range numbers and clamp to the nearer bound; they are not refused as
// NaN is.
const FillCase kFillCases[] = {
    {"Inside", 0.4, 0.4},        {"Empty", 0, 0},      {"Full", 1, 1},
    {"BelowZero", -0.5, 0},      {"AboveOne", 1.7, 1}, {"Infinite", kInf, 1},
    {"MinusInfinite", -kInf, 0},
};

TEST_P(ImageFill, SetterClamps) {
    Image& image = Create("Bar").AddComponent<Image>();
    image.SetFillAmount(GetParam().set);
    EXPECT_EQ(image.fillAmount(), GetParam().shown);
}

TEST_P(ImageFill, AValueASceneFileSetReadsClamped) {
    Image& image = Create("Bar").AddComponent<Image>();
    const FieldDesc* field = image.type().FindField("fillAmount");
    ASSERT_NE(field, nullptr);
    // Writes the stored field through its type description, bypassing SetFillAmount, so a stored
    // 1.7 can read as 1 only if the getter path clamps too.
    field->type->setFloat(field->access(&image), GetParam().set);
    EXPECT_EQ(image.fillAmount(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, ImageFill, ::testing::ValuesIn(kFillCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageTest, ImageStartsFullWhiteAndRefusesAFillThatIsNotANumber) {
    TraceRecorder recorder;
    engine.trace().AddSink(recorder);
    Image& image = Create("Bar").AddComponent<Image>();
    EXPECT_EQ(image.fillAmount(), 1);
    EXPECT_EQ(image.color, Color::white);
    // 0.25 is neither the starting value nor a bound, so reading it back after the NaN shows that
    // the old value was kept.
    image.SetFillAmount(0.25);
    image.SetFillAmount(std::nan(""));
    EXPECT_EQ(image.fillAmount(), 0.25);
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].kind, "warning");
}

}  // namespace
}  // namespace hl
