// Step counting of the scripted load; the scene stays unloaded, so nothing in it awakes here.
#include "support/core/ScriptedSceneJob.h"

#include <algorithm>

#include "platform/core/Scene.h"

namespace hl {

ScriptedSceneJob::ScriptedSceneJob(std::string name, int steps, Build build)
    : scene_(std::make_unique<Scene>(std::move(name))),
      steps_(std::max(1, steps)),
      build_(std::move(build)) {}

ScriptedSceneJob::~ScriptedSceneJob() = default;

double ScriptedSceneJob::Step() {
    if (taken_ < steps_ && ++taken_ == steps_ && build_) build_(*scene_);
    return static_cast<double>(taken_) / steps_;
}

std::unique_ptr<Scene> ScriptedSceneJob::TakeScene() {
    return std::move(scene_);
}

}  // namespace hl
