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

namespace hl::test {

struct ProgramResult {
    int status = -1;  // the exit status; -1 when the program did not exit normally
    std::string out;
    std::string err;
};

inline std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ProgramRun {
public:
    ProgramRun() {
        std::string pattern =
            (std::filesystem::path(::testing::TempDir()) / "heistline-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        dir_ = pattern;
    }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;
    ~ProgramRun() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    [[nodiscard]] const std::filesystem::path& dir() const { return dir_; }

    ProgramResult Run(const std::vector<std::string>& arguments) const {
        std::string command = Quote(HEISTLINE_BINARY);
        for (const std::string& a : arguments) command += " " + Quote(a);
        const std::filesystem::path out = dir_ / "stdout", err = dir_ / "stderr";
        command += " >" + Quote(out.string()) + " 2>" + Quote(err.string());
        const int raw = std::system(command.c_str());
        ProgramResult result;
        if (raw != -1 && WIFEXITED(raw)) result.status = WEXITSTATUS(raw);
        result.out = ReadAll(out);
        result.err = ReadAll(err);
        return result;
    }

private:
    static std::string Quote(const std::string& text) {
        std::string quoted = "'";
        for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return quoted + "'";
    }

    std::filesystem::path dir_;
};

inline std::string TestData(const std::string& relative) {
    return std::string(HEISTLINE_TEST_DATA) + "/" + relative;
}

}  // namespace hl::test
