// Broken scene files: each is rejected with the JSON pointer of the offending value and what was
// expected there, every issue of a file is reported, and nothing of a rejected scene is created.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/data/SceneFile.h"
#include "support/ProbeComponents.h"
#include "support/SceneFixtures.h"

namespace hl::test {
namespace {

// A small valid file; each case breaks it with a JSON patch.
const char* const kBase = R"({
  "assets": {
    "audio": [{"name": "Click", "length": 0.25}],
    "sprites": [{"name": "BossPortrait"}],
    "animations": [{"name": "Intro", "length": 2, "events": [{"time": 1, "function": "Ping"}]}]
  },
  "objects": [
    {"name": "Canvas", "rotation": [0, 90, 0],
     "components": [{"type": "ProbeTarget"}],
     "children": [{"name": "Label", "components": [{"type": "ProbeTarget"}]}]},
    {"name": "Guard",
     "components": [{"type": "ProbeAll", "fields": {"count": 1, "buddy": "Canvas/Label"}}]}
  ],
  "templates": [{"name": "Crate", "children": [{"name": "Lid"}]}]
})";

// One way to break kBase. The patch makes the fault, and pointer and fragment say which issue must
// then be among those reported.
struct BrokenCase {
    // Shown by SCOPED_TRACE when a check fails; one test runs through all the cases, so this tells
    // which case it was.
    const char* what;
    const char* patch;  // RFC 6902, applied to kBase
    // Compared as a whole. A wrong value is named by its own pointer, while a missing one is named
    // by the object that should hold it: without its name, Guard is reported at "/objects/1".
    const char* pointer;
    // Only a part of the message, so the rest of its wording may change without breaking the case.
    const char* fragment;
};

// The fields of Guard's ProbeAll: Guard is the second object of kBase. Reordering the objects
// there would break this pointer and the ones spelled out in the cases below.
constexpr const char* kFields = "/objects/1/components/0/fields";

