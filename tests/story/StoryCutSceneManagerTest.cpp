// Story scene lines: each StartIntro event of the scene's own animation pauses it, types one line
// and resumes it; the panel and the optional object come on before the first frame.
#include <gtest/gtest.h>

#include <string>

#include "mission/MissionFixture.h"
#include "platform/anim/AnimationEvents.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Text.h"
#include "story/MobilePhoneHandler.h"
#include "story/StoryCutSceneManager.h"

namespace hl::test {
namespace {

// Raises StartIntro on a scene object built in code, lets time run, and reads back the animator's
// speed, the label and the line counter. Each test calls Build first, because the fixture's
// pointers are null until then, and runs a frame before raising an event so that start-up is over.
// The story object carries both the animator and the manager, so the event raised on it reaches
// the manager, which stops and restarts the animator.
class StoryCutSceneManagerTest : public MissionTest {
protected:
    // The scene's animated object carries the animator and the manager, as its events need.
    void Build(bool hasObjectToActivate) {
        chatPanel = &CreateInactive("ChatPanel");
        label = &Create("ChatText", chatPanel).AddComponent<Text>();
        Create("Phone").AddComponent<MobilePhoneHandler>().chatPanel = chatPanel;
        extra = &CreateInactive("Extra");

        // Created inactive so that the manager's fields are filled in before the object comes
        // alive, which is why SetActive(true) follows the last assignment.
        GameObject& story = CreateInactive("StoryScene");
        animator = &story.AddComponent<Animator>();
        lines = &story.AddComponent<StoryCutSceneManager>();
        lines->animator = animator;
        lines->chatText = label;
        lines->hasObjectToActivate = hasObjectToActivate;
        lines->objectToActivate = extra;
        lines->dialogue = {"It was raining.", "He came late."};
        story.SetActive(true);
        storyObject = &story;
    }

    GameObject* chatPanel = nullptr;
    Text* label = nullptr;
    GameObject* extra = nullptr;
    GameObject* storyObject = nullptr;
    Animator* animator = nullptr;
    StoryCutSceneManager* lines = nullptr;
};

class StoryStartTest : public StoryCutSceneManagerTest,
                       public ::testing::WithParamInterface<bool> {};

TEST_P(StoryStartTest, BeforeTheFirstFrameThePhonePanelAndTheFlaggedObjectComeOn) {
    Build(GetParam());
    EXPECT_FALSE(chatPanel->activeSelf());
    Frames(1);
    EXPECT_TRUE(chatPanel->activeSelf());
    // With the flag false this checks that the object stays off, while the panel must come on in
    // both runs.
    EXPECT_EQ(extra->activeSelf(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Flag, StoryStartTest, ::testing::Bool());

TEST_F(StoryCutSceneManagerTest, EachEventPausesTheAnimationTypesOneLineAndResumes) {
    Build(false);
    Frames(1);
    ASSERT_TRUE(RaiseAnimationEvent(*storyObject, "StartIntro"));
    EXPECT_EQ(animator->speed(), 0);
    EXPECT_EQ(label->text(), "I");
    Time::SetTimeScale(0);  // typing runs in real time
    // The line has 15 characters, and typing them with their waits must take more than 1.4 s but
    // no more than 1.8 s, so about 0.1 s each.
    RunFor(1.4);
    EXPECT_EQ(animator->speed(), 0) << "still typing";
    RunFor(0.4);
    EXPECT_EQ(animator->speed(), 1);
    EXPECT_EQ(label->text(), "It was raining.");
    EXPECT_EQ(lines->dialogueCounter, 1);
    EXPECT_EQ(lines->fullText, "He came late.") << "prepared, not typed yet";
    RunFor(2);
    EXPECT_EQ(label->text(), "It was raining.") << "the line stays while the animation plays";

    ASSERT_TRUE(RaiseAnimationEvent(*storyObject, "StartIntro"));
    RunFor(2);
    EXPECT_EQ(label->text(), "He came late.");
    EXPECT_EQ(animator->speed(), 1);
    EXPECT_EQ(lines->dialogueCounter, 2) << "one line per event: the counter equals the lines";
}

TEST_F(StoryCutSceneManagerTest, AnEventPastTheLastLineLeavesTheAnimationPlaying) {
    Build(false);
    // Swapped in before the first frame, so nothing of Build's two lines has been typed.
    lines->dialogue = {"Only."};
    Frames(1);
    lines->StartIntro();
    RunFor(1);
    ASSERT_EQ(lines->dialogueCounter, 1);
    // Counted just before the extra event, so that only the warning it causes makes the difference
    // of one.
    const int warnings = Warnings();
    lines->StartIntro();
    EXPECT_EQ(animator->speed(), 1);
    EXPECT_EQ(label->text(), "Only.");
    EXPECT_EQ(lines->dialogueCounter, 1);
    EXPECT_EQ(Warnings(), warnings + 1);
}

}  // namespace
}  // namespace hl::test
