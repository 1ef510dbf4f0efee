// Reading scripts: the preset's value types, and a broken script reported at the JSON pointer of
// the broken value.
#include <gtest/gtest.h>

#include "app/Script.h"

namespace hl {
namespace {

using nlohmann::json;

// How a number is spelled in the JSON picks its profile type, not its value. "IntroScene": 1 has
// no decimal point and becomes a 32-bit int, while "Whole": 2.0 stays a floating-point number
// although it has no fraction. Text such as "LV.1" stays a string. "Low" is the smallest value a
// 32-bit int can hold, so it must still be accepted.
TEST(ScriptTest, PresetValuesTakeTheProfileTypeTheirJsonSpells) {
    // The raw literal lets the JSON keep its plain quotes. It ends at the first closing
    // parenthesis followed by a quote, so a script that contains this pair needs a custom
    // delimiter.
    const Script script = ParseScript(json::parse(R"({
        "profile": {"IntroScene": 1, "Volume": 0.5, "Whole": 2.0, "PlayerRank": "LV.1", "Low": -2147483648},
        "steps": []
    })"));
    // Listed in key order, not in the order the script writes them: nlohmann::json keeps an
    // object's keys sorted, so "Low", written last, comes second. The vectors are compared element
    // by element, so a new key has to go in at its sorted place.
    const std::vector<std::pair<std::string, PrefValue>> expected = {
        {"IntroScene", std::int32_t{1}},
        {"Low", std::int32_t{-2147483648}},
        {"PlayerRank", std::string("LV.1")},
        {"Volume", 0.5},
        {"Whole", 2.0}};
    EXPECT_EQ(script.profile, expected);
    // The script sets none of the next four, so these are the reader's defaults: 60 frames a
    // second, seed 1, a limit of 600 seconds and no scene.
    EXPECT_DOUBLE_EQ(script.frameTime, 1.0 / 60.0);
    EXPECT_EQ(script.seed, 1u);
    EXPECT_EQ(script.maxSeconds, 600);
    EXPECT_FALSE(script.scene);
}

// One step for each shape of input: an action with all three gates around it, a call with an
// argument, and an expect whose conditions come as a list.
TEST(ScriptTest, StepsKeepTheirGatesAndAction) {
    const Script script = ParseScript(json::parse(R"({"steps": [
        {"at": 2, "after": {"kind": "scene"}, "until": {"text": {"path": "Canvas/T", "value": "90%"}}, "wait": 1},
        {"call": {"object": "SplashScene", "component": "SplashScene", "method": "LoadScene", "argument": "MainMenu"}},
        {"expect": {"pref": [{"key": "A", "value": null}, {"key": "B", "value": 3}]}}
    ]})"));
    ASSERT_EQ(script.steps.size(), 3u);
    const ScriptStep& gated = script.steps[0];
    EXPECT_EQ(gated.at, 2.0);
    // Fatal on failure, because the next line dereferences it.
    ASSERT_TRUE(gated.after);
    // The pattern's fields are kept as the JSON object the script gave.
    EXPECT_EQ(gated.after->fields, json({{"kind", "scene"}}));
    ASSERT_EQ(gated.until.size(), 1u);
    // A condition written as a single object is pointed at by its key alone. One in a list also
    // gets its index, as "/steps/2/expect/pref/1" does below.
    EXPECT_EQ(gated.until[0].pointer, "/steps/0/until/text");
    // "wait" is the action although it shares the object with three gates. std::get throws if the
    // step holds another action, which fails the test, so no separate check of the kind is needed.
    EXPECT_EQ(std::get<WaitAction>(gated.action).seconds, 1.0);

    const auto& call = std::get<CallAction>(script.steps[1].action);
    EXPECT_EQ(std::get<std::string>(call.argument), "MainMenu");
    // This pointer names the action's key, one level below the step, so it tells the action apart
    // from the gates beside it.
    EXPECT_EQ(script.steps[1].actionPointer, "/steps/1/call");

