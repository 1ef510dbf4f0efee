// Checks JSON values against what a scene file expects there, and collects the issues, each at
// the JSON pointer of the value being checked. The pointer is kept as a stack of segments and
// rendered only when an issue is reported, so checking a valid file allocates nothing for it.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/SceneIssue.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace hl {

class JsonChecker {
public:
    using json = nlohmann::json;

    explicit JsonChecker(std::string file) : file_(std::move(file)) {}

    // Enters a key or an index of the value being checked for the scope's lifetime. A key is
    // held as a view: it must outlive the scope.
    class Scope {
    public:
        Scope(JsonChecker& checker, std::string_view key) : checker_(checker) {
            checker_.PushKey(key);
        }
        Scope(JsonChecker& checker, std::size_t index) : checker_(checker) {
            checker_.PushIndex(index);
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        ~Scope() { checker_.Pop(); }

    private:
        JsonChecker& checker_;
    };

    void PushKey(std::string_view key) { pointer_.push_back({key, 0, false}); }
    void PushIndex(std::size_t index) { pointer_.push_back({{}, index, true}); }
    void Pop() { pointer_.pop_back(); }
    void ClearPointer() { pointer_.clear(); }

    void Report(std::string message);
    // "expected <what>, got <an account of found>"
    void Expected(std::string_view what, const json& found);
    void UnknownKey(std::string_view key);
    void Missing(std::string_view key);

    // Each reads a value of its kind, or reports what was expected and returns false.
    bool ReadInt(const json& value, std::int64_t min, std::int64_t max, std::int64_t& out);
    bool ReadNumbers(const json& value, std::size_t minCount, std::size_t maxCount, double* out,
                     std::string_view expected);
    bool ReadString(const json& value, std::string& out);
    bool ReadBool(const json& value, bool& out);
    bool ReadLength(const json& value, double& out);
    bool ReadVector3(const json& value, Vector3& out);
    bool ReadEuler(const json& value, Quaternion& out);
    bool ReadColor(const json& value, Color& out);

    [[nodiscard]] const std::string& file() const { return file_; }
    [[nodiscard]] bool clean() const { return issues_.empty(); }
    [[nodiscard]] std::vector<SceneIssue> TakeIssues() { return std::move(issues_); }

    [[nodiscard]] static std::string Describe(const json& value);
    [[nodiscard]] static std::string Quoted(std::string_view text);

private:
    struct Segment {
        std::string_view key;
        std::size_t index = 0;
        bool isIndex = false;
    };

    [[nodiscard]] std::string Pointer() const;

    std::string file_;
    std::vector<Segment> pointer_;
    std::vector<SceneIssue> issues_;
};

}  // namespace hl
