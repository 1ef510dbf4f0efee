// Class-wide state listed in a type's table: an engine that starts on its own puts it back to the
// value the program started with; one started while another runs leaves it as that run has it.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/data/TypeInfo.h"

namespace hl {
namespace {

class Picker final : public Component {
    HL_COMPONENT(Picker)
    static inline int chapter = 3;
    static inline std::string mode = "story";
    static inline bool unlisted = false;
};
HL_REFLECT(Picker, Component) {
    HL_CLASS_STATE(chapter, mode);
}

TEST(ClassState, ANewProgramsEngineStartsFromTheListedValuesAndLeavesTheRestAlone) {
    Picker::chapter = 7;
    Picker::mode = "free";
    Picker::unlisted = true;
    {
        Engine engine;
        EXPECT_EQ(Picker::chapter, 3);
        EXPECT_EQ(Picker::mode, "story");
        EXPECT_TRUE(Picker::unlisted) << "only what the table lists is reset";

        Picker::chapter = 9;
        Engine nested;
        EXPECT_EQ(Picker::chapter, 9) << "an engine inside a running one is not a new program";
    }
    EXPECT_EQ(Picker::chapter, 9) << "ending a run leaves its state for whoever reads it last";
    Engine next;
    EXPECT_EQ(Picker::chapter, 3);
    Picker::unlisted = false;
}

}  // namespace
}  // namespace hl
