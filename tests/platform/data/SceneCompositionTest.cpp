// Scene files put together from parts: template instances with overrides, references relative to
// the object, and included files. Each way of writing a scene must build the same scene as the
// scene written out in full, and a fault must be reported where it was written.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/data/SceneDump.h"
#include "platform/data/SceneFile.h"
#include "support/ProbeComponents.h"
#include "support/SceneFixtures.h"

namespace hl::test {
namespace {

using json = nlohmann::json;

// A guard template whose parts refer to each other, as the game's enemies do.
constexpr const char* kGuardTemplate = R"({"name": "Guard", "tag": "Enemy",
  "components": [{"type": "ProbeAll", "fields": {"count": 50, "label": "guard",
                  "buddy": "@Guard/Bar", "target": "@Guard/Bar/Fill"}}],
  "children": [{"name": "Bar", "position": [0, 2, 0], "components": [{"type": "ProbeTarget"}],
                "children": [{"name": "Fill", "components": [{"type": "ProbeTarget", "fields": {"label": "red"}}]}]}]})";

// The tests compare scenes through this dump, so two blueprints count as the same when their dumps
// are equal. Whatever the dump leaves out is not compared.
json Dump(const SceneBlueprint& blueprint) {
    return DumpBlueprint(blueprint);
}

// Texts compared through this helper share one file name and one scene name, so nothing has to be
// stripped before comparing. The tests that load from differently named files erase "scene" from
// the dump instead.
json FromText(const std::string& text) {
    return Dump(SceneBlueprint::FromText(text, "scene.json", "Scene"));
}

// A file that loads without a fault gives an empty list, so a caller expecting a fault notices
// through the size of the list. Only SceneFileError is caught; an exception of another type leaves
// the helper and fails the test.
std::vector<SceneIssue> IssuesOf(const std::filesystem::path& file) {
    try {
        (void)SceneBlueprint::FromFile(file);
    } catch (const SceneFileError& e) {
        return e.issues;
    }
    return {};
}

TEST(SceneCompositionTest, AnInstanceBuildsWhatTheObjectWrittenOutBuilds) {
    // This is what the instance below must expand to. The template's "@Guard/Bar" has become
    // "Kessler/Bar", count and the inner label have their overridden values, and "guard" stays
    // because nothing overrides it. The template is listed here too, so that both dumps hold the
    // same objects at the same indices.
    const std::string written = std::string(R"({"objects": [
      {"name": "Door", "components": [{"type": "ProbeTarget"}]},
      {"name": "Kessler", "tag": "Enemy", "position": [1, 0, 12],
       "components": [{"type": "ProbeAll", "fields": {"count": 150, "label": "guard",
                       "buddy": "Kessler/Bar", "target": "Kessler/Bar/Fill", "anchor": "Door"}}],
       "children": [{"name": "Bar", "position": [0, 2, 0], "active": false, "components": [{"type": "ProbeTarget"}],
                     "children": [{"name": "Fill", "components": [{"type": "ProbeTarget", "fields": {"label": "gold"}}]}]}]}],
      "templates": [)") + kGuardTemplate +
                                "]}";
    // In an instance, "children" is an object keyed by the path below the template's root, not a
    // list, and "set" is keyed by component type and then by field. "../Door" starts at Kessler,
    // goes up to the level of the root objects and down to Door.
    const std::string instance = std::string(R"({"objects": [
      {"name": "Door", "components": [{"type": "ProbeTarget"}]},
      {"template": "Guard", "name": "Kessler", "position": [1, 0, 12],
       "set": {"ProbeAll": {"count": 150, "anchor": "../Door"}},
       "children": {"Bar": {"active": false}, "Bar/Fill": {"set": {"ProbeTarget": {"label": "gold"}}}}}],
      "templates": [)") + kGuardTemplate +
                                 "]}";
    EXPECT_EQ(FromText(written), FromText(instance));
    // The template itself is untouched by its instances: its references stay its own.
    const json dump = FromText(instance);
    // The dump numbers objects in one flat list, parents before their children and templates after
    // the scene's own objects: Door 0, Kessler 1, Bar 2, Fill 3, then the template's Guard 4, Bar
    // 5 and Fill 6.
    const json& copy = dump["objects"][1]["components"][0]["fields"];
    // Written as "@Guard/Bar" in the template, the reference now names the instance's own Bar at
    // 2, not the template's at 5.
    EXPECT_EQ(copy["buddy"], 2);
    // A reference to a component is dumped as a pair that starts with the index of its object,
    // here 3 for the instance's Fill.
    EXPECT_EQ(copy["target"], json::array({3, 1}));
    const json& original = dump["objects"][4]["components"][0]["fields"];
    // Index 5 is the template's Bar. A 2 here would mean that building the instance had redirected
    // the template's own reference.
    EXPECT_EQ(original["buddy"], 5);
}

