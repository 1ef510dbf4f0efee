// Session set-up: profile backend, scene source over the content folder, trace file, and the
// analytics log beside the profile.
#include "app/Session.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "platform/core/OutputFile.h"
#include "platform/data/JsonText.h"
#include "platform/data/SceneComposer.h"
#include "platform/data/SceneFile.h"
#include "platform/device/DeviceServices.h"
#include "platform/kits/AnalyticsLog.h"
#include "platform/kits/ads/AdClient.h"
#include "platform/prefs/MemoryPrefStore.h"
#include "platform/prefs/ProfilePath.h"
#include "platform/prefs/SqlitePrefStore.h"

namespace hl {

// The trace as JSON Lines. A frame's events are kept until the frame ends and then written at
// once, so the file holds whole lines of whole frames even when the run is killed.
class Session::JsonLinesSink : public TraceSink {
public:
    explicit JsonLinesSink(const std::filesystem::path& file)
        : out_(file, OutputFile::Mode::Truncate, true, "cannot write the trace file") {}
    ~JsonLinesSink() override {
        // The engine's teardown events; a failure here has nobody left to tell.
        if (!failed_) (void)out_.Write(frame_);
    }
    void Record(const TraceEvent& event) override {
        frame_ += event.ToJson().dump();
        frame_ += '\n';
    }
    // Throws TraceWriteError once a frame could not be written whole; nothing more is written.
    void Flush() {
        if (failed_ || frame_.empty()) return;
        if (!out_.Write(frame_)) {
            failed_ = true;
            throw TraceWriteError("cannot write the trace file " + out_.path().string() + ": " +
                                  out_.error());
        }
        frame_.clear();
    }

private:
    OutputFile out_;
    std::string frame_;
    bool failed_ = false;
};

std::string FirstScene(const std::filesystem::path& contentDir) {
    const std::filesystem::path file = contentDir / "build.json";
    const std::optional<std::string> text = ReadSceneText(file);
    if (!text) throw std::runtime_error(fmt::format("{}: cannot be read", file.string()));
    const nlohmann::json build = ParseJsonText(*text, file.string());
    const auto scenes = build.find("scenes");
    if (scenes == build.end() || !scenes->is_array() || scenes->empty() ||
        !(*scenes)[0].is_string())
        throw std::runtime_error(fmt::format(
            "{}: /scenes: expected a list of scene names, the first one starting the game",
            file.string()));
    return (*scenes)[0].get<std::string>();
}

Session::Session(const SessionOptions& options) : frameTime_(options.frameTime) {
    if (!(frameTime_ >= SessionOptions::kMinFrameTime &&
          frameTime_ <= SessionOptions::kMaxFrameTime))
        throw std::invalid_argument(fmt::format("the frame time {} s is not from {} to {} s",
                                                frameTime_, SessionOptions::kMinFrameTime,
                                                SessionOptions::kMaxFrameTime));
    std::optional<std::filesystem::path> profileFile;
    if (options.memoryProfile) {
        profile_ = std::make_unique<MemoryPrefStore>();
    } else {
        profileFile = options.profile ? *options.profile : DefaultProfilePath();
        profile_ = SqlitePrefStore::Open(*profileFile);
    }
    if (options.freshProfile) profile_->DeleteAll();
    EngineOptions engineOptions;
    engineOptions.scenes = ContentScenes(options.contentDir);
    engineOptions.prefs = profile_.get();
    engineOptions.seed = options.seed;
    engine_ = std::make_unique<Engine>(std::move(engineOptions));
    DeviceSettings& device = DeviceServices::Of(*engine_).settings;
    device.internetReachable = !options.offline;
    device.openUrls = options.openUrls;
    AdClientSettings& ads = AdClient::Of(*engine_).settings;
    ads.offline = options.offline;
    ads.noFill = options.noFill;
    if (options.traceFile) {
        traceFile_ = std::make_unique<JsonLinesSink>(*options.traceFile);
        engine_->trace().AddSink(*traceFile_);
    }
    if (profileFile) {
        analyticsLog_ =
            std::make_unique<AnalyticsLog>(profileFile->parent_path() / AnalyticsLog::kFileName);
        engine_->trace().AddSink(*analyticsLog_);
    }
}

Session::~Session() {
    engine_.reset();
}

void Session::Frame() {
    engine_->Frame(frameTime_);
    if (traceFile_) traceFile_->Flush();
}

void Session::Start(const std::string& firstScene) {
    engine_->LoadScene(firstScene);
}

}  // namespace hl
