// Formatting of trace events for people.
#include "app/Timeline.h"

#include <fmt/format.h>

namespace hl {
namespace {

std::string Value(const nlohmann::json& v) {
    return v.is_string() ? fmt::format("\"{}\"", v.get<std::string>()) : v.dump();
}

std::string Describe(const TraceEvent& e) {
    const nlohmann::json& d = e.data;
    auto str = [&](const char* key) {
        return d.contains(key) ? (d[key].is_string() ? d[key].get<std::string>() : d[key].dump())
                               : "";
    };
    if (e.kind == "scene") {
        const std::string phase = str("phase");
        if (phase == "progress")
            return fmt::format("scene   {} loading {:.0f}%", str("name"),
                               d.value("progress", 0.0) * 100);
        return fmt::format("scene   {} {}", str("name"), phase);
    }
    if (e.kind == "text") return fmt::format("text    {} = {}", str("path"), Value(d["value"]));
    if (e.kind == "pref") return fmt::format("profile {} = {}", str("key"), Value(d["value"]));
    if (e.kind == "analytics") {
        // Progression events read as "analytics Start Chapter_1_Started"; other kinds of
        // analytics events show their fields.
        if (d.contains("status") && d.contains("name") && d.size() == 2)
            return fmt::format("analytics {} {}", str("status"), str("name"));
        if (d.contains("adType"))
            return fmt::format("analytics ad {} {} at {}", str("status"), str("adType"),
                               str("placement"));
        return fmt::format("analytics {}", d.dump());
    }
    if (e.kind == "ad") {
        // The ad service's life cycle: "ad      loadFailed Default noFill".
        std::string line = "ad      " + str("op");
        for (const char* key : {"placement", "reason"})
            if (d.contains(key)) line += " " + str(key);
        return line;
    }
    if (e.kind == "timescale") return fmt::format("time scale {}", str("value"));
    if (e.kind == "warning") return fmt::format("warning {}", str("message"));
    if (e.kind == "device") {
        nlohmann::json rest = d;
        if (rest.is_object()) rest.erase("op");
        return rest.empty() ? fmt::format("device  {}", str("op"))
                            : fmt::format("device  {} {}", str("op"), rest.dump());
    }
    return {};
}

}  // namespace

void Timeline::Record(const TraceEvent& event) {
    const std::string line = Describe(event);
    if (line.empty()) return;
    out_ << fmt::format("{:9.3f}s  {:<11} {}\n", event.rt, event.scene, line);
}

}  // namespace hl
