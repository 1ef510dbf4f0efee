// Choosing the storyboard's moments from the trace, and saving its pictures and page.
#include "app/Storyboard.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace hl {
namespace {

// "Canvas/HUD/ObjectiveText" gives "ObjectiveText"; a path without a slash is returned whole.
std::string LastName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool Has(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// Works character by character in one pass, so the ampersand of an entity just added is not
// escaped again. Double quotes are covered because captions also go inside an alt attribute.
std::string Html(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

// A caption stays one line in the page.
std::string Short(const std::string& text) {
    std::string one = text;
    std::replace(one.begin(), one.end(), '\n', ' ');
    // The result never exceeds 80 bytes: 80 stay as they are, while 81 become the first 77 plus
    // three dots.
    return one.size() > 80 ? one.substr(0, 77) + "..." : one;
}

}  // namespace

// Only the last name in the path counts, so a parent called "Dialogue" does not make its labels
// lines. Objective is tested first and wins when a name matches both.
Storyboard::Moment Storyboard::TextMoment(const std::string& path) {
    const std::string name = LastName(path);
    if (Has(name, "Objective")) return Moment::objective;
    for (const char* part : {"Chat", "Dialogue", "Subtitle", "Caption", "Narration"})
        if (Has(name, part)) return Moment::line;
    return Moment::none;
}

// Both the ending and the outcome are needed: "MissionCompletePanel" makes a picture,
// "CompleteButton" does not.
Storyboard::Moment Storyboard::ShownMoment(const std::string& path) {
    const std::string name = LastName(path);
    const bool screen = name.ends_with("Panel") || name.ends_with("Screen");
    return screen && (Has(name, "Complete") || Has(name, "Fail")) ? Moment::screen : Moment::none;
}

bool Storyboard::IsFade(const std::string& path) {
    return Has(LastName(path), "Fade");
}

// timeline_ writes into line_, so line_ must stay declared before it in the class.
Storyboard::Storyboard(std::filesystem::path folder, std::unique_ptr<View> view)
    : folder_(std::move(folder)), view_(std::move(view)), timeline_(line_, true) {
    std::filesystem::create_directories(folder_);
}

Storyboard::~Storyboard() = default;

void Storyboard::TakeLine(const TraceEvent& event) {
    // line_ is a scratch buffer, emptied so that it holds only what this event produces.
    line_.str("");
    timeline_.Record(event);
    std::string line = line_.str();
    // An event without a line leaves lastTextPath_ alone, so it does not interrupt a label being
    // typed.
    if (line.empty()) return;
    if (line.back() == '\n') line.pop_back();
    // A label typed out letter by letter reads as the line it ends with.
    const std::string path = event.kind == "text" ? event.data.value("path", "") : "";
    // "H", "He", "Hel" on one path leave only "Hel", as long as no other line came between them.
    if (!path.empty() && path == lastTextPath_ && !lines_.empty())
        lines_.back() = std::move(line);
    else
        lines_.push_back(std::move(line));
    lastTextPath_ = path;
}

void Storyboard::Record(const TraceEvent& event) {
    TakeLine(event);
    if (event.kind == "scene" && event.data.value("phase", "") == "activated") {
        // The old scene's fades went with it.
        fades_ = 0;
        afterFade_.clear();
        const std::string name = event.data.value("name", "");
        // A scene activated at frame 100 is due at 103. It is marked as opening so that AfterFrame
        // can hold it back for a fade.
        due_.push_back({event.frame + kSceneDelayFrames, name, "scene " + name, true});
        return;
    }
    if (event.kind == "text") {
        const std::string path = event.data.value("path", "");
        const Moment moment = TextMoment(path);
        if (moment == Moment::none) return;
        const std::string value = event.data.value("value", "");
        if (value.empty()) {
            // A label emptied before it settled loses its picture.
            settling_.erase(path);
            return;
        }
        // Each change replaces the label's entry and so restarts its wait: changes at frames 10,
        // 12 and 14 give one picture, due at frame 26.
        settling_[path] = {event.frame + kTextSettleFrames, event.scene,
                           (moment == Moment::objective ? "objective: " : "line: ") + Short(value),
                           false};
        return;
    }
    if (event.kind == "active") {
        const std::string path = event.data.value("path", "");
        const bool shown = event.data.value("value", false);
        if (IsFade(path)) {
            // Clamped because a fade can be hidden whose showing is no longer counted, for
            // instance after a scene change reset the count.
            fades_ = std::max(0, fades_ + (shown ? 1 : -1));
            if (fades_ == 0) {
                // The wait starts afresh from the end of the fade: one that ends at frame 150
                // makes the picture due at 153.
                for (Due& d : afterFade_) d.frame = event.frame + kSceneDelayFrames;
                due_.insert(due_.end(), afterFade_.begin(), afterFade_.end());
                afterFade_.clear();
            }
        }
        if (shown && ShownMoment(path) == Moment::screen)
            due_.push_back({event.frame + kScreenDelayFrames, event.scene, LastName(path), false});
    }
}

// Everything that falls due on one frame shares a single picture, its captions joined with "; ".
void Storyboard::AfterFrame(Engine& engine) {
    const std::int64_t frame = engine.clock().frameCount();
    const std::string& scene = engine.activeScene().name();
    std::string caption;
    auto add = [&](const Due& d) {
        // What was due in a scene that is gone no longer shows.
        if (d.scene != scene) return;
        if (!caption.empty()) caption += "; ";
        caption += d.caption;
    };
    for (auto it = due_.begin(); it != due_.end();) {
        if (it->frame > frame) {
            ++it;
            continue;
        }
        // Fades are checked when the picture is due, not when it was queued, so one that starts
        // during the delay still counts. Only scene pictures wait; objectives, lines and screens
        // are taken through a fade.
        if (fades_ > 0 && it->opening)
            afterFade_.push_back(*it);
        else
            add(*it);
        it = due_.erase(it);
    }
    for (auto it = settling_.begin(); it != settling_.end();) {
        if (it->second.frame > frame) {
            ++it;
            continue;
        }
        add(it->second);
        it = settling_.erase(it);
    }
    // Still empty when nothing was due or all of it belonged to another scene; then nothing is
    // drawn.
    if (!caption.empty()) Take(engine, caption);
}

void Storyboard::Take(Engine& engine, const std::string& caption) {
    Picture p;
    p.frame = engine.clock().frameCount();
    p.time = engine.clock().unscaledTime();
    p.scene = engine.activeScene().name();
    p.caption = caption;
    // Numbered from 1 in the order taken: 0001.png, 0002.png.
    p.file = fmt::format("{:04}.png", pictures_.size() + 1);
    p.timeline = std::move(lines_);
    // A moved-from vector has no guaranteed content, so it is cleared explicitly before collecting
    // lines for the next picture.
    lines_.clear();
    lastTextPath_.clear();
    view_->Draw(engine);
    // Throws before the picture is added to pictures_, so the page lists only files that were
    // saved.
    if (!view_->ReadPixels().SavePng(folder_ / p.file))
        throw std::runtime_error("the storyboard cannot save " + (folder_ / p.file).string());
    pictures_.push_back(std::move(p));
}

// Builds the page from pictures_ in one go. Lines recorded after the last picture belong to none
// and do not appear.
void Storyboard::Finish() {
    std::ofstream page(folder_ / "index.html");
    page << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
            "<title>Heistline storyboard</title>\n<style>\n"
            "body { background: #111318; color: #ddd; font-family: sans-serif; margin: 2em; }\n"
            ".moment { display: grid; grid-template-columns: 640px 1fr; gap: 1.5em; "
            "margin-bottom: 2em; }\n"
            "img { width: 640px; border: 1px solid #333; }\n"
            "h2 { font-size: 1em; margin: 0 0 0.5em 0; color: #f5c242; }\n"
            "pre { font-size: 0.8em; white-space: pre-wrap; margin: 0; color: #aab; }\n"
            "</style></head><body>\n<h1>Heistline storyboard</h1>\n";
    if (pictures_.empty()) page << "<p>No moment to show.</p>\n";
    for (const Picture& p : pictures_) {
        // The file name goes in unescaped because Take makes it from digits and ".png"; the
        // caption and scene come from the game and are escaped.
        page << fmt::format(
            "<div class=\"moment\"><a href=\"{0}\"><img src=\"{0}\" alt=\"{1}\"></a>\n<div><h2>"
            "{2:.3f}s &middot; frame {3} &middot; {4} &middot; {1}</h2>\n<pre>",
            p.file, Html(p.caption), p.time, p.frame, Html(p.scene));
        for (const std::string& line : p.timeline) page << Html(line) << '\n';
        page << "</pre></div></div>\n";
    }
    page << "</body></html>\n";
}

}  // namespace hl
