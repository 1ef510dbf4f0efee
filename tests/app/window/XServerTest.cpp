// Through a real X server: Xvfb, the game's own window opened by `heistline play`, and xdotool
// moving the pointer onto a main-menu button and clicking it; the trace shows the click reached
// the game. Skipped where Xvfb or xdotool is not installed.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/Expectations.h"
#include "app/Session.h"
#include "platform/core/GameObject.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/UiLayout.h"
#include "support/ScratchDir.h"

extern char** environ;

namespace hl {
namespace {

constexpr int kWidth = 1280, kHeight = 720;  // the window's default size
constexpr const char* kPlayButton = "Canvas/MainMenuPanel/ModePanel/PlayBtn";

std::optional<std::filesystem::path> FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::filesystem::path candidate =
            std::filesystem::path(dirs.substr(start, end - start)) / name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

// The test's environment for a child, with DISPLAY set and SDL left to choose its own driver.
std::vector<std::string> ChildEnvironment(const std::string& display) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
            entry.rfind("SDL_VIDEODRIVER=", 0) == 0 || entry.rfind("LSAN_OPTIONS=", 0) == 0)
            continue;
        env.push_back(entry);
    }
    if (!display.empty()) env.push_back("DISPLAY=" + display);
    // Under a leak checker, what the system's D-Bus library keeps is not the game's to answer.
    env.push_back("LSAN_OPTIONS=suppressions=" + std::string(HEISTLINE_TEST_DATA) +
                  "/../app/window/x11-leaks.supp");
    return env;
}

class Child {
public:
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
        std::vector<char*> args, vars;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (const std::string& v : env) vars.push_back(const_cast<char*>(v.c_str()));
        vars.push_back(nullptr);
        if (posix_spawnp(&pid_, args[0], nullptr, nullptr, args.data(), vars.data()) != 0)
            pid_ = -1;
    }
    ~Child() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    [[nodiscard]] bool started() const { return pid_ > 0; }
    void Signal(int signal) const { kill(pid_, signal); }
    // The exit status once it ended within the time; none otherwise.
    std::optional<int> Wait(double seconds) {
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return std::nullopt;
    }

private:
    pid_t pid_ = -1;
    bool exited_ = false;
};

// Standard output of a command run with that environment.
std::string Output(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return "";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> args, vars;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& v : env) vars.push_back(const_cast<char*>(v.c_str()));
    vars.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), vars.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    std::string out;
    char buffer[256];
    for (ssize_t n; spawned == 0 && (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    if (spawned == 0) waitpid(pid, nullptr, 0);
    return out;
}

// Where the button is in the window, from the top left as X counts: the main menu laid out for
// the window's size by a headless run of the same content.
std::optional<std::pair<int, int>> WhereTheButtonIs() {
    SessionOptions options;
    options.contentDir = HEISTLINE_CONTENT_DIR;
    options.memoryProfile = true;
    Session session(options);
    session.Start("MainMenu");
    for (int i = 0; i < 180; ++i) session.Frame();
    const GameObject* button = FindScriptObject(session.engine(), kPlayButton);
    std::vector<UiElement> elements;
    UiLayout::Lay(RenderWorld::Of(session.engine()), kWidth, kHeight, elements);
    for (const UiElement& e : elements)
        if (e.object == button) {
            const Vector2 c = e.rect.center();
            return std::make_pair(static_cast<int>(c.x), static_cast<int>(kHeight - c.y));
        }
    return std::nullopt;
}

TEST(XServerTest, XdotoolClicksAMainMenuButtonInTheGamesWindow) {
    const auto xvfb = FindProgram("Xvfb");
    const auto xdotool = FindProgram("xdotool");
    if (!xvfb || !xdotool) GTEST_SKIP() << "needs Xvfb and xdotool (scripts/setup installs them)";
    const auto target = WhereTheButtonIs();
    ASSERT_TRUE(target) << kPlayButton << " is not laid out on the main menu";

    // Xvfb takes a free display number and writes it down the pipe once it is ready.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    Child server({xvfb->string(), "-displayfd", std::to_string(ready[1]), "-screen", "0",
                  fmt::format("{}x{}x24", kWidth, kHeight), "-nolisten", "tcp"},
                 ChildEnvironment(""));
    close(ready[1]);
    ASSERT_TRUE(server.started());
    pollfd wait{ready[0], POLLIN, 0};
    std::string number;
    char c = 0;
    while (poll(&wait, 1, 15000) > 0 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    close(ready[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    const std::vector<std::string> env = ChildEnvironment(":" + number);

    test::ScratchDir dir;
    const std::filesystem::path trace = dir.path() / "trace.jsonl";
    Child game({HEISTLINE_BINARY, "play", "--start", "MainMenu", "--fresh", "--profile",
                (dir.path() / "profile.db").string(), "--trace", trace.string()},
               env);
    ASSERT_TRUE(game.started());
    std::string window;
    for (int i = 0; i < 150 && window.empty(); ++i) {
        window = Output({xdotool->string(), "search", "--name", "^Heistline$"}, env);
        if (const auto end = window.find('\n'); end != std::string::npos) window.resize(end);
        if (window.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_FALSE(window.empty()) << "the game's window never appeared";
    // Without a window manager nothing gives the window the focus but us.
    Output({xdotool->string(), "windowfocus", "--sync", window}, env);

    const std::string click = "\"kind\":\"click\",\"path\":\"" + std::string(kPlayButton) + "\"";
    bool clicked = false;
    // The menu takes a moment to show and settle; the click is tried again until it lands.
    for (int attempt = 0; attempt < 15 && !clicked; ++attempt) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        Output({xdotool->string(), "mousemove", "--window", window, std::to_string(target->first),
                std::to_string(target->second), "click", "1"},
               env);
        for (int i = 0; i < 20 && !clicked; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            clicked = test::ReadFile(trace).find(click) != std::string::npos;
        }
    }
    EXPECT_TRUE(clicked) << "no click on " << kPlayButton << " in the trace";
    game.Signal(SIGTERM);  // SDL turns it into a quit: the run ends as when the window closes
    EXPECT_EQ(game.Wait(20), std::optional<int>(0));
    server.Signal(SIGTERM);
    server.Wait(10);
}

}  // namespace
}  // namespace hl
