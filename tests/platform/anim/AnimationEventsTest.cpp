// Animation events reach every component of the object that has the method, and an event with no
// receiver leaves a warning in the trace instead of stopping anything.
#include <gtest/gtest.h>

#include "platform/anim/AnimationEvents.h"
#include "platform/ui/Text.h"
#include "support/core/CallTarget.h"
#include "support/core/EngineTest.h"

namespace hl {
namespace {

// Receives Ping by adding enough components to its object to move the component list in memory.
class ComponentAdder final : public Component {
    HL_COMPONENT(ComponentAdder)
    static constexpr std::size_t kAdded = 32;
    void Ping() {
        for (std::size_t i = 0; i < kAdded; ++i) gameObject().AddComponent<Text>();
    }
};
HL_REFLECT(ComponentAdder, Component) {
    HL_METHODS(Ping);
}

class AnimationEventsTest : public EngineTest {
protected:
    AnimationEventsTest() { engine.trace().AddSink(trace); }

    [[nodiscard]] std::vector<std::string> Warnings() const {
        std::vector<std::string> out;
        for (const TraceEvent& e : trace.events)
            if (e.kind == "warning") out.push_back(e.data["message"]);
        return out;
    }

    TraceRecorder trace;
};

TEST_F(AnimationEventsTest, EveryComponentWithTheMethodReceivesTheEvent) {
    GameObject& hero = Create("Hero");
    hero.AddComponent<Text>();
    hero.AddComponent<CallTarget>();
    hero.AddComponent<CallTarget>();
    Create("Other").AddComponent<CallTarget>();

    EXPECT_TRUE(RaiseAnimationEvent(hero, "Echo", MethodArg{std::int64_t{7}}));

    EXPECT_EQ(log.entries(), (std::vector<std::string>{"Hero.Echo7@0", "Hero.Echo7@0"}));
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(AnimationEventsTest, AnEventWithoutReceiverIsAWarningNamingEventAndObject) {
    GameObject& parent = Create("Rig");
    GameObject& hand = Create("Hand", &parent);
    hand.AddComponent<Text>();

    EXPECT_FALSE(RaiseAnimationEvent(hand, "Footstep"));

    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_NE(Warnings()[0].find("Footstep"), std::string::npos);
    EXPECT_NE(Warnings()[0].find("Rig/Hand"), std::string::npos);
}

TEST_F(AnimationEventsTest, AReceiverAddingComponentsDoesNotDisturbTheDelivery) {
    GameObject& hero = Create("Hero");
    hero.AddComponent<ComponentAdder>();
    hero.AddComponent<CallTarget>();

    EXPECT_TRUE(RaiseAnimationEvent(hero, "Ping"));

    EXPECT_EQ(log.entries(), std::vector<std::string>{"Hero.Ping@0"});
    EXPECT_EQ(hero.components().size(), 3u + ComponentAdder::kAdded);
}

}  // namespace
}  // namespace hl
