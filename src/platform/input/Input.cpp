// Input state and its per-frame edges.
#include "platform/input/Input.h"

#include "platform/core/Engine.h"

namespace hl {

// An axis keeps its value until it is set again. BeginFrame does not return it to zero, so whoever
// sets it must also write the 0.
void InputState::SetAxis(std::string_view axis, double value) {
    axes_.insert_or_assign(std::string(axis), value);
}

// Button sees the change at once, but ButtonDown and ButtonUp see it only after the next
// BeginFrame. Repeating the same state changes nothing.
void InputState::SetButton(std::string_view button, bool down) {
    if (down)
        buttons_.emplace(button);
    else
        buttons_.erase(std::string(button));
}

void InputState::SetKey(std::string_view key, bool down) {
    if (down)
        keys_.emplace(key);
    else
        keys_.erase(std::string(key));
}

void InputState::BeginFrame() {
    // previous_ must be empty too. After the last key is let go both held sets are empty, yet its
    // release still has to be reported below.
    if (buttons_.empty() && keys_.empty() && previous_.empty()) {
        pressed_.clear();
        released_.clear();
        return;
    }
    std::set<std::string, std::less<>> held;
    // The prefixes keep a button and a key of the same name apart in the shared sets.
    for (const auto& b : buttons_) held.insert("b:" + b);
    for (const auto& k : keys_) held.insert("k:" + k);
    pressed_.clear();
    released_.clear();
    for (const auto& h : held)
        if (!previous_.count(h)) pressed_.insert(h);
    for (const auto& p : previous_)
        if (!held.count(p)) released_.insert(p);
    // This comes last, since both loops compare against the names held in the frame before.
    previous_ = std::move(held);
}

double InputState::Axis(std::string_view axis) const {
    auto it = axes_.find(axis);
    return it == axes_.end() ? 0.0 : it->second;
}

double Input::GetAxis(std::string_view axis) {
    return Engine::current().input().Axis(axis);
}
bool Input::GetButton(std::string_view b) {
    return Engine::current().input().Button(b);
}
bool Input::GetButtonDown(std::string_view b) {
    return Engine::current().input().ButtonDown(b);
}
bool Input::GetButtonUp(std::string_view b) {
    return Engine::current().input().ButtonUp(b);
}
bool Input::GetKey(std::string_view k) {
    return Engine::current().input().Key(k);
}
bool Input::GetKeyDown(std::string_view k) {
    return Engine::current().input().KeyDown(k);
}
bool Input::GetKeyUp(std::string_view k) {
    return Engine::current().input().KeyUp(k);
}

}  // namespace hl