TEST(SceneCompositionTest, RelativeReferencesNameTheSameObjectsAsPathsFromTheRoot) {
    // The lambda pastes five references into one fixed scene, all seen from Bank/Guard. The
    // arguments do not go in by position: parent fills "prefab" before child fills "target". Bar
    // and Door carry a ProbeTarget because "target" needs that component and the onFire binding
    // needs an object with a Ping method.
    const auto scene = [](const char* self, const char* child, const char* sibling,
                          const char* parent, const char* cousin) {
        return FromText(std::string(R"({"objects": [{"name": "Bank", "children": [
          {"name": "Vault", "children": [{"name": "Door", "components": [{"type": "ProbeTarget"}]}]},
          {"name": "Guard", "components": [{"type": "ProbeAll", "fields": {
             "buddy": ")") +
                        self + R"(", "prefab": ")" + parent + R"(", "target": ")" + child +
                        R"(", "anchor": ")" + sibling + R"(",
             "onFire": [{"target": ")" +
                        cousin + R"(", "method": "Ping"}]}}],
           "children": [{"name": "Bar", "components": [{"type": "ProbeTarget"}]}]}]}]})");
    };
    // From Bank/Guard, "." is Guard itself and ".." is Bank, so "../Vault/Door" goes up to Bank
    // and down through Vault to Door. The two calls must list their arguments in the same order,
    // since each relative form is checked against the full path in the same place.
    EXPECT_EQ(scene("Bank/Guard", "Bank/Guard/Bar", "Bank/Vault", "Bank", "Bank/Vault/Door"),
              scene(".", "./Bar", "../Vault", "..", "../Vault/Door"));
}

TEST(SceneCompositionTest, IncludedFilesPutTheirPartsInPlace) {
    SceneScratch content;
    // The reference scene, written in one file. Chapter1 names its sibling by the full path
    // "Chapters/Chapter2", while the included version below uses a relative one.
    const std::filesystem::path whole = content.AddScene("Whole", R"({
      "assets": {"audio": [{"name": "Siren", "length": 2}, {"name": "Alarm", "length": 1}]},
      "objects": [{"name": "Managers"},
                  {"name": "Chapters", "children": [
                    {"name": "Chapter1", "components": [{"type": "ProbeAll", "fields": {"clip": "Alarm", "buddy": "Chapters/Chapter2"}}]},
                    {"name": "Chapter2"}, {"name": "Chapter3"}]},
                  {"name": "Canvas"}],
      "templates": [{"name": "Crate"}]})");
    // Includes come in two forms. The top-level "include" list brings in assets and templates,
    // while an {"include": ...} entry in a list of objects is replaced, at that place, by the
    // objects of the file. Chapters therefore has two entries but ends up with three children.
    const std::filesystem::path parts = content.AddScene("Parts", R"({
      "include": ["parts/Assets.json"],
      "objects": [{"name": "Managers"},
                  {"name": "Chapters", "children": [{"include": "parts/Chapter1.json"},
                                                    {"include": "parts/Later.json"}]},
                  {"name": "Canvas"}]})");
    // Include paths are relative to the folder of the file that contains them: "more/Alarm.json"
    // written here means scenes/parts/more/Alarm.json.
    WriteFile(content.path() / "scenes" / "parts" / "Assets.json",
              R"({"assets": {"audio": [{"name": "Siren", "length": 2}]},
                  "include": ["more/Alarm.json"], "templates": [{"name": "Crate"}]})");
    WriteFile(content.path() / "scenes" / "parts" / "more" / "Alarm.json",
              R"({"assets": {"audio": [{"name": "Alarm", "length": 1}]}})");
    // Neither the clip Alarm nor the sibling Chapter2 is declared in this file. Both can be found
    // only in the composed scene, so references have to be resolved after the included objects are
    // in place.
    WriteFile(content.path() / "scenes" / "parts" / "Chapter1.json",
              R"({"objects": [{"name": "Chapter1", "components": [{"type": "ProbeAll",
                  "fields": {"clip": "Alarm", "buddy": "../Chapter2"}}]}]})");
    // Two objects take the place of a single include entry, in the order in which they are
    // written.
    WriteFile(content.path() / "scenes" / "parts" / "Later.json",
              R"({"objects": [{"name": "Chapter2"}, {"name": "Chapter3"}]})");
    json a = Dump(SceneBlueprint::FromFile(whole)), b = Dump(SceneBlueprint::FromFile(parts));
    // The scenes are called Whole and Parts, a difference that is meant to be there, so the name
    // is taken out of both dumps.
    a.erase("scene");
    b.erase("scene");
    // An included file's own includes come before its parts: Alarm is declared before Siren.
    EXPECT_EQ(b["assets"]["audio"][0]["name"], "Alarm");
    // Whole lists Siren first, and the includes give Alarm first. Swapping the two clips evens out
    // this one known difference; everything else has to match as it is.
    std::swap(b["assets"]["audio"][0], b["assets"]["audio"][1]);
    EXPECT_EQ(a, b);
    // Read as a scene of its own, parts/Chapter1.json would fail on its clip and on "../Chapter2".
    // An empty result therefore also shows that the check does not treat files in subfolders of
    // scenes as scenes.
    EXPECT_TRUE(CheckContent(content.path()).empty());
}

