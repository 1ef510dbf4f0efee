// Script conditions against a small scene, a profile and a trace: which hold, and the words of the
// ones that do not.
#include <gtest/gtest.h>

#include "app/Expectations.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/kits/ProgressBar.h"
#include "platform/prefs/MemoryPrefStore.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace hl {
namespace {

// One script condition and the outcome expected of it in the scene that the fixture builds.
struct ConditionCase {
    // Pasted as it stands into a script, so it has to be a valid JSON object, and it may yield
    // only one condition.
    const char* expect;   // the value of an "expect" key
    // Compared with the whole message, so wording, quotes and number format all count: 500.0 and
    // 500 are different texts here.
    const char* failure;  // "" when the condition holds
};

void PrintTo(const ConditionCase& c, std::ostream* os) {
    *os << c.expect;
}

// GoogleTest makes a new fixture for each row, so each condition meets a freshly built scene,
// profile and trace, and the order of the rows does not matter.
class ExpectationsTest : public ::testing::TestWithParam<ConditionCase> {
protected:
    // Builds what the paths in the rows refer to: a path is the object names from the root down,
    // joined by slashes, so "Label" created under "Canvas" is Canvas/Label. Renaming or moving an
    // object here breaks the rows that name it.
    ExpectationsTest() : engine(Options()) {
        // Attached before anything is emitted below, since the conditions are checked against the
        // events this recorder has collected.
        engine.trace().AddSink(trace);
        Scene& scene = engine.ResetScene("Splash");
        GameObject& canvas = scene.CreateObject("Canvas");
        scene.CreateObject("Label", &canvas).AddComponent<Text>().SetText("80%");
        GameObject& hidden = scene.CreateObject("Hidden");
        scene.CreateObject("Caption", &hidden).AddComponent<Text>().SetText("hi");
        // Only the parent is switched off. Caption's own switch stays on, which is why its row
        // expects "inactive through a parent" while the row for Hidden expects plain "inactive".
        hidden.SetActive(false);
        GameObject& music = scene.CreateObject("Music");
        music.AddComponent<AudioSource>().volume = 0.25;
        // The rows for Music show that an object marked to outlive scene loads is still found by
        // its plain path.
        DontDestroyOnLoad(music);
        // A health bar: its fill image, the bar pointing at it, switched off.
        GameObject& bar = scene.CreateObject("Bar", &canvas);
        Image& fill = scene.CreateObject("Fill", &bar).AddComponent<Image>();
        // The float 0.3f differs from the double 0.3 by about 1e-8, which the default tolerance of
        // 1e-06 absorbs. An expected 0.31 is 0.01 off: it fails by default and holds with "within"
        // 0.02.
        fill.SetFillAmount(0.3f);
        fill.fillMethod = FillMethod::vertical;
        // The alpha is not 1 on purpose: the three-number list [1, 0.5, 0] holds because it leaves
        // alpha out, while [1, 0.5, 0, 1] fails on 0.8.
        fill.color = {1, 0.5, 0, 0.8};
        ProgressBar& progress = bar.AddComponent<ProgressBar>();
        // The field points to the Image component, yet a condition names it by the path of its
        // object, Canvas/Bar/Fill.
        progress.fill = &fill;
        // Switches off this component, not its object. The Slider added next to the same object
        // stays enabled, so the two "enabled" rows show that the flag is read for each component
        // separately.
        progress.SetEnabled(false);
        bar.AddComponent<Slider>().SetValue(0.75);
        GameObject& eye = scene.CreateObject("Eye");
        // The point [1, 2, 2.5] is 0.5 away from here. It holds with "within" 0.5, so the limit
        // itself still counts as near enough, and fails with 0.25.
        eye.transform().SetPosition({1, 2, 3});
        Camera& camera = eye.AddComponent<Camera>();
        camera.fieldOfView = 45;
        camera.rect = {0, 0, 0.5, 1};
        // Adds the material that the lookup by name below depends on, so this has to come first.
        eye.AddComponent<Renderer>().sharedMaterial =
            &engine.assets().AddMaterial({"Glass", {1, 0, 0, 0.5}, {}});
        Renderer& tinted = scene.CreateObject("Tinted").AddComponent<Renderer>();
        tinted.sharedMaterial = engine.assets().Find<Material>("Glass");
        // Both renderers share Glass, and this colour may change only Tinted's own copy. Were it
        // written to the shared material, the row that expects [1, 0, 0, 0.5] on Eye would read
        // green and fail.
        tinted.SetColor(Renderer::kMainColor, {0, 1, 0, 0.5});
        // The order a, b, a is what the trace rows rest on. "b" then "a" holds through the last
        // event; "a" with n 2 and then "b" fails, as nothing follows the last event; "b" twice
        // fails, as one event cannot serve for two entries.
        engine.trace().Emit("a", {{"n", 1}});
        engine.trace().Emit("b", nlohmann::json::object());
        // No frame is run before the check, so the events carry frame 0 and time 0.0, which the
        // expected messages spell out.
        engine.trace().Emit("a", {{"n", 2}});
    }

