// Writes what a person did in a played session as a scripted session that `heistline run` replays
// headless to the same trace: the start (scene, profile, seed, frame time, the day), then, frame
// by frame, the inputs that changed, the buttons clicked, pressed and let go, the scroll views
// dragged and the control modes chosen, each as a step gated by its frame.
#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/Script.h"
#include "platform/prefs/PrefStore.h"

namespace hl {

class InputState;
struct PointerAction;

// The input names a recording watches: the ones the window can set.
struct InputNames {
    std::vector<std::string> axes, buttons, keys;
};

class Recorder {
public:
    struct Start {
        std::string scene;
        double frameTime = 1.0 / 60.0;
        std::uint64_t seed = 1;
        bool offline = false;
        bool noFill = false;
        std::int64_t today = 0;
        std::vector<std::pair<std::string, PrefValue>> profile;
        std::optional<AutopilotOptions> autopilot;  // the autopilot played the session
    };

    Recorder(std::filesystem::path file, Start start);
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    // Writes the file if End was never reached (the program is leaving on an error).
    ~Recorder();

    void Watch(const InputNames& names);
    // The watched inputs that differ from what was recorded last become one input step.
    void Inputs(std::int64_t frame, const InputState& state);
    void Pointer(std::int64_t frame, const PointerAction& action);
    void Click(std::int64_t frame, const std::string& path);
    void ControlMode(std::int64_t frame, ControlModeChoice mode);
    // The last frame run and the scene it ended in: the replay runs to that frame and expects that
    // scene. Writes the file; throws when it cannot be written.
    void End(std::int64_t frame, const std::string& scene);

    // The whole script as it stands.
    [[nodiscard]] nlohmann::ordered_json Script(std::int64_t endFrame,
                                                const std::string& endScene) const;
    [[nodiscard]] std::size_t stepCount() const { return steps_.size(); }

private:
    void Add(std::int64_t frame, const char* action, nlohmann::ordered_json value);
    void Write(std::int64_t endFrame, const std::string& endScene);

    std::filesystem::path file_;
    Start start_;
    InputNames watched_;
    std::vector<double> axes_;
    std::vector<bool> buttons_, keys_;
    std::vector<nlohmann::ordered_json> steps_;
    std::int64_t lastFrame_ = 0;
    bool written_ = false;
};

}  // namespace hl
