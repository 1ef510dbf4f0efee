// The fixture of the character kit tests: an engine with a recorded trace, and the events of one
// kind as they were written.
#pragma once

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "platform/core/Trace.h"
#include "support/core/EngineTest.h"

namespace hl {

class CharacterKitTest : public EngineTest {
protected:
    CharacterKitTest() { engine.trace().AddSink(recorder); }
    // The recorder goes before the engine, whose teardown may still write events.
    ~CharacterKitTest() override { engine.trace().RemoveSink(recorder); }

    [[nodiscard]] std::vector<TraceEvent> Events(std::string_view kind) const {
        std::vector<TraceEvent> out;
        for (const TraceEvent& e : recorder.events)
            if (e.kind == kind) out.push_back(e);
        return out;
    }

    TraceRecorder recorder;
};

}  // namespace hl
