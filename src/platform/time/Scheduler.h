// Sleeping work of the frame loop: timed routines and delayed calls by method name. Timed
// routines sleep on timing wheels (WakeWheel) and delayed calls in a time-ordered heap, so a
// routine or call that is not due costs nothing per frame. Work
// scheduled during a frame (or between frames) becomes eligible from the next frame on.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/time/Routine.h"
#include "platform/time/WakeWheel.h"

namespace hl {

class Clock;
class Component;
struct MethodDesc;

class Scheduler {
public:
    explicit Scheduler(const Clock& clock);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Routines. Start runs the body at once up to its first wait.
    Coroutine Start(Component& owner, Routine routine);
    void Stop(Coroutine routine);
    void StopAll(Component& owner);
    [[nodiscard]] bool IsRunning(Coroutine routine) const;

    // Delayed calls in game time.
    void Invoke(Component& target, const MethodDesc& method, double delay);
    void CancelInvoke(Component& target, std::string_view method);  // empty name: all of them
    [[nodiscard]] bool IsInvoking(const Component& target, std::string_view method) const;

    // Frame phases.
    void BeginFrame();  // takes in what was scheduled since the last frame began
    void RunDelayedCalls();
    void ResumeRoutines();

    [[nodiscard]] std::size_t liveRoutines() const { return liveRoutines_; }
    [[nodiscard]] std::size_t pendingCalls() const { return pendingCalls_; }

    // Used by the wait awaitables.
    void Wait(const Routine::promise_type& routine, WaitClock clock, double seconds);
    void WaitFrame(const Routine::promise_type& routine);

private:
    struct Slot {
        Routine::Handle handle;
        std::uint32_t generation = 1;
        ObjectHandle owner;
        std::uint32_t prev = 0;  // neighbours in the owner's list of routines
        std::uint32_t next = 0;
        bool running = false;
        bool stopped = false;
    };
    struct Call {
        double due;
        std::uint64_t sequence;
        ObjectHandle target;
        const MethodDesc* method;
    };
    struct Later {
        bool operator()(const Call& a, const Call& b) const {
            return a.due != b.due ? a.due > b.due : a.sequence > b.sequence;
        }
    };

    void Resume(std::uint32_t slot, std::uint32_t generation);
    void Finish(std::uint32_t slot);
    void Unlink(std::uint32_t slot);
    // Resumes, in order, the wake-ups due by `now` and those left in `due` by a routine that threw.
    void ResumeDue(WakeWheel& wheel, std::vector<Wake>& due, double now);
    void Prefetch(const std::vector<Wake>& due, std::size_t next) const;

    const Clock& clock_;
    std::vector<Slot> slots_{Slot{}};  // slot 0 is the null routine
    std::vector<std::uint32_t> freeSlots_;
    std::size_t liveRoutines_ = 0;
    std::uint64_t sequence_ = 0;
    std::size_t pendingCalls_ = 0;  // scheduled and neither run nor cancelled

    WakeWheel gameWaits_, realWaits_;
    std::vector<Wake> dueGame_, dueReal_;            // being resumed
    std::vector<Wake> incomingGame_, incomingReal_;  // scheduled this frame
    std::vector<Wake> nextFrame_, incomingNextFrame_;
    std::vector<Call> calls_, incomingCalls_;
};

}  // namespace hl
