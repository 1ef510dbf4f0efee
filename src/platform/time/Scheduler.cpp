// Routine slots, wake-up wheels and the delayed-call queue. A slot's generation changes when its
// routine ends, so wake-ups left in a heap for an ended routine are recognised and dropped.
#include "platform/time/Scheduler.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/data/TypeInfo.h"
#include "platform/time/Clock.h"

namespace hl {

// Clocks are sums of frame times, which drift by rounding: a wait of 0.25 s at 1/60 s per frame
// must end after 15 frames, not 16.
constexpr double kDueTolerance = 1e-9;

Scheduler::Scheduler(const Clock& clock) : clock_(clock) {}

// A coroutine handle does not own its frame, so frames still suspended here must be destroyed by
// hand. Free slots hold a null handle and are skipped.
Scheduler::~Scheduler() {
    for (Slot& slot : slots_)
        if (slot.handle) slot.handle.destroy();
}

Coroutine Scheduler::Start(Component& owner, Routine routine) {
    // From here the slot table owns the coroutine, and Finish or the destructor destroys it.
    Routine::Handle handle = routine.Release();
    if (!handle) return {};
    std::uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.handle = handle;
    slot.owner = owner.handle();
    slot.running = slot.stopped = false;
    slot.prev = 0;
    slot.next = owner.firstRoutine_;
    // Links the slot in at the head of its owner's list. Slot 0 is never handed out, so 0 can mark
    // both ends.
    if (owner.firstRoutine_) slots_[owner.firstRoutine_].prev = index;
    owner.firstRoutine_ = index;
    // The body has not run yet, because the routine suspends at its start. Its waits find the
    // scheduler through these fields, so they must be set before the first Resume.
    handle.promise().scheduler = this;
    handle.promise().slot = index;
    handle.promise().generation = slot.generation;
    ++liveRoutines_;
    // Taken before Resume, which may grow the table and leave `slot` dangling, or end the routine.
    // A routine that ends at once in a slot of generation 1 moves it to 2, so the returned {index,
    // 1} already reads as stopped.
    const Coroutine started{index, slot.generation};
    Resume(index, slot.generation);
    return started;
}

bool Scheduler::IsRunning(Coroutine routine) const {
    return routine.slot != 0 && routine.slot < slots_.size() &&
           slots_[routine.slot].generation == routine.generation && slots_[routine.slot].handle &&
           !slots_[routine.slot].stopped;
}

// A routine may stop itself, directly or through calls it makes. Its frame is then still executing
// and cannot be destroyed, so it is only marked, and Resume finishes it at its next suspension.
// IsRunning is false from the mark on.
void Scheduler::Stop(Coroutine routine) {
    if (!IsRunning(routine)) return;
    Slot& slot = slots_[routine.slot];
    if (slot.running)
        slot.stopped = true;  // ended once control comes back to us
    else
        Finish(routine.slot);
}

void Scheduler::StopAll(Component& owner) {
    std::uint32_t index = owner.firstRoutine_;
    while (index) {
        // Read first, because Finish unlinks the slot and zeroes its next.
        const std::uint32_t next = slots_[index].next;
        Stop({index, slots_[index].generation});
        index = next;
    }
}

void Scheduler::Resume(std::uint32_t index, std::uint32_t generation) {
    if (index >= slots_.size()) return;
    {
        Slot& slot = slots_[index];
        // Drops wake-ups whose routine has ended, even if the slot now serves another routine
        // under a newer generation.
        if (slot.generation != generation || !slot.handle || slot.stopped) return;
        slot.running = true;
    }
    Routine::Handle handle = slots_[index].handle;
    handle.resume();
    Slot& slot = slots_[index];  // the slot table may have grown during the resume
    slot.running = false;
    if (handle.done() || slot.stopped) {
        // The exception lives in the promise, inside the frame that Finish destroys, so it is
        // copied out first and rethrown once the slot is free again.
        std::exception_ptr error = handle.promise().error;
        Finish(index);
        if (error) std::rethrow_exception(error);
    }
}

void Scheduler::Finish(std::uint32_t index) {
    Slot& slot = slots_[index];
    Unlink(index);
    slot.handle.destroy();
    slot.handle = {};
    slot.stopped = false;
    // Invalidates every Coroutine and wake-up that still names the old generation before the slot
    // can be reused.
    ++slot.generation;
    freeSlots_.push_back(index);
    --liveRoutines_;
}

void Scheduler::Unlink(std::uint32_t index) {
    Slot& slot = slots_[index];
    // Without a predecessor the slot heads its owner's list, so the owner's head moves on,
    // provided the owner still resolves.
    if (slot.prev) {
        slots_[slot.prev].next = slot.next;
    } else if (auto* owner = static_cast<Component*>(Object::Resolve(slot.owner))) {
        owner->firstRoutine_ = slot.next;
    }
    if (slot.next) slots_[slot.next].prev = slot.prev;
    slot.prev = slot.next = 0;
}

void Scheduler::Wait(const Routine::promise_type& routine, WaitClock clock, double seconds) {
    // The frame's start time, not time(), which would give the fixed clock inside a fixed step.
    // ResumeRoutines compares against the same two clocks.
    const double now = clock == WaitClock::Game ? clock_.frameStartTime() : clock_.unscaledTime();
    const Wake wake{now + seconds, ++sequence_, routine.slot, routine.generation};
    (clock == WaitClock::Game ? incomingGame_ : incomingReal_).push_back(wake);
}

void Scheduler::WaitFrame(const Routine::promise_type& routine) {
    // The due time of 0 is never read: these wake-ups are resumed in the order they were added.
    incomingNextFrame_.push_back({0, ++sequence_, routine.slot, routine.generation});
}

// Routines that come due together lie anywhere in memory: their slots and coroutine frames are
// fetched a few resumes ahead, so the fetches overlap the resumes before them.
void Scheduler::Prefetch(const std::vector<Wake>& due, std::size_t next) const {
    // Reading a handle needs its slot, so slots are fetched further ahead. At next = 0 the slot of
    // entry 8 and the frame of entry 4 are fetched, and entry 4's slot was asked for four resumes
    // earlier if the list reached back that far.
    constexpr std::size_t kFramesAhead = 4;
    constexpr std::size_t kSlotsAhead = 2 * kFramesAhead;
    if (next + kSlotsAhead < due.size() && due[next + kSlotsAhead].slot < slots_.size())
        __builtin_prefetch(&slots_[due[next + kSlotsAhead].slot]);
    if (next + kFramesAhead < due.size() && due[next + kFramesAhead].slot < slots_.size())
        if (const Routine::Handle handle = slots_[due[next + kFramesAhead].slot].handle)
            __builtin_prefetch(handle.address());
}

void Scheduler::ResumeDue(WakeWheel& wheel, std::vector<Wake>& due, double now) {
    // Wake-ups left over when a routine threw are resumed with the newly due ones, all in one
    // order, as one heap of them all would give them.
    const bool leftOver = !due.empty();
    wheel.TakeDue(now + kDueTolerance, due);
    if (leftOver) std::sort(due.begin(), due.end(), WakeEarlier{});
    std::size_t next = 0;
    try {
        while (next < due.size()) {
            Prefetch(due, next);
            // `next` moves on before the resume, so a routine that throws counts as consumed. If
            // the third of five throws, next is 3 and the last two stay for the next call.
            const Wake wake = due[next++];
            Resume(wake.slot, wake.generation);
        }
    } catch (...) {
        due.erase(due.begin(), due.begin() + static_cast<std::ptrdiff_t>(next));
        throw;
    }
    due.clear();
}

void Scheduler::ResumeRoutines() {
    // A routine that waits for a frame again goes to incomingNextFrame_, so this list does not
    // grow while it is walked.
    for (std::size_t i = 0; i < nextFrame_.size(); ++i)
        Resume(nextFrame_[i].slot, nextFrame_[i].generation);
    nextFrame_.clear();
    ResumeDue(gameWaits_, dueGame_, clock_.frameStartTime());
    ResumeDue(realWaits_, dueReal_, clock_.unscaledTime());
}

void Scheduler::Invoke(Component& target, const MethodDesc& method, double delay) {
    // A negative delay counts as 0. The call is recorded twice under one sequence number: in the
    // queue for its time, and on the target, where cancelling removes it.
    const Call call{clock_.frameStartTime() + std::max(0.0, delay), ++sequence_, target.handle(),
                    &method};
    target.pendingCalls_.push_back({call.sequence, &method});
    incomingCalls_.push_back(call);
    ++pendingCalls_;
}

void Scheduler::CancelInvoke(Component& target, std::string_view method) {
    auto& pending = target.pendingCalls_;
    const auto kept =
        std::remove_if(pending.begin(), pending.end(), [&](const Component::PendingCall& p) {
            return method.empty() || p.method->name == method;
        });
    // Only the target's records go. The queue entries stay until due, when RunDelayedCalls finds
    // no record for them and drops them.
    pendingCalls_ -= static_cast<std::size_t>(pending.end() - kept);
    pending.erase(kept, pending.end());
}

bool Scheduler::IsInvoking(const Component& target, std::string_view method) const {
    return std::any_of(target.pendingCalls_.begin(), target.pendingCalls_.end(),
                       [&](const Component::PendingCall& p) { return p.method->name == method; });
}

void Scheduler::RunDelayedCalls() {
    const double now = clock_.frameStartTime();
    while (!calls_.empty() && calls_.front().due <= now + kDueTolerance) {
        std::pop_heap(calls_.begin(), calls_.end(), Later{});
        const Call call = calls_.back();
        calls_.pop_back();
        auto* target = static_cast<Component*>(Object::Resolve(call.target));
        if (!target) continue;
        auto& pending = target->pendingCalls_;
        auto it = std::find_if(
            pending.begin(), pending.end(),
            [&](const Component::PendingCall& p) { return p.sequence == call.sequence; });
        if (it == pending.end()) continue;  // cancelled
        // Removed before the call, so the method sees itself as no longer pending and can schedule
        // itself again. The iterator would not survive such a change to the list.
        pending.erase(it);
        --pendingCalls_;
        call.method->invoke(*target, {});
    }
}

void Scheduler::BeginFrame() {
    for (const Wake& w : incomingGame_) gameWaits_.Add(w);
    for (const Wake& w : incomingReal_) realWaits_.Add(w);
    for (const Call& c : incomingCalls_) {
        calls_.push_back(c);
        std::push_heap(calls_.begin(), calls_.end(), Later{});
    }
    incomingGame_.clear();
    incomingReal_.clear();
    incomingCalls_.clear();
    // Expects ResumeRoutines to have emptied nextFrame_ since the last swap; entries still in it
    // would move to the incoming list and wait another frame.
    nextFrame_.swap(incomingNextFrame_);
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->Wait(h.promise(), WaitClock::Game, seconds);
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->Wait(h.promise(), WaitClock::Real, seconds);
}

void NextFrame::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->WaitFrame(h.promise());
}

}  // namespace hl
