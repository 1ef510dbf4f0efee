// Runs the built heistline program as a user would, in a scratch folder of its own, and keeps
// its exit status and both output streams.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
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

// A program started in the background; Finish waits for it. One not waited for is killed.
class StartedProgram {
public:
    StartedProgram(pid_t pid, std::filesystem::path out, std::filesystem::path err)
        : pid_(pid), out_(std::move(out)), err_(std::move(err)) {}
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;
    ~StartedProgram() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }

    [[nodiscard]] pid_t pid() const { return pid_; }
    ProgramResult Finish() {
        ProgramResult result;
        int raw = 0;
        if (pid_ > 0 && ::waitpid(pid_, &raw, 0) == pid_ && WIFEXITED(raw))
            result.status = WEXITSTATUS(raw);
        pid_ = -1;
        result.out = ReadFile(out_);
        result.err = ReadFile(err_);
        return result;
    }

private:
    pid_t pid_;
    std::filesystem::path out_, err_;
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

    // Starts the program with its output in `<name>.out` and `<name>.err` in the folder.
    [[nodiscard]] std::unique_ptr<StartedProgram> Start(const std::vector<std::string>& arguments,
                                                        const std::string& name) const {
        const std::filesystem::path out = dir() / (name + ".out"), err = dir() / (name + ".err");
        std::vector<std::string> words = {HEISTLINE_BINARY};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (outFd < 0 || errFd < 0 || ::dup2(outFd, 1) < 0 || ::dup2(errFd, 2) < 0) _exit(127);
            ::unsetenv("DISPLAY");
            ::unsetenv("WAYLAND_DISPLAY");
            ::execv(argv[0], argv.data());
            _exit(127);
        }
        return std::make_unique<StartedProgram>(pid, out, err);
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
