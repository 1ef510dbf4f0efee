// Issue messages and the readers of the plain value kinds.
#include "platform/data/JsonChecker.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace hl {

// Reads plain JSON values into C++ variables and records each mismatch as an issue instead of
// throwing. Failures all end in Report, which stamps the message with the file and the current
// pointer, so a caller must have entered the key or index before it reads. A reader that returns
// false has left its output untouched, so a default set beforehand survives a bad value.
void JsonChecker::Report(std::string message) {
    issues_.push_back({file_, Pointer(), std::move(message)});
}

void JsonChecker::Expected(std::string_view what, const json& found) {
    Report("expected " + std::string(what) + ", got " + Describe(found));
}

void JsonChecker::UnknownKey(std::string_view key) {
    Report("unknown key " + Quoted(key));
}

void JsonChecker::Missing(std::string_view key) {
    Report("missing " + Quoted(key));
}

// With the key "audio", the index 2 and the key "name" on the stack this gives /audio/2/name; an
// empty stack gives an empty string, the pointer of the whole document.
std::string JsonChecker::Pointer() const {
    std::string out;
    for (const Segment& s : pointer_) {
        if (s.isIndex)
            out += '/' + std::to_string(s.index);
        else
            AppendPointerSegment(out, s.key);
    }
    return out;
}

std::string JsonChecker::Describe(const json& value) {
    switch (value.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::object:
            return "an object";
        case json::value_t::array:
            return value.empty() ? "an empty list"
                                 : "a list of " + std::to_string(value.size()) + " values";
        case json::value_t::string: {
            std::string text = value.dump();
            // dump() has already added the quotes, so the cut drops the closing one and the suffix
            // puts it back: 36 bytes plus 4 make 40.
            if (text.size() > 40) text = text.substr(0, 36) + "...\"";
            return "the string " + text;
        }
        default:
            return value.dump();
    }
}

std::string JsonChecker::Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

bool JsonChecker::ReadInt(const json& v, std::int64_t min, std::int64_t max, std::int64_t& out) {
    const auto range = [&] {
        return "an int from " + std::to_string(min) + " to " + std::to_string(max);
    };
    if (v.is_number_unsigned()) {
        const std::uint64_t u = v.get<std::uint64_t>();
        // A negative max is tested first, because the cast would turn -1 into the largest unsigned
        // value and let every number through.
        if (max < 0 || u > static_cast<std::uint64_t>(max)) {
            Expected(range(), v);
            return false;
        }
        out = static_cast<std::int64_t>(u);
        return true;
    }
    // This test also holds for unsigned values, which is why they are handled and returned above.
    if (v.is_number_integer()) {
        const std::int64_t i = v.get<std::int64_t>();
        if (i < min || i > max) {
            Expected(range(), v);
            return false;
        }
        out = i;
        return true;
    }
    // Floats end here even when whole: 3.0 is refused, not converted.
    Expected("an int", v);
    return false;
}

bool JsonChecker::ReadNumbers(const json& v, std::size_t minCount, std::size_t maxCount,
                              double* out, std::string_view expected) {
    // Every element is checked before the first is written, so [1, "a", 3] changes nothing. The
    // caller's array must have room for maxCount doubles.
    const bool fits = v.is_array() && v.size() >= minCount && v.size() <= maxCount &&
                      std::all_of(v.begin(), v.end(), [](const json& n) { return n.is_number(); });
    if (!fits) {
        Expected(expected, v);
        return false;
    }
    for (std::size_t i = 0; i < v.size(); ++i) out[i] = v[i].get<double>();
    return true;
}

bool JsonChecker::ReadString(const json& v, std::string& out) {
    if (!v.is_string()) {
        Expected("a string", v);
        return false;
    }
    out = v.get_ref<const std::string&>();
    return true;
}

bool JsonChecker::ReadBool(const json& v, bool& out) {
    if (!v.is_boolean()) {
        Expected("a bool", v);
        return false;
    }
    out = v.get<bool>();
    return true;
}

bool JsonChecker::ReadLength(const json& v, double& out) {
    // The type test must come first: get<double>() throws on a string or a list.
    if (!v.is_number() || v.get<double>() < 0) {
        Expected("a length in seconds, 0 or more", v);
        return false;
    }
    out = v.get<double>();
    return true;
}

bool JsonChecker::ReadVector3(const json& v, Vector3& out) {
    double n[4] = {0, 0, 0, 0};
    if (!ReadNumbers(v, 3, 3, n, "a vector3 [x, y, z]")) return false;
    out = {n[0], n[1], n[2]};
    return true;
}

bool JsonChecker::ReadEuler(const json& v, Quaternion& out) {
    double n[4] = {0, 0, 0, 0};
    if (!ReadNumbers(v, 3, 3, n, "a rotation [x, y, z] in degrees")) return false;
    out = Quaternion::Euler(n[0], n[1], n[2]);
    return true;
}

bool JsonChecker::ReadColor(const json& v, Color& out) {
    // Alpha starts at 1, so [1, 0, 0] becomes the opaque colour (1, 0, 0, 1).
    double n[4] = {0, 0, 0, 1};
    if (!ReadNumbers(v, 3, 4, n, "a colour [r, g, b] or [r, g, b, a]")) return false;
    out = {n[0], n[1], n[2], n[3]};
    return true;
}

}  // namespace hl
