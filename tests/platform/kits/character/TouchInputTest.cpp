// The touch controls' swap signal: a positive scroll counts once, on the frame it turns positive.
#include <gtest/gtest.h>

#include "platform/kits/character/CharacterKitTest.h"
#include "platform/kits/character/TouchInput.h"

namespace hl {
namespace {

class TouchInputTest : public CharacterKitTest {
protected:
    void Scroll(double amount) { engine.input().SetAxis(TouchInput::kSwapAxis, amount); }
    // One frame, then the signal as game code reads it in that frame.
    bool FrameSignal() {
        Frames(1);
        return TouchInput::SwapSignal();
    }
};

TEST_F(TouchInputTest, AScrollThatStaysSetSignalsForOneFrame) {
    EXPECT_FALSE(FrameSignal());
    Scroll(1);
    EXPECT_TRUE(FrameSignal());
    EXPECT_TRUE(TouchInput::SwapSignal()) << "reads within one frame agree";
    EXPECT_FALSE(FrameSignal());
    EXPECT_FALSE(FrameSignal());
    Scroll(0);
    EXPECT_FALSE(FrameSignal());
    Scroll(2);
    EXPECT_TRUE(FrameSignal());
}

TEST_F(TouchInputTest, AScrollSetWithinAFrameCountsInThatFrame) {
    EXPECT_FALSE(FrameSignal());
    Scroll(1);
    EXPECT_TRUE(TouchInput::SwapSignal());
    EXPECT_FALSE(FrameSignal());
}

TEST_F(TouchInputTest, ScrollingBackIsNoSignal) {
    Scroll(-1);
    EXPECT_FALSE(FrameSignal());
    EXPECT_FALSE(FrameSignal());
}

TEST_F(TouchInputTest, AFrameWithoutAReadStartsAfresh) {
    Scroll(1);
    EXPECT_TRUE(FrameSignal());
    Frames(1);
    EXPECT_TRUE(FrameSignal());
}

}  // namespace
}  // namespace hl
