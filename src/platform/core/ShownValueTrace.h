// Writes a value a component shows (an image's fill, a slider's value) to the trace at most once a
// frame: the value it has at the end of the frame, when that differs from the one written before
// (or, the first time, from the one it had before it changed). So a bar animated every frame costs
// one event a frame, and one set back and forth within a frame costs none.
#pragma once

#include <string_view>

namespace hl {

class Component;

class ShownValueTrace {
public:
    ShownValueTrace() = default;
    // A copy (made by Instantiate) has no report due.
    ShownValueTrace(const ShownValueTrace&) {}
    ShownValueTrace& operator=(const ShownValueTrace&) { return *this; }

    // Before `owner` changes the value it shows from `before`; `report` runs at the frame's end
    // and calls Report. Nothing happens while nobody listens to the trace.
    void Changing(Component& owner, double before, void (*report)(Component&));
    // Writes {"path", "value"} as an event of `kind` when `now` differs from what was written.
    void Report(Component& owner, std::string_view kind, double now);

private:
    double traced_ = 0;
    bool due_ = false;
};

}  // namespace hl
