// Device calls show up in the trace; the answers come from the engine's device settings; an
// address is handed to the opener only when it is http or https and opening is allowed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/device/DeviceServices.h"
#include "support/ScratchDir.h"

namespace hl {
namespace {

// The static Device calls name no engine, so each test sets up state through `device` on the
// fixture's own engine and observes it through Device, the trace or the recorded launches.
class DeviceTest : public ::testing::Test {
protected:
    DeviceTest() {
        engine.trace().AddSink(recorder);
        // Stands in for the launcher that starts programs: it records the argument list and
        // answers with `launcherStarts`. The flag is read at each call, so a test may change it
        // after construction.
        device.SetLauncher([this](const std::vector<std::string>& argv) {
            launches.push_back(argv);
            return launcherStarts;
        });
    }
    // Copies the payloads of one kind in the order they were recorded, so tests can compare by
    // index and warnings do not shift the device events.
    [[nodiscard]] std::vector<nlohmann::json> Events(std::string_view kind) const {
        std::vector<nlohmann::json> out;
        for (const TraceEvent& e : recorder.events)
            if (e.kind == kind) out.push_back(e.data);
        return out;
    }

    Engine engine;
    TraceRecorder recorder;
    // Initialised from `engine`, which therefore has to stay declared above it.
    DeviceServices& device = DeviceServices::Of(engine);
    std::vector<std::vector<std::string>> launches;
    bool launcherStarts = true;
};

TEST_F(DeviceTest, VibrateIsTraced) {
    Device::Vibrate();
    Device::Vibrate();
    // Counts the whole recording, not just the device events, so a stray event of another kind
    // would fail here too.
    ASSERT_EQ(recorder.events.size(), 2u);
    for (const TraceEvent& e : recorder.events) {
        EXPECT_EQ(e.kind, "device");
        EXPECT_EQ(e.data, (nlohmann::json{{"op", "vibrate"}}));
    }
}

TEST_F(DeviceTest, ReachabilityFollowsTheSettingAndEachReadIsTraced) {
    EXPECT_TRUE(Device::HasInternetAccess());
    device.settings.internetReachable = false;
    EXPECT_EQ(Device::internetReachability(), InternetReachability::NotReachable);
    EXPECT_FALSE(Device::HasInternetAccess());
    const auto events = Events("device");
    // HasInternetAccess reads through internetReachability, so the three calls leave three events:
    // one Reachable, then two NotReachable once the setting changed.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0], (nlohmann::json{{"op", "internetReachability"}, {"value", "Reachable"}}));
    EXPECT_EQ(events[2],
              (nlohmann::json{{"op", "internetReachability"}, {"value", "NotReachable"}}));
}

TEST_F(DeviceTest, SleepTimeoutPackageIdentifierAndQuitAreKeptAndTraced) {
    EXPECT_EQ(Device::sleepTimeout(), SleepTimeout::SystemSetting);
    Device::SetSleepTimeout(SleepTimeout::NeverSleep);
    EXPECT_EQ(Device::sleepTimeout(), SleepTimeout::NeverSleep);

    device.settings.packageIdentifier = "com.example.heist";
    EXPECT_EQ(Device::PackageIdentifier(), "com.example.heist");

    EXPECT_FALSE(Device::quitRequested());
    Device::Quit();
    EXPECT_TRUE(Device::quitRequested());

    // Only three events for seven calls: reading the sleep timeout or quitRequested leaves no
    // trace, while setting the timeout, reading the package identifier and quitting do.
    EXPECT_EQ(Events("device"), (std::vector<nlohmann::json>{
                                    {{"op", "sleepTimeout"}, {"value", "NeverSleep"}},
                                    {{"op", "packageIdentifier"}, {"value", "com.example.heist"}},
                                    {{"op", "quit"}},
                                }));
}

TEST_F(DeviceTest, EachEngineHasItsOwnDevice) {
    Device::Quit();
    device.settings.internetReachable = false;
    // From here the static calls answer for the newer engine, which still has its defaults
    // although the first one has quit and is offline.
    Engine other;
    EXPECT_FALSE(Device::quitRequested());
    EXPECT_TRUE(Device::HasInternetAccess());
}

struct AddressCase {
    const char* address;
    bool openable;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// AddressCase; failures then show the address instead of raw bytes.
void PrintTo(const AddressCase& c, std::ostream* os) {
    *os << '"' << c.address << '"';
}

class AddressCheck : public DeviceTest, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(AddressCheck, OnlyHttpAndHttpsAddressesWithAHostReachTheOpener) {
    const AddressCase& c = GetParam();
    // Opening is off by default. Without this line every address would be refused for that reason
    // and the refused cases would prove nothing about the address check.
    device.settings.openUrls = true;
    EXPECT_EQ(DeviceServices::IsOpenableAddress(c.address), c.openable);
    EXPECT_EQ(Device::OpenURL(c.address), c.openable);

