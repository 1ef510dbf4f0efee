// The renderer on the gameplay scene in the middle of a wave, offscreen at 1280×720: a drawn
// frame (finished on the GPU) as a ratio to drawing the same world triangles, moved into the
// world beforehand and lit by the same program, in one instanced call in the same run (budget
// ≤ 1.5x); and the render-data upkeep (the CPU gathering of cameras, instances, lights and UI
// quads, each time after an engine frame changed the scene) as a ratio to the engine's own frame
// (budget ≤ 1x), with the player looking about as in play, so that the follow camera turns and
// moves every frame; the upkeep with the camera standing is shown beside it.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "MidWave.h"
#include "app/Session.h"
#include "app/window/OffscreenView.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/kits/character/HealthComponent.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/gl/FontAtlas.h"
#include "platform/render/gl/GlApi.h"
#include "platform/render/gl/GlProgram.h"
#include "platform/render/gl/RenderPlan.h"
#include "platform/render/gl/ShapeMesh.h"
#include "platform/render/gl/WorldPass.h"

namespace {

constexpr int kRounds = 5;
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr double kFrameBudget = 1.5;
constexpr double kUpkeepBudget = 1.0;

using bench::Best;
using bench::kFrameSeconds;
using bench::LivingEnemies;
using bench::MidWave;
using bench::NanosPerIteration;

// The player's swipe while the camera moves: degrees a frame, swinging back and forth so the
// heading sweeps about ±40° around where the wave found it, once every three seconds.
constexpr double kSwipe = 1.5;
constexpr int kSweepFrames = 180;

Best renderFrameNs, sameTrianglesNs, upkeepNs, movingUpkeepNs, engineFrameNs;
std::size_t frameTriangles = 0;
std::size_t cameraCount = 0;
std::size_t movingFrames = 0, movedViews = 0;  // of the upkeep with the camera moving
// Frames of the sweep so far, on from round to round, so the heading stays within the sweep.
int sweepFrame = 0;

struct Scene {
    std::unique_ptr<hl::Session> session;
    std::unique_ptr<hl::OffscreenView> view;
};

Scene& Shared() {
    static Scene scene = [] {
        Scene s;
        s.session = MidWave();
        std::string error;
        if (s.session) s.view = hl::OffscreenView::Make(kWidth, kHeight, error);
        if (!s.view) std::fprintf(stderr, "no offscreen view: %s\n", error.c_str());
        return s;
    }();
    return scene;
}

// The world triangles the first camera draws, moved on the CPU into the world: the positions
// and normals its instances give the unit meshes, in the lit program's vertex layout.
std::vector<float> WorldTriangles(const hl::RenderPlan& plan) {
    std::vector<float> out;
    if (plan.cameras().empty()) return out;
    hl::ShapeMesh meshes[5];
    for (hl::Shape s : {hl::Shape::box, hl::Shape::sphere, hl::Shape::capsule, hl::Shape::cylinder})
        meshes[static_cast<int>(s)] = hl::ShapeMesh::Unit(s);
    const hl::DrawOutput& world = plan.world();
    const hl::RenderPlan::CameraPass& pass = plan.cameras().front();
    for (std::size_t b = 0; b < pass.range.batchCount; ++b) {
        const hl::DrawBatch& batch = world.batches[pass.range.firstBatch + b];
        const hl::ShapeMesh& mesh = meshes[static_cast<int>(batch.shape)];
        for (std::size_t i = batch.first; i < batch.first + batch.count; ++i) {
            const hl::DrawInstance& inst = world.instances[i];
            hl::Matrix4x4 model;
            for (int k = 0; k < 16; ++k) model.m[k] = inst.model[k];
            const double q = inst.emission[3];
            for (std::uint16_t index : mesh.indices) {
                const float* v = &mesh.vertices[index * hl::ShapeMesh::kFloatsPerVertex];
                hl::Vector3 p{v[0], v[1], v[2]}, n{v[4], v[5], v[6]};
                if (batch.shape == hl::Shape::capsule) {
                    p = hl::ShapeMesh::CapsuleVertex(p, v[3], q);
                    n = {n.x * 2 * q, n.y, n.z * 2 * q};
                }
                const hl::Vector3 w = model.MultiplyPoint3x4(p);
                // Any normal does for the cost; this one is only turned, as for a rigid model.
                const hl::Vector3 wn = model.MultiplyVector(n).normalized();
                for (double f : {w.x, w.y, w.z, 0.0, wn.x, wn.y, wn.z})
                    out.push_back(static_cast<float>(f));
            }
        }
    }
    return out;
}

void BM_RenderFrame(benchmark::State& state) {
    Scene& scene = Shared();
    if (!scene.view) {
        state.SkipWithError("no mid-wave scene or no offscreen view");
        return;
    }
    hl::Engine& engine = scene.session->engine();
    scene.view->Draw(engine);  // the first frame compiles the shaders' variants
    glFinish();
    renderFrameNs.Add(NanosPerIteration(state, [&] {
        scene.view->Draw(engine);
        glFinish();
    }));
}

// The baseline: the first camera's world triangles, lit by the same program with the same lights,
// in one instanced call after the same clear.
void BM_SameTrianglesOneCall(benchmark::State& state) {
    Scene& scene = Shared();
    if (!scene.view) {
        state.SkipWithError("no mid-wave scene or no offscreen view");
        return;
    }
    scene.view->Draw(scene.session->engine());  // makes the view's context current
    static hl::RenderPlan plan(hl::FontAtlas::Shared());
    static const std::vector<float> triangles = [&] {
        plan.Prepare(hl::RenderWorld::Of(scene.session->engine()), kWidth, kHeight);
        return WorldTriangles(plan);
    }();
    constexpr int kFloats = hl::ShapeMesh::kFloatsPerVertex;
    const auto vertices = static_cast<GLsizei>(triangles.size() / kFloats);
    frameTriangles = triangles.size() / kFloats / 3;
    cameraCount = plan.cameras().size();
    static hl::WorldPass pass;
    static GLuint vao = 0;
    if (!vao) {
        GLuint buffers[2];
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glGenBuffers(2, buffers);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(triangles.size() * sizeof(float)),
                     triangles.data(), GL_STATIC_DRAW);
        constexpr GLsizei stride = kFloats * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(4 * sizeof(float)));
        // One instance: the identity, white, no emission.
        const float instance[24] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0,
                                    0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0.25f};
        glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
        glBufferData(GL_ARRAY_BUFFER, sizeof(instance), instance, GL_STATIC_DRAW);
        for (GLuint a = 0; a < 6; ++a) {
            glEnableVertexAttribArray(2 + a);
            glVertexAttribDivisor(2 + a, 1);
            glVertexAttribPointer(2 + a, 4, GL_FLOAT, GL_FALSE, sizeof(instance),
                                  reinterpret_cast<const void*>(a * 4 * sizeof(float)));
        }
        glBindVertexArray(0);
    }
    auto draw = [&] {
        glViewport(0, 0, kWidth, kHeight);
        glDisable(GL_SCISSOR_TEST);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (!plan.cameras().empty()) {
            const hl::RenderPlan::CameraPass& camera = plan.cameras().front();
            pass.Clear(camera);
            pass.BeginLit(camera, plan.world());
            glBindVertexArray(vao);
            glDrawArraysInstanced(GL_TRIANGLES, 0, vertices, 1);
            pass.EndLit();
        }
        glFinish();
    };
    draw();
    sameTrianglesNs.Add(NanosPerIteration(state, draw));
}

