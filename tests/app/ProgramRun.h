// Runs the built heistline program as a user would, in a scratch folder of its own, and keeps
// its exit status and both output streams.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/ScratchDir.h"

namespace hl::test {

struct ProgramResult {
    int status = -1;  // the exit status; -1 when the program did not exit normally
    std::string out;
    std::string err;
};

class ProgramRun {
public:
    ProgramRun() : scratch_("heistline") {}

    [[nodiscard]] const std::filesystem::path& dir() const { return scratch_.path(); }

    // With a time limit, a program still running then is stopped (its status is timeout's 124).
    ProgramResult Run(const std::vector<std::string>& arguments, int timeLimitSeconds = 0) const {
        // Without a display named, `play` stays headless whatever the machine running the tests.
        std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY ";
        if (timeLimitSeconds > 0)
            command += "timeout -k 5 " + std::to_string(timeLimitSeconds) + " ";
        command += Quote(HEISTLINE_BINARY);
        for (const std::string& a : arguments) command += " " + Quote(a);
        const std::filesystem::path out = dir() / "stdout", err = dir() / "stderr";
        command += " >" + Quote(out.string()) + " 2>" + Quote(err.string());
        const int raw = std::system(command.c_str());
        ProgramResult result;
        if (raw != -1 && WIFEXITED(raw)) result.status = WEXITSTATUS(raw);
        result.out = ReadFile(out);
        result.err = ReadFile(err);
        return result;
    }

private:
    static std::string Quote(const std::string& text) {
        std::string quoted = "'";
        for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return quoted + "'";
    }

    ScratchDir scratch_;
};

inline std::string TestData(const std::string& relative) {
    return std::string(HEISTLINE_TEST_DATA) + "/" + relative;
}

}  // namespace hl::test