// In a JSON patch, a path ending in "-" appends to a list, so a component added to Canvas lands at
// index 1, and "add" with a new key creates that member. The fault is not always reported where
// the patch was applied: a second "Label" under Canvas is allowed in itself, but makes Guard's
// "Canvas/Label" ambiguous, so the issue is at buddy. Of two clips with the same name, the later
// one is blamed. Some cases depend on values in kBase: the event at time 3 is too late because
// Intro lasts 2 seconds.
const BrokenCase kCases[] = {
    {"document not an object", R"([{"op": "replace", "path": "", "value": []}])", "",
     "expected an object"},
    {"unknown top-level key", R"([{"op": "add", "path": "/extras", "value": 1}])", "/extras",
     "unknown key \"extras\""},
    {"unknown object key", R"([{"op": "add", "path": "/objects/0/colour", "value": 1}])",
     "/objects/0/colour", "unknown key \"colour\""},
    {"missing name", R"([{"op": "remove", "path": "/objects/1/name"}])", "/objects/1",
     "missing \"name\""},
    {"name not a string",
     R"([{"op": "replace", "path": "/objects/0/children/0/name", "value": 3}])",
     "/objects/0/children/0/name", "expected a string, got 3"},
    {"pose of the wrong shape",
     R"([{"op": "replace", "path": "/objects/0/rotation", "value": [0, 90]}])",
     "/objects/0/rotation", "expected a rotation [x, y, z] in degrees"},
    {"active not a bool", R"([{"op": "add", "path": "/objects/0/active", "value": "yes"}])",
     "/objects/0/active", "expected a bool"},
    {"unknown component type",
     R"([{"op": "replace", "path": "/objects/0/components/0/type", "value": "Nope"}])",
     "/objects/0/components/0/type", "unknown component type \"Nope\""},
    {"component that cannot be added",
     R"([{"op": "add", "path": "/objects/0/components/-", "value": {"type": "Transform"}}])",
     "/objects/0/components/1/type", "cannot be added"},
    {"component without type",
     R"([{"op": "add", "path": "/objects/0/components/-", "value": {"enabled": true}}])",
     "/objects/0/components/1", "missing \"type\""},
    {"enabled not a bool",
     R"([{"op": "add", "path": "/objects/0/components/0/enabled", "value": 0}])",
     "/objects/0/components/0/enabled", "expected a bool"},
    {"unknown field",
     R"([{"op": "add", "path": "/objects/1/components/0/fields/colour", "value": 1}])",
     "/objects/1/components/0/fields/colour", "ProbeAll has no field \"colour\""},
    {"string for an int",
     R"([{"op": "replace", "path": "/objects/1/components/0/fields/count", "value": "7"}])",
     "/objects/1/components/0/fields/count", "expected an int"},
    {"fraction for an int",
     R"([{"op": "replace", "path": "/objects/1/components/0/fields/count", "value": 2.5}])",
     "/objects/1/components/0/fields/count", "expected an int, got 2.5"},
    {"int out of range",
     R"([{"op": "replace", "path": "/objects/1/components/0/fields/count", "value": 3000000000}])",
     "/objects/1/components/0/fields/count", "expected an int from -2147483648 to 2147483647"},
    {"string for a number",
     R"([{"op": "add", "path": "/objects/1/components/0/fields/speed", "value": "fast"}])",
     "/objects/1/components/0/fields/speed", "expected a number"},
    {"unknown enum value",
     R"([{"op": "add", "path": "/objects/1/components/0/fields/mode", "value": "sprint"}])",
     "/objects/1/components/0/fields/mode", "expected one of idle, patrol, chase"},
    {"object for a list of records",
     R"([{"op": "add", "path": "/objects/1/components/0/fields/route", "value": {}}])",
     "/objects/1/components/0/fields/route", "expected a list of ProbeWaypoint"},
    {"unknown record field",
     R"([{"op": "add", "path": "/objects/1/components/0/fields/route", "value": [{"label": "a"}, {"lable": "b"}]}])",
     "/objects/1/components/0/fields/route/1/lable", "ProbeWaypoint has no field \"lable\""},
    {"bad list element",
     R"([{"op": "add", "path": "/objects/1/components/0/fields/scores", "value": [1, "two"]}])",
     "/objects/1/components/0/fields/scores/1", "expected an int"},
    {"vector of the wrong size",
     R"([{"op": "add", "path": "/objects/1/components/0/fields/direction", "value": [1, 2]}])",
     "/objects/1/components/0/fields/direction", "expected a vector3 [x, y, z]"},
    {"colour of one channel",
     R"([{"op": "add", "path": "/objects/1/components/0/fields/tint", "value": [1]}])",
     "/objects/1/components/0/fields/tint", "expected a colour"},
    {"dangling reference",
     R"([{"op": "replace", "path": "/objects/1/components/0/fields/buddy", "value": "Canvas/Nobody"}])",
     "/objects/1/components/0/fields/buddy",
     "dangling reference \"Canvas/Nobody\": \"Canvas\" has no child \"Nobody\""},
    {"ambiguous reference",
     R"([{"op": "add", "path": "/objects/0/children/-", "value": {"name": "Label"}}])",
     "/objects/1/components/0/fields/buddy", "ambiguous reference \"Canvas/Label\""},
    {"dangling reference inside a record",
     R"([{"op": "add", "path": "/objects/1/components/0/fields/route", "value": [{"marker": "Nope"}]}])",
     "/objects/1/components/0/fields/route/0/marker", "no root object \"Nope\""},
    {"object without the needed component",
     R"([{"op": "add", "path": "/objects/1/components/0/fields/target", "value": "Guard"}])",
     "/objects/1/components/0/fields/target", "\"Guard\" has no ProbeTarget component"},
    {"component type suffix of another type",
     R"([{"op": "add", "path": "/objects/1/components/0/fields/target", "value": "Guard#ProbeAll"}])",
     "/objects/1/components/0/fields/target", "ProbeAll is not a ProbeTarget"},
    {"missing template",
     R"([{"op": "add", "path": "/objects/1/components/0/fields/prefab", "value": "@Barrel"}])",
     "/objects/1/components/0/fields/prefab", "no template \"Barrel\""},
    {"undeclared asset",
     R"([{"op": "add", "path": "/objects/1/components/0/fields/clip", "value": "Bang"}])",
     "/objects/1/components/0/fields/clip", "no audio clip named \"Bang\""},
    {"asset of another kind",
     R"([{"op": "add", "path": "/objects/1/components/0/fields/clip", "value": "BossPortrait"}])",
     "/objects/1/components/0/fields/clip", "no audio clip named \"BossPortrait\""},
    {"duplicate asset name",
     R"([{"op": "add", "path": "/assets/audio/-", "value": {"name": "Click"}}])",
     "/assets/audio/1/name", "duplicate audio clip name \"Click\""},
    {"asset without a name", R"([{"op": "remove", "path": "/assets/sprites/0/name"}])",
     "/assets/sprites/0", "missing \"name\""},
    {"sprite of an unknown shape",
     R"([{"op": "add", "path": "/assets/sprites/0/shape", "value": "hexagon"}])",
     "/assets/sprites/0/shape",
     "expected one of rect, roundedRect, circle, ring, diamond, got \"hexagon\""},
    {"sprite caption that is not a text",
     R"([{"op": "add", "path": "/assets/sprites/0/text", "value": 5}])", "/assets/sprites/0/text",
     "expected a string"},
    {"negative clip length",
     R"([{"op": "replace", "path": "/assets/audio/0/length", "value": -1}])",
     "/assets/audio/0/length", "expected a length in seconds"},
    {"animation event after the clip's end",
     R"([{"op": "replace", "path": "/assets/animations/0/events/0/time", "value": 3}])",
     "/assets/animations/0/events/0/time", "after the clip's end"},
    {"binding to a method nobody has",
     R"([{"op": "add", "path": "/objects/1/components/0/fields/onFire", "value": [{"target": "Canvas", "method": "Explode"}]}])",
     "/objects/1/components/0/fields/onFire/0/target",
     "\"Canvas\" has no component with a method \"Explode\""},
    {"binding to a type without the method",
     R"([{"op": "add", "path": "/objects/1/components/0/fields/onFire", "value": [{"target": "Canvas#ProbeTarget", "method": "Fire"}]}])",
     "/objects/1/components/0/fields/onFire/0/target", "ProbeTarget has no method \"Fire\""},
    {"binding argument of the wrong kind",
     R"([{"op": "add", "path": "/objects/1/components/0/fields/onFire", "value": [{"target": "Canvas", "method": "SetCount", "argument": "four"}]}])",
     "/objects/1/components/0/fields/onFire/0/argument",
     "ProbeTarget.SetCount expects an int argument"},
    {"binding argument missing",
     R"([{"op": "add", "path": "/objects/1/components/0/fields/onFire", "value": [{"target": "Canvas", "method": "SetFlag"}]}])",
     "/objects/1/components/0/fields/onFire/0", "ProbeTarget.SetFlag expects a bool argument"},
    {"binding argument to a method without parameter",
     R"([{"op": "add", "path": "/objects/1/components/0/fields/onFire", "value": [{"target": "Canvas", "method": "Ping", "argument": 1}]}])",
     "/objects/1/components/0/fields/onFire/0/argument", "ProbeTarget.Ping takes no argument"},
    {"binding object argument to nowhere",
     R"([{"op": "add", "path": "/objects/1/components/0/fields/onFire", "value": [{"target": "Canvas", "method": "SetObject", "argument": {"object": "Nope"}}]}])",
     "/objects/1/components/0/fields/onFire/0/argument/object", "dangling reference \"Nope\""},
    {"binding with an unknown key",
     R"([{"op": "add", "path": "/objects/1/components/0/fields/onFire", "value": [{"target": "Canvas", "method": "Ping", "delay": 1}]}])",
     "/objects/1/components/0/fields/onFire/0/delay", "unknown key \"delay\""},
};

