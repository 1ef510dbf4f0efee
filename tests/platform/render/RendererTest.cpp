// A renderer's own material: copied from the shared asset on the first change, so the asset and
// the renderers sharing it keep their look; later changes go to the same copy.
#include <gtest/gtest.h>

#include "platform/render/Renderer.h"
#include "support/core/EngineTest.h"

namespace hl {
namespace {

// Follows a renderer from a shared material to a copy of its own and back again. SetUp registers
// one grey material with the engine's assets, and Body makes renderers that point at it. The tests
// then change a renderer and compare addresses: material() equal to the shared pointer means no
// copy is in use, a different address means there is one. The shared material is read again
// afterwards to show that the changes did not reach it.
class RendererTest : public EngineTest {
protected:
    void SetUp() override {
        Material vest;
        vest.name = "Vest";
        vest.color = Color::gray;
        vest.colors["_EmissionColor"] = Color::black;
        // The tests compare addresses, so they need the pointer to the registered material, not
        // one to the local vest, which ends with this method.
        shared = &engine.assets().AddMaterial(vest);
    }
    Renderer& Body(std::string name) {
        Renderer& r = Create(std::move(name)).AddComponent<Renderer>();
        r.sharedMaterial = shared;
        return r;
    }

    const Material* shared = nullptr;
};

TEST_F(RendererTest, FirstChangeCopiesAndLeavesTheSharedAssetAndOtherRenderersAlone) {
    Renderer& changed = Body("Robber");
    Renderer& other = Body("Guard");
    EXPECT_EQ(changed.material(), shared);
    EXPECT_FALSE(changed.hasOwnMaterial());

    changed.SetColor("_EmissionColor", Color::red);
    // Keeping the address lets the later checks tell a change made in place from a second copy.
    const Material* own = changed.material();
    ASSERT_NE(own, shared);
    EXPECT_EQ(own->name, "Vest (Instance)");
    EXPECT_EQ(own->color, Color::gray);  // the rest of the copy is the shared material's
    EXPECT_EQ(own->colors.at("_EmissionColor"), Color::red);

    // The main colour lands in the material's color field, while other names such as
    // _EmissionColor are entries in its colors map.
    changed.SetColor(Renderer::kMainColor, Color::blue);
    changed.SetTextureOffset("_MainTex", {0.5, 0.25});
    EXPECT_EQ(changed.material(), own) << "later changes go to the same copy";
    EXPECT_EQ(own->color, Color::blue);
    EXPECT_EQ(own->colors.at("_EmissionColor"), Color::red);
    // The offset is read back from the renderer itself, not from the material.
    EXPECT_EQ(changed.textureOffset("_MainTex"), (Vector2{0.5, 0.25}));

    EXPECT_EQ(shared->color, Color::gray);
    EXPECT_EQ(shared->colors.at("_EmissionColor"), Color::black);
    EXPECT_EQ(other.material(), shared);
    EXPECT_EQ(other.textureOffset("_MainTex"), Vector2{});
}

TEST_F(RendererTest, ANewSharedMaterialReplacesTheCopy) {
    Material glass;
    glass.name = "Glass";
    const Material* next = &engine.assets().AddMaterial(glass);
    // A plain assignment to the field must drop the copy just as the setter does, although no
    // method of the renderer is called at that moment.
    for (bool throughSetter : {true, false}) {
        Renderer& r = Body(throughSetter ? "Set" : "Assigned");
        r.SetColor(Renderer::kMainColor, Color::red);
        r.SetTextureOffset("_MainTex", {1, 1});
        if (throughSetter)
            r.SetMaterial(next);
        else
            r.sharedMaterial = next;
        EXPECT_EQ(r.material(), next) << r.name();
        EXPECT_FALSE(r.hasOwnMaterial()) << r.name();
        EXPECT_EQ(r.textureOffset("_MainTex"), Vector2{}) << r.name();
        // A change after the swap must copy Glass, not revive the red copy. Glass sets no colour,
        // so the asset has to stay at the default white.
        r.SetColor(Renderer::kMainColor, Color::green);
        EXPECT_EQ(r.material()->name, "Glass (Instance)") << r.name();
        EXPECT_EQ(next->color, Color::white) << r.name();
    }
}

// A look that comes and goes (a hit glow): each new copy is the shared material's as it now is,
// with nothing left over from the copies before it.
TEST_F(RendererTest, ACopyMadeAgainAfterTheLastWasDroppedStartsFromTheSharedMaterial) {
    Material plain;
    plain.name = "Plain";
    plain.color = Color::blue;
    const Material* other = &engine.assets().AddMaterial(plain);
    Renderer& r = Body("Robber");
    // Round 0 goes back to Vest, round 1 changes to Plain and round 2 goes back to Vest again, so
    // a copy is also made after one from a different material.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        r.SetColor("_EmissionColor", Color::red);
        r.SetColor("_RimColor", Color::green);
        r.SetTextureOffset("_MainTex", {0.5, 0});
        ASSERT_TRUE(r.hasOwnMaterial());
        // The copy starts with Vest's one entry: _EmissionColor overwrites it and _RimColor adds a
        // second, which makes two. A leftover entry from an earlier round would raise the count.
        EXPECT_EQ(r.material()->colors.size(), 2u);
        // In rounds 0 and 2 this sets the material the renderer already shares, and the copy must
        // go all the same.
        r.SetMaterial(round == 1 ? other : shared);
        EXPECT_FALSE(r.hasOwnMaterial());
        EXPECT_EQ(r.material(), round == 1 ? other : shared);
        // Only the main colour changes here, so the colors map must equal its source: one entry
        // for Vest, none for Plain. A surviving _RimColor would show up.
        r.SetColor(Renderer::kMainColor, Color::yellow);
        const Material* copy = r.material();
        ASSERT_TRUE(r.hasOwnMaterial());
        EXPECT_EQ(copy->name, round == 1 ? "Plain (Instance)" : "Vest (Instance)");
        EXPECT_EQ(copy->color, Color::yellow);
        EXPECT_EQ(copy->colors, (round == 1 ? other : shared)->colors);
        EXPECT_EQ(r.textureOffset("_MainTex"), Vector2{});
        // Each round has to begin from Vest, or the count of two above would not hold.
        r.SetMaterial(shared);
    }
    EXPECT_EQ(shared->colors.at("_EmissionColor"), Color::black) << "the asset kept its look";
}

TEST_F(RendererTest, ACopiedObjectGetsItsOwnCopyOfTheMaterial) {
    Renderer& original = Body("Robber");
    original.SetColor(Renderer::kMainColor, Color::red);
    GameObject& clone = Instantiate(original.gameObject());
    Renderer* copy = clone.GetComponent<Renderer>();
    ASSERT_NE(copy, nullptr);
    // The clone takes over the look as changed, red, but in a separate material, so turning it
    // green leaves the original red.
    ASSERT_NE(copy->material(), original.material());
    EXPECT_EQ(copy->material()->color, Color::red);
    copy->SetColor(Renderer::kMainColor, Color::green);
    EXPECT_EQ(original.material()->color, Color::red);
}

TEST_F(RendererTest, ARendererWithoutAMaterialMakesADefaultOneOnChange) {
    Renderer& bare = Create("Bare").AddComponent<Renderer>();
    EXPECT_EQ(bare.material(), nullptr);
    // There is nothing to copy, so the change lands on a default material, whose main colour is
    // white.
    bare.SetColor("_EmissionColor", Color::yellow);
    ASSERT_NE(bare.material(), nullptr);
    EXPECT_EQ(bare.material()->color, Color::white);
    EXPECT_EQ(bare.material()->colors.at("_EmissionColor"), Color::yellow);
}

}  // namespace
}  // namespace hl
