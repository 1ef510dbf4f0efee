// The one cash-counting routine: counts a text label from a start value up to a final value over
// a duration of real time, one step per frame, so slow motion and time scale 0 do not stop it.
#pragma once

#include <functional>

#include "platform/core/Ref.h"
#include "platform/time/Routine.h"
#include "platform/ui/Text.h"

namespace hl {

// Start it as a routine of the owner: owner.StartCoroutine(CashCounterRoutine(...)).
// Each frame shows "$" + the value interpolated at elapsed / duration, truncated toward zero,
// beginning with `startValue` itself; the frame whose elapsed real time reaches `duration` shows
// `finalValue` and then calls `onFinished`. `shownValue`, when given, follows every value shown;
// it must belong to the owner (the routine ends with its owner, so it never outlives it).
Routine CashCounterRoutine(Ref<Text> label, int startValue, int finalValue, double duration,
                           std::function<void()> onFinished = {}, int* shownValue = nullptr);

// The value shown at `elapsed` seconds of a count of `duration` seconds from `startValue` to
// `finalValue`; `finalValue` once elapsed reaches duration.
[[nodiscard]] int CashCountValue(int startValue, int finalValue, double elapsed, double duration);

}  // namespace hl
