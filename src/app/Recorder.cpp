// The recording as script steps: one per change, in the order the changes happened, each gated by
// the number of frames run before it, so the replay takes them at the same moment.
#include "app/Recorder.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/input/PointerInput.h"
#include "platform/ui/TouchStick.h"

namespace hl {
namespace {

// Room the replay gets beyond the recorded frames before it counts as stuck, in seconds.
constexpr double kReplayMargin = 60;

// The variant keeps its type in JSON: an int is written as an integer and a double as a float, so
// 3 and 3.0 stay apart and the script reader gets the same kind of preference back. The last line
// throws if the value holds none of the three.
nlohmann::ordered_json PrefJson(const PrefValue& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) return *i;
    if (const auto* d = std::get_if<double>(&value)) return *d;
    return std::get<std::string>(value);
}

}  // namespace

Recorder::Recorder(std::filesystem::path file, Start start)
    : file_(std::move(file)), start_(std::move(start)) {}

// Without a call to End the last recorded frame stands in for the end frame, and the empty scene
// makes the closing step check nothing. An exception must not leave a destructor, hence the catch.
Recorder::~Recorder() {
    if (written_) return;
    try {
        Write(lastFrame_, "");
    } catch (const std::exception&) {
        // Leaving on an error already: the recording is lost with it.
    }
}

// Can be called again with more names: new ones go to the end and duplicates are skipped, so each
// index means the same input in watched_ and in the value lists. New values start at 0 or false,
// so an input at rest makes no step.
void Recorder::Watch(const InputNames& names) {
    const auto append = [](std::vector<std::string>& to, const std::vector<std::string>& from) {
        for (const std::string& n : from)
            if (std::find(to.begin(), to.end(), n) == to.end()) to.push_back(n);
    };
    append(watched_.axes, names.axes);
    append(watched_.buttons, names.buttons);
    append(watched_.keys, names.keys);
    axes_.resize(watched_.axes.size(), 0);
    buttons_.resize(watched_.buttons.size(), false);
    keys_.resize(watched_.keys.size(), false);
}

// Raises lastFrame_ even when nothing changed, so a recording closed by the destructor still
// covers quiet frames at its end.
void Recorder::Inputs(std::int64_t frame, const InputState& state) {
    lastFrame_ = std::max(lastFrame_, frame);
    nlohmann::ordered_json input = nlohmann::ordered_json::object();
    for (std::size_t i = 0; i < watched_.axes.size(); ++i) {
        const double v = state.Axis(watched_.axes[i]);
        if (v == axes_[i]) continue;
        axes_[i] = v;
        // The group's object is created by its first change, so a group without changes is missing
        // from the step.
        input["axes"][watched_.axes[i]] = v;
    }
    const auto flags = [&](const std::vector<std::string>& names, std::vector<bool>& was,
                           const char* group, auto read) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            const bool v = read(names[i]);
            if (v == was[i]) continue;
            was[i] = v;
            input[group][names[i]] = v;
        }
    };
    flags(watched_.buttons, buttons_, "buttons",
          [&](const std::string& n) { return state.Button(n); });
    flags(watched_.keys, keys_, "keys", [&](const std::string& n) { return state.Key(n); });
    // A button held for 100 frames therefore gives two steps, one when it goes down and one when
    // it comes up.
    if (!input.empty()) Add(frame, "input", std::move(input));
}

void Recorder::Pointer(std::int64_t frame, const PointerAction& action) {
    const std::string path = action.object->path();
    const auto call = [&](const char* component, const char* method, nlohmann::ordered_json arg) {
        nlohmann::ordered_json c{{"object", path}, {"component", component}, {"method", method}};
        // An argument left out and a null one mean the same to the script reader, so the shorter
        // form is written.
        if (!arg.is_null()) c["argument"] = std::move(arg);
        Add(frame, "call", std::move(c));
    };
    // Press and release actions don't say which component took them, so the object's components
    // decide: TouchStick if it has one, otherwise HoldButton.
    const bool stick = action.object->GetComponent<TouchStick>() != nullptr;
    switch (action.kind) {
        case PointerAction::Kind::click:
            Click(frame, path);
            break;
        // A stick's tilt reaches the game as the axes, which the inputs write down.
        case PointerAction::Kind::press:
            call(stick ? "TouchStick" : "HoldButton", "Press", nullptr);
            break;
        case PointerAction::Kind::release:
            call(stick ? "TouchStick" : "HoldButton", "Release", nullptr);
            break;
        case PointerAction::Kind::scrollHorizontal:
            call("ScrollView", "SetHorizontalNormalizedPosition", action.value);
            break;
        case PointerAction::Kind::scrollVertical:
            call("ScrollView", "SetVerticalNormalizedPosition", action.value);
            break;
        case PointerAction::Kind::slide:
            call("Slider", "SetValue", action.value);
            break;
    }
}

