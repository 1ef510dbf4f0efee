// The readable timeline `heistline play` prints from the trace. It tells the run as a story: one
// line per scene shown (with how long it loaded), line of text, profile change, analytics event,
// ad and device call, time scale and warning. A label typed out letter by letter is one line,
// printed once it is complete, with the time its typing started; a number counting up (or down)
// is one line with its final value; repeats of the same line in a row are one line with their
// count; several labels showing the same text at once are one line; a profile write or device
// call that repeats the value written before is left out. Verbose, it prints a line for each of
// those events as it comes instead. The trace itself keeps every event either way.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Trace.h"

namespace hl {

class Timeline : public TraceSink {
public:
    explicit Timeline(std::ostream& out, bool verbose = false) : out_(out), verbose_(verbose) {}
    ~Timeline() override { Finish(); }
    Timeline(const Timeline&) = delete;
    Timeline& operator=(const Timeline&) = delete;

    void Record(const TraceEvent& event) override;
    // Prints what is still held back (a label still being typed, a count, a repeated line).
    void Finish();

private:
    // A line waiting to be printed: lines print in the order their events came, each once it is
    // complete, so a label still being typed holds back the lines after it.
    struct Entry {
        double rt = 0;
        std::string scene;
        std::string text;  // the line, once complete
        // A label's text, open while it may still be typed on or counted.
        bool open = false;
        std::string path;
        std::string first;
        std::string last;
        double lastRt = 0;
        int changes = 0;
        bool counting = false;
        bool plain = false;  // a label's text, not a count: labels showing it at once share a line
    };
    // The last line, held while it repeats or other labels show the same text at the same time.
    struct Held {
        Entry line;
        std::vector<std::string> paths;  // of the labels showing its text
        int count = 1;
    };

    void Text(const TraceEvent& event);
    void Scene(const TraceEvent& event);
    // Closes the labels that have been still for a while by `rt` (all of them without), then
    // prints the complete lines at the front.
    void Settle(std::optional<double> rt);
    static void Close(Entry& label);
    void Add(double rt, const std::string& scene, std::string text);
    // False for a profile write or device call that repeats the value written before.
    bool Changes(const TraceEvent& event);
    void Print(const Entry& line);
    void FlushHeld();
    void Write(double rt, const std::string& scene, const std::string& text);

    std::ostream& out_;
    bool verbose_;
    std::deque<Entry> pending_;
    std::optional<Held> held_;
    // The last value written of each profile key and of each device call, so a write that
    // changes nothing is left out.
    std::map<std::string, std::string, std::less<>> lastValues_;
    std::optional<double> loadStart_;  // real time the scene load under way started
};

}  // namespace hl
