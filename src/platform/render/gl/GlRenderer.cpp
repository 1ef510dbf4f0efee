// The frame: plan on the CPU, then clear, each camera's world, and the UI over all of them.
#include "platform/render/gl/GlRenderer.h"

#include "platform/core/Engine.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/gl/FontAtlas.h"
#include "platform/render/gl/GlApi.h"
#include "platform/render/gl/RenderPlan.h"
#include "platform/render/gl/UiPass.h"
#include "platform/render/gl/WorldPass.h"

namespace hl {

struct GlRenderer::Passes {
    explicit Passes(const FontAtlas& font) : plan(font), ui(font) {}
    RenderPlan plan;
    WorldPass world;
    UiPass ui;
};

GlRenderer::GlRenderer() : passes_(std::make_unique<Passes>(FontAtlas::Shared())) {}

GlRenderer::~GlRenderer() = default;

void GlRenderer::Draw(Engine& engine, int width, int height) {
    if (width <= 0 || height <= 0) return;
    RenderPlan& plan = passes_->plan;
    plan.Prepare(RenderWorld::Of(engine), width, height);

    // Where no camera draws, the picture is black.
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    passes_->world.Upload(plan.world());
    for (const RenderPlan::CameraPass& pass : plan.cameras())
        passes_->world.Draw(pass, plan.world());
    glDisable(GL_SCISSOR_TEST);
    passes_->ui.Draw(plan.ui(), width, height);
}

}  // namespace hl
