// Asynchronous scene loading as the engine offers it: a load reports progress up to 0.9 while
// activation is held back, and is done (progress 1) only after activation is allowed.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace hl {

class Scene;

class SceneLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The work of building one scene, spread over frames.
class SceneLoadJob {
public:
    virtual ~SceneLoadJob() = default;
    // Does one frame's share of the work and returns the fraction done so far (1 when complete).
    // Throws SceneLoadError when the scene cannot be built.
    virtual double Step() = 0;
    // The built scene, not yet loaded; called once after Step returned 1.
    virtual std::unique_ptr<Scene> TakeScene() = 0;
};

// Finds a scene by name; null when there is no such scene.
using SceneSource = std::function<std::unique_ptr<SceneLoadJob>(std::string_view name)>;

class AsyncOperation {
public:
    explicit AsyncOperation(std::string sceneName) : sceneName_(std::move(sceneName)) {}

    [[nodiscard]] double progress() const { return progress_; }
    [[nodiscard]] bool isDone() const { return done_; }
    [[nodiscard]] bool allowSceneActivation() const { return allowActivation_; }
    void SetAllowSceneActivation(bool allow) { allowActivation_ = allow; }
    [[nodiscard]] const std::string& sceneName() const { return sceneName_; }

private:
    friend class Engine;
    std::string sceneName_;
    std::unique_ptr<SceneLoadJob> job_;
    double progress_ = 0;
    bool workDone_ = false;
    bool done_ = false;
    bool allowActivation_ = true;
};

}  // namespace hl
