// Ad events of the analytics client: their fields in the trace, and actions or types outside
// their enums refused with a warning.
#include <gtest/gtest.h>

#include "platform/kits/Analytics.h"
#include "support/core/EngineTest.h"

namespace hl {
namespace {

// Follows ad events from the static Analytics call to a trace sink. SetUp hooks the recorder to
// the fixture's engine before each test body, so what an AdEvent call emits, event or warning, can
// be read back from recorder.events.
class AnalyticsAdEventTest : public EngineTest {
protected:
    void SetUp() override { engine.trace().AddSink(recorder); }
    TraceRecorder recorder;
};

TEST_F(AnalyticsAdEventTest, CarriesTheActionAsItsStatusThenTypeNetworkAndPlacement) {
    Analytics::AdEvent(AdAction::FailedShow, AdType::RewardedVideo, "Net", "Place");
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].kind, "analytics");
    // JSON objects compare by key and value, so an extra or missing field fails here but a
    // different field order does not.
    EXPECT_EQ(recorder.events[0].data, (nlohmann::json{{"status", "FailedShow"},
                                                       {"adType", "RewardedVideo"},
                                                       {"network", "Net"},
                                                       {"placement", "Place"}}));
}

TEST_F(AnalyticsAdEventTest, AnActionOrTypeOutsideItsEnumIsNotSent) {
    // Each call has just one bad argument, so the action check and the type check are proven
    // separately.
    Analytics::AdEvent(static_cast<AdAction>(42), AdType::RewardedVideo, "Net", "Place");
    Analytics::AdEvent(AdAction::Show, static_cast<AdType>(-1), "Net", "Place");
    ASSERT_EQ(recorder.events.size(), 2u);
    EXPECT_EQ(recorder.events[0].kind, "warning");
    EXPECT_EQ(recorder.events[1].kind, "warning");
}

}  // namespace
}  // namespace hl
