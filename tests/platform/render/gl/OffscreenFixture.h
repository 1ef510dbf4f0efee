// Pixel tests of the renderer: an engine test with one offscreen view shared by the whole suite
// (a context and its shaders are made once), small pictures, and shorthands for cameras, shapes
// and the colour at a point of the picture.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/window/OffscreenView.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "support/core/EngineTest.h"

namespace hl::test {

class OffscreenTest : public EngineTest {
protected:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 90;

    static void SetUpTestSuite() {
        std::string error;
        view_ = OffscreenView::Make(kWidth, kHeight, error);
        error_ = error;
    }
    static void TearDownTestSuite() { view_.reset(); }

    void SetUp() override { ASSERT_NE(view_, nullptr) << "no offscreen GL: " << error_; }

    // Draws the engine as it stands and reads the picture back.
    Picture Shot() {
        view_->Draw(engine);
        return view_->ReadPixels();
    }

    Camera& AddCamera(const std::string& name, const Vector3& position,
                      const Vector3& euler = Vector3::zero) {
        GameObject& o = Create(name);
        o.transform().SetPosition(position);
        o.transform().SetEulerAngles(euler);
        return o.AddComponent<Camera>();
    }
    Renderer& AddShape(const std::string& name, Shape shape, const Vector3& position,
                       const Color& color, const Vector3& size = Vector3::one) {
        GameObject& o = Create(name);
        o.transform().SetPosition(position);
        Renderer& r = o.AddComponent<Renderer>();
        r.shape = shape;
        r.size = size;
        Material m;
        m.name = name + "Material";
        m.color = color;
        r.sharedMaterial = &engine.assets().AddMaterial(m);
        return r;
    }
    // A sun straight down the view: front faces facing the camera are lit fully.
    Light& AddSun(const Vector3& euler, double intensity = 1) {
        GameObject& o = Create("Sun");
        o.transform().SetEulerAngles(euler);
        Light& l = o.AddComponent<Light>();
        l.lightType = LightType::directional;
        l.SetIntensity(intensity);
        return l;
    }

    // The colour at a point given in fractions of the picture from the top left.
    static Color At(const Picture& p, double fx, double fy) {
        return p.MeanColor({fx * p.width - 1, fy * p.height - 1, 2, 2});
    }

    static inline std::unique_ptr<OffscreenView> view_;
    static inline std::string error_;
};

inline void ExpectColor(const Color& actual, const Color& expected, double tolerance,
                        const std::string& where) {
    EXPECT_NEAR(actual.r, expected.r, tolerance) << where;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << where;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << where;
}

}  // namespace hl::test
