// The looks of the gameplay scene as its file gives them: every character of every chapter wears
// its figure once its checkpoint comes on, a guard shot dead falls and lies on the ground with its
// bar put away, the player's jacket is the vest the game dresses it in, parked cars stand on
// their tyres, and the police cars of a wave arrive with their lights flashing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/data/SceneFile.h"
#include "platform/kits/car/PoliceLight.h"
#include "platform/kits/character/CharacterMotor.h"
#include "platform/kits/character/HealthComponent.h"
#include "platform/physics/WheelCollider.h"
#include "platform/prefs/PrefStore.h"
#include "platform/render/FigurePose.h"
#include "platform/render/Renderer.h"
#include "platform/render/TemplateInstance.h"
#include "support/SceneFixtures.h"

namespace hl {
namespace {

// Loads the Gameplay scene from the content folder and plays it in fixed steps of a sixtieth of a
// second. Load has to run first, because the other helpers look objects up in the active scene.
// ShowChapter then switches on a chapter with its checkpoints, and Seconds lets time pass so that
// poses, physics and lamps can move on. The static helpers search an object's subtree for
// characters, renderers, poses and police lights, and the tests judge what they find.
constexpr double kTick = 1.0 / 60;

class SceneLooks : public ::testing::Test {
protected:
    void Load() {
        // The source must be in place before LoadScene asks for a scene by name.
        engine.SetSceneSource(
            ContentScenes(test::TestDataDir().parent_path().parent_path() / "content"));
        engine.LoadScene("Gameplay");
    }
    GameObject& At(const std::string& path) {
        GameObject* o = engine.activeScene().Find(path);
        // A wrong path ends the test with the path in the message instead of a null dereference
        // further on.
        if (!o) throw std::runtime_error("no " + path);
        return *o;
    }
    // Chapter `index` and every checkpoint of it on, as the director would bring them one by one.
    GameObject& ShowChapter(int index) {
        // Chapters 0 to 9 are gone through, so the one shown before is switched off as the new one
        // comes on.
        for (int i = 0; i < 10; ++i)
            At("Chapters/Chapter" + std::to_string(i)).SetActive(i == index);
        GameObject& chapter = At("Chapters/Chapter" + std::to_string(index));
        // rfind with position 0 can match only at the start of the name, so this is a prefix test.
        // Objects deeper inside a checkpoint keep their own active state.
        for (const auto& child : chapter.children())
            if (child->name().rfind("Checkpoint", 0) == 0) child->SetActive(true);
        return chapter;
    }
    void Seconds(double s) {
        // Adding 0.5 rounds to the nearest frame: 0.25 s is 15 frames, and a quotient a hair below
        // 15 would otherwise be cut to 14.
        for (int i = 0; i < static_cast<int>(s / kTick + 0.5); ++i) engine.Frame(kTick);
    }
    // Collects depth first, the object itself before its children, and takes inactive objects too,
    // so callers must switch those on themselves.
    static void Characters(GameObject& object, std::vector<GameObject*>& out) {
        if (object.GetComponent<HealthComponent>()) out.push_back(&object);
        for (const auto& child : object.children()) Characters(*child, out);
    }
    static int LiveRenderers(const GameObject& object) {
        int n = 0;
        // The bool counts as 0 or 1, so disabled renderers and those on inactive objects add
        // nothing.
        for (const Renderer* r : object.GetComponents<Renderer>()) n += r->isActiveAndEnabled();
        for (const auto& child : object.children()) n += LiveRenderers(*child);
        return n;
    }
    static bool Shows(const GameObject& object, const std::string& material) {
        for (const Renderer* r : object.GetComponents<Renderer>())
            if (r->isActiveAndEnabled() && r->material() && r->material()->name == material)
                return true;
        for (const auto& child : object.children())
            if (Shows(*child, material)) return true;
        return false;
    }
    // Null means either that the character has no TemplateInstance or that it has not made its
    // copy.
    static GameObject* Figure(GameObject& character) {
        const auto* wear = character.GetComponent<TemplateInstance>();
        return wear ? wear->instance() : nullptr;
    }
    // Returns the first pose found depth first, without asking whether it is enabled; the test of
    // the dead guard relies on that.
    static const FigurePose* PoseOf(const GameObject& figure) {
        if (const auto* pose = figure.GetComponent<FigurePose>()) return pose;
        for (const auto& child : figure.children())
            if (const FigurePose* pose = PoseOf(*child)) return pose;
        return nullptr;
    }

    static const PoliceLight* LightOf(const GameObject& object) {
        if (const auto* light = object.GetComponent<PoliceLight>()) return light;
        for (const auto& child : object.children())
            if (const PoliceLight* light = LightOf(*child)) return light;
        return nullptr;
    }

