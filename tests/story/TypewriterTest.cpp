// The shared typewriter: one code unit per step in real time, the source read afresh each step,
// and never a broken character on the label.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/time/Time.h"
#include "platform/ui/Text.h"
#include "story/Typewriter.h"

namespace hl {
namespace {

// Types text onto a label through a small owner component and steps the engine by hand to see what
// the label shows and when. The owner holds the source string, the typed copy and a record of when
// typing finished, and Type hands the routine pointers to both strings, so a test can change the
// source halfway. Run collects the label's changes frame by frame. The last tests check the UTF-16
// conversion beneath the typing, where a character can span two units and malformed bytes must
// still give valid text.
class TypewriterOwner final : public Component {
    HL_COMPONENT(TypewriterOwner)
    Ref<Text> label;
    std::string fullText;
    std::string currentText;
    int finished = 0;
    double finishedAt = -1;
    void Type(double delay) {
        // The routine keeps pointers into this component and the callback captures it, so the
        // owner has to outlive the typing.
        StartCoroutine(TypewriterRoutine(label, &fullText, &currentText, delay, [this] {
            ++finished;
            finishedAt = Time::unscaledTime();
        }));
    }
};
HL_REFLECT(TypewriterOwner, Component) {}

class TypewriterTest : public ::testing::Test {
protected:
    TypewriterTest() {
        Scene& scene = engine.ResetScene("Typing");
        text = &scene.CreateObject("Label").AddComponent<Text>();
        owner = &scene.CreateObject("Owner").AddComponent<TypewriterOwner>();
        owner->label = text;
    }
    // What the label showed, one entry per change, while running `frames` frames of 1/100 s.
    std::vector<std::string> Run(int frames) {
        std::vector<std::string> shown;
        // Seeds the list with the text already on the label, since the first character appears
        // before any frame has run.
        if (!text->text().empty()) shown.push_back(text->text());
        for (int i = 0; i < frames; ++i) {
            engine.Frame(0.01);
            if (shown.empty() || shown.back() != text->text()) shown.push_back(text->text());
        }
        return shown;
    }

    Engine engine;
    Text* text = nullptr;
    TypewriterOwner* owner = nullptr;
};

TEST_F(TypewriterTest, FirstStepShowsOneCharacterAtOnceAndTheTextEndsWhole) {
    owner->fullText = "Hey";
    const double start = Time::unscaledTime();
    owner->Type(0.1);
    // No frame has run yet, so StartCoroutine itself must carry the routine through its first
    // step.
    EXPECT_EQ(text->text(), "H");
    EXPECT_EQ(owner->currentText, "H");
    EXPECT_EQ(Run(60), (std::vector<std::string>{"H", "He", "Hey"}));
    EXPECT_EQ(owner->currentText, "Hey");
    EXPECT_EQ(owner->finished, 1);
    // The last step's wait runs before the end: three steps of 0.1 s.
    EXPECT_NEAR(owner->finishedAt - start, 0.3, 0.015);
}

TEST_F(TypewriterTest, TypesInRealTimeWhileTheGameIsPaused) {
    owner->fullText = "Paused";
    Time::SetTimeScale(0);
    owner->Type(0.05);
    Run(40);
    EXPECT_EQ(text->text(), "Paused");
    EXPECT_EQ(owner->finished, 1);
    Time::SetTimeScale(1);
}

TEST_F(TypewriterTest, ReadsTheSourceAfreshAtEveryStep) {
    owner->fullText = "abcdef";
    owner->Type(0.1);
    Run(15);  // two steps shown: "a", "ab"
    ASSERT_EQ(text->text(), "ab");
    owner->fullText = "UVWXYZ0123";
    // The list starts with "ab", still on the label, so index 1 is the first change after the
    // swap. Two units were typed, so the next step takes three from the new text.
    const std::vector<std::string> shown = Run(100);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[1], "UVW");  // the next step cuts the new text at the old position
    EXPECT_EQ(text->text(), "UVWXYZ0123");
}

TEST_F(TypewriterTest, AnEmptySourceShowsNothingAndEnds) {
    text->SetText("before");
    owner->Type(0.1);
    Run(5);
    // With no units there is no step to write the label, so the old text stays, yet the finish
    // callback still runs once.
    EXPECT_EQ(text->text(), "before");
    EXPECT_EQ(owner->finished, 1);
}

TEST_F(TypewriterTest, TypesOneUtf16CodeUnitPerStepAndNeverShowsHalfACharacter) {
    struct Case {
        std::string source;
        std::vector<std::string> steps;
    };
    // Literals are split before "5" and "b" because a hex escape swallows every hex digit that
    // follows it. The emoji case expects "a" twice: its second step ends between the two halves of
    // a surrogate pair, so the prefix leaves the half out.
    const std::vector<Case> cases = {
        {"h\xC3\xA9!", {"h", "h\xC3\xA9", "h\xC3\xA9!"}},  // é: one unit
        {"\xE2\x82\xAC"
         "5",
         {"\xE2\x82\xAC",
          "\xE2\x82\xAC"
          "5"}},  // €: one unit
        {"a\xF0\x9F\x98\x80"
         "b",
         {"a", "a", "a\xF0\x9F\x98\x80",
          "a\xF0\x9F\x98\x80"
          "b"}},  // 😀: two
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        std::vector<std::string> steps;
        std::u16string units = Utf8ToUtf16(c.source);
        for (std::size_t i = 0; i < units.size(); ++i) steps.push_back(TypedPrefix(units, i + 1));
        EXPECT_EQ(steps, c.steps);

        owner->fullText = c.source;
        text->SetText("");
        owner->Type(0.1);
        // A step of 0.1 s is ten frames, and the five extra let the last wait end, so the routine
        // is over before the next case starts.
        Run(10 * static_cast<int>(c.steps.size()) + 5);
        EXPECT_EQ(text->text(), c.source);
    }
}

TEST(Utf16ConversionTest, RoundTripsValidTextAndReplacesMalformedBytes) {
    const std::string valid = "Heist \xC3\xA9\xE2\x82\xAC\xF0\x9F\x92\xB0";
    // Six units for "Heist " with its space, one each for é and €, and two for the emoji make 10.
    EXPECT_EQ(Utf8ToUtf16(valid).size(), 10u);
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(valid)), valid);

    const std::string replacement = "\xEF\xBF\xBD";
    struct Case {
        std::string input;
        std::string expected;
    };
    // Each rejected byte gives its own replacement and decoding resumes at the next byte, so the
    // truncated pair before "x" gives two and the "x" survives.
    const std::vector<Case> cases = {
        {"a\xFF"
         "b",
         "a" + replacement + "b"},  // never a lead byte
        {"\xC3", replacement},      // truncated at the end
        {"\xE2\x82"
         "x",
         replacement + replacement + "x"},                          // truncated before a letter
        {"\xC0\xAF", replacement + replacement},                    // overlong
        {"\xED\xA0\x80", replacement + replacement + replacement},  // an encoded surrogate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(c.input)), c.expected);
    }
    // Half a surrogate pair has no UTF-8 form, so the way back must replace it as well.
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, static_cast<char16_t>(0xD83D))), replacement);
}

}  // namespace
}  // namespace hl
