// A scripted session as read from its JSON file: the start settings and the steps, each gated by
// times or conditions and doing one action. Reading checks everything up front, so a broken
// script is reported by its JSON pointer before the game runs.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/Autopilot.h"
#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/prefs/PrefStore.h"

namespace hl {

class TypeInfo;
struct FieldDesc;
struct ReadingDesc;

// An error in the script itself, at a JSON pointer into it.
class ScriptError : public std::runtime_error {
public:
    ScriptError(std::string pointer, const std::string& message)
        : std::runtime_error(message), pointer_(std::move(pointer)) {}
    [[nodiscard]] const std::string& pointer() const { return pointer_; }

private:
    std::string pointer_;
};

// Trace events it matches have every one of its fields, with equal values.
struct TracePattern {
    nlohmann::json fields;  // a non-empty object
};

struct PrefCondition {
    std::string key;
    std::optional<PrefValue> value;  // none: the key is absent
};
struct TextCondition {
    std::string path;
    std::string value;
};
struct ActiveCondition {
    std::string path;
    bool value = false;
};
struct SceneCondition {
    std::string name;
};
// A field of the first component of a type (or one derived from it) on an object, read through
// the type's table, holds a value: numbers (and each number of a vector, rotation, colour or
// rect) within a tolerance, anything else exactly.
struct FieldCondition {
    std::string path;
    const TypeInfo* component = nullptr;
    // The table's field, else a value the type shows (ReadingDesc); neither for `enabled`, the
    // component's own flag.
    const FieldDesc* field = nullptr;
    const ReadingDesc* reading = nullptr;
    std::string fieldName;
    nlohmann::json value;  // in ReadValue's form; a colour of three numbers leaves alpha out
    double within = kDefaultWithin;
    static constexpr double kDefaultWithin = 1e-6;
};
// An object's world position lies within a distance of a point.
struct PositionCondition {
    std::string path;
    double value[3] = {0, 0, 0};
    double within = kDefaultWithin;
    static constexpr double kDefaultWithin = 0.001;
};
// These events occurred in this order since the run started, others possibly between them.
struct TraceOrderCondition {
    std::vector<TracePattern> patterns;
};
struct NoTraceCondition {
    TracePattern pattern;
};
// Exactly this many events since the run started match the pattern.
struct TraceCountCondition {
    TracePattern pattern;
    std::int64_t count = 0;
};

struct Condition {
    std::string pointer;
    std::variant<PrefCondition, TextCondition, ActiveCondition, SceneCondition, FieldCondition,
                 PositionCondition, TraceOrderCondition, NoTraceCondition, TraceCountCondition>
        what;
};

// A method argument as the script writes it; an object is named by its path and found when the
// call is made.
struct ObjectPathArg {
    std::string path;
};
using ScriptArg =
    std::variant<std::monostate, std::int64_t, double, bool, std::string, ObjectPathArg>;

struct ClickAction {
    std::string path;
};
struct CallAction {
    std::string object;
    const TypeInfo* component = nullptr;
    std::string method;
    ScriptArg argument;
};
struct AnimEventAction {
    std::string object;
    std::string function;
    ScriptArg argument;
};
struct InputAction {
    std::vector<std::pair<std::string, double>> axes;
    std::vector<std::pair<std::string, bool>> buttons;
    std::vector<std::pair<std::string, bool>> keys;
};
// Which of the game's control modes the player's vehicles and the vehicle manager use: the
// keyboard's and pad's (`simple`) or the on-screen buttons' (`touch`). A window switches it as the
// person turns from one to the other.
enum class ControlModeChoice { simple, touch };
struct ControlModeAction {
    ControlModeChoice mode = ControlModeChoice::simple;
};
struct WaitAction {
    double seconds = 0;
};
struct WaitRealtimeAction {
    double seconds = 0;
};
struct WaitFramesAction {
    std::int64_t frames = 0;
};
struct WaitForAction {
    TracePattern pattern;
};
// Takes a picture of the game as it stands and saves it as a PNG in the pictures folder.
struct ScreenshotAction {
    std::string file;  // relative to the pictures folder
};
// The mean colour of a region of the picture, within a tolerance on each channel. The region is
// a rectangle, or where a UI object lies on the screen.
struct PixelCheck {
    std::string pointer;
    Rect region;         // fractions of the picture from its top left
    std::string object;  // when set, the region is this object's rectangle instead
    Color color;
    bool alpha = false;  // the colour gave an alpha, so alpha is compared too
    double tolerance = 0.05;
};
// The picture equals a PNG in the pictures folder, pixel for pixel.
struct ImageCheck {
    std::string pointer;
    std::string file;
};
struct ExpectAction {
    std::vector<Condition> conditions;
    std::vector<PixelCheck> pixels;
    std::optional<ImageCheck> image;
};
using Action = std::variant<ClickAction, CallAction, AnimEventAction, InputAction,
                            ControlModeAction, WaitAction, WaitRealtimeAction, WaitFramesAction,
                            WaitForAction, ExpectAction, ScreenshotAction>;

struct ScriptStep {
    std::string pointer;                // "/steps/3"
    std::string actionPointer;          // "/steps/3/click"
    std::optional<double> at;           // game time at least
    std::optional<double> atRealtime;   // real time at least
    std::optional<std::int64_t> frame;  // frames run at least (a recorded session's steps)
    std::optional<TracePattern> after;  // an event since the previous step
    std::vector<Condition> until;       // all hold
    Action action;
};

struct Script {
    std::optional<std::string> scene;           // none: the first scene of the build
    std::optional<AutopilotOptions> autopilot;  // plays alongside the steps when set
    bool offline = false;                       // no internet access
    bool noFill = false;                        // the ad service has no video to give
    std::optional<std::int64_t> today;          // the daily reward's today, in days since 1970
    std::vector<std::pair<std::string, PrefValue>> profile;
    double frameTime = 1.0 / 60.0;
    std::uint64_t seed = 1;
    double maxSeconds = 600;
    // The size in pixels of the offscreen view that screenshots and picture checks draw in.
    int viewWidth = 1280;
    int viewHeight = 720;
    std::vector<ScriptStep> steps;

    // True when a step takes a screenshot or checks the picture: only then is a view made.
    [[nodiscard]] bool needsView() const;
};

// Throws ScriptError naming the first broken place.
[[nodiscard]] Script ParseScript(const nlohmann::json& document);

}  // namespace hl
