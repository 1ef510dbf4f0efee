// Keeps the analytics events of every session in one JSON Lines file (the profile's folder holds
// `analytics.jsonl`): each event is appended as the same JSON object the trace writes, and flushed
// at once, so a killed session loses nothing it already sent.
#pragma once

#include <filesystem>

#include "platform/core/OutputFile.h"
#include "platform/core/Trace.h"

namespace hl {

class AnalyticsLog final : public TraceSink {
public:
    static constexpr const char* kFileName = "analytics.jsonl";

    // Opens the file for appending, creating it and its folder when missing; throws
    // std::runtime_error, naming the file, when it cannot be written. A symbolic link in the
    // file's place is not followed: the log is refused.
    explicit AnalyticsLog(const std::filesystem::path& file);

    void Record(const TraceEvent& event) override;

    [[nodiscard]] const std::filesystem::path& file() const { return file_; }
    // True once a write failed; the log then keeps nothing more.
    [[nodiscard]] bool failed() const { return failed_; }

private:
    std::filesystem::path file_;
    OutputFile out_;
    bool failed_ = false;
};

}  // namespace hl
