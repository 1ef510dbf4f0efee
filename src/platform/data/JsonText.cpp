// The value is built through nlohmann's SAX interface: it reports where a fault is (a byte
// offset, turned here into a line and column), where its own parser throws the overflow of a
// number without any place, and it lets the reader see keys given twice and stop a nesting too
// deep before anything recursive walks it.
#include "platform/data/JsonText.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "platform/data/JsonChecker.h"

namespace hl {
namespace {

using json = nlohmann::json;

class DocumentBuilder {
public:
    DocumentBuilder(std::string_view text, const std::string& file) : text_(text), file_(file) {}

    bool null() { return Put(nullptr); }
    bool boolean(bool v) { return Put(v); }
    bool number_integer(json::number_integer_t v) { return Put(v); }
    bool number_unsigned(json::number_unsigned_t v) { return Put(v); }
    bool number_float(json::number_float_t v, const json::string_t&) { return Put(v); }
    bool string(json::string_t& v) { return Put(std::move(v)); }
    bool binary(json::binary_t& v) { return Put(json::binary(std::move(v))); }

    bool start_object(std::size_t) { return Open(json::object()); }
    bool start_array(std::size_t) { return Open(json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(json::string_t& k) {
        Frame& frame = stack_.back();
        frame.key = std::move(k);
        if (frame.value->contains(frame.key))
            issues_.push_back({file_, Pointer(),
                               "the key " + JsonChecker::Quoted(frame.key) +
                                   " is given more than once in this object"});
        return true;
    }

    bool parse_error(std::size_t position, const std::string& token,
                     const nlohmann::detail::exception& ex) {
        if (ex.id == 406) {
            const auto [line, column] = LineAndColumn(position - std::min(position, token.size()));
            // A number the parser read but a double cannot hold; it stands where a value would.
            issues_.push_back({file_, Pointer(true),
                               fmt::format("line {}, column {}: the number {} is beyond the range "
                                           "of a double",
                                           line, column, token)});
            return false;
        }
        std::string_view what = ex.what();
        if (const std::size_t end = what.find("] "); end != std::string_view::npos)
            what.remove_prefix(end + 2);
        issues_.push_back({file_, "", "malformed JSON: " + std::string(what)});
        return false;
    }

    [[nodiscard]] json Take() { return std::move(root_); }
    [[nodiscard]] std::vector<SceneIssue>& issues() { return issues_; }

private:
    struct Frame {
        json* value;
        std::string key;  // the key whose value comes next, in an object
    };

    // Where the next value goes: the root, the next index of an array or the key of an object.
    json* Slot() {
        if (stack_.empty()) return &root_;
        Frame& frame = stack_.back();
        if (frame.value->is_array()) {
            frame.value->push_back(nullptr);
            return &frame.value->back();
        }
        return &(*frame.value)[frame.key];  // a key given twice keeps its last value
    }

    bool Put(json value) {
        *Slot() = std::move(value);
        return true;
    }

    bool Open(json value) {
        if (stack_.size() >= static_cast<std::size_t>(kMaxJsonDepth)) {
            issues_.push_back({file_, Pointer(true),
                               fmt::format("arrays and objects nest more than {} levels deep here",
                                           kMaxJsonDepth)});
            return false;
        }
        json* slot = Slot();
        *slot = std::move(value);
        stack_.push_back({slot, {}});
        return true;
    }

    bool Close() {
        stack_.pop_back();
        return true;
    }

    // The pointer of the object or array being read, or with `next` of the value about to be
    // read in it.
    [[nodiscard]] std::string Pointer(bool next = false) const {
        std::string pointer;
        for (std::size_t i = 0; i < stack_.size(); ++i) {
            const Frame& frame = stack_[i];
            const bool last = i + 1 == stack_.size();
            if (last && !next && !frame.value->is_array()) {
                AppendPointerSegment(pointer, frame.key);  // the key just read
                break;
            }
            if (last && !next) break;
            if (frame.value->is_array()) {
                // Inner frames sit at the array's last element; the next value comes after it.
                const std::size_t size = frame.value->size();
                pointer += "/" + std::to_string(last ? size : size - 1);
            } else {
                AppendPointerSegment(pointer, frame.key);
            }
        }
        return pointer;
    }

    // The line and column (both from 1) of the character at a byte offset.
    [[nodiscard]] std::pair<std::size_t, std::size_t> LineAndColumn(std::size_t offset) const {
        const std::string_view before = text_.substr(0, std::min(offset, text_.size()));
        const std::size_t line =
            1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
        const std::size_t lineStart = before.rfind('\n');
        const std::size_t column =
            1 +
            (lineStart == std::string_view::npos ? before.size() : before.size() - lineStart - 1);
        return {line, column};
    }

    std::string_view text_;
    const std::string& file_;
    json root_;
    std::vector<Frame> stack_;
    std::vector<SceneIssue> issues_;
};

}  // namespace

json ParseJsonText(std::string_view text, const std::string& fileLabel) {
    DocumentBuilder builder(text, fileLabel);
    const bool parsed = json::sax_parse(text.begin(), text.end(), &builder);
    if (!parsed || !builder.issues().empty()) throw SceneFileError(std::move(builder.issues()));
    return builder.Take();
}

}  // namespace hl