// Parses kBase anew for each case, so patches never add up. A patch that no longer fits kBase,
// such as one removing a key that is not there, makes patch() throw instead of quietly leaving the
// file whole. The result is always well-formed JSON, which is why syntax errors have tests of
// their own.
std::string Broken(const BrokenCase& c) {
    return nlohmann::json::parse(kBase).patch(nlohmann::json::parse(c.patch)).dump(2);
}

// Text for failure messages: each issue starts on a new, indented line, and an empty list gives an
// empty string.
std::string Listing(const std::vector<SceneIssue>& issues) {
    std::string out;
    for (const SceneIssue& i : issues) out += "\n  " + i.ToString();
    return out;
}

// The ground for the cases below: only if kBase loads without an issue can the issues of a patched
// copy be put down to its patch.
TEST(SceneFileErrorsTest, BaseFileIsValid) {
    EXPECT_NO_THROW((void)SceneBlueprint::FromText(kBase, "base.json", "base"));
}

TEST(SceneFileErrorsTest, EachBrokenFileIsRejectedAtItsValueAndCreatesNothing) {
    for (const BrokenCase& c : kCases) {
        SCOPED_TRACE(c.what);
        SceneScratch content;
        // The file is named Broken.json after the scene, which is how the engine finds it by the
        // name "Broken" below.
        const std::filesystem::path file = content.AddScene("Broken", Broken(c));
        Engine engine({.scenes = ContentScenes(content.path())});
        // Stands for the scene that was active before the load. Its address is kept to check later
        // that this very object, not a replacement, is still there.
        GameObject& before = engine.activeScene().CreateObject("Before");
        // Starting the load is expected to succeed, as the call is outside the try block. The
        // fault comes out of the next Frame, which does the reading.
        const auto op = engine.LoadSceneAsync("Broken");
        std::vector<SceneIssue> issues;
        try {
            engine.Frame(1.0 / 60);
            // ADD_FAILURE records the failure without leaving the loop. The list of issues then
            // stays empty, and the checks below still run and show what state the engine is in.
            ADD_FAILURE() << "the broken file loaded";
        } catch (const SceneFileError& e) {
            issues = e.issues;
        }
        // One patch may cause more than one issue, so the wanted one only has to be among them.
        // File, pointer and fragment must match in the same issue, not spread over several.
        const bool found = std::any_of(issues.begin(), issues.end(), [&](const SceneIssue& i) {
            return i.file == file.string() && i.pointer == c.pointer &&
                   i.message.find(c.fragment) != std::string::npos;
        });
        EXPECT_TRUE(found) << "wanted " << c.pointer << ": " << c.fragment << ", got"
                           << Listing(issues);
        // An operation whose load failed must not look finished, or code waiting for it would go
        // on as if the new scene were there.
        EXPECT_FALSE(op->isDone());
        // One root object means that nothing of the broken file was added to the active scene. It
        // is an ASSERT because the next line reads element 0; when it fails, the remaining cases
        // are not run.
        ASSERT_EQ(engine.activeScene().rootObjects().size(), 1u);
        EXPECT_EQ(engine.activeScene().rootObjects()[0].get(), &before);
        // Click and Intro are declared in kBase, and many of the cases break only an object. Even
        // then the file's assets must not reach the engine, since a file is taken as a whole or
        // not at all.
        EXPECT_EQ(engine.assets().Find<AudioClip>("Click"), nullptr);
        EXPECT_EQ(engine.assets().Find<AnimationClip>("Intro"), nullptr);
    }
}

