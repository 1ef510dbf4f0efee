// The engine saves the profile writes of a frame together when the frame ends: reads see each write
// at once, the file sees them all or none, and a frame that ends in an exception still has its
// writes saved when the store closes.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PrefTestSupport.h"
#include "platform/prefs/SqlitePrefStore.h"

namespace hl {
namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::string>;

// A payout in Update, looked at in LateUpdate of the same frame; throws after writing when asked.
class Payout : public Component {
    HL_COMPONENT(Payout)

    void Update() override {
        PlayerPrefs::SetInt("CashEarned", PlayerPrefs::GetInt("CashEarned", 500) + 200);
        readBack = PlayerPrefs::GetInt("CashEarned");
        PlayerPrefs::SetInt("DiamondsEarned", PlayerPrefs::GetInt("DiamondsEarned", 10) + 50);
        if (fail) throw std::runtime_error("the frame fails after its payout");
    }
    void LateUpdate() override { rowsInFrame = test::RowsOnDisk(file); }

    fs::path file;
    bool fail = false;
    int readBack = 0;
    Rows rowsInFrame;
};
HL_REFLECT(Payout, Component) {}

class FrameCommitTest : public ::testing::Test {
protected:
    test::ScratchDir dir_;
    fs::path file_ = dir_.path() / "profile.db";
};

TEST_F(FrameCommitTest, AFramesWritesAreReadAtOnceAndReachTheFileTogetherWhenItEnds) {
    const auto store = SqlitePrefStore::Open(file_);
    EngineOptions options;
    options.prefs = store.get();
    Engine engine(std::move(options));
    Payout& payout = engine.activeScene().CreateObject("Payout").AddComponent<Payout>();
    payout.file = file_;

    engine.Frame(0.02);
    EXPECT_EQ(payout.readBack, 700);
    EXPECT_EQ(payout.rowsInFrame, Rows{}) << "written before the frame ended";
    EXPECT_EQ(test::RowsOnDisk(file_), (Rows{"CashEarned=700", "DiamondsEarned=60"}));
    EXPECT_FALSE(store->HasPendingChanges());

    engine.Frame(0.02);
    EXPECT_EQ(payout.rowsInFrame, (Rows{"CashEarned=700", "DiamondsEarned=60"}));
    EXPECT_EQ(test::RowsOnDisk(file_), (Rows{"CashEarned=900", "DiamondsEarned=110"}));
}

TEST_F(FrameCommitTest, AFrameThatThrowsHasItsWritesSavedWhenTheStoreCloses) {
    {
        const auto store = SqlitePrefStore::Open(file_);
        EngineOptions options;
        options.prefs = store.get();
        Engine engine(std::move(options));
        Payout& payout = engine.activeScene().CreateObject("Payout").AddComponent<Payout>();
        payout.file = file_;
        payout.fail = true;
        EXPECT_THROW(engine.Frame(0.02), std::runtime_error);
        EXPECT_TRUE(store->HasPendingChanges());
    }
    EXPECT_EQ(test::RowsOnDisk(file_), (Rows{"CashEarned=700", "DiamondsEarned=60"}));
}

}  // namespace
}  // namespace hl
