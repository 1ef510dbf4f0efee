// The one stream of observable effects: scene loads, activation changes, texts, preference
// writes, analytics, time scale, audio, animation, device calls and warnings. Each event carries
// the frame, game time, real time and active scene; sinks write it out or keep it for checks.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace hl {

struct TraceEvent {
    std::int64_t frame = 0;
    double t = 0;   // game time
    double rt = 0;  // real time
    std::string scene;
    std::string kind;
    nlohmann::json data;  // the kind's own fields

    // The event as one JSON object: frame, t, rt, scene, kind, then the kind's fields.
    [[nodiscard]] nlohmann::ordered_json ToJson() const;
};

class TraceSink {
public:
    virtual ~TraceSink() = default;
    virtual void Record(const TraceEvent& event) = 0;
};

class Trace {
public:
    struct Context {
        std::int64_t frame = 0;
        double t = 0;
        double rt = 0;
        std::string_view scene;
    };
    using ContextSource = Context (*)(const void* owner);

    Trace(ContextSource source, const void* owner) : source_(source), owner_(owner) {}

    // False when nobody listens: callers skip building events then.
    [[nodiscard]] bool enabled() const { return !sinks_.empty(); }
    void Emit(std::string_view kind, nlohmann::json data);
    void Warning(std::string_view message);

    void AddSink(TraceSink& sink) { sinks_.push_back(&sink); }
    void RemoveSink(TraceSink& sink);

private:
    ContextSource source_;
    const void* owner_;
    std::vector<TraceSink*> sinks_;
};

// Keeps every event in memory; tests and scripted sessions check against it.
class TraceRecorder : public TraceSink {
public:
    void Record(const TraceEvent& event) override { events.push_back(event); }
    std::vector<TraceEvent> events;
};

}  // namespace hl
