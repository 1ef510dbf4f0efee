// The player's inputs: named axes, buttons and keys. The autopilot, a script or a window sets
// them; game code reads them through the static Input facade, with presses and releases seen
// for exactly one frame.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace hl {

class InputState {
public:
    void SetAxis(std::string_view axis, double value);
    void SetButton(std::string_view button, bool down);
    void SetKey(std::string_view key, bool down);
    // Called by the frame loop at the start of each frame: what changed since the last frame.
    void BeginFrame();

    [[nodiscard]] double Axis(std::string_view axis) const;
    [[nodiscard]] bool Button(std::string_view button) const {
        return buttons_.count(std::string(button)) != 0;
    }
    [[nodiscard]] bool ButtonDown(std::string_view button) const {
        return pressed_.count("b:" + std::string(button)) != 0;
    }
    [[nodiscard]] bool ButtonUp(std::string_view button) const {
        return released_.count("b:" + std::string(button)) != 0;
    }
    [[nodiscard]] bool Key(std::string_view key) const {
        return keys_.count(std::string(key)) != 0;
    }
    [[nodiscard]] bool KeyDown(std::string_view key) const {
        return pressed_.count("k:" + std::string(key)) != 0;
    }
    [[nodiscard]] bool KeyUp(std::string_view key) const {
        return released_.count("k:" + std::string(key)) != 0;
    }

private:
    std::map<std::string, double, std::less<>> axes_;
    std::set<std::string, std::less<>> buttons_, keys_;
    std::set<std::string, std::less<>> previous_;  // "b:" and "k:" prefixed names held last frame
    std::set<std::string, std::less<>> pressed_, released_;
};

// Static reads for game code.
struct Input {
    [[nodiscard]] static double GetAxis(std::string_view axis);
    [[nodiscard]] static bool GetButton(std::string_view button);
    [[nodiscard]] static bool GetButtonDown(std::string_view button);
    [[nodiscard]] static bool GetButtonUp(std::string_view button);
    [[nodiscard]] static bool GetKey(std::string_view key);
    [[nodiscard]] static bool GetKeyDown(std::string_view key);
    [[nodiscard]] static bool GetKeyUp(std::string_view key);
};

}  // namespace hl
