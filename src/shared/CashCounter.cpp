// The cash count, one step per frame, timed by real frame durations.
#include "shared/CashCounter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/time/Time.h"

namespace hl {

namespace {

// Sums of frame durations drift by rounding; this keeps "the frame at 0.5 s" from slipping a frame.
constexpr double kTimeTolerance = 1e-9;

void Show(const Ref<Text>& label, int value, int* shownValue) {
    if (shownValue) *shownValue = value;
    if (Text* text = label.get()) text->SetText("$" + std::to_string(value));
}

}  // namespace

int CashCountValue(int startValue, int finalValue, double elapsed, double duration) {
    if (!(elapsed + kTimeTolerance < duration)) return finalValue;
    const double t = std::clamp(elapsed / duration, 0.0, 1.0);
    const double value = startValue + (static_cast<double>(finalValue) - startValue) * t;
    return static_cast<int>(std::trunc(value));
}

Routine CashCounterRoutine(Ref<Text> label, int startValue, int finalValue, double duration,
                           std::function<void()> onFinished, int* shownValue) {
    if (!label) Engine::current().trace().Warning("cash count without a text label");
    double elapsed = 0;
    while (elapsed + kTimeTolerance < duration) {
        Show(label, CashCountValue(startValue, finalValue, elapsed, duration), shownValue);
        co_await NextFrame{};
        elapsed += Time::unscaledDeltaTime();
    }
    Show(label, finalValue, shownValue);
    if (onFinished) onFinished();
}

}  // namespace hl
