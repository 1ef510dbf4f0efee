// Appending analytics events to their file.
#include "platform/kits/AnalyticsLog.h"

#include <system_error>

#include "platform/core/Engine.h"

namespace hl {

namespace {

const std::filesystem::path& WithFolder(const std::filesystem::path& file) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    return file;
}

}  // namespace

AnalyticsLog::AnalyticsLog(const std::filesystem::path& file)
    : file_(file),
      out_(WithFolder(file), OutputFile::Mode::Append, false, "cannot write the analytics log") {}

void AnalyticsLog::Record(const TraceEvent& event) {
    if (event.kind != "analytics" || failed_) return;
    if (out_.Write(event.ToJson().dump() + '\n')) return;
    // A full disk must not end the game in the middle of a frame: say so once and stop logging.
    failed_ = true;
    if (Engine* engine = Engine::currentOrNull())
        engine->trace().Warning("cannot write the analytics log " + file_.string() +
                                "; later events are not kept");
}

}  // namespace hl
