// Opening addresses: checked, allowed by the settings, then handed to the opener as one argument
// of a directly spawned process. The opener is not waited for, so a browser that stays in the
// foreground cannot stall the frame loop; finished openers are reaped on later opens.
#include "platform/device/DeviceServices.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cerrno>
#include <utility>

#include "platform/core/Trace.h"

extern char** environ;

namespace hl {

namespace {

// Children of this process started by Spawn and not yet reaped.
std::vector<pid_t>& SpawnedChildren() {
    static std::vector<pid_t> children;
    return children;
}

void ReapFinishedChildren() {
    auto& children = SpawnedChildren();
    std::erase_if(children, [](pid_t child) {
        int status = 0;
        const pid_t result = waitpid(child, &status, WNOHANG);
        return result == child || (result < 0 && errno == ECHILD);
    });
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// RFC 3986 unreserved characters pass; every other byte becomes %XX.
std::string PercentEncode(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                                c == '~';
        if (unreserved) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

std::string WithoutTrailingSlashes(std::string address) {
    while (!address.empty() && address.back() == '/') address.pop_back();
    return address;
}

}  // namespace

DeviceServices::DeviceServices(Engine& engine)
    : engine_(engine), launcher_(&DeviceServices::Spawn) {}

DeviceServices::~DeviceServices() {
    ReapFinishedChildren();
}

void DeviceServices::SetLauncher(Launcher launcher) {
    launcher_ = launcher ? std::move(launcher) : Launcher(&DeviceServices::Spawn);
}

std::string DeviceServices::StoreDetailsAddress(std::string_view packageIdentifier) const {
    return WithoutTrailingSlashes(settings.storeAddress) +
           "/store/apps/details?id=" + PercentEncode(packageIdentifier);
}

std::string DeviceServices::DeveloperPageAddress() const {
    return WithoutTrailingSlashes(settings.storeAddress) +
           "/store/apps/dev?id=" + PercentEncode(settings.developerId) + "&hl=en_US&gl=US";
}

bool DeviceServices::IsOpenableAddress(std::string_view address) {
    std::string_view rest;
    if (StartsWithNoCase(address, "https://"))
        rest = address.substr(8);
    else if (StartsWithNoCase(address, "http://"))
        rest = address.substr(7);
    else
        return false;
    const std::size_t hostEnd = rest.find_first_of("/?#");
    if (rest.substr(0, hostEnd).empty()) return false;
    for (const char ch : address) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7F) return false;
    }
    return true;
}

bool DeviceServices::Open(std::string_view address) {
    Trace& trace = engine_.trace();
    const auto record = [&](bool opened, const char* reason) {
        if (!trace.enabled()) return;
        nlohmann::json data{
            {"op", "openURL"}, {"address", std::string(address)}, {"opened", opened}};
        if (reason) data["reason"] = reason;
        trace.Emit("device", std::move(data));
    };
    if (!IsOpenableAddress(address)) {
        trace.Warning("Device.OpenURL: refused \"" + std::string(address) +
                      "\": only http:// and https:// addresses with a host are opened");
        record(false, "not an http or https address");
        return false;
    }
    if (!settings.openUrls) {
        record(false, "opening addresses is off");
        return false;
    }
    if (settings.opener.empty() || !launcher_({settings.opener, std::string(address)})) {
        trace.Warning("Device.OpenURL: the opener \"" + settings.opener +
                      "\" could not be started for " + std::string(address));
        record(false, "the opener did not start");
        return false;
    }
    record(true, nullptr);
    return true;
}

#ifdef __EMSCRIPTEN__
// A page starts no processes: the address (the opener's last argument) opens in a new tab, where
// there is a window to open it in.
bool DeviceServices::Spawn(const std::vector<std::string>& argv) {
    if (argv.size() < 2) return false;
    // clang-format off
    return EM_ASM_INT({
        if (typeof window === "undefined" || !window.open) return 0;
        window.open(UTF8ToString($0), "_blank", "noopener");
        return 1;
    }, argv.back().c_str()) != 0;
    // clang-format on
}
#else
bool DeviceServices::Spawn(const std::vector<std::string>& argv) {
    ReapFinishedChildren();
    if (argv.empty() || argv.front().empty()) return false;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    // The opener may fall back to a terminal browser: it must not read the game's input or write
    // into its trace on standard output. Its errors still reach standard error.
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // Nor keep any file of the game's open: it gets standard input, output and error only.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t child = 0;
    const int error = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return false;
    SpawnedChildren().push_back(child);
    return true;
}
#endif

}  // namespace hl
