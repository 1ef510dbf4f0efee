// The analytics service client: progression events (a chapter started, completed, failed; story
// milestones; menu screens reached) and ad events (a rewarded video loaded, shown, failed to
// show). Each event goes to the trace as kind "analytics"; the AnalyticsLog sink keeps them in a
// file beside the profile.
#pragma once

#include <string>
#include <string_view>

#include "platform/data/TypeDesc.h"

namespace hl {

enum class ProgressionStatus { Undefined, Start, Complete, Fail };
HL_ENUM(ProgressionStatus, Undefined, Start, Complete, Fail)

// "Undefined", "Start", "Complete" or "Fail"; empty for a value outside the enum.
[[nodiscard]] std::string_view ProgressionStatusName(ProgressionStatus status);

// What happened to an ad, and what kind of ad it was.
enum class AdAction { Undefined, Loaded, Show, FailedShow };
HL_ENUM(AdAction, Undefined, Loaded, Show, FailedShow)
enum class AdType { Undefined, RewardedVideo };
HL_ENUM(AdType, Undefined, RewardedVideo)

[[nodiscard]] std::string_view AdActionName(AdAction action);
[[nodiscard]] std::string_view AdTypeName(AdType type);

class Analytics {
public:
    Analytics() = delete;

    // Sends {status, name}. An event without a name, or with a status outside the enum, is not
    // sent: the trace records a warning instead.
    static void ProgressionEvent(ProgressionStatus status, std::string name);
    // Sends {status: the ad action, adType, network, placement}: the network label names the ad
    // network, the placement label where in the game the ad ran. An action or type outside its
    // enum is not sent: the trace records a warning instead.
    static void AdEvent(AdAction action, AdType type, std::string network, std::string placement);
};

}  // namespace hl