TEST(SceneFileErrorsTest, EveryIssueOfAFileIsReported) {
    // Four separate faults: an unknown key, an unknown component type, a value of the wrong kind
    // and a dangling reference. The reader must carry on after each of them to find the next.
    const auto patch = nlohmann::json::parse(R"([
        {"op": "add", "path": "/assets/audio/0/volume", "value": 1},
        {"op": "replace", "path": "/objects/0/components/0/type", "value": "Nope"},
        {"op": "replace", "path": "/objects/1/components/0/fields/count", "value": true},
        {"op": "replace", "path": "/objects/1/components/0/fields/buddy", "value": "@Crate/Hinge"}
    ])");
    // nlohmann::json keeps the keys of an object sorted, so the dumped text has "assets" before
    // "objects" and "buddy" before "count", whatever the order in kBase or in the patch.
    const std::string text = nlohmann::json::parse(kBase).patch(patch).dump();
    try {
        (void)SceneBlueprint::FromText(text, "multi.json", "multi");
        // FAIL returns from the test and does not throw, so the handler below runs only for an
        // error from the loader.
        FAIL() << "the broken file was accepted";
    } catch (const SceneFileError& e) {
        std::vector<std::string> pointers;
        for (const SceneIssue& i : e.issues) pointers.push_back(i.pointer);
        // The order counts as well. It follows the dumped text, so buddy comes before count
        // although the patch breaks count first.
        EXPECT_EQ(pointers, (std::vector<std::string>{"/assets/audio/0/volume",
                                                      "/objects/0/components/0/type",
                                                      "/objects/1/components/0/fields/buddy",
                                                      "/objects/1/components/0/fields/count"}))
            << Listing(e.issues);
        // Index 2 is the buddy issue from the list above. The template Crate has a single child,
        // Lid, so the path breaks at Hinge, and the message names the part that was still found.
        EXPECT_NE(e.issues[2].message.find("\"@Crate\" has no child \"Hinge\""), std::string::npos);
        // what() lists the same issues, one per line.
        std::string lines;
        // The line break goes before each issue except the first, so what() must not end with one.
        for (const SceneIssue& i : e.issues) lines += (lines.empty() ? "" : "\n") + i.ToString();
        EXPECT_EQ(e.what(), lines);
    }
}

