// The ad client's events: handlers run in the order added, removal by token, handlers of
// destroyed owners dropped, and changes made during a raise.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kits/ads/AdEvent.h"
#include "support/core/EngineTest.h"

namespace hl {
namespace {

// Checks the event list on its own, without an ad client. Handlers made by Note append their name
// and the raised argument to a shared list, which shows who ran and in what order.
class AdEventTest : public EngineTest {
protected:
    AdEvent<const std::string&> event;
    std::vector<std::string> calls;

    AdEvent<const std::string&>::Handler Note(std::string who) {
        // The name is captured by value because the handler runs after Note has returned.
        return [this, who](const std::string& p) { calls.push_back(who + ":" + p); };
    }
};

TEST_F(AdEventTest, RunsHandlersInOrderAndRemovesByToken) {
    const auto a = event.Add(Note("a"));
    const auto b = event.Add(Note("b"));
    event.Add(Note("c"));
    // Tokens are never expected to be 0, so 0 can mean that no handler has been added yet.
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_TRUE(event.Remove(b));
    EXPECT_FALSE(event.Remove(b)) << "a token is removed once";
    EXPECT_FALSE(event.Contains(b));
    EXPECT_TRUE(event.Contains(a));
    event.Raise("Default");
    EXPECT_EQ(calls, (std::vector<std::string>{"a:Default", "c:Default"}));
}

TEST_F(AdEventTest, DropsTheHandlersOfADestroyedOwner) {
    GameObject& owner = Create("Owner");
    event.Add(owner, Note("owned"));
    event.Add(Note("free"));
    EXPECT_EQ(event.size(), 2u);
    Destroy(&owner);
    Frames(1);
    // The owned handler is already gone from the count before anything is raised.
    EXPECT_EQ(event.size(), 1u);
    event.Raise("MainMenu");
    EXPECT_EQ(calls, (std::vector<std::string>{"free:MainMenu"}));
}

TEST_F(AdEventTest, AHandlerRemovedDuringARaiseIsSkippedAndOneAddedWaits) {
    AdEvent<const std::string&>::Token second = 0;
    // The token is captured by reference because the second handler is added only after this one;
    // by the time of the raise it holds the real value.
    event.Add([&](const std::string&) {
        calls.push_back("first");
        event.Remove(second);
        event.Add(Note("late"));
    });
    second = event.Add(Note("second"));
    event.Raise("Default");
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    calls.clear();
    // The second raise runs the "late" handler added by the first. It also adds another, which
    // waits in turn, so "late" appears once.
    event.Raise("Default");
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "late:Default"}));
}

}  // namespace
}  // namespace hl