    const auto& expect = std::get<ExpectAction>(script.steps[2].action);
    // The two entries under the one "pref" key become two conditions, in the order of the list.
    // The size is checked first because both are indexed below.
    ASSERT_EQ(expect.conditions.size(), 2u);
    EXPECT_EQ(expect.conditions[1].pointer, "/steps/2/expect/pref/1");
    // A JSON null is read as an empty value, not as a zero or an empty string.
    EXPECT_FALSE(std::get<PrefCondition>(expect.conditions[0].what).value);
    // An empty value would not equal this one, so the line checks both that a value is there and
    // that 3 was read as an int.
    EXPECT_EQ(std::get<PrefCondition>(expect.conditions[1].what).value, PrefValue(std::int32_t{3}));
}

// "frame" sits beside the action like a gate and does not count as an action itself: the first
// step holds a frame and one action, and is accepted.
TEST(ScriptTest, RecordedStepsKeepTheirFrameAndControlMode) {
    const Script script = ParseScript(json::parse(R"({"steps": [
        {"frame": 865, "controlMode": "simple"},
        {"frame": 990, "controlMode": "touch"},
        {"click": "Canvas/Play"}
    ]})"));
    ASSERT_EQ(script.steps.size(), 3u);
    EXPECT_EQ(script.steps[0].frame, 865);
    // The mode's name is turned into the enum during reading, so a misspelled mode fails there and
    // not when the step is played; the "keyboard" case below covers that.
    EXPECT_EQ(std::get<ControlModeAction>(script.steps[0].action).mode, ControlModeChoice::simple);
    EXPECT_EQ(std::get<ControlModeAction>(script.steps[1].action).mode, ControlModeChoice::touch);
    // A step without "frame" leaves it unset instead of 0, since 0 passes as a non-negative frame
    // number and would mean something else.
    EXPECT_FALSE(script.steps[2].frame);
}

// One row of the tables below. The script has to be well-formed JSON: a syntax error would throw
// nlohmann's own exception, which the test does not catch as a ScriptError. The members point at
// string literals, which live as long as the program, so rows can be copied freely.
struct BrokenCase {
    const char* script;
    // Compared in full. An empty pointer names the whole document, and within a key "/" is written
    // "~1" and "~" is written "~0", so the key "a/b~" appears as "a~1b~0".
    const char* pointer;
    const char* message;  // a part of it
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BrokenCase. Without it a failing case would be printed as raw bytes, which says nothing about
// which row it was.
void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << "at '" << c.pointer << "': " << c.message;
}

// Adds nothing to the base but a name for the suite. The three tables below all feed the one test
// body, each under a prefix of its own, which has to be unique within the suite.
class BrokenScriptTest : public ::testing::TestWithParam<BrokenCase> {};

