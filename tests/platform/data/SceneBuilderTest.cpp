// Building the example scene file: every value lands in its field, references find the right
// objects and components, templates stay outside the hierarchy and copy with their references.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/data/SceneBlueprint.h"
#include "platform/data/SceneBuilder.h"
#include "platform/math/MathPrinters.h"
#include "support/ProbeComponents.h"
#include "support/SceneFixtures.h"

namespace hl::test {
namespace {

// Builds a scene from the example file through SceneBuilder and checks the result field by field.
// The blueprint is parsed once per test; a builder is then stepped until Step returns true, and
// only then does TakeScene hand over the scene. The scene that comes out is not loaded, so its
// components are wired but have not awoken. The assets it refers to live in the fixture's engine,
// and the tests compare pointers to show that fields refer to those very objects and not to equal
// copies.
class SceneBuilderTest : public ::testing::Test {
protected:
    // Steps until the builder reports it is done, whatever the chunk size. The default of 100 is
    // well above the 6 objects of the example, while tests of the stepping itself drive a builder
    // directly.
    std::unique_ptr<Scene> BuildExample(std::size_t chunk = 100) {
        SceneBuilder builder(blueprint_);
        while (!builder.Step(chunk)) {
        }
        return builder.TakeScene();
    }

    template <class T>
    static T& Only(const GameObject* object) {
        // EXPECT and a throw are used because the fatal ASSERT macros can't be used in a function
        // that returns a value. The throw ends the test before a null component is dereferenced.
        EXPECT_NE(object, nullptr);
        T* component = object ? object->GetComponent<T>() : nullptr;
        if (!component) throw std::runtime_error("missing component");
        return *component;
    }