    // Runs in the constructor's initialiser list, so the profile already holds its values when the
    // engine is made. IntroScene is left out on purpose: a row expects null for it, meaning
    // absent.
    EngineOptions Options() {
        // Stored as an integer, and the type counts for prefs: 500 holds and 500.0 does not. Trace
        // entries are looser, as 1.0 there matches an emitted 1.
        profile.Set("Cash", std::int32_t{500});
        profile.Set("Volume", 0.5);
        return EngineOptions{{}, &profile, 1};
    }

    // The order of these members matters. They are built from top to bottom, and Options writes to
    // `profile` and passes its address while `engine` is being built. They are destroyed in
    // reverse, so the engine goes while the profile and the trace sink it was given still exist.
    MemoryPrefStore profile;
    TraceRecorder trace;
    Engine engine;
};

TEST_P(ExpectationsTest, HoldsOrSaysWhyNot) {
    const ConditionCase& c = GetParam();
    // Goes through the real script parser, so a row covers parsing as well as checking. For the
    // first scene row the text becomes {"steps": [{"expect": {"scene": "Splash"}}]}.
    const Script script = ParseScript(
        nlohmann::json::parse(std::string(R"({"steps": [{"expect": )") + c.expect + "}]}"));
    // Refers into `script`, which therefore has to stay a named local. std::get throws if the
    // first step was parsed as some other action, and that fails the row.
    const auto& conditions = std::get<ExpectAction>(script.steps[0].action).conditions;
    // Has to stop the test, since the next statement reads the first element, which an empty list
    // does not have.
    ASSERT_EQ(conditions.size(), 1u);
    const std::optional<std::string> failure = CheckCondition(conditions[0], engine, trace.events);
    // A condition that holds returns no string, which value_or turns into the "" that such rows
    // carry.
    EXPECT_EQ(failure.value_or(""), c.failure) << c.expect;
}

// A "text" condition asks for what the player can see: Hidden/Caption holds the right words and
// still fails, because it is inactive. Reading the same words through a "field" condition
// succeeds, as that one does not ask whether the object is active.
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

// Fields read through the component's table, and world positions.
INSTANTIATE_TEST_SUITE_P(
    Fields, ExpectationsTest,
    ::testing::Values(
        // A float field read within the default tolerance of a millionth, or a given one.
        ConditionCase{
            R"({"field": {"path": "Canvas/Bar/Fill", "component": "Image", "field": "fillAmount", "value": 0.3}})",
            ""},
        ConditionCase{
            R"({"field": {"path": "Canvas/Bar/Fill", "component": "Image", "field": "fillAmount", "value": 0.31}})",
            "expected Image.fillAmount on Canvas/Bar/Fill to be 0.31 within 1e-06, it is 0.3"},
        ConditionCase{
            R"({"field": {"path": "Canvas/Bar/Fill", "component": "Image", "field": "fillAmount", "value": 0.31, "within": 0.02}})",
            ""},
        ConditionCase{
            R"({"field": {"path": "Canvas/Bar", "component": "Slider", "field": "value", "value": 0.75}})",
            ""},
        ConditionCase{
            R"({"field": {"path": "Music", "component": "AudioSource", "field": "volume", "value": 1}})",
            "expected AudioSource.volume on Music to be 1 within 1e-06, it is 0.25"},
        ConditionCase{
            R"({"field": {"path": "Eye", "component": "Camera", "field": "fieldOfView", "value": 45}})",
            ""},
        // Enums by name, colours with or without alpha, rects and vectors as lists.
        ConditionCase{
            R"({"field": {"path": "Canvas/Bar/Fill", "component": "Image", "field": "fillMethod", "value": "vertical"}})",
            ""},
        ConditionCase{
            R"({"field": {"path": "Canvas/Bar/Fill", "component": "Image", "field": "fillMethod", "value": "horizontal"}})",
            R"(expected Image.fillMethod on Canvas/Bar/Fill to be "horizontal", it is "vertical")"},
        ConditionCase{
            R"({"field": {"path": "Canvas/Bar/Fill", "component": "Image", "field": "color", "value": [1, 0.5, 0]}})",
            ""},
        ConditionCase{
            R"({"field": {"path": "Canvas/Bar/Fill", "component": "Image", "field": "color", "value": [1, 0.5, 0, 1]}})",
            "expected Image.color on Canvas/Bar/Fill to be [1, 0.5, 0, 1] within 1e-06, it is [1, "
            "0.5, 0, 0.8]"},
        ConditionCase{
            R"({"field": {"path": "Eye", "component": "Camera", "field": "rect", "value": [0, 0, 0.5, 1]}})",
            ""},
        // Bools, references by the path of what they point to, assets by name.
        ConditionCase{
            R"({"field": {"path": "Canvas/Bar/Fill", "component": "Image", "field": "raycastTarget", "value": true}})",
            ""},
        ConditionCase{
            R"({"field": {"path": "Canvas/Bar", "component": "ProgressBar", "field": "fill", "value": "Canvas/Bar/Fill"}})",
            ""},
        ConditionCase{
            R"({"field": {"path": "Canvas/Bar", "component": "ProgressBar", "field": "fill", "value": null}})",
            R"(expected ProgressBar.fill on Canvas/Bar to be null, it is "Canvas/Bar/Fill")"},
        ConditionCase{
            R"({"field": {"path": "Eye", "component": "Renderer", "field": "sharedMaterial", "value": "Glass"}})",
            ""},
        // A value the type shows but scene files do not set: the material colour, the shared
        // material's until a change gives the renderer its own copy.
        ConditionCase{
            R"({"field": {"path": "Eye", "component": "Renderer", "field": "materialColor", "value": [1, 0, 0, 0.5]}})",
            ""},
        ConditionCase{
            R"({"field": {"path": "Tinted", "component": "Renderer", "field": "materialColor", "value": [1, 0, 0]}})",
            "expected Renderer.materialColor on Tinted to be [1, 0, 0] within 1e-06, it is [0, 1, "
            "0, 0.5]"},
        // The component's own enabled flag, which no table lists.
        ConditionCase{
            R"({"field": {"path": "Canvas/Bar", "component": "ProgressBar", "field": "enabled", "value": false}})",
            ""},
        ConditionCase{
            R"({"field": {"path": "Canvas/Bar", "component": "Slider", "field": "enabled", "value": false}})",
            "expected Slider.enabled on Canvas/Bar to be false, it is true"},
        // The object and the component must be there; inactive ones are read too.
        ConditionCase{
            R"({"field": {"path": "Canvas/Nope", "component": "Image", "field": "fillAmount", "value": 1}})",
            "expected Image.fillAmount on Canvas/Nope to be 1 within 1e-06, there is no such "
            "object"},
        ConditionCase{
            R"({"field": {"path": "Canvas/Label", "component": "Image", "field": "fillAmount", "value": 1}})",
            "expected Image.fillAmount on Canvas/Label to be 1 within 1e-06, it has no Image"},
        ConditionCase{
            R"({"field": {"path": "Hidden/Caption", "component": "Text", "field": "text", "value": "hi"}})",
            ""},
        // World positions within a distance.
        ConditionCase{R"({"position": {"path": "Eye", "value": [1, 2, 3]}})", ""},
        ConditionCase{R"({"position": {"path": "Eye", "value": [1, 2, 2.5], "within": 0.5}})", ""},
        ConditionCase{
            R"({"position": {"path": "Eye", "value": [1, 2, 2.5], "within": 0.25}})",
            "expected Eye to be within 0.25 of [1, 2, 2.5], it is at [1, 2, 3] (0.5 away)"},
        ConditionCase{R"({"position": {"path": "Ear", "value": [0, 0, 0]}})",
                      "expected Ear to be within 0.001 of [0, 0, 0], there is no such object"}));

}  // namespace
}  // namespace hl