// A case passes when ParseScript throws a ScriptError that has the row's pointer and contains the
// row's message. Accepting the script or throwing another type fails it.
TEST_P(BrokenScriptTest, IsReportedAtItsPointer) {
    const BrokenCase& c = GetParam();
    try {
        (void)ParseScript(json::parse(c.script));
        // Reached when nothing was thrown. FAIL records the failure and returns from the test; it
        // does not throw, so the handler below plays no part in it.
        FAIL() << "accepted: " << c.script;
    } catch (const ScriptError& e) {
        EXPECT_EQ(e.pointer(), c.pointer) << e.what();
        // A substring is enough, so the wording around it can change without touching the table.
        // The full message is printed when the part is not found.
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
}

// An error is placed as deep as the script allows. A missing key has no place of its own, so it is
// reported at the object that lacks it: "" for "steps", "/steps/0/expect/text/1" for a list entry
// without "value". A wrong or unknown key is reported at its own path. {"at": 1} fails because a
// gate is no action, and "wait" beside "click" because that makes two. 3000000000 fails because a
// 32-bit int ends at 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Scripts, BrokenScriptTest,
    ::testing::Values(
        BrokenCase{R"([])", "", "expected a script"},
        BrokenCase{R"({"scene": "Splash"})", "", "missing \"steps\""},
        BrokenCase{R"({"steps": [], "sede": 1})", "/sede", "unknown key"},
        BrokenCase{R"({"steps": [], "frameTime": 0})", "/frameTime", "positive"},
        BrokenCase{R"({"steps": [], "frameTime": 1e-300})", "/frameTime",
                   "expected a frame time from 0.001 to 0.1 seconds"},
        BrokenCase{R"({"steps": [], "seed": -1})", "/seed", "non-negative integer"},
        BrokenCase{R"({"steps": [], "profile": {"Cash": 3000000000}})", "/profile/Cash", "32 bits"},
        BrokenCase{R"({"steps": [], "profile": {"a/b~": true}})", "/profile/a~1b~0",
                   "an int, a number"},
        BrokenCase{R"({"steps": [{"wait": 1}, {"at": 1}]})", "/steps/1", "needs one action"},
        BrokenCase{R"({"steps": [{"wait": 1, "click": "Canvas/Play"}]})", "/steps/0", "one action"},
        BrokenCase{R"({"steps": [{"wait": -1}]})", "/steps/0/wait", "non-negative"},
        BrokenCase{R"({"steps": [{"waitFrames": 1.5}]})", "/steps/0/waitFrames",
                   "non-negative integer"},
        BrokenCase{R"({"steps": [{"waitFor": {}}]})", "/steps/0/waitFor", "at least one field"},
        BrokenCase{R"({"steps": [{"frame": -1, "waitFrames": 0}]})", "/steps/0/frame",
                   "non-negative integer"},
        BrokenCase{R"({"steps": [{"frame": 3, "controlMode": "keyboard"}]})",
                   "/steps/0/controlMode", "\"simple\" or \"touch\""},
        BrokenCase{R"({"steps": [{"click": ""}]})", "/steps/0/click", "object path"},
        BrokenCase{
            R"({"steps": [{"call": {"object": "X", "component": "NoSuchType", "method": "M"}}]})",
            "/steps/0/call/component", "no component type \"NoSuchType\""},
        BrokenCase{
            R"({"steps": [{"call": {"object": "X", "component": "SplashScene", "method": "Fly"}}]})",
            "/steps/0/call/method", "SplashScene has no method \"Fly\""},
        BrokenCase{
            R"({"steps": [{"call": {"object": "X", "component": "SplashScene", "method": "LoadScene",
                                            "argument": 3}}]})",
            "/steps/0/call/argument", "SplashScene.LoadScene expects string"},
        BrokenCase{
            R"({"steps": [{"animEvent": {"object": "X", "function": "F", "argument": {"object": 3}}}]})",
            "/steps/0/animEvent/argument/object", "expected a string"},
        BrokenCase{R"({"steps": [{"input": {"axes": {"Horizontal": "left"}}}]})",
                   "/steps/0/input/axes/Horizontal", "expected a number"},
        BrokenCase{R"({"steps": [{"expect": {"txt": {"path": "A", "value": "x"}}}]})",
                   "/steps/0/expect/txt", "unknown key"},
        BrokenCase{
            R"({"steps": [{"expect": {"text": [{"path": "A", "value": "x"}, {"path": "B"}]}}]})",
            "/steps/0/expect/text/1", "missing \"value\""},
        BrokenCase{R"({"steps": [{"expect": {"active": {"path": "A", "value": "yes"}}}]})",
                   "/steps/0/expect/active/value", "true or false"},
        BrokenCase{R"({"steps": [{"expect": {"trace": [{"kind": "scene"}, 3]}}]})",
                   "/steps/0/expect/trace/1", "trace pattern"},
        BrokenCase{R"({"steps": [{"until": {"noTrace": {"kind": "scene"}}, "wait": 0}]})",
                   "/steps/0/until/noTrace", "unknown key"}));

