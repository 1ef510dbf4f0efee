// Formatting of trace events for people, and the story folded from them.
#include "app/Timeline.h"

#include <fmt/format.h>

#include <algorithm>
#include <string_view>

namespace hl {
namespace {

// How long (in real time) a label stays unchanged before its line counts as complete.
constexpr double kStillSeconds = 1.0;

// A label counts on when only its numbers change: "$1,200" after "$1,150", "02:41" after
// "02:42" have the same shape.
std::string Shape(std::string_view text) {
    // Each run of digits becomes one '#', so "9" and "10" share a shape, but "$950" gives "$#" and
    // "$1,200" gives "$#,#", which differ.
    std::string out;
    for (char c : text) {
        const bool digit = c >= '0' && c <= '9';
        if (!digit)
            out += c;
        else if (out.empty() || out.back() != '#')
            out += '#';
    }
    return out;
}

bool HasDigits(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string Quoted(const std::string& text) {
    return fmt::format("\"{}\"", text);
}

// Strings are quoted with their content unescaped; other values appear as JSON, such as 3 or true.
std::string Value(const nlohmann::json& v) {
    return v.is_string() ? fmt::format("\"{}\"", v.get<std::string>()) : v.dump();
}

// Returns an empty string for kinds it does not know, which Record takes as nothing to show.
std::string Describe(const TraceEvent& e) {
    const nlohmann::json& d = e.data;
    // A missing key reads as empty text. The contains test must come first, since operator[] on a
    // const json object requires the key to exist.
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
    // Read directly from const data, so text and pref events must carry a "value".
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
        // Works on a copy because op is printed on its own and the rest only when something is
        // left. Erasing by key throws on anything but an object, hence the check.
        nlohmann::json rest = d;
        if (rest.is_object()) rest.erase("op");
        return rest.empty() ? fmt::format("device  {}", str("op"))
                            : fmt::format("device  {} {}", str("op"), rest.dump());
    }
    return {};
}

}  // namespace

void Timeline::Record(const TraceEvent& event) {
    // Verbose output is written at once, with no folding and no waiting.
    if (verbose_) {
        const std::string line = Describe(event);
        if (!line.empty()) Write(event.rt, event.scene, line);
        return;
    }
    // Labels whose quiet time ran out before this event are closed first; otherwise a late change
    // would be folded into a line that was already complete.
    Settle(event.rt);
    if (event.kind == "text")
        Text(event);
    else if (event.kind == "scene")
        Scene(event);
    else if (std::string line = Describe(event); !line.empty() && Changes(event))
        Add(event.rt, event.scene, std::move(line));
    // Settles again to print what this event closed or queued, unless an older label is still open
    // in front of it.
    Settle(event.rt);
}

// Drops a pref or device event whose data equals the last one under the same key. Only the latest
// is remembered, so values A, B, A all pass, while A, A passes once. Other kinds always pass.
bool Timeline::Changes(const TraceEvent& event) {
    std::string key;
    if (event.kind == "pref")
        key = "pref " + event.data.value("key", "");
    else if (event.kind == "device")
        key = "device " + event.data.value("op", "");
    else
        return true;
    std::string value = event.data.dump();
    const auto it = lastValues_.find(key);
    if (it != lastValues_.end() && it->second == value) return false;
    lastValues_[key] = std::move(value);
    return true;
}

void Timeline::Finish() {
    // No time means that every open label is closed. Printing leaves the last line in held_, so
    // FlushHeld has to come after this.
    Settle(std::nullopt);
    FlushHeld();
    out_.flush();
}

// Extends the open entry of this path while the text is being typed or counted; otherwise closes
// it and starts another. A path therefore has at most one open entry, which is why the search can
// stop at the first match.
void Timeline::Text(const TraceEvent& event) {
    const std::string path = event.data.value("path", "");
    const std::string value = event.data.value("value", "");
    for (Entry& label : pending_) {
        if (!label.open || label.path != path) continue;
        // Typing only adds to the end: "He" to "Hel". "1" to "12" is also typing, because this
        // test goes before counting.
        const bool typed = value.size() > label.last.size() && value.starts_with(label.last);
        const bool counted =
            !typed && value != label.last && HasDigits(value) && Shape(value) == Shape(label.last);
        // An entry keeps to one manner of change. "10", "11", "12" count on, but a following "125"
        // extends the text, so it closes the entry and opens a new one. Setting the same value
        // again does so too.
        if ((typed && !label.counting) || (counted && (label.changes == 0 || label.counting))) {
            label.counting = counted;
            label.last = value;
            label.lastRt = event.rt;
            ++label.changes;
            return;
        }
        Close(label);
        break;
    }
    Entry label;
    // The line carries the time of the first value, while lastRt moves with each change and
    // decides when it has settled.
    label.rt = event.rt;
    label.scene = event.scene;
    label.open = true;
    label.path = path;
    label.first = label.last = value;
    label.lastRt = event.rt;
    pending_.push_back(std::move(label));
}

void Timeline::Scene(const TraceEvent& event) {
    const std::string name = event.data.value("name", "");
    const std::string phase = event.data.value("phase", "");
    if (phase == "loading") {
        // Only the first loading event sets the start, so repeated ones do not shorten the
        // measured time.
        if (!loadStart_) loadStart_ = event.rt;
        return;
    }
    if (phase == "progress") return;
    if (phase == "activated") {
        // What the old scene showed is complete now.
        for (Entry& label : pending_)
            if (label.open) Close(label);
        // Zero when no loading was seen; the line then leaves out the duration.
        const double loading = loadStart_ ? event.rt - *loadStart_ : 0;
        loadStart_.reset();
        Add(event.rt, event.scene,
            loading > 0 ? fmt::format("scene   {} activated, loaded in {:.3f}s", name, loading)
                        : fmt::format("scene   {} activated", name));
        return;
    }
    // Any other phase ends the measurement, so a later activation does not count from this load.
    loadStart_.reset();
    Add(event.rt, event.scene, Describe(event));
}

// Closes labels that have been still for more than kStillSeconds: one last changed at 5.0 is still
// open at 6.0 and closed at 6.1.
void Timeline::Settle(std::optional<double> rt) {
    for (Entry& label : pending_)
        if (label.open && (!rt || *rt - label.lastRt > kStillSeconds)) Close(label);
    // Prints from the front only. An open label holds back finished lines behind it, which keeps
    // the output in the order the entries began.
    while (!pending_.empty() && !pending_.front().open) {
        Print(pending_.front());
        pending_.pop_front();
    }
}

void Timeline::Close(Entry& label) {
    label.open = false;
    label.text = fmt::format("text    {} = {}", label.path, Quoted(label.last));
    if (label.counting) label.text += fmt::format(" (counted from {})", Quoted(label.first));
    // Only uncounted labels may later be joined with others that show the same value.
    label.plain = !label.counting;
}

// Queued rather than written, so that the line waits its turn behind labels still open.
void Timeline::Add(double rt, const std::string& scene, std::string text) {
    Entry line;
    line.rt = rt;
    line.scene = scene;
    line.text = std::move(text);
    pending_.push_back(std::move(line));
}

void Timeline::Print(const Entry& line) {
    // Labels given the same value at the same time in one scene share a line: A and B both showing
    // "Go" become "A, B". A line already counted as repeated cannot take more paths.
    if (held_ && held_->count == 1 && line.plain && held_->line.plain &&
        held_->line.rt == line.rt && held_->line.scene == line.scene &&
        held_->line.last == line.last) {
        held_->paths.push_back(line.path);
        return;
    }
    // Repeats of a line in the same scene are counted instead, and the line keeps the time of the
    // first. Lines with joined paths are left out, as their text names only the first path.
    if (held_ && held_->paths.size() == 1 && held_->line.text == line.text &&
        held_->line.scene == line.scene) {
        ++held_->count;
        return;
    }
    FlushHeld();
    // The new line is held, not written, because the next one may still fold into it.
    held_ = Held{line, {line.path}, 1};
}

void Timeline::FlushHeld() {
    if (!held_) return;
    std::string text = held_->line.text;
    if (held_->paths.size() > 1) {
        std::string paths;
        for (const std::string& path : held_->paths) paths += (paths.empty() ? "" : ", ") + path;
        // Rebuilt because the stored text names only the first of the joined labels.
        text = fmt::format("text    {} = {}", paths, Quoted(held_->line.last));
    }
    if (held_->count > 1) text += fmt::format(" (x{})", held_->count);
    Write(held_->line.rt, held_->line.scene, text);
    // Emptied so that a second flush writes nothing.
    held_.reset();
}

void Timeline::Write(double rt, const std::string& scene, const std::string& text) {
    // Time and scene are padded into columns, so 12.5 prints as "   12.500s"; a scene name longer
    // than 11 characters is kept whole and pushes the text right.
    out_ << fmt::format("{:9.3f}s  {:<11} {}\n", rt, scene, text);
}

}  // namespace hl