TEST(SceneFileErrorsTest, MalformedJsonNamesTheFileAndLine) {
    SceneScratch content;
    const std::filesystem::path file =
        content.AddScene("Torn", "{\n  \"objects\": [\n    {\"name\": \"A\",,}\n  ]\n}\n");
    try {
        (void)SceneBlueprint::FromFile(file);
        FAIL() << "malformed JSON was accepted";
    } catch (const SceneFileError& e) {
        ASSERT_EQ(e.issues.size(), 1u);
        EXPECT_EQ(e.issues[0].file, file.string());
        // The text could not be parsed, so there is no value to point at and the pointer is empty.
        // The position is given in the message instead.
        EXPECT_EQ(e.issues[0].pointer, "");
        EXPECT_NE(e.issues[0].message.find("malformed JSON"), std::string::npos)
            << e.issues[0].message;
        EXPECT_NE(e.issues[0].message.find("line 3"), std::string::npos) << e.issues[0].message;
        // With an empty pointer, ToString leaves that part out and gives "file: message" rather
        // than "file: pointer: message".
        EXPECT_EQ(e.issues[0].ToString(), file.string() + ": " + e.issues[0].message);
    }
}

TEST(SceneFileErrorsTest, PointersEscapeTildeAndSlash) {
    // In a JSON pointer "~1" stands for "/" and "~0" for "~", so this patch adds a field whose
    // real name is "a/b~c".
    const auto patch = nlohmann::json::parse(
        R"([{"op": "add", "path": "/objects/1/components/0/fields/a~1b~0c", "value": 1}])");
    try {
        (void)SceneBlueprint::FromText(nlohmann::json::parse(kBase).patch(patch).dump(), "f.json",
                                       "f");
        FAIL() << "an unknown field was accepted";
    } catch (const SceneFileError& e) {
        ASSERT_EQ(e.issues.size(), 1u);
        // The reported pointer must be escaped again. Written plainly, "a/b~c" would read as a
        // member "b~c" inside a member "a".
        EXPECT_EQ(e.issues[0].pointer, std::string(kFields) + "/a~1b~0c");
        // The message quotes the key as it stands in the file, while the pointer beside it keeps
        // the escaped form.
        EXPECT_EQ(e.issues[0].ToString(),
                  "f.json: " + e.issues[0].pointer + ": ProbeAll has no field \"a/b~c\"");
    }
}

TEST(SceneFileErrorsTest, AFailedLoadStaysFailed) {
    SceneScratch content;
    // The job is driven by hand here, without an engine, to see what it does when it is used again
    // after an error.
    JsonSceneJob job(content.AddScene("Torn", "{"));
    EXPECT_THROW((void)job.Step(), SceneFileError);
    // The second step must throw as the first did. If it returned normally, a caller that keeps
    // stepping could take the failed load for one that is making progress.
    EXPECT_THROW((void)job.Step(), SceneFileError);
    // There is no scene to hand over after a failure. Asking for it is a mistake in the calling
    // code, hence a logic_error and not another SceneFileError.
    EXPECT_THROW((void)job.TakeScene(), std::logic_error);

    // Creating a job for a file that does not exist is expected to succeed; the error comes with
    // the first step, as it does for a file with faults.
    JsonSceneJob missing(content.path() / "scenes" / "Gone.json");
    try {
        (void)missing.Step();
        FAIL() << "a missing file loaded";
    } catch (const SceneFileError& e) {
        ASSERT_EQ(e.issues.size(), 1u);
        // The whole message is compared. It differs from the one for a missing include, which
        // begins with "cannot read the included file".
        EXPECT_EQ(e.issues[0].message, "cannot read the file");
    }
}

}  // namespace
}  // namespace hl::test
