// A scene load that takes a given number of frames and builds its scene with a test's function
// on the last one, the way a real loader finishes its work over several frames.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/SceneLoading.h"

namespace hl {

class ScriptedSceneJob : public SceneLoadJob {
public:
    using Build = std::function<void(Scene&)>;

    ScriptedSceneJob(std::string name, int steps, Build build);
    ~ScriptedSceneJob() override;

    double Step() override;
    std::unique_ptr<Scene> TakeScene() override;

private:
    std::unique_ptr<Scene> scene_;
    int steps_;
    int taken_ = 0;
    Build build_;
};

}  // namespace hl