TEST(SceneCompositionTest, AFileIncludedInATemplateMayDeclareTemplatesOfItsOwn) {
    SceneScratch content;
    // The expected order of templates: Crate keeps the first place, and the templates brought in
    // from inside it follow.
    const std::filesystem::path whole = content.AddScene("Whole", R"({"templates": [
      {"name": "Crate", "children": [{"name": "Lid"}, {"name": "Side"}]},
      {"name": "Nail"}, {"name": "Screw"}, {"name": "Bolt"}]})");
    // The include stands inside Crate's children, yet Lid.json feeds two places: its object
    // becomes Crate's first child, ahead of Side, and its templates join the scene's top-level
    // list.
    const std::filesystem::path parts = content.AddScene("Parts", R"({"templates": [
      {"name": "Crate", "children": [{"include": "parts/Lid.json"}, {"name": "Side"}]}]})");
    WriteFile(content.path() / "scenes" / "parts" / "Lid.json", R"({"objects": [{"name": "Lid"}],
      "templates": [{"name": "Nail"}, {"name": "Screw"}, {"name": "Bolt"}]})");
    json a = Dump(SceneBlueprint::FromFile(whole)), b = Dump(SceneBlueprint::FromFile(parts));
    a.erase("scene");
    b.erase("scene");
    EXPECT_EQ(a, b);
}

// One faulty scene and the single issue it must give. The parameterised test writes the files to a
// fresh scratch folder, loads the scene and compares the result with the expected issue.
struct FaultCase {
    // Used as the suffix of the test's name, so it must be unique among the cases and made of
    // letters and digits, as GoogleTest demands.
    const char* name;
    std::string scene;                                       // scenes/Scene.json
    std::vector<std::pair<const char*, const char*>> files;  // more files, under scenes/
    SceneIssue expected;  // the file relative to the scratch folder; the message a part of it
};

// The fixture holds no state; it only gives the test access to its FaultCase. Each run creates its
// own scratch folder in the test body.
class SceneCompositionFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(SceneCompositionFaultTest, IsReportedWhereItWasWritten) {
    const FaultCase& c = GetParam();
    SceneScratch content;
    const std::filesystem::path scene = content.AddScene("Scene", c.scene);
    // The further files must exist before the scene is loaded, since loading follows the includes.
    for (const auto& [name, text] : c.files) WriteFile(content.path() / "scenes" / name, text);
    const std::vector<SceneIssue> issues = IssuesOf(scene);
    // Exactly one issue is wanted, so a fault that is reported twice or sets off a second one also
    // fails here. The assertion has to stop the test, because the lines below read issues[0].
    ASSERT_EQ(issues.size(), 1u) << SceneFileError(issues).what();
    // Issues carry the full path, while the cases name files relative to the scratch folder, which
    // is different for each run.
    EXPECT_EQ(issues[0].file, (content.path() / c.expected.file).string());
    EXPECT_EQ(issues[0].pointer, c.expected.pointer);
    EXPECT_NE(issues[0].message.find(c.expected.message), std::string::npos)
        << issues[0].ToString();
    // The content check reports the same, through the scene that includes the file.
    EXPECT_EQ(CheckContent(content.path()), issues);
}

// The text is left open after the templates: a case appends its "objects" member and the closing
// brace.
const std::string kWithGuard = std::string(R"({"templates": [)") + kGuardTemplate + "], ";

