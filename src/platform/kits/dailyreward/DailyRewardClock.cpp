// Calendar days for the daily reward package.
#include "platform/kits/dailyreward/DailyRewardClock.h"

#include <chrono>
#include <ctime>

namespace hl {

// Gives the current day as a whole number: a day set in the settings wins, otherwise the local
// date is read afresh at each call.
std::int64_t DailyRewardClock::Today() const {
    return settings.today ? *settings.today : DeviceToday();
}

std::int64_t DailyRewardClock::DeviceToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    using namespace std::chrono;
    // tm counts years from 1900 and months from 0, hence the offsets.
    const year_month_day date{year{local.tm_year + 1900},
                              month{static_cast<unsigned>(local.tm_mon + 1)},
                              day{static_cast<unsigned>(local.tm_mday)}};
    // The local date is counted as if it were a UTC one, so the number changes at local midnight.
    return sys_days{date}.time_since_epoch().count();
}

}  // namespace hl