void Recorder::Click(std::int64_t frame, const std::string& path) {
    Add(frame, "click", path);
}

void Recorder::ControlMode(std::int64_t frame, ControlModeChoice mode) {
    Add(frame, "controlMode", mode == ControlModeChoice::simple ? "simple" : "touch");
}

// A step holds its gate and exactly one action, as the reader demands, for example {"frame": 120,
// "click": "Canvas/Play"}.
void Recorder::Add(std::int64_t frame, const char* action, nlohmann::ordered_json value) {
    lastFrame_ = std::max(lastFrame_, frame);
    nlohmann::ordered_json step;
    step["frame"] = frame;
    step[action] = std::move(value);
    steps_.push_back(std::move(step));
}

// Only reads the recorder's state, so it can be called in the middle of a session without
// disturbing the steps.
nlohmann::ordered_json Recorder::Script(std::int64_t endFrame, const std::string& endScene) const {
    nlohmann::ordered_json script;
    script["scene"] = start_.scene;
    script["frameTime"] = start_.frameTime;
    script["seed"] = start_.seed;
    // For 3600 frames at 1/60 s this gives 60 + 60 = 120 seconds.
    script["maxSeconds"] = static_cast<double>(endFrame) * start_.frameTime + kReplayMargin;
    if (start_.offline) script["offline"] = true;
    if (start_.noFill) script["noFill"] = true;
    script["today"] = start_.today;
    nlohmann::ordered_json profile = nlohmann::ordered_json::object();
    for (const auto& [key, value] : start_.profile) profile[key] = PrefJson(value);
    script["profile"] = std::move(profile);
    if (start_.autopilot)
        script["autopilot"] = {{"lose", start_.autopilot->lose},
                               {"skipCutscenes", start_.autopilot->skipCutscenes}};
    nlohmann::ordered_json steps = nlohmann::ordered_json::array();
    for (const auto& s : steps_) steps.push_back(s);
    // The replay runs every recorded frame, then checks it ended where the session did.
    nlohmann::ordered_json last;
    // The reader refuses a step without an action, so with no scene to expect the step waits zero
    // frames just to carry the frame gate.
    last["frame"] = endFrame;
    if (endScene.empty())
        last["waitFrames"] = 0;
    else
        last["expect"] = {{"scene", endScene}};
    steps.push_back(std::move(last));
    script["steps"] = std::move(steps);
    return script;
}

void Recorder::End(std::int64_t frame, const std::string& scene) {
    Write(frame, scene);
}

void Recorder::Write(std::int64_t endFrame, const std::string& endScene) {
    // Built before the file is opened, so an exception here leaves an existing file as it was.
    const nlohmann::ordered_json script = Script(endFrame, endScene);
    // One step a line: long recordings stay readable and diff well.
    std::string text = "{\n";
    for (auto it = script.begin(); it != script.end(); ++it) {
        // The steps are held back for the end, which is why every other line can finish with a
        // comma.
        if (it.key() == "steps") continue;
        text += fmt::format("  \"{}\": {},\n", it.key(), it.value().dump());
    }
    text += "  \"steps\": [\n";
    const auto& steps = script["steps"];
    for (std::size_t i = 0; i < steps.size(); ++i)
        text += "    " + steps[i].dump() + (i + 1 < steps.size() ? ",\n" : "\n");
    text += "  ]\n}\n";
    std::ofstream out(file_, std::ios::trunc);
    out << text;
    // A failed open also leaves the stream in a failed state, so this test after the output covers
    // it too.
    if (!out) throw std::runtime_error("cannot write the recording " + file_.string());
    // Set only after the check above: if that throws, the destructor tries the write once more.
    written_ = true;
}

}  // namespace hl
