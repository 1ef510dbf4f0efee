// The readable timeline's lines for analytics, ad and device events.
#include <gtest/gtest.h>

#include <sstream>

#include "app/Timeline.h"

namespace hl {
namespace {

std::string LineFor(std::string kind, nlohmann::json data) {
    std::ostringstream out;
    Timeline timeline(out);
    timeline.Record(TraceEvent{12, 1.5, 2.25, "Gameplay", std::move(kind), std::move(data)});
    return out.str();
}

TEST(Timeline, AnalyticsAndDeviceEventsReadAsWords) {
    const struct {
        const char* kind;
        nlohmann::json data;
        const char* line;
    } cases[] = {
        {"analytics",
         {{"status", "Start"}, {"name", "Chapter_1_Started"}},
         "    2.250s  Gameplay    analytics Start Chapter_1_Started\n"},
        {"analytics",
         {{"status", "Fail"}, {"name", "Chapter_3_Failed"}},
         "    2.250s  Gameplay    analytics Fail Chapter_3_Failed\n"},
        {"analytics",
         {{"ad", "rewarded"}, {"placement", "cash"}},
         "    2.250s  Gameplay    analytics {\"ad\":\"rewarded\",\"placement\":\"cash\"}\n"},
        {"analytics",
         {{"status", "Loaded"}, {"adType", "RewardedVideo"}, {"network", "HeistAds"},
          {"placement", "MainMenu"}},
         "    2.250s  Gameplay    analytics ad Loaded RewardedVideo at MainMenu\n"},
        {"ad",
         {{"op", "loadFailed"}, {"placement", "Default"}, {"reason", "noFill"}},
         "    2.250s  Gameplay    ad      loadFailed Default noFill\n"},
        {"ad", {{"op", "initialized"}}, "    2.250s  Gameplay    ad      initialized\n"},
        {"device", {{"op", "vibrate"}}, "    2.250s  Gameplay    device  vibrate\n"},
        {"device",
         {{"op", "open"}, {"url", "https://example.org"}},
         "    2.250s  Gameplay    device  open {\"url\":\"https://example.org\"}\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(LineFor(c.kind, c.data), c.line) << c.data.dump();
}

}  // namespace
}  // namespace hl
