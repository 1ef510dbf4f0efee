// Appending analytics events to their file.
#include "platform/kits/AnalyticsLog.h"

#include <stdexcept>
#include <system_error>

#include "platform/core/Engine.h"

namespace hl {

AnalyticsLog::AnalyticsLog(const std::filesystem::path& file) : file_(file) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    out_.open(file, std::ios::app);
    if (!out_) throw std::runtime_error("cannot write the analytics log " + file.string());
}

void AnalyticsLog::Record(const TraceEvent& event) {
    if (event.kind != "analytics" || failed_) return;
    out_ << event.ToJson().dump() << '\n';
    out_.flush();
    if (out_) return;
    // A full disk must not end the game in the middle of a frame: say so once and stop logging.
    failed_ = true;
    if (Engine* engine = Engine::currentOrNull())
        engine->trace().Warning("cannot write the analytics log " + file_.string() +
                                "; later events are not kept");
}

}  // namespace hl