    Engine engine_;
    SceneBlueprint blueprint_ = SceneBlueprint::FromFile(ExampleScenePath());
};

TEST_F(SceneBuilderTest, HierarchyAndPosesFollowTheFile) {
    const auto scene = BuildExample();
    EXPECT_EQ(scene->name(), "Example");
    EXPECT_FALSE(scene->isLoaded());
    ASSERT_EQ(scene->rootObjects().size(), 2u);
    // Canvas, LoadingText, Button and Guard. The template Crate and its Lid are not counted here,
    // though the blueprint's own count of 6 includes them.
    EXPECT_EQ(scene->objectCount(), 4u);
    const GameObject* canvas = scene->Find("Canvas");
    const GameObject* text = scene->Find("Canvas/LoadingText");
    const GameObject* guard = scene->Find("Guard");
    ASSERT_TRUE(canvas && text && guard);
    EXPECT_EQ(text->parent(), canvas);
    EXPECT_EQ(canvas->tag(), "Untagged");
    EXPECT_EQ(text->tag(), "Label");
    // The child's world position goes through the parent's turn of 90 degrees about y.
    EXPECT_EQ(text->transform().position(), (Vector3{0, 2, -1}));
    EXPECT_EQ(canvas->transform().localRotation(), Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(guard->transform().localScale(), (Vector3{2, 2, 2}));
    EXPECT_TRUE(canvas->activeSelf());
    EXPECT_FALSE(guard->activeSelf());
    ASSERT_EQ(guard->components().size(), 2u);
    // The transform is itself a component and comes first, so the one ProbeAll makes two.
    EXPECT_EQ(guard->components()[0].get(), &guard->transform());
    EXPECT_FALSE(Only<ProbeAll>(guard).enabled());
    EXPECT_TRUE(Only<ProbeTarget>(canvas).enabled());
}

TEST_F(SceneBuilderTest, EveryFieldValueLands) {
    const auto scene = BuildExample();
    const ProbeAll& all = Only<ProbeAll>(scene->Find("Guard"));
    EXPECT_EQ(all.count, 7);
    // Too large for 32 bits, so a value narrowed on the way would show.
    EXPECT_EQ(all.bigCount, 9000000000);
    EXPECT_EQ(all.speed, 2.5f);
    EXPECT_EQ(all.weight, 3.0);
    EXPECT_TRUE(all.armed);
    EXPECT_EQ(all.label, "night shift");
    EXPECT_EQ(all.mode, ProbeMode::patrol);
    // Neither ascending nor descending, so a list that was sorted on the way in would fail.
    EXPECT_EQ(all.scores, (std::vector<int>{3, 1, 2}));
    ASSERT_EQ(all.route.size(), 2u);
    EXPECT_EQ(all.route[0].label, "door");
    EXPECT_EQ(all.route[0].point, (Vector3{1, 0, 2}));
    EXPECT_EQ(all.route[0].weights, (std::vector<int>{1, 2}));
    EXPECT_EQ(all.route[1].label, "vault");
    // The second entry ends with an empty list and a null marker, so nothing from the first entry
    // may carry over into it.
    EXPECT_TRUE(all.route[1].weights.empty());
    EXPECT_EQ(all.route[1].marker, nullptr);
    EXPECT_EQ(all.offset, (Vector2{0.5, -1}));
    EXPECT_EQ(all.direction, (Vector3{0, 0, 1}));
    EXPECT_EQ(all.facing, Quaternion::Euler(0, 180, 0));
    EXPECT_EQ(all.tint, (Color{0.2, 0.4, 0.6, 1}));
    EXPECT_EQ(all.viewport, (Rect{0, 0, 0.5, 1}));
    EXPECT_EQ(Only<ProbeTarget>(scene->Find("Canvas/LoadingText")).label, "0%");
}

TEST_F(SceneBuilderTest, AssetFieldsPointIntoTheEnginesDatabase) {
    const auto scene = BuildExample();
    const ProbeAll& all = Only<ProbeAll>(scene->Find("Guard"));
    const AssetDatabase& db = engine_.assets();
    ASSERT_NE(db.Find<AudioClip>("Click"), nullptr);
    // Compares addresses: the field must share the database's clip, not hold one of its own.
    EXPECT_EQ(all.clip.get(), db.Find<AudioClip>("Click"));
    EXPECT_EQ(all.clip->length, 0.25);
    EXPECT_EQ(all.portrait.get(), db.Find<Sprite>("BossPortrait"));
    ASSERT_EQ(all.vest.get(), db.Find<Material>("RedVest"));
    EXPECT_EQ(all.vest->color, Color::red);
    EXPECT_EQ(all.vest->colors.at("_EmissionColor"), (Color{0.5, 0, 0, 1}));
    ASSERT_EQ(all.intro.get(), db.Find<AnimationClip>("IntroCamera"));
    EXPECT_EQ(all.intro->length, 12.5);
    EXPECT_FALSE(all.intro->loop);
    // Events are kept in time order, whatever order the file lists them in.
    ASSERT_EQ(all.intro->events.size(), 2u);
    EXPECT_EQ(all.intro->events[0].function, "Ping");
    // An event without an argument holds monostate, which keeps it distinct from one that passes a
    // zero or an empty text.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(all.intro->events[0].argument));
    EXPECT_EQ(all.intro->events[1].time, 4.0);
    // The argument is a variant, so the type is checked along with the value: a 3 held as a
    // floating-point number would not be equal.
    EXPECT_EQ(all.intro->events[1].argument, (decltype(AnimationEvent::argument){std::int64_t{3}}));
}

TEST_F(SceneBuilderTest, AssetsAreRegisteredAtTheFirstStep) {
    SceneBuilder builder(blueprint_);
    EXPECT_EQ(engine_.assets().Find<Sprite>("BossPortrait"), nullptr);
    // A step of zero objects still registers the assets but creates nothing, and it returns false
    // because the objects are still to be made. Constructing the builder alone registers nothing,
    // as the check above shows.
    EXPECT_FALSE(builder.Step(0));
    EXPECT_EQ(builder.objectsCreated(), 0u);
    EXPECT_NE(engine_.assets().Find<Sprite>("BossPortrait"), nullptr);
}

TEST_F(SceneBuilderTest, ReferencesResolveToTheNamedObjectsAndComponents) {
    const auto scene = BuildExample();
    const GameObject* canvas = scene->Find("Canvas");
    const GameObject* text = scene->Find("Canvas/LoadingText");
    const GameObject* button = scene->Find("Canvas/Button");
    const ProbeAll& all = Only<ProbeAll>(scene->Find("Guard"));
    EXPECT_EQ(all.buddy.get(), canvas);
    EXPECT_EQ(all.route[0].marker.get(), text);
    // Without a #type the first component of the field's type or a derived one is taken.
    EXPECT_EQ(all.target.get(), &Only<ProbeDerivedTarget>(button));
    EXPECT_EQ(all.anchor.get(), &text->transform());
    // The field points at the template itself; a copy is made only when something instantiates it.
    EXPECT_EQ(all.prefab.get(), scene->FindTemplate("Crate"));
}

TEST_F(SceneBuilderTest, BindingsCallTheirMethodsWithTheirArguments) {
    const auto scene = BuildExample();
    const GameObject* guard = scene->Find("Guard");
    const auto& bindings = Only<ProbeAll>(guard).onFire;
    ASSERT_EQ(bindings.size(), 4u);
    for (const MethodBinding& b : bindings) {
        ASSERT_TRUE(b.target) << b.method;
        // The method is looked up by its name at run time, and the result tells whether the call
        // went through. The checks after the loop read the effects on the targets: a count, a
        // speed, a ping and an object reference, one for each of the four bindings.
        EXPECT_TRUE(b.target->CallMethod(b.method, b.argument)) << b.method;
    }
    const auto& button = Only<ProbeDerivedTarget>(scene->Find("Canvas/Button"));
    EXPECT_EQ(bindings[0].target.get(), &button);
    EXPECT_EQ(button.count, 4);
    EXPECT_EQ(button.speed, 2.0f);
    EXPECT_EQ(Only<ProbeTarget>(scene->Find("Canvas")).pings, 1);
    // An object passed as an argument is resolved like a reference field, here back to the guard
    // that owns the binding.
    EXPECT_EQ(Only<ProbeTarget>(scene->Find("Canvas/LoadingText")).object.get(), guard);
}

TEST_F(SceneBuilderTest, NothingAwakesInTheBuiltScene) {
    const auto scene = BuildExample();
    const GameObject* canvas = scene->Find("Canvas");
    // The canvas is switched on itself, but it is not active in the hierarchy while its scene is
    // not loaded, and so its components neither awake nor count as active.
    EXPECT_FALSE(canvas->activeInHierarchy());
    EXPECT_EQ(Only<ProbeTarget>(canvas).awakeCount, 0);
    EXPECT_FALSE(Only<ProbeTarget>(canvas).isActiveAndEnabled());
}

TEST_F(SceneBuilderTest, SmallStepsCreateAFewObjectsEachAndWireReferencesAtTheEnd) {
    SceneBuilder builder(blueprint_);
    const std::size_t total = blueprint_.objectCount();
    ASSERT_EQ(total, 6u);
    // Covers the steps that leave work over, at 2 and 4 objects. The third step reaches 6 and is
    // the first to return true; until then taking the scene throws.
    for (std::size_t made = 2; made < total; made += 2) {
        EXPECT_FALSE(builder.Step(2));
        EXPECT_EQ(builder.objectsCreated(), made);
        EXPECT_THROW((void)builder.TakeScene(), std::logic_error);
    }
    EXPECT_TRUE(builder.Step(2));
    const auto scene = builder.TakeScene();
    // The guard refers forward to a template created after it.
    EXPECT_EQ(Only<ProbeAll>(scene->Find("Guard")).prefab.get(), scene->FindTemplate("Crate"));
}

TEST_F(SceneBuilderTest, TemplatesStayOutsideTheHierarchyAndCopyWithTheirOwnReferences) {
    const auto scene = BuildExample();
    const GameObject* crate = scene->FindTemplate("Crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(scene->Find("Crate"), nullptr);
    // A template belongs to no scene, so it can't be found by path, only through FindTemplate.
    EXPECT_EQ(crate->scene(), nullptr);
    const GameObject* lid = crate->FindChild("Lid");
    ASSERT_NE(lid, nullptr);
    EXPECT_EQ(Only<ProbeAll>(crate).buddy.get(), lid);

    // The copy goes into the engine's active scene, not into the built one that holds the
    // template. That scene is loaded, so the copy awakes.
    GameObject& copy = Instantiate(*Only<ProbeAll>(scene->Find("Guard")).prefab);
    const GameObject* copiedLid = copy.FindChild("Lid");
    ASSERT_NE(copiedLid, nullptr);
    EXPECT_EQ(copy.scene(), &engine_.activeScene());
    // References that pointed inside the template now point inside the copy: the buddy is the
    // copied lid, not the template's.
    EXPECT_EQ(Only<ProbeAll>(&copy).buddy.get(), copiedLid);
    EXPECT_EQ(Only<ProbeAll>(&copy).target.get(), &Only<ProbeTarget>(copiedLid));
    EXPECT_EQ(Only<ProbeTarget>(copiedLid).awakeCount, 1);
    // Copying leaves the template asleep; only the lid in the copy has awoken, and just once.
    EXPECT_EQ(Only<ProbeTarget>(lid).awakeCount, 0);
}

}  // namespace
}  // namespace hl::test
