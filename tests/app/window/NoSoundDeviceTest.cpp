// The window without a sound device: the game plays, silently, and says so once.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/ScratchDir.h"

namespace hl::test {
namespace {

TEST(NoSoundDeviceTest, TheWindowPlaysSilentlyWithOneWarning) {
    if (system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs xvfb-run (scripts/setup installs xvfb)";
    ScratchDir scratch("heistline-silent");
    const std::string err = (scratch.path() / "stderr").string();
    // No OpenAL back end by that name: no device can be opened on any machine.
    const std::string command = "cd '" + scratch.path().string() +
                                "' && xvfb-run -a env ALSOFT_DRIVERS=none '" HEISTLINE_BINARY
                                "' play --autopilot --fresh --profile profile.db --max-seconds 2"
                                " >stdout 2>'" +
                                err + "'";
    const int raw = system(command.c_str());
    ASSERT_TRUE(raw != -1 && WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0);
    std::ifstream in(err);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "heistline: no sound device can be opened; the game plays silently\n");
}

}  // namespace
}  // namespace hl::test
