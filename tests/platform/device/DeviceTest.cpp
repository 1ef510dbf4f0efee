// Device calls show up in the trace.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/device/Device.h"

namespace hl {
namespace {

TEST(Device, VibrateIsTraced) {
    Engine engine;
    TraceRecorder recorder;
    engine.trace().AddSink(recorder);
    Device::Vibrate();
    Device::Vibrate();
    ASSERT_EQ(recorder.events.size(), 2u);
    for (const TraceEvent& e : recorder.events) {
        EXPECT_EQ(e.kind, "device");
        EXPECT_EQ(e.data, (nlohmann::json{{"op", "vibrate"}}));
    }
}

}  // namespace
}  // namespace hl
