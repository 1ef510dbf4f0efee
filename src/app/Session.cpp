// Session set-up: profile backend, scene source over the content folder, trace file, and the
// analytics log beside the profile.
#include "app/Session.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "platform/data/SceneFile.h"
#include "platform/device/DeviceServices.h"
#include "platform/kits/ads/AdClient.h"
#include "platform/kits/AnalyticsLog.h"
#include "platform/prefs/MemoryPrefStore.h"
#include "platform/prefs/ProfilePath.h"
#include "platform/prefs/SqlitePrefStore.h"

namespace hl {

class Session::JsonLinesSink : public TraceSink {
public:
    explicit JsonLinesSink(const std::filesystem::path& file) : out_(file, std::ios::trunc) {
        if (!out_) throw std::runtime_error("cannot write the trace file " + file.string());
    }
    void Record(const TraceEvent& event) override { out_ << event.ToJson().dump() << '\n'; }
    void Flush() { out_.flush(); }

private:
    std::ofstream out_;
};

std::string FirstScene(const std::filesystem::path& contentDir) {
    const std::filesystem::path file = contentDir / "build.json";
    std::ifstream in(file);
    if (!in) throw std::runtime_error(fmt::format("{}: cannot be read", file.string()));
    nlohmann::json build;
    try {
        build = nlohmann::json::parse(in);
    } catch (const nlohmann::json::parse_error& e) {
        throw std::runtime_error(fmt::format("{}: {}", file.string(), e.what()));
    }
    const auto scenes = build.find("scenes");
    if (scenes == build.end() || !scenes->is_array() || scenes->empty() ||
        !(*scenes)[0].is_string())
        throw std::runtime_error(fmt::format(
            "{}: /scenes: expected a list of scene names, the first one starting the game",
            file.string()));
    return (*scenes)[0].get<std::string>();
}

Session::Session(const SessionOptions& options) : frameTime_(options.frameTime) {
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