void BM_RenderUpkeep(benchmark::State& state) {
    Scene& scene = Shared();
    if (!scene.session) {
        state.SkipWithError("the first wave of chapter 1 did not come");
        return;
    }
    hl::RenderPlan plan(hl::FontAtlas::Shared());
    const hl::RenderWorld& world = hl::RenderWorld::Of(scene.session->engine());
    plan.Prepare(world, kWidth, kHeight);
    // Each preparation follows a real engine frame, untimed, so what the frame changed (enemies
    // moving, texts, bars) is part of the upkeep, as it is when the game draws.
    upkeepNs.Add(bench::NanosPerIterationAfter(
        state, [&] { scene.session->Frame(); }, [&] { plan.Prepare(world, kWidth, kHeight); }));
    if (LivingEnemies() == 0) state.SkipWithError("the wave ended while it was measured");
}

// The same, with the player turning as a swipe turns them: the follow camera orbits with the
// heading, so the view of the first camera differs from one frame to the next.
void BM_RenderUpkeepMovingCamera(benchmark::State& state) {
    Scene& scene = Shared();
    if (!scene.session) {
        state.SkipWithError("the first wave of chapter 1 did not come");
        return;
    }
    hl::Engine& engine = scene.session->engine();
    hl::RenderPlan plan(hl::FontAtlas::Shared());
    const hl::RenderWorld& world = hl::RenderWorld::Of(engine);
    plan.Prepare(world, kWidth, kHeight);
    hl::Matrix4x4 lastView;
    auto seen = [&] {
        if (plan.cameras().empty()) return;
        const hl::Matrix4x4& view = plan.cameras().front().view.viewProjection;
        movedViews += std::memcmp(&view, &lastView, sizeof view) != 0;
        ++movingFrames;
        lastView = view;
    };
    seen();
    movedViews = movingFrames = 0;
    std::int64_t runs = 0;  // of the untimed part; the first comes before any timed preparation
    movingUpkeepNs.Add(bench::NanosPerIterationAfter(
        state,
        [&] {
            if (runs++ > 0) seen();
            const double phase =
                2 * std::numbers::pi * (sweepFrame++ % kSweepFrames) / kSweepFrames;
            engine.input().SetAxis("Mouse X", kSwipe * std::cos(phase));
            scene.session->Frame();
        },
        [&] { plan.Prepare(world, kWidth, kHeight); }));
    seen();
    engine.input().SetAxis("Mouse X", 0);
    if (LivingEnemies() == 0) state.SkipWithError("the wave ended while it was measured");
}

