// Script conditions against a small scene, a profile and a trace: which hold, and the words of the
// ones that do not.
#include <gtest/gtest.h>

#include "app/Expectations.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/prefs/MemoryPrefStore.h"
#include "platform/ui/Text.h"

namespace hl {
namespace {

struct ConditionCase {
    const char* expect;   // the value of an "expect" key
    const char* failure;  // "" when the condition holds
};

void PrintTo(const ConditionCase& c, std::ostream* os) {
    *os << c.expect;
}

class ExpectationsTest : public ::testing::TestWithParam<ConditionCase> {
protected:
    ExpectationsTest() : engine(Options()) {
        engine.trace().AddSink(trace);
        Scene& scene = engine.ResetScene("Splash");
        GameObject& canvas = scene.CreateObject("Canvas");
        scene.CreateObject("Label", &canvas).AddComponent<Text>().SetText("80%");
        GameObject& hidden = scene.CreateObject("Hidden");
        scene.CreateObject("Caption", &hidden).AddComponent<Text>().SetText("hi");
        hidden.SetActive(false);
        DontDestroyOnLoad(scene.CreateObject("Music"));
        engine.trace().Emit("a", {{"n", 1}});
        engine.trace().Emit("b", nlohmann::json::object());
        engine.trace().Emit("a", {{"n", 2}});
    }

    EngineOptions Options() {
        profile.Set("Cash", std::int32_t{500});
        profile.Set("Volume", 0.5);
        return EngineOptions{{}, &profile, 1};
    }

    MemoryPrefStore profile;
    TraceRecorder trace;
    Engine engine;
};

TEST_P(ExpectationsTest, HoldsOrSaysWhyNot) {
    const ConditionCase& c = GetParam();
    const Script script = ParseScript(
        nlohmann::json::parse(std::string(R"({"steps": [{"expect": )") + c.expect + "}]}"));
    const auto& conditions = std::get<ExpectAction>(script.steps[0].action).conditions;
    ASSERT_EQ(conditions.size(), 1u);
    const std::optional<std::string> failure = CheckCondition(conditions[0], engine, trace.events);
    EXPECT_EQ(failure.value_or(""), c.failure) << c.expect;
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, ExpectationsTest,
    ::testing::Values(
        ConditionCase{R"({"text": {"path": "Canvas/Label", "value": "80%"}})", ""},
        ConditionCase{R"({"text": {"path": "Canvas/Label", "value": "90%"}})",
                      R"(expected Canvas/Label to show "90%", it shows "80%")"},
        ConditionCase{R"({"text": {"path": "Hidden/Caption", "value": "hi"}})",
                      R"(expected Hidden/Caption to show "hi", it is inactive (holding "hi"))"},
        ConditionCase{R"({"text": {"path": "Canvas/Nope", "value": "x"}})",
                      R"(expected Canvas/Nope to show "x", there is no such object)"},
        ConditionCase{R"({"text": {"path": "Canvas", "value": "x"}})",
                      R"(expected Canvas to show "x", it has no Text)"},
        ConditionCase{R"({"active": {"path": "Hidden/Caption", "value": false}})", ""},
        ConditionCase{R"({"active": {"path": "Hidden/Caption", "value": true}})",
                      "expected Hidden/Caption to be active, it is inactive through a parent"},
        ConditionCase{R"({"active": {"path": "Hidden", "value": true}})",
                      "expected Hidden to be active, it is inactive"},
        ConditionCase{R"({"active": {"path": "Music", "value": true}})", ""},
        ConditionCase{R"({"pref": {"key": "Cash", "value": 500}})", ""},
        ConditionCase{R"({"pref": {"key": "Cash", "value": 500.0}})",
                      R"(expected pref "Cash" to be 500.0, it is 500)"},
        ConditionCase{R"({"pref": {"key": "Volume", "value": 0.5}})", ""},
        ConditionCase{R"({"pref": {"key": "IntroScene", "value": null}})", ""},
        ConditionCase{R"({"pref": {"key": "IntroScene", "value": 1}})",
                      R"(expected pref "IntroScene" to be 1, it is absent)"},
        ConditionCase{R"({"pref": {"key": "Cash", "value": null}})",
                      R"(expected pref "Cash" to be absent, it is 500)"},
        ConditionCase{R"({"scene": "Splash"})", ""},
        ConditionCase{R"({"scene": "MainMenu"})",
                      R"(expected the active scene to be "MainMenu", it is "Splash")"},
        ConditionCase{R"({"trace": [{"kind": "b"}, {"kind": "a"}]})", ""},
        ConditionCase{R"({"trace": [{"kind": "a", "n": 1.0}, {"kind": "a", "n": 2}]})", ""},
        ConditionCase{
            R"({"trace": [{"kind": "a", "n": 2}, {"kind": "b"}]})",
            R"(expected an event {"kind":"b"} after {"kind":"a","n":2} (frame 0), there is none)"},
        ConditionCase{
            R"({"trace": [{"kind": "b"}, {"kind": "b"}]})",
            R"(expected an event {"kind":"b"} after {"kind":"b"} (frame 0), there is none)"},
        ConditionCase{R"({"trace": [{"kind": "a", "scene": "MainMenu"}]})",
                      R"(expected an event {"kind":"a","scene":"MainMenu"}, there is none)"},
        ConditionCase{R"({"noTrace": {"kind": "c"}})", ""},
        ConditionCase{
            R"({"noTrace": {"n": 2}})",
            R"(expected no event {"n":2}, there is {"frame":0,"t":0.0,"rt":0.0,"scene":"Splash","kind":"a","n":2})"}));

}  // namespace
}  // namespace hl
