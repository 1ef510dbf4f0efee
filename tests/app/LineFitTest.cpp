// The check that every cutscene line is typed out before the next one replaces it.
#include <gtest/gtest.h>

#include "app/LineFit.h"
#include "support/SceneFixtures.h"

namespace hl {
namespace {

using test::SceneScratch;

// A section of two voiced lines and one without voices; the voices' lengths are declared (no
// sounds folder beside a fixture).
constexpr const char* kScene = R"({
  "assets": {"audio": [{"name": "Short", "length": 1.9}, {"name": "Long", "length": 3.2}]},
  "objects": [{"name": "Story", "components": [{"type": "CutSceneHandler", "fields": {
    "delayInTextTyping": 0.02,
    "cutsceneChapters": [{"cutsceneChapterName": "Bank", "cutsceneSection": [
      {"cutsceneSectionName": "Lobby", "haveDialogues": true, "haveVoiceClips": true,
       "dialogues": ["Rook: twenty-nine characters.", "Rook: thirty characters, late.",
                     "Vance: this one has three whole seconds to type out in full."],
       "voiceClips": ["Short", "Short", "Long"]},
      {"cutsceneSectionName": "Vault", "haveDialogues": true, "dialogues": ["Mara: Quiet."]}
    ]}]}}]}]
})";

TEST(LineFitTest, ALineThatCannotBeTypedInItsVoicesWholeSecondsIsWarnedOf) {
    SceneScratch content;
    content.AddScene("Story", kScene);
    const std::vector<LineFitWarning> warnings = CheckLineFit(content.path());
    ASSERT_EQ(warnings.size(), 2u);
    // 30 characters at two frames each take 1 s, all the 1.9 s voice gives the line: its last
    // step ends in the frame the next line comes. 29 characters fit.
    EXPECT_EQ(warnings[0].file, "Story.json");
    EXPECT_EQ(warnings[0].place, "Bank / Lobby: line 2");
    EXPECT_NE(warnings[0].message.find("takes 1.00 s to type (30 characters)"), std::string::npos)
        << warnings[0].message;
    EXPECT_NE(warnings[0].message.find("gives it 1 s"), std::string::npos);
    EXPECT_EQ(warnings[1].place, "Bank / Vault");
    EXPECT_NE(warnings[1].message.find("no voice clips"), std::string::npos);
}

TEST(LineFitTest, EachStepOfTheTypewriterTakesWholeFrames) {
    EXPECT_DOUBLE_EQ(TypingSeconds(30, 0.02, 1.0 / 60), 1.0);
    EXPECT_DOUBLE_EQ(TypingSeconds(30, 1.0 / 60, 1.0 / 60), 0.5);
    EXPECT_DOUBLE_EQ(TypingSeconds(10, 0.1, 1.0 / 60), 1.0);
    EXPECT_DOUBLE_EQ(TypingSeconds(10, 0.001, 1.0 / 60), 10.0 / 60);
}

}  // namespace
}  // namespace hl