    const auto events = Events("device");
    // One event per OpenURL call, opened or refused; IsOpenableAddress on its own traces nothing.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["op"], "openURL");
    EXPECT_EQ(events[0]["address"], c.address);
    EXPECT_EQ(events[0]["opened"], c.openable);
    EXPECT_EQ(Events("warning").size(), c.openable ? 0u : 1u);
    if (c.openable) {
        EXPECT_EQ(launches, (std::vector<std::vector<std::string>>{{"xdg-open", c.address}}));
    } else {
        EXPECT_TRUE(launches.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, AddressCheck,
    ::testing::Values(
        AddressCase{"https://play.google.com/store/apps/details?id=a.b", true},
        AddressCase{"http://example.com", true}, AddressCase{"HTTPS://example.com/Privacy", true},
        AddressCase{"https://example.com?q=a;b&c=$(id)", true},
        AddressCase{"ftp://example.com/file", false}, AddressCase{"file:///etc/passwd", false},
        AddressCase{"javascript:alert(1)", false}, AddressCase{"market://details?id=a.b", false},
        AddressCase{"https://", false}, AddressCase{"https:///path", false},
        AddressCase{"http:/example.com", false}, AddressCase{" https://example.com", false},
        AddressCase{"https://example.com/a\nb", false}, AddressCase{"-https://example.com", false},
        AddressCase{"", false}));

TEST_F(DeviceTest, NothingIsOpenedWhileTheSettingIsOff) {
    ASSERT_FALSE(device.settings.openUrls);
    EXPECT_FALSE(Device::OpenURL("https://example.com"));
    EXPECT_TRUE(launches.empty());
    // The setting being off is told as a reason in the event and raises no warning, unlike a
    // refused address or an opener that fails to start.
    EXPECT_EQ(Events("device"),
              (std::vector<nlohmann::json>{{{"op", "openURL"},
                                            {"address", "https://example.com"},
                                            {"opened", false},
                                            {"reason", "opening addresses is off"}}}));
    EXPECT_TRUE(Events("warning").empty());
}

TEST_F(DeviceTest, TheAddressIsOneArgumentOfTheConfiguredOpener) {
    device.settings.openUrls = true;
    device.settings.opener = "my-opener";
    const std::string address = "https://example.com/a b";  // refused: a space
    EXPECT_FALSE(Device::OpenURL(address));
    EXPECT_TRUE(Device::OpenURL("https://example.com/x?a=1&b='2'|3"));
    // The refused address never reaches the launcher, and the quotes and the bar in the other
    // arrive unchanged, with no shell quoting added.
    EXPECT_EQ(launches, (std::vector<std::vector<std::string>>{
                            {"my-opener", "https://example.com/x?a=1&b='2'|3"}}));
}

TEST_F(DeviceTest, AnOpenerThatDoesNotStartIsReported) {
    device.settings.openUrls = true;
    // The address itself passes the check here, so the false result and the warning come from the
    // launcher's answer alone.
    launcherStarts = false;
    EXPECT_FALSE(Device::OpenURL("https://example.com"));
    EXPECT_EQ(Events("device").at(0)["opened"], false);
    EXPECT_EQ(Events("warning").size(), 1u);
}

TEST_F(DeviceTest, TheDefaultLauncherSpawnsAProgramFoundOnThePathAndRefusesAMissingOne) {
    // A null launcher brings back the default one, so real processes start from here on.
    device.SetLauncher(nullptr);
    device.settings.openUrls = true;
    device.settings.opener = "true";  // a harmless stand-in for the desktop's opener
    EXPECT_TRUE(Device::OpenURL("https://example.com"));
    device.settings.opener = "/nonexistent/heistline-opener";
    EXPECT_FALSE(Device::OpenURL("https://example.com"));
    // The single warning belongs to the missing program; the first opening added none.
    EXPECT_EQ(Events("warning").size(), 1u);
    // An empty argument list has no program to run and gives false.
    EXPECT_FALSE(DeviceServices::Spawn({}));
}

TEST_F(DeviceTest, TheSpawnedOpenerGetsOnlyStandardInputOutputAndError) {
    test::ScratchDir scratch("opener");
    // A file the game holds open without close-on-exec, as a library might.
    const std::filesystem::path held = scratch.path() / "held";
    const int fd = ::open(held.c_str(), O_WRONLY | O_CREAT, 0600);
    // A descriptor below 3 would take a standard slot, which the spawned program has anyway, and
    // the test could no longer tell whether it leaked.
    ASSERT_GE(fd, 3);
    const std::filesystem::path listing = scratch.path() / "fds";
    // The listing exists as soon as the shell redirects into it, perhaps still empty. This second
    // file is touched after ls ends, so its presence means the listing is complete.
    const std::filesystem::path done = scratch.path() / "done";
    // The shell lists what its own descriptors lead to (ls runs in a child of it).
    ASSERT_TRUE(DeviceServices::Spawn(
        {"sh", "-c",
         "ls -l /proc/$$/fd > '" + listing.string() + "'; touch '" + done.string() + "'"}));
    // Spawn does not wait for the program to end, so poll for up to 500 × 10 ms, five seconds.
    for (int i = 0; i < 500 && !std::filesystem::exists(done); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::close(fd);
    const std::string fds = test::ReadFile(listing);
    EXPECT_NE(fds.find(" 0 -> /dev/null"), std::string::npos) << fds;
    // Each descriptor is listed as a link to what it leads to, so an inherited one would show the
    // held file's path.
    EXPECT_EQ(fds.find(held.string()), std::string::npos) << fds;
}

TEST_F(DeviceTest, TheDefaultAddressesCanBeOpened) {
    EXPECT_TRUE(DeviceServices::IsOpenableAddress(
        device.StoreDetailsAddress(device.settings.packageIdentifier)));
    EXPECT_TRUE(DeviceServices::IsOpenableAddress(device.DeveloperPageAddress()));
    EXPECT_TRUE(DeviceServices::IsOpenableAddress(device.settings.privacyPolicyAddress));
}

TEST_F(DeviceTest, StoreAddressesAreBuiltFromTheSettings) {
    // The trailing slash must not be doubled when the path is appended.
    device.settings.storeAddress = "https://store.example/";
    device.settings.developerId = "Heist Games&Co";
    EXPECT_EQ(device.StoreDetailsAddress("com.example.heist"),
              "https://store.example/store/apps/details?id=com.example.heist");
    // The id is percent-encoded: the space becomes %20 and the ampersand %26. A bare ampersand
    // would end the id at "Heist Games", and a bare space would make the address unopenable.
    EXPECT_EQ(device.DeveloperPageAddress(),
              "https://store.example/store/apps/dev?id=Heist%20Games%26Co&hl=en_US&gl=US");
    EXPECT_TRUE(DeviceServices::IsOpenableAddress(device.DeveloperPageAddress()));
}

}  // namespace
}  // namespace hl