    Engine engine;
};

TEST_F(SceneLooks, EveryCharacterOfEveryChapterWearsItsFigureOnceItsCheckpointComesOn) {
    Load();
    int dressed = 0;
    for (int chapter = 0; chapter < 10; ++chapter) {
        std::vector<GameObject*> characters;
        Characters(ShowChapter(chapter), characters);
        // Some characters are still inactive after ShowChapter. The inner loop climbs from the
        // character through its parents, switching each on, and stops once the character is active
        // in the hierarchy.
        for (GameObject* c : characters) {
            // lookouts that a call brings on, officers in the cars of a wave
            for (GameObject* o = c; o && !c->activeInHierarchy(); o = o->parent())
                o->SetActive(true);
            SCOPED_TRACE(c->path());
            GameObject* figure = Figure(*c);
            ASSERT_NE(figure, nullptr);
            EXPECT_EQ(figure->parent(), c);
            EXPECT_GE(LiveRenderers(*figure), 20) << "a torso, a head, arms and legs at least";
            const FigurePose* pose = PoseOf(*figure);
            ASSERT_NE(pose, nullptr);
            EXPECT_TRUE(pose->isActiveAndEnabled());
            if (c->name().rfind("Officer", 0) == 0) {
                EXPECT_TRUE(Shows(*figure, "Fig_PoliceNavy")) << "police read dark blue";
                EXPECT_TRUE(Shows(*figure, "Fig_PoliceBand")) << "with a light band";
            }
            ++dressed;
        }
    }
    // Without a minimum the test would also pass on a scene in which no characters were found.
    EXPECT_GE(dressed, 62);
}

TEST_F(SceneLooks, AGuardShotDeadFallsAndLiesOnTheGroundWithItsBarPutAway) {
    Load();
    ShowChapter(1);
    GameObject& guard = At("Chapters/Chapter1/Checkpoint0/LobbyGuard1");
    Seconds(0.5);
    GameObject* figure = Figure(guard);
    ASSERT_NE(figure, nullptr);
    // The same head is measured before and after the fall, so its transform is looked up once and
    // kept.
    const Transform* head = figure->transform().Find("Figure/Hips/Torso/Head");
    ASSERT_NE(head, nullptr);
    EXPECT_GT(head->position().y, 1.5) << "standing";
    EXPECT_TRUE(guard.FindChild("HealthBar")->activeSelf());
    guard.GetComponent<HealthComponent>()->TakeHit(10000);
    ASSERT_FALSE(guard.GetComponent<CharacterMotor>()->isAlive());
    // These 120 frames give the fall time to finish and the pose time to switch itself off.
    Seconds(2);
    EXPECT_LT(head->position().y, 0.4) << "lying on the ground, not standing";
    EXPECT_GT(head->position().y, 0.0) << "not sunk into it";
    EXPECT_FALSE(guard.FindChild("HealthBar")->activeSelf());
    EXPECT_FALSE(guard.FindChild("HealthBarBack")->activeSelf());
    EXPECT_FALSE(PoseOf(*figure)->enabled()) << "a body at rest costs nothing more";
}

TEST_F(SceneLooks, ThePlayersJacketIsTheVestTheGameDressesItIn) {
    // The preference has to be stored before the scene loads and the player becomes active, so
    // that the choice is there when the player gets dressed. The value 3 must lead to RiotVest.
    engine.prefs().Set("SelectedArmour", PrefValue{3});
    Load();
    GameObject& player = At("Player");
    player.SetActive(true);
    Seconds(0.5);
    const Renderer* vest = player.FindChild("Body")->GetComponent<Renderer>();
    ASSERT_NE(vest->sharedMaterial.get(), nullptr);
    EXPECT_EQ(vest->sharedMaterial->name, "RiotVest");
    const Renderer* jacket = player.FindChild("Figure/Hips/Torso")->GetComponent<Renderer>();
    // This compares addresses: the torso must use the very material of the vest, not one that
    // merely looks alike.
    EXPECT_EQ(jacket->material(), vest->material());
    EXPECT_EQ(vest->shape, Shape::none) << "the vest itself draws nothing; the figure wears it";
}

TEST_F(SceneLooks, ParkedCarsStandOnTheirTyresAndAWavesPoliceCarsArriveFlashing) {
    Load();
    ShowChapter(5);
    // ShowChapter switches on checkpoints but not the objects inside them, so the wave's car is
    // brought on by hand.
    At("Chapters/Chapter5/Checkpoint3/PoliceCar0").SetActive(true);
    Seconds(1.5);
    for (const char* wheel : {"FrontLeft", "FrontRight", "RearLeft", "RearRight"}) {
        SCOPED_TRACE(wheel);
        GameObject& w = At(std::string("Chapters/Chapter5/Getaway/Wheels/") + wheel);
        const Transform& model = w.FindChild("Model")->transform();
        // Comparing the height with the radius takes the ground to be at height 0. A wheel of
        // radius 0.35 may have its hub between 0.30 and 0.40.
        EXPECT_NEAR(model.position().y, w.GetComponent<WheelCollider>()->radius, 0.05);
        EXPECT_GE(LiveRenderers(*w.FindChild("Model")), 3);
    }
    GameObject* car = Figure(At("Chapters/Chapter5/Checkpoint3/PoliceCar0/Car"));
    ASSERT_NE(car, nullptr);
    const PoliceLight* light = LightOf(*car);
    ASSERT_NE(light, nullptr);
    EXPECT_TRUE(light->lightsOn());
    // The state is sampled twice, 15 frames apart, so the check needs the lamps to change over an
    // odd number of times in between.
    const bool red = light->redLit();
    Seconds(0.25);
    EXPECT_NE(light->redLit(), red) << "the lamps take turns";
}

}  // namespace
}  // namespace hl
