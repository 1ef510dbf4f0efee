// What a camera draws of the world, gathered without GL: instanced batches by shape (opaque
// first, the transparent far to near), renderers out of view left out, the model matrix with the
// shape's size and centre, and the lights: the brightest suns, else a default one, and the point
// and spot lights nearest the camera.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/gl/DrawList.h"
#include "support/core/EngineTest.h"

namespace hl {
namespace {

class DrawListTest : public EngineTest {
protected:
    Renderer& Add(const std::string& name, Shape shape, const Vector3& position, double alpha = 1) {
        GameObject& o = Create(name);
        o.transform().SetPosition(position);
        Renderer& r = o.AddComponent<Renderer>();
        r.shape = shape;
        Material m;
        m.name = name;
        m.color = {1, 1, 1, alpha};
        r.sharedMaterial = &engine.assets().AddMaterial(m);
        return r;
    }
    Light& AddLight(LightType type, const Vector3& position, double intensity = 1) {
        GameObject& o = Create("Light");
        o.transform().SetPosition(position);
        Light& l = o.AddComponent<Light>();
        l.lightType = type;
        l.SetIntensity(intensity);
        return l;
    }
    // A camera at the origin looking along +z.
    DrawList::Range Draw() {
        out.Clear();
        list.Gather(RenderWorld::Of(engine));
        return list.ForCamera(CameraView::Of(camera, 1280, 720), Vector3::zero, out);
    }

