// A look from a template: copied under its object when that object first awakes, placed in the
// object's space, once per object, also when the object itself is a copy of a template.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/kits/character/CharacterKitTest.h"
#include "platform/math/MathPrinters.h"
#include "platform/render/Renderer.h"
#include "platform/render/TemplateInstance.h"

namespace hl {
namespace {

// Dresses objects in copies of a small figure template, a capsule body with a sphere head, and
// checks what hangs under them. The copy is made when the wearing object first awakes, so the
// template, place and material swaps must be set before that. The tests therefore fill in the
// component on an inactive object or on a template, then activate or instantiate it. After that
// they look at instance() and count the children named after the template.
class TemplateInstanceTest : public CharacterKitTest {
protected:
    // A figure template: a body with a head.
    TemplateInstanceTest() {
        auto figure = std::make_unique<GameObject>("Figure_Guard");
        figure->AddComponent<Renderer>().shape = Shape::capsule;
        // The scene takes over ownership and figure is empty after the move, so from here on the
        // template is reached through the returned reference.
        GameObject& templated = engine.activeScene().AddTemplate(std::move(figure));
        Create("Head", &templated).AddComponent<Renderer>().shape = Shape::sphere;
        look = &templated;
    }

    // Counts the direct children of `object` named after the template.
    [[nodiscard]] static int Worn(const GameObject& object) {
        // A copy keeps the template's name unchanged, which is what makes counting by name work.
        // Only direct children are looked at.
        int n = 0;
        for (const auto& child : object.children()) n += child->name() == "Figure_Guard";
        return n;
    }

    TemplateInstance& Wearer(GameObject& object) {
        auto& wear = object.AddComponent<TemplateInstance>();
        // On an active object the component would awake inside AddComponent, before this line
        // runs, so callers pass an inactive object or a template.
        wear.prefab = look;
        return wear;
    }

    GameObject* look = nullptr;
};

TEST_F(TemplateInstanceTest, TheCopyHangsUnderTheObjectAtTheGivenPlaceWithItsParts) {
    GameObject& guard = Create("Guard");
    guard.transform().SetPosition({2, 0, 5});
    guard.transform().SetEulerAngles({0, 90, 0});
    GameObject& holder = Create("Holder");
    // The holder is switched off before the wearer is created under it, so the wearer cannot awake
    // until its fields are filled in.
    holder.SetActive(false);
    GameObject& wearer = Create("Wearer", &holder);
    auto& wear = Wearer(wearer);
    wear.position = {0, 0.1, 0};
    wear.rotation = Quaternion::Euler(90, 0, 0);
    wear.scale = {2, 2, 2};
    EXPECT_EQ(wear.instance(), nullptr) << "nothing is made while the object is not active";
    EXPECT_EQ(Worn(wearer), 0);

    // Activating the parent is enough: the copy is there at once, with no frame run in between.
    holder.SetActive(true);
    GameObject* copy = wear.instance();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent(), &wearer);
    EXPECT_EQ(copy->name(), "Figure_Guard");
    EXPECT_TRUE(copy->activeInHierarchy());
    // The given position, rotation and scale become the copy's local values, relative to the
    // wearer.
    EXPECT_EQ(copy->transform().localPosition(), (Vector3{0, 0.1, 0}));
    EXPECT_EQ(copy->transform().localRotation(), Quaternion::Euler(90, 0, 0));
    EXPECT_EQ(copy->transform().localScale(), (Vector3{2, 2, 2}));
    ASSERT_NE(copy->FindChild("Head"), nullptr);
    EXPECT_EQ(copy->FindChild("Head")->GetComponent<Renderer>()->shape, Shape::sphere);
    // The head must be a separate object, or changes to one wearer's parts would reach the
    // template.
    EXPECT_NE(look->FindChild("Head"), copy->FindChild("Head"));
    EXPECT_FALSE(look->activeInHierarchy()) << "the template itself stays out of the scene";

