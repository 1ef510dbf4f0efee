// Edge detection of the swap signal, remembered from one frame of the current engine to the next.
#include "platform/kits/character/TouchInput.h"

#include <cstdint>

#include "platform/core/Engine.h"

namespace hl {
namespace {

struct ScrollMemory {
    const Engine* engine = nullptr;
    std::int64_t frame = -1;
    double amount = 0;            // the amount read last, in `frame`
    bool positiveBefore = false;  // positive when read in the frame before `frame`
};

thread_local ScrollMemory memory;

}  // namespace

bool TouchInput::SwapSignal() {
    Engine& engine = Engine::current();
    const std::int64_t frame = engine.clock().frameCount();
    const double amount = engine.input().Axis(kSwapAxis);
    if (memory.engine != &engine || frame != memory.frame) {
        const bool continues = memory.engine == &engine && frame == memory.frame + 1;
        memory.positiveBefore = continues && memory.amount > 0;
        memory.engine = &engine;
        memory.frame = frame;
    }
    memory.amount = amount;
    return amount > 0 && !memory.positiveBefore;
}

}  // namespace hl
