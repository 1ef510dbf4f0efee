// Scene files as the engine loads them: asynchronously from the content folder, held at 0.9 until
// activation is allowed, replacing the old scene except what was kept; and the content check.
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

constexpr double kFrame = 1.0 / 60;

TEST(SceneFileTest, AsyncLoadReportsNinthsAndWaitsForActivation) {
    Engine engine({.scenes = ContentScenes(TestDataDir())});
    // Three objects with different fates: OldCamera goes with the old scene, Music is kept by
    // DontDestroyOnLoad, and Track is kept only because it is a child of Music.
    GameObject& old = engine.activeScene().CreateObject("OldCamera");
    GameObject& music = engine.activeScene().CreateObject("Music");
    GameObject& track = engine.activeScene().CreateObject("Track", &music);
    DontDestroyOnLoad(music);
    // A Ref turns false once its object is destroyed, so the checks after the load can ask about
    // OldCamera without touching a dangling reference.
    const Ref<GameObject> oldRef(&old), musicRef(&music), trackRef(&track);

    const auto op = engine.LoadSceneAsync("Example");
    // Must be set before the first frame, so that the load cannot finish during the loop below.
    op->SetAllowSceneActivation(false);
    std::vector<double> progress;
    // Nine frames bring the progress to 0.9; the other three show that it stays there while
    // activation is held back.
    for (int i = 0; i < 12; ++i) {
        engine.Frame(kFrame);
        progress.push_back(op->progress());
        EXPECT_FALSE(op->isDone());
    }
    // Frame 1 gives 0.1 and frame 9 gives 0.9. For frame 12 the formula would reach 1.2, and min
    // keeps it at 0.9.
    for (std::size_t i = 0; i < progress.size(); ++i)
        EXPECT_NEAR(progress[i], std::min(0.9, 0.1 * static_cast<double>(i + 1)), 1e-9)
            << "frame " << i + 1;
    // While the load is held, the old scene is still the active one and its objects are alive.
    EXPECT_NE(engine.activeScene().name(), "Example");
    EXPECT_TRUE(oldRef);

    op->SetAllowSceneActivation(true);
    // One frame is enough to activate the loaded scene, as the reading was done in the frames
    // before.
    engine.Frame(kFrame);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->progress(), 1);
    EXPECT_EQ(engine.activeScene().name(), "Example");
    EXPECT_FALSE(oldRef);
    EXPECT_TRUE(musicRef);
    EXPECT_TRUE(trackRef);
    // Kept objects do not move into the new scene; they belong to the engine's persistent scene.
    EXPECT_EQ(music.scene(), &engine.persistentScene());

    GameObject* canvas = GameObject::Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(canvas->activeInHierarchy());
    // Awake must have run exactly once, although the scene was ready several frames before it was
    // activated.
    EXPECT_EQ(canvas->GetComponent<ProbeTarget>()->awakeCount, 1);
    EXPECT_NE(GameObject::Find("Canvas/LoadingText"), nullptr);
    // Inactive in the file, so not found by the lookups over active objects.
    EXPECT_EQ(GameObject::Find("Guard"), nullptr);
    EXPECT_NE(engine.activeScene().Find("Guard"), nullptr);
}

TEST(SceneFileTest, ContentScenesFindsOnlyPlainNamesWithAFile) {
    const SceneSource source = ContentScenes(TestDataDir());
    EXPECT_NE(source("Example"), nullptr);
    // "../scenes/Example" would lead to the same file as "Example" if it were simply joined to the
    // folder, so a null result shows that names containing a path are turned down.
    for (const char* name :
         {"Missing", "", "..", "scenes/Example", "../scenes/Example", "Example.json"})
        EXPECT_EQ(source(name), nullptr) << name;
    Engine engine({.scenes = source});
    // An unknown name fails at once in LoadSceneAsync, unlike a broken file, whose error comes out
    // of a later Frame.
    EXPECT_THROW((void)engine.LoadSceneAsync("Missing"), SceneLoadError);
}

TEST(SceneFileTest, CheckContentReportsEveryFileInNameOrder) {
    SceneScratch content;
    // Added before "a" on purpose: the issues must come in the order of the names, not of
    // creation.
    content.AddScene("b", R"({"objects": [{"name": 1}]})");
    content.AddScene("a", R"({"objects": [{"name": "A", "wings": 2}]})");
    content.AddScene("ok", ReadFile(ExampleScenePath()));
    WriteFile(content.path() / "scenes" / "notes.txt", "not a scene");
    const std::vector<SceneIssue> issues = CheckContent(content.path());
    // Two issues from four files: ok.json has no fault, and notes.txt is passed over because it is
    // not a .json file.
    ASSERT_EQ(issues.size(), 2u);
    EXPECT_EQ(issues[0].file, (content.path() / "scenes" / "a.json").string());
    EXPECT_EQ(issues[0].pointer, "/objects/0/wings");
    EXPECT_EQ(issues[1].file, (content.path() / "scenes" / "b.json").string());
    EXPECT_EQ(issues[1].pointer, "/objects/0/name");
}

TEST(SceneFileTest, CheckContentTakesAFolderOfSceneFilesToo) {
    SceneScratch content;
    // The file lies directly in the folder given to CheckContent, with no "scenes" folder in
    // between.
    WriteFile(content.path() / "Example.json", ReadFile(ExampleScenePath()));
    EXPECT_TRUE(CheckContent(content.path()).empty());
    WriteFile(content.path() / "Torn.json", "[");
    const std::vector<SceneIssue> issues = CheckContent(content.path());
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0].file, (content.path() / "Torn.json").string());
}

TEST(SceneFileTest, CheckContentOfAFolderWithoutScenesSaysSo) {
    SceneScratch empty;
    const std::vector<SceneIssue> issues = CheckContent(empty.path());
    ASSERT_EQ(issues.size(), 1u);
    // A folder without scenes counts as an issue, so a mistyped path cannot pass for content
    // without faults.
    EXPECT_EQ(issues[0].message, "no scene files found");
}

TEST(SceneFileTest, TheFormatDocumentShowsTheExampleFixture) {
    const std::string doc = ReadFile(SceneFormatDoc());
    // Finds the first JSON block of the document; the example scene has to stay the first one.
    const std::size_t start = doc.find("```json\n");
    ASSERT_NE(start, std::string::npos);
    // The opening fence with its line break is 8 characters long, so the search for the closing
    // fence, and the text cut out below, start at start + 8.
    const std::size_t end = doc.find("```", start + 8);
    ASSERT_NE(end, std::string::npos);
    // Both sides are parsed before comparing, so layout and the order of keys may differ between
    // the document and the fixture, but the values may not.
    EXPECT_EQ(nlohmann::json::parse(doc.substr(start + 8, end - start - 8)),
              nlohmann::json::parse(ReadFile(ExampleScenePath())));
}

}  // namespace
}  // namespace hl::test
