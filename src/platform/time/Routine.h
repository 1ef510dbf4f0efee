// Timed routines as C++20 coroutines. A component's routine reads top to bottom like its
// algorithm: `co_await WaitForSeconds{2};` waits in game time, `WaitForSecondsRealtime` in real
// time, `NextFrame` for one frame. Routines end when their owner is destroyed or deactivated.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace hl {

class Scheduler;

class Routine {
public:
    struct promise_type {
        Scheduler* scheduler = nullptr;
        std::uint32_t slot = 0;
        std::uint32_t generation = 0;  // of the slot, while this routine has it
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine to whoever runs it; the Routine no longer owns it.
    [[nodiscard]] Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle handle_;
};

// Identifies a started routine, for StopCoroutine. Reads as stopped once it ended.
struct Coroutine {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    explicit operator bool() const { return slot != 0; }
};

enum class WaitClock { Game, Real };

struct WaitForSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

}  // namespace hl