// Field and position conditions: the type, the field and the value's form are checked against the
// type tables when the script is read.
INSTANTIATE_TEST_SUITE_P(
    Fields, BrokenScriptTest,
    ::testing::Values(
        BrokenCase{R"({"steps": [{"expect": {"field": {"path": "A", "component": "Imag",
                                                        "field": "fillAmount", "value": 1}}}]})",
                   "/steps/0/expect/field/component", "no component type \"Imag\""},
        BrokenCase{R"({"steps": [{"expect": {"field": [{"path": "A", "component": "Image",
                                                         "field": "fillAmount", "value": 1},
                                                        {"path": "A", "component": "Image",
                                                         "field": "fill", "value": 1}]}}]})",
                   "/steps/0/expect/field/1/field",
                   "Image has no field \"fill\"; it has color, sprite, fillMethod, raycastTarget, "
                   "fillAmount and enabled"},
        BrokenCase{R"({"steps": [{"expect": {"field": {"path": "A", "component": "Button",
                                                        "field": "onClick", "value": []}}}]})",
                   "/steps/0/expect/field/field",
                   "Button.onClick is a list of method binding; a "
                   "field condition reads numbers"},
        BrokenCase{R"({"steps": [{"expect": {"field": {"path": "A", "component": "Image",
                                                        "field": "fillAmount", "value": "full"}}}]})",
                   "/steps/0/expect/field/value",
                   "expected a number for Image.fillAmount, found a string"},
        BrokenCase{R"({"steps": [{"expect": {"field": {"path": "A", "component": "Image",
                                                        "field": "raycastTarget", "value": 1}}}]})",
                   "/steps/0/expect/field/value", "true or false for Image.raycastTarget"},
        BrokenCase{R"({"steps": [{"expect": {"field": {"path": "A", "component": "Image",
                                                        "field": "fillMethod", "value": "round"}}}]})",
                   "/steps/0/expect/field/value",
                   "one of \"horizontal\", \"vertical\", \"radial360\" for the FillMethod "
                   "Image.fillMethod"},
        BrokenCase{R"({"steps": [{"expect": {"field": {"path": "A", "component": "Image",
                                                        "field": "color", "value": [1, 1]}}}]})",
                   "/steps/0/expect/field/value", "[r, g, b] or [r, g, b, a]"},
        BrokenCase{R"({"steps": [{"expect": {"field": {"path": "A", "component": "Camera",
                                                        "field": "rect", "value": [0, 0, "1", 1]}}}]})",
                   "/steps/0/expect/field/value/2", "expected a number"},
        BrokenCase{R"({"steps": [{"expect": {"field": {"path": "A", "component": "Image",
                                                        "field": "raycastTarget", "value": true,
                                                        "within": 0.1}}}]})",
                   "/steps/0/expect/field/within", "compared exactly"},
        BrokenCase{R"({"steps": [{"expect": {"field": {"path": "A", "component": "Image",
                                                        "field": "fillAmount", "value": 1,
                                                        "within": -1}}}]})",
                   "/steps/0/expect/field/within", "a non-negative number"},
        BrokenCase{R"({"steps": [{"expect": {"field": {"path": "A", "component": "Image",
                                                        "field": "fillAmount"}}}]})",
                   "/steps/0/expect/field", "missing \"value\""},
        BrokenCase{R"({"steps": [{"expect": {"field": {"path": "A", "component": "Image",
                                                        "field": "fillAmount", "value": 1,
                                                        "tolerance": 0.1}}}]})",
                   "/steps/0/expect/field/tolerance", "unknown key"},
        BrokenCase{R"({"steps": [{"expect": {"position": {"path": "Player", "value": [1, 2]}}}]})",
                   "/steps/0/expect/position/value", "a world position [x, y, z]"},
        BrokenCase{R"({"steps": [{"until": {"position": {"path": "", "value": [1, 2, 3]}},
                                   "wait": 0}]})",
                   "/steps/0/until/position/path", "an object path"}));

// Screenshots, the view size and picture checks.
INSTANTIATE_TEST_SUITE_P(
    Pictures, BrokenScriptTest,
    ::testing::Values(
        BrokenCase{R"({"view": [1280], "steps": []})", "/view", "[width, height]"},
        BrokenCase{R"({"view": [1280, 4], "steps": []})", "/view/1", "16 to 8192"},
        BrokenCase{R"({"steps": [{"screenshot": "shot.jpg"}]})", "/steps/0/screenshot", ".png"},
        BrokenCase{R"({"steps": [{"screenshot": "../shot.png"}]})", "/steps/0/screenshot",
                   "relative"},
        BrokenCase{R"({"steps": [{"screenshot": "/tmp/shot.png"}]})", "/steps/0/screenshot",
                   "relative"},
        BrokenCase{R"({"steps": [{"expect": {"pixels": []}}]})", "/steps/0/expect/pixels",
                   "non-empty list"},
        BrokenCase{R"({"steps": [{"expect": {"pixels": [{"color": [1, 1, 1]}]}}]})",
                   "/steps/0/expect/pixels/0", "either a \"rect\" or an \"object\""},
        BrokenCase{
            R"({"steps": [{"expect": {"pixels": [{"rect": [0.5, 0, 0.6, 1], "color": [1, 1, 1]}]}}]})",
            "/steps/0/expect/pixels/0/rect", "inside the picture"},
        BrokenCase{
            R"({"steps": [{"expect": {"pixels": [{"rect": [0, 0, 1, 1], "color": [1, 2, 1]}]}}]})",
            "/steps/0/expect/pixels/0/color/1", "from 0 to 1"},
        BrokenCase{
            R"({"steps": [{"expect": {"pixels": [{"rect": [0, 0, 1, 1], "color": [1, 1]}]}}]})",
            "/steps/0/expect/pixels/0/color", "[r, g, b]"},
        BrokenCase{
            R"({"steps": [{"expect": {"pixels": [{"object": "A", "color": [1, 1, 1], "tol": 1}]}}]})",
            "/steps/0/expect/pixels/0/tol", "unknown key"},
        BrokenCase{
            R"({"steps": [{"until": {"pixels": [{"object": "A", "color": [1, 1, 1]}]}, "wait": 0}]})",
            "/steps/0/until/pixels", "unknown key"}));

}  // namespace
}  // namespace hl
