// The daily reward package's clock: which calendar day it is, as a count of days since
// 1970-01-01 in the device's local time. The program may fix the day, so that runs repeat.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/core/Engine.h"

namespace hl {

struct DailyRewardSettings {
    // The day to take as today; unset: the device's local calendar day.
    std::optional<std::int64_t> today;
};

class DailyRewardClock final : public System {
public:
    explicit DailyRewardClock(Engine& /*engine*/) {}

    // The engine's clock, made on first use.
    [[nodiscard]] static DailyRewardClock& Of(Engine& engine) {
        return engine.OwnedSystem<DailyRewardClock>();
    }

    DailyRewardSettings settings;

    [[nodiscard]] std::int64_t Today() const;
    // The device's local calendar day, as days since 1970-01-01.
    [[nodiscard]] static std::int64_t DeviceToday();
};

}  // namespace hl