    // Becoming active a second time must not add another figure beside the first.
    holder.SetActive(false);
    holder.SetActive(true);
    EXPECT_EQ(Worn(wearer), 1) << "awaking happens once";
}

TEST_F(TemplateInstanceTest, EveryCopyOfAWearingTemplateGetsOneLookOfItsOwn) {
    auto enemy = std::make_unique<GameObject>("Enemy");
    GameObject& enemyTemplate = engine.activeScene().AddTemplate(std::move(enemy));
    // The component sits on the template, which never awakes, so only the copies made from it get
    // dressed.
    Wearer(enemyTemplate);
    GameObject& first = Instantiate(enemyTemplate);
    GameObject& second = Instantiate(enemyTemplate);
    EXPECT_EQ(Worn(first), 1);
    EXPECT_EQ(Worn(second), 1);
    // Each instance must point to its own figure, not to one shared by both copies.
    EXPECT_NE(first.GetComponent<TemplateInstance>()->instance(),
              second.GetComponent<TemplateInstance>()->instance());
    EXPECT_EQ(Worn(enemyTemplate), 0) << "the template never wears the look itself";

    // A copy of a live object already carries the look it wore: it keeps that one.
    GameObject& third = Instantiate(first);
    // A count of 2 would mean that the copied component had made a new figure beside the one that
    // came along.
    EXPECT_EQ(Worn(third), 1);
    // The reference must lead to the figure under third. Pointing at the one under first would tie
    // two objects to a single look.
    EXPECT_EQ(third.GetComponent<TemplateInstance>()->instance()->parent(), &third);
}

TEST_F(TemplateInstanceTest, MaterialSwapsRecolourTheCopyAndANullSwapLeavesAPartOff) {
    Material slot;
    slot.name = "JacketSlot";
    Material cap;
    cap.name = "CapSlot";
    Material navy;
    navy.name = "PoliceNavy";
    const Material* jacket = &engine.assets().AddMaterial(slot);
    const Material* hat = &engine.assets().AddMaterial(cap);
    const Material* police = &engine.assets().AddMaterial(navy);
    look->GetComponent<Renderer>()->sharedMaterial = jacket;
    look->FindChild("Head")->GetComponent<Renderer>()->sharedMaterial = hat;
    GameObject& officer = Create("Officer");
    // Inactive first, so that both the template and the swaps are known when the object awakes.
    officer.SetActive(false);
    auto& wear = officer.AddComponent<TemplateInstance>();
    wear.prefab = look;
    // Each pair holds the material to look for and the one to put in its place. The body goes from
    // JacketSlot to PoliceNavy; the head's CapSlot is paired with null, which disables its
    // renderer but keeps the object.
    wear.materials = {{jacket, police}, {hat, nullptr}};
    officer.SetActive(true);
    GameObject* copy = wear.instance();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetComponent<Renderer>()->sharedMaterial.get(), police);
    EXPECT_TRUE(copy->GetComponent<Renderer>()->enabled());
    EXPECT_FALSE(copy->FindChild("Head")->GetComponent<Renderer>()->enabled());
    // The swaps apply to the copy alone, so the next wearer still finds the slot materials in the
    // template.
    EXPECT_EQ(look->GetComponent<Renderer>()->sharedMaterial.get(), jacket) << "template untouched";
    EXPECT_TRUE(look->FindChild("Head")->GetComponent<Renderer>()->enabled());
}

TEST_F(TemplateInstanceTest, WithoutATemplateItWarnsAndMakesNothing) {
    GameObject& wearer = Create("Wearer");
    // The object is already active, so the component awakes right here with no template set.
    wearer.AddComponent<TemplateInstance>();
    EXPECT_TRUE(wearer.children().empty());
    const auto warnings = Events("warning");
    ASSERT_EQ(warnings.size(), 1u);
    // The warning must name the object, so that whoever reads it can find the one left without a
    // template.
    EXPECT_NE(warnings[0].data["message"].get<std::string>().find("Wearer"), std::string::npos);
}

}  // namespace
}  // namespace hl
