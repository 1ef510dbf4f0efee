// Where the profile file is looked for, from the environment variables that decide it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>

#include "platform/prefs/ProfilePath.h"

namespace hl {
namespace {

// Checks which path DefaultProfilePath builds from XDG_DATA_HOME and HOME, and when it throws
// instead. The tests change both variables in the real environment of the process, so the fixture
// reads them while it is constructed and its destructor puts them back, which keeps one test's
// values from reaching the next. An empty optional stands for an unset variable in Read, Put and
// the case tables.
class ProfilePathTest : public ::testing::Test {
protected:
    ~ProfilePathTest() override {
        Put("XDG_DATA_HOME", savedData_);
        Put("HOME", savedHome_);
    }

    static std::optional<std::string> Read(const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    static void Put(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

private:
    std::optional<std::string> savedData_ = Read("XDG_DATA_HOME");
    std::optional<std::string> savedHome_ = Read("HOME");
};

TEST_F(ProfilePathTest, FollowsXdgDataHomeThenHome) {
    using Env = std::optional<std::string>;
    struct Case {
        Env data;
        Env home;
        std::string expected;
    };
    const std::string fromHome = "/home/ann/.local/share/heistline/profile.db";
    // The first two rows show that HOME plays no part once the data folder is absolute. A relative
    // data folder is passed over, so the last row gives the path under HOME.
    const Case cases[] = {
        {"/srv/data", "/home/ann", "/srv/data/heistline/profile.db"},
        {"/srv/data", std::nullopt, "/srv/data/heistline/profile.db"},
        {std::nullopt, "/home/ann", fromHome},
        {"", "/home/ann", fromHome},
        {"relative/data", "/home/ann", fromHome},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data.value_or("(unset)") + " / " + c.home.value_or("(unset)"));
        Put("XDG_DATA_HOME", c.data);
        Put("HOME", c.home);
        EXPECT_EQ(DefaultProfilePath(), std::filesystem::path(c.expected));
    }
}

TEST_F(ProfilePathTest, ThrowsWhenNoAbsoluteLocationIsSet) {
    using Env = std::optional<std::string>;
    // A relative HOME is no better than a relative data folder, so the last row leaves nothing to
    // fall back on.
    const std::pair<Env, Env> cases[] = {
        {std::nullopt, std::nullopt},
        {"", ""},
        {"relative/data", "relative-home"},
    };
    for (const auto& [data, home] : cases) {
        SCOPED_TRACE(data.value_or("(unset)") + " / " + home.value_or("(unset)"));
        Put("XDG_DATA_HOME", data);
        Put("HOME", home);
        EXPECT_THROW((void)DefaultProfilePath(), PrefStoreError);
    }
}

}  // namespace
}  // namespace hl
