// The GL renderer seen through real pixels: what each camera clears to, where its viewport lies
// and in which order cameras draw, shapes lit in the middle of the view from every side, blending,
// and the shapes' silhouettes.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/render/gl/GlRenderer.h"
#include "platform/render/gl/OffscreenFixture.h"

namespace hl {
namespace {

using test::ExpectColor;

class GlRendererTest : public test::OffscreenTest {};

TEST_F(GlRendererTest, ASolidColourCameraClearsTheWholePictureToItsBackground) {
    Camera& camera = AddCamera("Cam", {0, 0, -5});
    camera.clearFlags = CameraClearFlags::solidColor;
    camera.backgroundColor = {0.2, 0.6, 0.4, 1};
    const Picture p = Shot();
    ASSERT_EQ(p.width, kWidth);
    ASSERT_EQ(p.height, kHeight);
    ExpectColor(p.MeanColor({0, 0, kWidth, kHeight}), camera.backgroundColor, 0.01, "whole");
    EXPECT_NEAR(p.MeanColor({0, 0, kWidth, kHeight}).a, 1, 1e-9);
}

TEST_F(GlRendererTest, WithoutALiveCameraThePictureIsBlack) {
    Camera& camera = AddCamera("Cam", {0, 0, -5});
    camera.clearFlags = CameraClearFlags::solidColor;
    camera.backgroundColor = Color::white;
    camera.SetEnabled(false);
    ExpectColor(Shot().MeanColor({0, 0, kWidth, kHeight}), Color::black, 0.001, "disabled");
}

TEST_F(GlRendererTest, TheSkyIsBrighterAtTheHorizonThanOverhead) {
    AddCamera("Cam", {0, 0, 0}, {-30, 0, 0});  // looking up a little
    const Picture p = Shot();
    const Color top = At(p, 0.5, 0.05), bottom = At(p, 0.5, 0.95);
    EXPECT_GT(bottom.r, top.r + 0.1);
    EXPECT_GT(top.b, top.r);  // blue overhead
}

TEST_F(GlRendererTest, ALitBoxShowsInTheMiddleOfTheViewInItsColour) {
    Camera& camera = AddCamera("Cam", {0, 0, -5});
    camera.clearFlags = CameraClearFlags::solidColor;
    camera.backgroundColor = Color::black;
    AddShape("Box", Shape::box, Vector3::zero, {0.9, 0.2, 0.1, 1});
    AddSun({0, 0, 0});  // shining along +z, onto the face toward the camera
    const Picture p = Shot();
    const Color middle = At(p, 0.5, 0.5);
    EXPECT_GT(middle.r, 0.7);
    EXPECT_LT(middle.g, 0.35);
    EXPECT_LT(middle.b, 0.25);
    ExpectColor(At(p, 0.05, 0.1), Color::black, 0.01, "corner");
    // A box 1 m across at 5 m under a 60° view is about a fifth of the picture's height.
    const Color above = At(p, 0.5, 0.5 - 0.15), inside = At(p, 0.5, 0.5 - 0.07);
    ExpectColor(above, Color::black, 0.01, "above the box");
    EXPECT_GT(inside.r, 0.7) << "inside the box";
}

// Every face of every shape faces out. Seen from each side with the sun behind the viewer, the
// face toward the camera is lit fully; a shape drawn inside out would show its far faces from
// within, which the sun does not reach.
TEST_F(GlRendererTest, ShapesShowTheirLitOutsideFromEverySideMirroredOrNot) {
    const struct {
        Shape shape;
        Vector3 scale;
    } shapes[] = {{Shape::box, {1, 1, 1}},     {Shape::sphere, {1, 1, 1}},
                  {Shape::capsule, {1, 1, 1}}, {Shape::cylinder, {1, 1, 1}},
                  {Shape::box, {-1, 1, 1}},    {Shape::cylinder, {1, -1, 1}}};
    const Vector3 sides[] = {{0, 0, -4}, {0, 0, 4},     {4, 0, 0},
                             {-4, 0, 0}, {0, 4, 0.001}, {0, -4, 0.001}};
    Light& sun = AddSun(Vector3::zero);
    for (const auto& s : shapes) {
        Renderer& r = AddShape("Shape", s.shape, Vector3::zero, Color::white);
        r.transform().SetLocalScale(s.scale);
        Camera& camera = AddCamera("Cam", Vector3::zero);
        camera.clearFlags = CameraClearFlags::solidColor;
        camera.backgroundColor = Color::black;
        for (const Vector3& side : sides) {
            camera.transform().SetPosition(side);
            camera.transform().LookAt(Vector3::zero);
            sun.transform().SetRotation(camera.transform().rotation());
            const Color middle = At(Shot(), 0.5, 0.5);
            EXPECT_GT(middle.r, 0.9)
                << "shape " << static_cast<int>(s.shape) << " scaled " << s.scale.x << ","
                << s.scale.y << " seen from " << side.x << "," << side.y << "," << side.z;
        }
        Destroy(&camera.gameObject());
        Destroy(&r.gameObject());
        Frames(1);
    }
}

TEST_F(GlRendererTest, ARoundShapeLeavesTheCornersOfItsBoxEmpty) {
    Camera& camera = AddCamera("Cam", {0, 0, -3});
    camera.clearFlags = CameraClearFlags::solidColor;
    camera.backgroundColor = Color::black;
    AddShape("Ball", Shape::sphere, Vector3::zero, Color::white, {1.5, 1.5, 1.5});
    // The sphere's box spans about ±0.29 of the picture's height from the middle; its corner
    // direction is outside the ball, its middle inside.
    const Picture p = Shot();
    const double reach =
        0.75 / (3 * std::tan(std::numbers::pi / 6)) / 2;  // half-size over the half-view
    const double fx = 0.5 + reach * 0.85 * kHeight / kWidth, fy = 0.5 - reach * 0.85;
    EXPECT_GT(At(p, 0.5, 0.5).r, 0.2);
    ExpectColor(At(p, fx, fy), Color::black, 0.02, "the corner of the ball's box");
}

// Pixels brighter than the black background.
int Covered(const Picture& p) {
    int covered = 0;
    for (std::size_t i = 0; i < p.rgba.size(); i += 4) covered += p.rgba[i] > 12;
    return covered;
}

// A capsule as tall as it is wide is a ball, however it was stretched to get there; a unit
// capsule merely scaled would keep its straight body and cover more.
TEST_F(GlRendererTest, ACapsuleKeepsRoundEndsWhenStretched) {
    Camera& camera = AddCamera("Cam", {0, 0, -4});
    camera.clearFlags = CameraClearFlags::solidColor;
    camera.backgroundColor = Color::black;
    Renderer& shape =
        AddShape("Figure", Shape::sphere, Vector3::zero, Color::white, {1.6, 1.6, 1.6});
    const int ball = Covered(Shot());
    shape.shape = Shape::capsule;
    const int capsule = Covered(Shot());
    EXPECT_GT(ball, 500);
    EXPECT_NEAR(capsule, ball, ball * 0.03);
    // Stretched to twice its height, the body adds a band as wide as the ball.
    shape.size = {1.6, 3.2, 1.6};
    const int tall = Covered(Shot());
    EXPECT_GT(tall, capsule * 1.5);
}

TEST_F(GlRendererTest, SplitScreenCamerasDrawIntoTheirOwnHalves) {
    Camera& left = AddCamera("Left", {0, 0, -5});
    left.clearFlags = CameraClearFlags::solidColor;
    left.backgroundColor = {1, 0, 0, 1};
    left.rect = {0, 0, 0.5, 1};
    Camera& right = AddCamera("Right", {0, 0, -5});
    right.clearFlags = CameraClearFlags::solidColor;
    right.backgroundColor = {0, 0, 1, 1};
    right.rect = {0.5, 0, 0.5, 1};
    const Picture p = Shot();
    ExpectColor(p.MeanColor({0, 0, kWidth / 2.0, kHeight}), left.backgroundColor, 0.01, "left");
    ExpectColor(p.MeanColor({kWidth / 2.0, 0, kWidth / 2.0, kHeight}), right.backgroundColor, 0.01,
                "right");
}

TEST_F(GlRendererTest, CamerasDrawInDepthOrderAndADepthClearKeepsThePictureBelow) {
    Camera& over = AddCamera("Over", {0, 0, -5});
    over.depth = 2;
    over.clearFlags = CameraClearFlags::depth;  // draws its box over the camera below
    over.rect = {0.25, 0.25, 0.5, 0.5};
    Camera& under = AddCamera("Under", {0, 0, -5});
    under.depth = 1;
    under.clearFlags = CameraClearFlags::solidColor;
    under.backgroundColor = {0, 1, 0, 1};
    AddShape("Box", Shape::box, {0, 0, 0}, {1, 1, 1, 1}, {0.2, 0.2, 0.2});
    const Picture p = Shot();
    ExpectColor(At(p, 0.3, 0.3), {0, 1, 0, 1}, 0.01,
                "the lower camera's colour inside the upper's rect");
    ExpectColor(At(p, 0.05, 0.05), {0, 1, 0, 1}, 0.01, "outside");
    EXPECT_GT(At(p, 0.5, 0.5).r, 0.3) << "the box, drawn by both";
    // Swapping the depths puts the full-screen solid clear last: it hides the small camera.
    over.depth = 0;
    under.depth = 3;
    const Picture swapped = Shot();
    ExpectColor(At(swapped, 0.3, 0.3), {0, 1, 0, 1}, 0.01, "swapped");
}

TEST_F(GlRendererTest, ATransparentShapeBlendsOverWhatIsBehindIt) {
    Camera& camera = AddCamera("Cam", {0, 0, -5});
    camera.clearFlags = CameraClearFlags::solidColor;
    camera.backgroundColor = {0, 0, 1, 1};
    Renderer& glass = AddShape("Glass", Shape::box, Vector3::zero, {1, 0, 0, 0.5}, {3, 3, 0.1});
    glass.sharedMaterial =
        &engine.assets().AddMaterial({"Glass", {1, 0, 0, 0.5}, {{"_EmissionColor", {1, 0, 0, 1}}}});
    const Color middle = At(Shot(), 0.5, 0.5);
    EXPECT_GT(middle.r, 0.4);
    EXPECT_GT(middle.b, 0.3) << "the background shows through";
}

TEST_F(GlRendererTest, APointLightLightsOnlyWhatIsInItsRange) {
    Camera& camera = AddCamera("Cam", {0, 0, -8});
    camera.clearFlags = CameraClearFlags::solidColor;
    camera.backgroundColor = Color::black;
    AddSun({0, 0, 0}, 0);  // a sun of no strength: no default sun either
    AddShape("Near", Shape::box, {-2, 0, 0}, Color::white);
    AddShape("Far", Shape::box, {2, 0, 0}, Color::white);
    GameObject& lamp = Create("Lamp");
    lamp.transform().SetPosition({-2, 0, -1.5});
    Light& light = lamp.AddComponent<Light>();
    light.lightType = LightType::point;
    light.range = 3;
    light.SetIntensity(2);
    light.SetColor({1, 0.5, 0, 1});
    const Picture p = Shot();
    const double halfWidth = 8 * std::tan(std::numbers::pi / 6) * kWidth / kHeight;
    const Color nearBox = At(p, 0.5 - 2 / halfWidth / 2, 0.5),
                farBox = At(p, 0.5 + 2 / halfWidth / 2, 0.5);
    EXPECT_GT(nearBox.r, farBox.r + 0.3);
    EXPECT_GT(nearBox.r, nearBox.b + 0.3) << "in the lamp's colour";
}

}  // namespace
}  // namespace hl
