// The physics layer of objects: set by code within 0 to 31, read from scene files, refused out of
// range with the place in the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/data/SceneBlueprint.h"
#include "platform/data/SceneBuilder.h"
#include "platform/data/SceneIssue.h"

namespace hl {
namespace {

// Follows a layer number along its two ways in: SetLayer on a live object, and the "layer" value
// in scene JSON, which goes through SceneBlueprint and SceneBuilder. A bad number from code leaves
// the old layer standing, while one in a file makes FromText throw a SceneFileError that points at
// the value.
TEST(LayerTest, CodeSetsLayersWithinRangeOnly) {
    Engine engine;
    GameObject& guard = engine.activeScene().CreateObject("Guard");
    EXPECT_EQ(guard.layer(), 0);
    // Starting from 31 rather than 0 lets the loop tell a refused value from a fall back to the
    // default.
    guard.SetLayer(31);
    EXPECT_EQ(guard.layer(), 31);
    for (int bad : {-1, 32, 1000}) {
        guard.SetLayer(bad);
        EXPECT_EQ(guard.layer(), 31) << bad;
    }
}

TEST(LayerTest, SceneFilesSetTheLayer) {
    Engine engine;
    const SceneBlueprint blueprint = SceneBlueprint::FromText(
        R"({"objects": [{"name": "Wall", "layer": 8, "children": [{"name": "Brick"}]}]})",
        "layers.json", "Layers");
    SceneBuilder builder(blueprint);
    while (!builder.Step(100)) {
    }
    const auto scene = builder.TakeScene();
    EXPECT_EQ(scene->Find("Wall")->layer(), 8);
    // The child names no layer and gets 0, so the parent's 8 is not inherited.
    EXPECT_EQ(scene->Find("Wall/Brick")->layer(), 0);
}

TEST(LayerTest, SceneFilesOutsideTheRangeAreRefusedAtTheValue) {
    // Pasted into the JSON as they stand, so the last one keeps its quotes and arrives as a
    // string.
    for (const char* value : {"32", "-1", "2.5", "\"walls\""}) {
        SCOPED_TRACE(value);
        const std::string text =
            std::string(R"({"objects": [{"name": "Wall", "layer": )") + value + "}]}";
        try {
            (void)SceneBlueprint::FromText(text, "layers.json", "Layers");
            ADD_FAILURE() << "accepted";
        } catch (const SceneFileError& e) {
            EXPECT_TRUE(std::any_of(e.issues.begin(), e.issues.end(), [](const SceneIssue& i) {
                return i.pointer == "/objects/0/layer";
            }));
        }
    }
}

}  // namespace
}  // namespace hl
