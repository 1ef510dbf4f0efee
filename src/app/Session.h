// One headless run of the game: the engine with the content's scenes, the profile, the trace
// writers, and the frame loop driven at a fixed frame time.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/prefs/PrefStore.h"

namespace hl {

class AnalyticsLog;

struct SessionOptions {
    // The frame time a run may be given, in seconds: from a thousand frames a second to ten.
    static constexpr double kMinFrameTime = 0.001;
    static constexpr double kMaxFrameTime = 0.1;

    std::filesystem::path contentDir;
    std::optional<std::filesystem::path> profile;  // default: the user's profile file
    bool memoryProfile = false;                    // a profile that is never saved
    bool freshProfile = false;                     // empty the profile before starting
    std::optional<std::filesystem::path> traceFile;
    double frameTime = 1.0 / 60.0;
    std::uint64_t seed = 1;
    bool offline = false;   // no internet access: ads cannot start, reachability says so
    bool noFill = false;    // the ad service has no video to give
    bool openUrls = false;  // addresses the game opens are really opened
};

// The scene the build starts with, from content/build.json.
[[nodiscard]] std::string FirstScene(const std::filesystem::path& contentDir);

// The trace file could not be written: the run stops, since what it was asked to keep is lost.
class TraceWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Session {
public:
    explicit Session(const SessionOptions& options);
    ~Session();

    [[nodiscard]] Engine& engine() { return *engine_; }
    [[nodiscard]] PrefStore& profile() { return *profile_; }
    void AddSink(TraceSink& sink) { engine_->trace().AddSink(sink); }

    void Start(const std::string& firstScene);
    // One frame; what it traced is in the trace file when it returns, so the file can be followed
    // while the game runs. Throws TraceWriteError when the trace file cannot take it.
    void Frame();
    [[nodiscard]] double frameTime() const { return frameTime_; }

private:
    class JsonLinesSink;
    std::unique_ptr<PrefStore> profile_;
    std::unique_ptr<JsonLinesSink> traceFile_;
    std::unique_ptr<AnalyticsLog> analyticsLog_;  // beside a profile file; none in memory
    std::unique_ptr<Engine> engine_;
    double frameTime_;
};

}  // namespace hl