    Camera& camera = Create("Cam").AddComponent<Camera>();
    DrawList list;
    DrawOutput out;
};

TEST_F(DrawListTest, OpaqueShapesBatchByKindThenTransparentOnesFarToNear) {
    Add("Box1", Shape::box, {0, 0, 5});
    Add("Ball", Shape::sphere, {1, 0, 5});
    Add("Box2", Shape::box, {-1, 0, 5});
    Add("NearGlass", Shape::box, {0, 0, 3}, 0.5);
    Add("FarGlass", Shape::box, {0, 0, 9}, 0.5);
    Add("MidGlass", Shape::sphere, {0, 0, 6}, 0.5);
    Add("Nothing", Shape::none, {0, 0, 5});
    const DrawList::Range range = Draw();
    ASSERT_EQ(range.batchCount, 5u);
    const auto& b = out.batches;
    EXPECT_EQ(b[0].shape, Shape::box);
    EXPECT_EQ(b[0].count, 2u);
    EXPECT_FALSE(b[0].transparent);
    EXPECT_EQ(b[1].shape, Shape::sphere);
    EXPECT_EQ(b[1].count, 1u);
    // Far to near, one batch per run of one shape.
    EXPECT_TRUE(b[2].transparent && b[3].transparent && b[4].transparent);
    EXPECT_EQ(b[2].shape, Shape::box);
    EXPECT_EQ(b[3].shape, Shape::sphere);
    EXPECT_EQ(b[4].shape, Shape::box);
    EXPECT_FLOAT_EQ(out.instances[b[2].first].model[14], 9);
    EXPECT_FLOAT_EQ(out.instances[b[3].first].model[14], 6);
    EXPECT_FLOAT_EQ(out.instances[b[4].first].model[14], 3);
    // Opaque boxes keep the order they were gathered in.
    EXPECT_FLOAT_EQ(out.instances[b[0].first].model[12], 0);
    EXPECT_FLOAT_EQ(out.instances[b[0].first + 1].model[12], -1);
    EXPECT_EQ(out.instances.size(), 6u);
}

TEST_F(DrawListTest, WhatLiesOutsideTheViewOrIsNotLiveIsLeftOut) {
    Add("Ahead", Shape::box, {0, 0, 5});
    Add("Behind", Shape::box, {0, 0, -5});
    Add("FarLeft", Shape::box, {-50, 0, 5});
    Add("BeyondFar", Shape::box, {0, 0, 2000});
    Add("Edge", Shape::sphere, {5.5, 0, 5});  // its middle is outside the view, its edge inside
    Renderer& off = Add("Off", Shape::box, {0, 1, 5});
    off.SetEnabled(false);
    GameObject& hidden = Add("Hidden", Shape::box, {0, -1, 5}).gameObject();
    hidden.SetActive(false);
    Draw();
    EXPECT_EQ(out.instances.size(), 2u);
    EXPECT_EQ(list.gatheredCount(), 5u);
}

TEST_F(DrawListTest, TheModelMatrixTakesTheObjectsPoseAndTheShapesSizeAndCentre) {
    Renderer& r = Add("Crate", Shape::box, {1, 2, 10});
    r.size = {2, 3, 4};
    r.center = {0, 0.5, 0};
    r.transform().SetLocalScale({2, 2, 2});
    r.transform().SetEulerAngles({0, 90, 0});
    Draw();
    ASSERT_EQ(out.instances.size(), 1u);
    const auto& m = out.instances[0].model;
    EXPECT_NEAR(m[12], 1, 1e-5);
    EXPECT_NEAR(m[13], 2 + 0.5 * 2, 1e-5);  // the centre is in the object's scaled space
    EXPECT_NEAR(m[14], 10, 1e-5);
    // The object's x turns to −z under 90° about y; x is 2 × 2 long.
    EXPECT_NEAR(m[0], 0, 1e-5);
    EXPECT_NEAR(m[2], -4, 1e-5);
    EXPECT_NEAR(m[5], 6, 1e-5);
    EXPECT_FALSE(out.batches[0].mirrored);
    r.transform().SetLocalScale({-1, 1, 1});
    Draw();
    EXPECT_TRUE(out.batches[0].mirrored);
}

// What was gathered of a renderer is kept from frame to frame until something it was made from
// changes: its own or any ancestor's pose, a new parent, its shape or size, its material.
TEST_F(DrawListTest, AKeptInstanceFollowsEveryChangeOfWhatItWasMadeFrom) {
    GameObject& root = Create("Root");
    GameObject& arm = Create("Arm", &root);
    GameObject& other = Create("Other");
    other.transform().SetPosition({0, 0, 20});
    Renderer& r = Add("Hand", Shape::box, {0, 0, 5});
    r.gameObject().SetParent(&arm);
    auto model = [&] {
        Draw();
        EXPECT_EQ(out.instances.size(), 1u);
        return out.instances.empty() ? std::array<float, 16>{} : out.instances[0].model;
    };
    EXPECT_FLOAT_EQ(model()[14], 5);
    EXPECT_FLOAT_EQ(model()[14], 5) << "kept as it was";
    root.transform().SetPosition({0, 1, 0});
    EXPECT_FLOAT_EQ(model()[13], 1) << "a grandparent moved";
    arm.transform().SetLocalScale({2, 2, 2});
    EXPECT_FLOAT_EQ(model()[0], 2) << "a parent scaled";
    root.transform().Rotate({0, 0, 90});
    EXPECT_NEAR(model()[1], 2, 1e-5) << "a grandparent turned: x now points up";
    r.gameObject().SetParent(&other, false);
    EXPECT_FLOAT_EQ(model()[14], 25) << "a new parent, the local pose kept";
    r.size = {1, 3, 1};
    EXPECT_FLOAT_EQ(model()[5], 3) << "the size";
    r.center = {0, 1, 0};
    EXPECT_FLOAT_EQ(model()[13], 1) << "the centre";
    r.SetColor(Renderer::kMainColor, {0, 1, 0, 1});
    Draw();
    EXPECT_FLOAT_EQ(out.instances[0].color[0], 0) << "the colour of its own material";
    r.SetColor("_EmissionColor", {0.5, 0, 0, 1});
    Draw();
    EXPECT_FLOAT_EQ(out.instances[0].emission[0], 0.5f) << "its emission";
    r.shape = Shape::sphere;
    Draw();
    ASSERT_EQ(out.batches.size(), 1u);
    EXPECT_EQ(out.batches[0].shape, Shape::sphere);
    // Back to the shared material, which an effect then edits in place through the assets.
    r.SetMaterial(r.sharedMaterial);
    Draw();
    EXPECT_FLOAT_EQ(out.instances[0].color[1], 1) << "the shared material again";
    Material edited = *r.sharedMaterial;
    edited.color = {0.25, 0.5, 0.75, 1};
    engine.assets().AddMaterial(edited);
    Draw();
    EXPECT_FLOAT_EQ(out.instances[0].color[0], 0.25f) << "the shared material edited in place";
    Material swapped;
    swapped.name = "Other";
    swapped.color = {0, 0, 1, 1};
    r.sharedMaterial = &engine.assets().AddMaterial(swapped);
    Draw();
    EXPECT_FLOAT_EQ(out.instances[0].color[2], 1) << "another shared material set by the field";
}

// A camera that stands keeps what it saw and looks again only at what changed; what moves in
// or out of its view, appears, goes or loses its shape is still seen at once, by each camera of
// a frame, also after a gather no camera looked at.
TEST_F(DrawListTest, WhatMovesInOrOutOfAStandingViewIsSeenAtOnce) {
    Renderer& box = Add("Box", Shape::box, {0, 0, 5});
    Renderer& ball = Add("Ball", Shape::sphere, {0, 0, -5});
    Camera& back = Create("Back").AddComponent<Camera>();
    back.transform().SetEulerAngles({0, 180, 0});
    DrawOutput behind;
    auto drawn = [&](bool gather = true) {
        out.Clear();
        behind.Clear();
        if (gather) list.Gather(RenderWorld::Of(engine));
        list.ForCamera(CameraView::Of(camera, 1280, 720), Vector3::zero, out);
        list.ForCamera(CameraView::Of(back, 1280, 720), Vector3::zero, behind);
        return std::pair{out.instances.size(), behind.instances.size()};
    };
    using Seen = std::pair<std::size_t, std::size_t>;
    EXPECT_EQ(drawn(), (Seen{1, 1}));
    EXPECT_EQ(drawn(), (Seen{1, 1})) << "kept";
    box.transform().SetPosition({0, 0, -6});
    EXPECT_EQ(drawn(), (Seen{0, 2})) << "the box went behind";
    box.transform().SetPosition({0, 0, 6});
    list.Gather(RenderWorld::Of(engine));  // a gather no camera looked at
    EXPECT_EQ(drawn(), (Seen{1, 1})) << "and came back";
    Renderer& late = Add("Late", Shape::box, {1, 0, 5});
    EXPECT_EQ(drawn(), (Seen{2, 1})) << "a renderer gone live";
    box.shape = Shape::none;
    EXPECT_EQ(drawn(), (Seen{1, 1})) << "a shape taken away";
    box.shape = Shape::box;
    late.SetEnabled(false);
    EXPECT_EQ(drawn(), (Seen{1, 1})) << "the shape back, another renderer off";
    ball.transform().SetPosition({0, 0, 7});
    camera.transform().SetEulerAngles({0, 180, 0});
    EXPECT_EQ(drawn(), (Seen{0, 0})) << "the camera turned away as the ball moved in front";
    EXPECT_EQ(drawn(false).first, 0u) << "the same view again without a gather";
}

// A camera that turns every frame, as a follow camera does, sees the posts standing around it
// come into its view and leave it, and a ball that circles the other way cross it, each frame
// as a camera seeing the world for the first time would.
TEST_F(DrawListTest, ATurningViewSeesWhatComesIntoItAndWhatLeavesIt) {
    constexpr int kPosts = 18;  // every 20°, 10 m out
    constexpr double kDistance = 10;
    for (int k = 0; k < kPosts; ++k) {
        const double angle = k * 20 * std::numbers::pi / 180;
        Add("Post" + std::to_string(k), Shape::box,
            {kDistance * std::sin(angle), 0, kDistance * std::cos(angle)});
    }
    Renderer& ball = Add("Ball", Shape::sphere, {0, 0, kDistance});
    // Half the view across at 1280×720 and 60° up and down, and how far a post's sphere reaches.
    const double halfAcross =
        std::atan(std::tan(30 * std::numbers::pi / 180) * 1280 / 720) * 180 / std::numbers::pi;
    const double reach = std::asin(std::sqrt(3.0) / 2 / kDistance) * 180 / std::numbers::pi;
    // The heading of something at (x, z) from the camera's, in (-180, 180].
    auto off = [](double x, double z, double heading) {
        return std::remainder(std::atan2(x, z) * 180 / std::numbers::pi - heading, 360.0);
    };
    for (int frame = 0; frame < 60; ++frame) {
        const double heading = frame * 7.0;
        camera.transform().SetEulerAngles({0, heading, 0});
        const double ballAngle = -frame * 11.0 * std::numbers::pi / 180;
        ball.transform().SetPosition(
            {kDistance * std::sin(ballAngle), 0, kDistance * std::cos(ballAngle)});
        Draw();
        DrawList fresh;
        DrawOutput first;
        fresh.Gather(RenderWorld::Of(engine));
        fresh.ForCamera(CameraView::Of(camera, 1280, 720), Vector3::zero, first);
        ASSERT_EQ(out.instances.size(), first.instances.size()) << "frame " << frame;
        for (std::size_t i = 0; i < out.instances.size(); ++i)
            EXPECT_EQ(out.instances[i].model, first.instances[i].model) << "frame " << frame;
        // What is clearly in or out of the view, by its heading from the camera's.
        for (const DrawInstance& seen : out.instances) {
            const double a = std::abs(off(seen.model[12], seen.model[14], heading));
            EXPECT_LT(a, halfAcross + reach + 1e-6) << "frame " << frame;
        }
        auto inView = [&](double x, double z) {
            for (const DrawInstance& seen : out.instances)
                if (std::abs(seen.model[12] - x) < 1e-3 && std::abs(seen.model[14] - z) < 1e-3)
                    return true;
            return false;
        };
        for (int k = 0; k < kPosts; ++k) {
            const double angle = k * 20 * std::numbers::pi / 180;
            const double x = kDistance * std::sin(angle), z = kDistance * std::cos(angle);
            if (std::abs(off(x, z, heading)) < halfAcross - reach) {
                EXPECT_TRUE(inView(x, z)) << "post " << k << ", frame " << frame;
            }
        }
        const Vector3 b = ball.transform().position();
        const double ballOff = std::abs(off(b.x, b.z, heading));
        if (ballOff < halfAcross - reach) {
            EXPECT_TRUE(inView(b.x, b.z)) << "the ball in front, frame " << frame;
        } else if (ballOff > halfAcross + reach) {
            EXPECT_FALSE(inView(b.x, b.z)) << "the ball out of view, frame " << frame;
        }
    }
}

TEST_F(DrawListTest, ACapsuleKnowsItsCapRadiusOverItsHeight) {
    Renderer& r = Add("Figure", Shape::capsule, {0, 0, 5});
    r.size = {0.5, 2, 0.5};
    Draw();
    EXPECT_FLOAT_EQ(out.instances[0].emission[3], 0.125f);
    r.size = {3, 1, 3};  // wider than tall: a ball
    Draw();
    EXPECT_FLOAT_EQ(out.instances[0].emission[3], 0.5f);
}

TEST_F(DrawListTest, AWorldWithoutASunGetsTheDefaultOneAndATurnedDownSunCounts) {
    Draw();
    ASSERT_EQ(out.lights.size(), 1u);
    EXPECT_EQ(out.lights[0].direction, DrawList::DefaultSun().direction);
    Light& sun = AddLight(LightType::directional, Vector3::zero, 0);
    Draw();
    EXPECT_TRUE(out.lights.empty());
    sun.SetIntensity(2);
    AddLight(LightType::directional, Vector3::zero, 0.5);
    AddLight(LightType::directional, Vector3::zero, 1);
    Draw();
    ASSERT_EQ(out.lights.size(), 2u);  // the two brightest
    EXPECT_DOUBLE_EQ(out.lights[0].color.r, 2);
    EXPECT_DOUBLE_EQ(out.lights[1].color.r, 1);
}

TEST_F(DrawListTest, ThePointAndSpotLightsNearestTheCameraWin) {
    AddLight(LightType::directional, Vector3::zero);
    for (int i = 0; i < 12; ++i) AddLight(LightType::point, {0, 0, 20.0 - i}).range = 2;
    AddLight(LightType::spot, {0, 0, -30}).range = 2;  // behind: its reach is out of view
    const DrawList::Range range = Draw();
    ASSERT_EQ(range.lightCount, 1u + DrawList::kMaxLocal);
    EXPECT_EQ(out.lights[0].type, LightType::directional);
    for (std::size_t i = 1; i < out.lights.size(); ++i)
        EXPECT_LE(out.lights[i].position.z, 20.0 - 12 + DrawList::kMaxLocal) << i;
}

}  // namespace
}  // namespace hl