INSTANTIATE_TEST_SUITE_P(
    Faults, SceneCompositionFaultTest,
    ::testing::Values(
        FaultCase{"MissingInclude",
                  R"({"include": ["gone.json"]})",
                  {},
                  {"scenes/Scene.json", "/include/0", "cannot read the included file "}},
        FaultCase{"IncludeCycle",
                  R"({"objects": [{"include": "a/A.json"}]})",
                  {{"a/A.json", R"({"include": ["../b/B.json"]})"},
                   {"b/B.json",
                    R"({"objects": [{"name": "X", "children": [{"include": "../a/A.json"}]}]})"}},
                  {"scenes/b/B.json", "/objects/0/children/0/include",
                   "include cycle: A.json includes B.json includes A.json"}},
        FaultCase{"IncludeLeavesTheContentFolder",
                  R"({"include": ["../../elsewhere.json"]})",
                  {},
                  {"scenes/Scene.json", "/include/0",
                   "\"../../elsewhere.json\" lies outside the content folder"}},
        FaultCase{
            "FaultInAnIncludedFile",
            R"({"objects": [{"name": "A"}, {"include": "p/B.json"}]})",
            {{"p/B.json",
              R"({"objects": [{"name": "B", "components": [{"type": "ProbeAll", "fields": {"count": "x"}}]}]})"}},
            {"scenes/p/B.json", "/objects/0/components/0/fields/count",
             "expected an int, got the string \"x\""}},
        FaultCase{"MalformedIncludedFile",
                  R"({"include": ["p/B.json"]})",
                  {{"p/B.json", "{"}},
                  {"scenes/p/B.json", "", "malformed JSON: "}},
        FaultCase{
            "NumberBeyondADoubleInAnIncludedFile",
            R"({"include": ["p/B.json"]})",
            {{"p/B.json", "{\"objects\": [{\"name\": \"B\",\n \"position\": [0, 1e400, 0]}]}"}},
            {"scenes/p/B.json", "/objects/0/position/1",
             "line 2, column 18: the number 1e400 is beyond the range of a double"}},
        FaultCase{"KeyGivenTwiceInAnIncludedFile",
                  R"({"include": ["p/B.json"]})",
                  {{"p/B.json", R"({"objects": [{"name": "B", "tag": "Enemy", "name": "C"}]})"}},
                  {"scenes/p/B.json", "/objects/0/name",
                   "the key \"name\" is given more than once in this object"}},
        FaultCase{"UnknownTemplate",
                  R"({"objects": [{"template": "Nobody"}]})",
                  {},
                  {"scenes/Scene.json", "/objects/0/template", "no template \"Nobody\""}},
        FaultCase{
            "BadOverrideValue",
            kWithGuard + R"("objects": [{"name": "A"}, {"include": "p/G.json"}]})",
            {{"p/G.json",
              R"({"objects": [{"template": "Guard", "set": {"ProbeAll": {"count": 1.5}}}]})"}},
            {"scenes/p/G.json", "/objects/0/set/ProbeAll/count", "expected an int, got 1.5"}},
        FaultCase{"OverrideOfAMissingComponent",
                  kWithGuard +
                      R"("objects": [{"template": "Guard", "set": {"Rigidbody": {"mass": 2}}}]})",
                  {},
                  {"scenes/Scene.json", "/objects/0/set/Rigidbody",
                   "the object \"Guard\" of template \"Guard\" has no Rigidbody component"}},
        FaultCase{
            "OverrideOfAMissingChild",
            kWithGuard +
                R"("objects": [{"template": "Guard", "children": {"Bar/Empty": {"active": false}}}]})",
            {},
            {"scenes/Scene.json", "/objects/0/children/Bar~1Empty",
             "template \"Guard\" has no child \"Empty\""}},
        FaultCase{
            "RelativePathAboveTheScene",
            R"({"objects": [{"name": "A", "components": [{"type": "ProbeAll", "fields": {"buddy": "../.."}}]}]})",
            {},
            {"scenes/Scene.json", "/objects/0/components/0/fields/buddy",
             "reference \"../..\" leads above the scene"}},
        FaultCase{
            "RelativePathOutOfATemplate",
            R"({"templates": [{"name": "Lamp", "components": [{"type": "ProbeAll", "fields": {"buddy": "../Switch"}}]}]})",
            {},
            {"scenes/Scene.json", "/templates/0/components/0/fields/buddy",
             "reference \"../Switch\" leads above the template \"Lamp\""}},
        FaultCase{
            "DanglingRelativeReferenceInAnInstance",
            R"({"templates": [{"name": "Lamp", "components": [{"type": "ProbeAll", "fields": {"buddy": "./Bulb"}}],
                                     "children": [{"name": "Bulb"}]}],
                      "objects": [{"name": "Hall", "children": [{"template": "Lamp", "children": {"Bulb": {"name": "Tube"}}}]}]})",
            {},
            {"scenes/Scene.json", "/objects/0/children/0",
             "in template \"Lamp\" at /components/0/fields/buddy: dangling reference "
             "\"./Bulb\": \"Lamp\" has no child \"Bulb\""}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hl::test
