// The readable timeline `heistline play` prints: one line per scene load step, text shown,
// profile change, analytics event and warning.
#pragma once

#include <ostream>

#include "platform/core/Trace.h"

namespace hl {

class Timeline : public TraceSink {
public:
    explicit Timeline(std::ostream& out) : out_(out) {}
    void Record(const TraceEvent& event) override;

private:
    std::ostream& out_;
};

}  // namespace hl
