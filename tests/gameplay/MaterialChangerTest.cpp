// The material cycle: order, the extra round on the last material, and its real-time clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/MaterialChanger.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Renderer.h"
#include "platform/time/Time.h"

namespace hl {
namespace {

// One recorded change: the name now shown and the frame it appeared in. RunCycle drives a changer
// with a delay of 1 over three materials for a number of frames and returns these records, from
// which the test reads the order and, by subtracting frames, how long each material stayed.
// Working with differences keeps the test free of the frame in which the first material appears.
struct Change {
    std::string material;
    int frame;
};

// Runs a changer over three materials and lists each material change with its frame.
std::vector<Change> RunCycle(double timeScale, int frames) {
    Engine engine;
    Scene& scene = engine.ResetScene("Gameplay");
    std::vector<AssetRef<Material>> materials;
    for (const char* name : {"m0", "m1", "m2"}) {
        Material material;
        material.name = name;
        materials.emplace_back(&engine.assets().AddMaterial(material));
    }
    GameObject& sign = scene.CreateObject("Sign");
    auto& renderer = sign.AddComponent<Renderer>();
    auto& changer = sign.AddComponent<MaterialChanger>();
    changer.meshRenderer = &renderer;
    changer.material = materials;
    changer.delay = 1;
    Time::SetTimeScale(timeScale);

    std::vector<Change> changes;
    // Starting from null makes the first material count as a change; comparing with the last one
    // seen records a material once, however many frames it stays.
    const Material* shown = nullptr;
    for (int frame = 0; frame < frames; ++frame) {
        engine.Frame(0.25);
        if (renderer.material() != shown) {
            shown = renderer.material();
            changes.push_back({shown ? shown->name : "", frame});
        }
    }
    return changes;
}

TEST(MaterialChangerTest, ShowsEachMaterialInTurnThenHoldsTheLastForOneMoreDelay) {
    for (double scale : {1.0, 0.0}) {
        SCOPED_TRACE(scale);
        // Changes fall 4, 8, 16, 20 and 24 frames after the first, so 40 frames leave room for the
        // six needed.
        const std::vector<Change> changes = RunCycle(scale, 40);
        ASSERT_GE(changes.size(), 6u);
        const char* expected[] = {"m0", "m1", "m2", "m0", "m1", "m2"};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(changes[i].material, expected[i]) << i;
        const int step = changes[1].frame - changes[0].frame;
        EXPECT_EQ(step, 4) << "one delay of real time at 0.25 s per frame, paused or not";
        EXPECT_EQ(changes[2].frame - changes[1].frame, step);
        EXPECT_EQ(changes[3].frame - changes[2].frame, 2 * step)
            << "the last material stays two delays";
        EXPECT_EQ(changes[4].frame - changes[3].frame, step);
    }
}

}  // namespace
}  // namespace hl
