// Scenes built by test code instead of files, loaded through the engine's asynchronous load like
// any other: each takes a given number of frames of work, and can report chosen fractions.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/SceneLoading.h"

namespace hl::test {

class CodeScenes {
public:
    using Builder = std::function<void(Scene&)>;

    // A scene whose load reports the given fractions, one per frame, then completes.
    void Add(std::string name, Builder build, std::vector<double> fractions = {0.5}) {
        scenes_[std::move(name)] = {std::move(build), std::move(fractions)};
    }

    [[nodiscard]] SceneSource Source() const {
        return [this](std::string_view name) -> std::unique_ptr<SceneLoadJob> {
            auto it = scenes_.find(std::string(name));
            if (it == scenes_.end()) return nullptr;
            return std::make_unique<Job>(it->first, it->second);
        };
    }

private:
    struct Entry {
        Builder build;
        std::vector<double> fractions;
    };
    class Job : public SceneLoadJob {
    public:
        Job(std::string name, const Entry& entry) : name_(std::move(name)), entry_(entry) {}
        double Step() override {
            if (step_ < entry_.fractions.size()) return entry_.fractions[step_++];
            return 1;
        }
        std::unique_ptr<Scene> TakeScene() override {
            auto scene = std::make_unique<Scene>(name_);
            if (entry_.build) entry_.build(*scene);
            return scene;
        }

    private:
        std::string name_;
        const Entry& entry_;
        std::size_t step_ = 0;
    };

    std::map<std::string, Entry> scenes_;
};

}  // namespace hl::test