void BM_EngineFrame(benchmark::State& state) {
    Scene& scene = Shared();
    if (!scene.session) {
        state.SkipWithError("the first wave of chapter 1 did not come");
        return;
    }
    engineFrameNs.Add(NanosPerIteration(state, [&] { scene.session->Frame(); }));
    if (LivingEnemies() == 0) state.SkipWithError("the wave ended while it was measured");
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::RegisterRounds(
        kRounds,
        {
            {"render_frame", BM_RenderFrame, 40, benchmark::kMillisecond},
            {"same_triangles_one_call", BM_SameTrianglesOneCall, 40, benchmark::kMillisecond},
            {"render_upkeep", BM_RenderUpkeep, 400, benchmark::kMicrosecond},
            {"render_upkeep_moving_camera", BM_RenderUpkeepMovingCamera, 400,
             benchmark::kMicrosecond},
            {"engine_frame", BM_EngineFrame, 400, benchmark::kMicrosecond},
        });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    if (!renderFrameNs.measured() || !sameTrianglesNs.measured() || !upkeepNs.measured() ||
        !movingUpkeepNs.measured() || !engineFrameNs.measured()) {
        std::printf("render frame: not measured FAILED\n");
        return 1;
    }
    const double frame = renderFrameNs.ns / sameTrianglesNs.ns;
    std::printf(
        "render frame of the gameplay scene mid-wave at %dx%d (%zu camera(s) drawn, the UI over "
        "them): %.2f ms vs %.2f ms for its %zu world triangles lit the same way in one instanced "
        "call = %.2fx (budget <= %.1fx) %s\n",
        kWidth, kHeight, cameraCount, renderFrameNs.ns / 1e6, sameTrianglesNs.ns / 1e6,
        frameTriangles, frame, kFrameBudget, bench::Verdict(frame <= kFrameBudget));
    const double upkeep = movingUpkeepNs.ns / engineFrameNs.ns;
    std::printf(
        "render-data upkeep per frame with the follow camera moving (its view changed in %zu of "
        "%zu frames): %.1f us vs %.1f us for the engine's frame = %.2fx (budget <= %.1fx) %s\n",
        movedViews, movingFrames, movingUpkeepNs.ns / 1000, engineFrameNs.ns / 1000, upkeep,
        kUpkeepBudget, bench::Verdict(upkeep <= kUpkeepBudget));
    std::printf("render-data upkeep per frame with the camera standing: %.1f us = %.2fx\n",
                upkeepNs.ns / 1000, upkeepNs.ns / engineFrameNs.ns);
    return frame <= kFrameBudget && upkeep <= kUpkeepBudget ? 0 : 1;
}
