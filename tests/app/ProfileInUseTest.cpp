// One profile, one program: a second `heistline play` on a profile another has open is refused,
// naming that process, and changes nothing; the first plays on to the same end as if alone.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "app/ProgramRun.h"

namespace hl {
namespace {

using test::ProgramResult;
using test::ProgramRun;

// The summary line's account of the profile, without the wall time that differs from run to run.
std::string Summary(const std::string& out) {
    const std::size_t start = out.find("summary: ");
    if (start == std::string::npos) return "no summary in:\n" + out;
    const std::size_t end = out.find(" s of game time", start);
    return out.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The cash the summary reports ("cash N,").
std::string Cash(const std::string& out) {
    const std::size_t start = out.find("; cash ", out.find("summary: "));
    if (start == std::string::npos) return "no cash in:\n" + out;
    return out.substr(start + 7, out.find(',', start) - start - 7);
}

TEST(ProfileInUseTest, ASecondProgramOnAProfileInUseIsRefusedAndTheFirstPlaysOnWhole) {
    ProgramRun program;
    const auto play = [&](const std::string& profile) {
        return std::vector<std::string>{
            "play",       "--headless", "--profile",     (program.dir() / profile).string(),
            "--chapters", "2",          "--max-seconds", "900"};
    };
    // The same run alone on a profile of its own, for what the first must come to.
    auto alone = program.Start(play("alone/profile.db"), "alone");
    auto first = program.Start(play("shared/profile.db"), "first");

    // The first holds the profile once it has begun to play (its timeline has a first line).
    const std::string firstPid = std::to_string(first->pid());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (test::ReadFile(program.dir() / "first.out").empty()) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the first never began to play";
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    const ProgramResult second = program.Run(play("shared/profile.db"), 120);
    EXPECT_EQ(second.status, 1) << second.out;
    EXPECT_NE(
        second.err.find("preference store '" + (program.dir() / "shared" / "profile.db").string() +
                        "': in use by process " + firstPid),
        std::string::npos)
        << second.err;
    EXPECT_EQ(second.out.find("summary: "), std::string::npos) << "the second played:\n"
                                                               << second.out;

    const ProgramResult firstResult = first->Finish();
    const ProgramResult aloneResult = alone->Finish();
    ASSERT_EQ(aloneResult.status, 0) << aloneResult.err;
    ASSERT_EQ(firstResult.status, 0) << firstResult.err;
    EXPECT_NE(firstResult.out.find("2 chapter(s) played; stopping"), std::string::npos)
        << firstResult.out;
    EXPECT_EQ(Summary(firstResult.out), Summary(aloneResult.out));

    // Once the first has ended the profile opens again, holding what the first saved.
    std::vector<std::string> look = play("shared/profile.db");
    look.back() = "1";
    const ProgramResult again = program.Run(look, 120);
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(Cash(again.out), Cash(firstResult.out));
    EXPECT_FALSE(std::filesystem::exists(program.dir() / "shared" / "profile.db.lock"))
        << "the lock file outlives its program";
}

}  // namespace
}  // namespace hl
