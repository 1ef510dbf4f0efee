// The key table (by USB usage and by KeyboardEvent.code, one row per key) and the frame's inputs.
#include "app/hands/ShellInput.h"

#include <array>

#include "app/ScriptSteps.h"
#include "platform/core/Engine.h"
#include "vehicles/VehicleSwitchingManager.h"

namespace hl {
namespace {

constexpr const char* kHorizontal = "Horizontal";
constexpr const char* kVertical = "Vertical";
constexpr const char* kFire = "Fire1";
constexpr const char* kJump = "Jump";
constexpr const char* kSwapAxis = "Mouse ScrollWheel";

struct NamedKey {
    int usage;         // USB HID usage, keyboard page
    const char* code;  // KeyboardEvent.code
    const char* name;  // the engine's name
};

// The keys besides the letters and digits, by the names the game reads them by.
constexpr std::array<NamedKey, 31> kNamedKeys{{
    {44, "Space", "space"},
    {40, "Enter", "return"},
    {43, "Tab", "tab"},
    {42, "Backspace", "backspace"},
    {225, "ShiftLeft", "left shift"},
    {229, "ShiftRight", "right shift"},
    {224, "ControlLeft", "left ctrl"},
    {228, "ControlRight", "right ctrl"},
    {226, "AltLeft", "left alt"},
    {230, "AltRight", "right alt"},
    {82, "ArrowUp", "up"},
    {81, "ArrowDown", "down"},
    {80, "ArrowLeft", "left"},
    {79, "ArrowRight", "right"},
    {75, "PageUp", "page up"},
    {78, "PageDown", "page down"},
    {74, "Home", "home"},
    {77, "End", "end"},
    {73, "Insert", "insert"},
    {76, "Delete", "delete"},
    {58, "F1", "f1"},
    {59, "F2", "f2"},
    {60, "F3", "f3"},
    {61, "F4", "f4"},
    {62, "F5", "f5"},
    {63, "F6", "f6"},
    {64, "F7", "f7"},
    {65, "F8", "f8"},
    {66, "F9", "f9"},
    {67, "F10", "f10"},
    {69, "F12", "f12"},
}};
// Usages 4…29 are the letters A…Z, 30…38 the digits 1…9 and 39 the digit 0.
constexpr int kUsageA = 4, kUsageZ = 29, kUsage1 = 30, kUsage0 = 39;

// Opposite directions cancel out: with D and A both held the result is 1 - 1 = 0. Holding a letter
// and its arrow together still counts once, so the value is −1, 0 or 1.
double Direction(const std::set<std::string>& keys, const char* plus, const char* plusArrow,
                 const char* minus, const char* minusArrow) {
    const bool p = keys.count(plus) || keys.count(plusArrow);
    const bool m = keys.count(minus) || keys.count(minusArrow);
    return (p ? 1.0 : 0.0) - (m ? 1.0 : 0.0);
}

}  // namespace

// The letter and digit ranges are worked out by offset, the rest looked up in the table: usage 26
// gives 'A' + 22 = "W", and 30 gives "1".
std::string KeyNameOfUsage(int usage) {
    if (usage >= kUsageA && usage <= kUsageZ)
        return std::string(1, static_cast<char>('A' + usage - kUsageA));
    // The upper bound is strict because 0 comes after 9 in the usages, so 39 must not go through
    // the '1' + offset sum, which would give ':'.
    if (usage >= kUsage1 && usage < kUsage0)
        return std::string(1, static_cast<char>('1' + usage - kUsage1));
    if (usage == kUsage0) return "0";
    for (const NamedKey& k : kNamedKeys)
        if (k.usage == usage) return k.name;
    return "";
}

// The size tests come first, so the characters read by index exist. "KeyW" gives "W" and "Digit7"
// gives "7"; a longer code such as "Keypad" falls through to the table.
std::string KeyNameOfCode(std::string_view code) {
    if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z')
        return std::string(code.substr(3));
    if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9')
        return std::string(code.substr(5));
    for (const NamedKey& k : kNamedKeys)
        if (code == k.code) return k.name;
    return "";
}

InputNames ShellInput::Names() {
    InputNames names;
    names.axes = {kHorizontal, kVertical, PointerInput::kLookAxis, kSwapAxis};
    names.buttons = {kFire, kJump};
    for (char c = 'A'; c <= 'Z'; ++c) names.keys.emplace_back(1, c);
    for (char c = '0'; c <= '9'; ++c) names.keys.emplace_back(1, c);
    for (const NamedKey& k : kNamedKeys) names.keys.emplace_back(k.name);
    return names;
}

ShellInput::ShellInput(Engine& engine) : engine_(engine), pointer_(engine) {
    // The callback captures `this`, so the object has to stay where it was built. The mode is
    // applied here at once, not at the next frame, so the vehicles already listen to touch when
    // the listener hears of the press.
    pointer_.onAction = [this](const PointerAction& action) {
        // The on-screen controls are touch controls: the vehicles listen to them from now on.
        if (action.kind == PointerAction::Kind::press ||
            action.kind == PointerAction::Kind::click) {
            Use(ControlModeChoice::touch);
            ApplyControlMode();
        }
        if (onPointer) onPointer(action);
    };
}

void ShellInput::Key(Device device, const std::string& name, bool down) {
    std::set<std::string>& held = held_[device];
    if (down) {
        Use(ControlModeChoice::simple);
        // This has to run before the insert below, since it relies on the key not being held yet:
        // a held Q that repeats turns the wheel by one notch, not one per repeat.
        if (name == "Q" && device == Device::keyboard && !held.count(name)) Wheel(1);  // the swap
        if (held.insert(name).second) tapped_.insert(name);
        return;
    }
    // A release of a key this device does not hold changes nothing, so a stray or second release
    // is harmless.
    if (!held.erase(name)) return;
    // A tap shorter than a frame still shows for one frame.
    if (tapped_.count(name)) lateRelease_.insert(name);
}

void ShellInput::LetGo(Device device) {
    // Loops over a copy, because Key erases from the very set being let go.
    for (const std::string& k : std::set<std::string>(held_[device])) Key(device, k, false);
}

// The same finger keeps its id until it lifts. Ids count up from 1 and start over only once no
// finger is down: with 1 and 2 down, lifting 1 makes the next finger 3, so it can't clash with 2.
int ShellInput::Finger(std::int64_t finger) {
    auto it = fingers_.find(finger);
    if (it != fingers_.end()) return it->second;
    return fingers_[finger] = nextFinger_++;
}

void ShellInput::Lift(std::int64_t finger) {
    fingers_.erase(finger);
    if (fingers_.empty()) nextFinger_ = 1;
}

void ShellInput::LiftAll() {
    pointer_.CancelAll();
    fingers_.clear();
    nextFinger_ = 1;
}

// Only notes the change; ApplyControlMode carries it out and clears the flag.
void ShellInput::Use(ControlModeChoice device) {
    if (device_ == device) return;
    device_ = device;
    deviceChanged_ = true;
}

// Applies the mode again when the device, the vehicles' controls or the active scene differs from
// the last time, and otherwise returns early. The value −1 stands for no vehicle manager. The
// scene is kept as a bare address for comparing and is not read through.
void ShellInput::ApplyControlMode() {
    if (!device_) return;
    const VehicleSwitchingManager* vehicles = VehicleSwitchingManager::instance.get();
    const int controls = vehicles ? static_cast<int>(vehicles->playerControls) : -1;
    const void* scene = &engine_.activeScene();
    if (!deviceChanged_ && controls == controlledControls_ && scene == controlledScene_) return;
    deviceChanged_ = false;
    controlledControls_ = controls;
    controlledScene_ = scene;
    // The `hl::` is needed: inside the class the plain name means this method, not the free
    // function that does the work.
    if (hl::ApplyControlMode(*device_, engine_) > 0 && onControlMode) onControlMode(*device_);
}

void ShellInput::BeginFrame(const Extra& extra) {
    InputState& input = engine_.input();
    // A tap that began and ended since the last frame is in no held set any more, so it comes in
    // from here. It is written down this frame and, being gone from the set in the next one,
    // written up then.
    std::set<std::string> keys = lateRelease_;
    // Joining the devices' sets keeps a key down while either device still holds it.
    for (const auto& [device, held] : held_) keys.insert(held.begin(), held.end());
    lateRelease_.clear();
    tapped_.clear();
    for (const std::string& k : keysWritten_)
        if (!keys.count(k)) input.SetKey(k, false);
    for (const std::string& k : keys)
        if (!keysWritten_.count(k)) input.SetKey(k, true);
    keysWritten_ = keys;

    const auto axis = [&](const char* name, double value) {
        value += 0.0;  // a stick at rest may read −0; the game sees plain 0
        auto it = axesWritten_.find(name);
        if (it != axesWritten_.end() && it->second == value) return;
        axesWritten_[name] = value;
        input.SetAxis(name, value);
    };
    const Vector2 touch = pointer_.StickTilt();
    // The first source that isn't zero wins; they are not added up. A and D held together give 0,
    // so the pad's stick then decides, and after it the touch stick.
    const auto move = [](double keys, double pad, double touch) {
        return keys != 0 ? keys : pad != 0 ? pad : touch;
    };
    axis(kHorizontal, move(Direction(keys, "D", "right", "A", "left"), extra.stick.x, touch.x));
    axis(kVertical, move(Direction(keys, "W", "up", "S", "down"), extra.stick.y, touch.y));
    // The frame after a scroll writes once more, to bring the axis back to 0. Two notches write
    // 0.2, the next frame writes 0, and after that nothing is written until the wheel turns again.
    if (wheel_ != 0 || wheelWritten_) input.SetAxis(kSwapAxis, wheel_);
    wheelWritten_ = wheel_ != 0;
    wheel_ = 0;

    const auto button = [&](const char* name, bool down) {
        auto it = buttonsWritten_.find(name);
        if (it != buttonsWritten_.end() && it->second == down) return;
        buttonsWritten_[name] = down;
        input.SetButton(name, down);
    };
    // The mouse's left button on the world fires; a finger there only swipes, beside the
    // on-screen fire button.
    button(kFire, keys.count("left ctrl") || keys.count("right ctrl") || extra.fire ||
                      pointer_.HoldsWorld(PointerInput::kMouse));
    button(kJump, keys.count("space") > 0);

    if (extra.look != 0) pointer_.Look(extra.look);
    pointer_.BeginFrame();
    // Needed on each frame even without new input, since a scene change or a new vehicle also
    // calls for the mode to be applied.
    ApplyControlMode();
}

}  // namespace hl
