// Spreads the load of a scene file over nine frames.
#include "platform/data/JsonSceneJob.h"

#include <stdexcept>

#include "platform/core/Scene.h"
#include "platform/data/SoundFiles.h"

namespace hl {

// Loads a scene file over nine calls of Step: the first reads and checks it, the others have the
// builder work through chunk_ objects at a time, and TakeScene hands over the result once. The
// counter steps_ tells which phase a call is in, and a stored exception ends every later call at
// once.
JsonSceneJob::JsonSceneJob(std::filesystem::path file, AssetDatabase* assets,
                           std::optional<std::filesystem::path> sounds)
    : file_(std::move(file)), assets_(assets), sounds_(std::move(sounds)) {}

double JsonSceneJob::Step() {
    constexpr int kTotalSteps = kBuildSteps + 1;
    if (failure_) std::rethrow_exception(failure_);
    if (steps_ == kTotalSteps) return 1;
    ++steps_;
    if (steps_ == 1) {
        try {
            blueprint_.emplace(SceneBlueprint::FromFile(file_));
            std::vector<SceneIssue> issues;
            ReadClipLengths(blueprint_->assets().audio, sounds_, file_.string(), issues);
            if (!issues.empty()) throw SceneFileError(std::move(issues));
        } catch (...) {
            failure_ = std::current_exception();
            throw;
        }
        builder_ = std::make_unique<SceneBuilder>(*blueprint_, assets_);
        const std::size_t objects = blueprint_->objectCount();
        // Rounded up, so 20 objects give (20 + 7) / 8 = 3 a step; an empty scene still gets 1.
        chunk_ = std::max<std::size_t>(1, (objects + kBuildSteps - 1) / kBuildSteps);
        return 1.0 / kTotalSteps;
    }
    builder_->Step(chunk_);
    if (steps_ < kTotalSteps) return static_cast<double>(steps_) / kTotalSteps;
    // Runs the builder to its end, so that progress 1 is returned only with a finished scene.
    while (!builder_->Step(chunk_)) {
    }
    return 1;
}

std::unique_ptr<Scene> JsonSceneJob::TakeScene() {
    if (!builder_ || !builder_->done())
        throw std::logic_error("scene file " + file_.string() + " is not loaded yet");
    std::unique_ptr<Scene> scene = builder_->TakeScene();
    // The builder was made from *blueprint_, so it goes first.
    builder_.reset();
    blueprint_.reset();
    return scene;
}

}  // namespace hl
