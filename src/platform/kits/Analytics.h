// The analytics service client: progression events (a chapter started, completed, failed; story
// milestones; menu screens reached). Each event goes to the trace as kind "analytics"; the
// AnalyticsLog sink keeps them in a file beside the profile.
#pragma once

#include <string>
#include <string_view>

#include "platform/data/TypeDesc.h"

namespace hl {

enum class ProgressionStatus { Undefined, Start, Complete, Fail };
HL_ENUM(ProgressionStatus, Undefined, Start, Complete, Fail)

// "Undefined", "Start", "Complete" or "Fail"; empty for a value outside the enum.
[[nodiscard]] std::string_view ProgressionStatusName(ProgressionStatus status);

class Analytics {
public:
    Analytics() = delete;

    // Sends {status, name}. An event without a name, or with a status outside the enum, is not
    // sent: the trace records a warning instead.
    static void ProgressionEvent(ProgressionStatus status, std::string name);
};

}  // namespace hl
