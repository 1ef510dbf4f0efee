// The dialogue box's face follows the speaker the typed line names: a cutscene's own face stays
// while its speaker's name types, a known speaker gets their face, and a speaker without one (or
// a debate after a cutscene) shows none rather than the last cutscene's face.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mission/MissionFixture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "story/CutSceneManager.h"
#include "story/SpeakerPortrait.h"

namespace hl::test {
namespace {

class SpeakerPortraitTest : public MissionTest {
protected:
    SpeakerPortraitTest() {
        chatPanel.SetActive(false);
        faces.portrait = &portrait;
        faces.chatText = &line;
        faces.speakers = {{"Vance", Face("VancePortrait")},
                          {"Mara", Face("MaraPortrait")},
                          {"Sully Dunn", Face("C6_SullyPortrait")},
                          {"Anderson", Face("C9_AndersonPortrait")},
                          {"Anderson", Face("C6_AndersonPortrait")}};
    }
    AssetRef<Sprite> Face(const std::string& name) {
        Sprite sprite;
        sprite.name = name;
        return &engine.assets().AddSprite(sprite);
    }
    [[nodiscard]] std::string Shown() const {
        return portrait.enabled() && portrait.sprite ? portrait.sprite->name : "none";
    }

    GameObject& chatPanel = Create("ChatPanel");
    Image& portrait = Create("Portrait", &chatPanel).AddComponent<Image>();
    Text& line = Create("ChatText", &chatPanel).AddComponent<Text>();
    SpeakerPortrait& faces = chatPanel.AddComponent<SpeakerPortrait>();
};

TEST_F(SpeakerPortraitTest, TheFaceFollowsTheSpeakerTheTypedLineNames) {
    struct Case {
        const char* face;  // what the box showed before (the last sequencer's choice)
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {"VancePortrait", "Va", "VancePortrait"},  // the cutscene's face while its name types
        {"VancePortrait", "Vance: Level two", "VancePortrait"},
        {"MaraPortrait", "Va", "none"},  // another speaker's name is typing
        {"MaraPortrait", "Vance: Then where is it?", "VancePortrait"},
        {"MaraPortrait", "Accountant: It left years ago.", "none"},
        {"MaraPortrait", "No speaker at all", "none"},
        {"MaraPortrait", "Sully Dunn: runs Regent Motors", "C6_SullyPortrait"},
        {"MaraPortrait", "Sully: a name that is not in the list", "none"},
        {"C6_AndersonPortrait", "Anderson: You burned my showroom.", "C6_AndersonPortrait"},
        {"VancePortrait", "Anderson: Next time I come myself.", "C9_AndersonPortrait"},
        {"MaraPortrait", "", "MaraPortrait"},  // a line not begun says nothing yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " / " + c.typed);
        portrait.SetEnabled(true);
        for (const SpeakerFace& s : faces.speakers)
            if (s.sprite->name == c.face) portrait.SetSprite(s.sprite);
        line.SetText(c.typed);
        chatPanel.SetActive(true);
        Frames(1);
        EXPECT_EQ(Shown(), c.shown);
        chatPanel.SetActive(false);
    }
}

// The debate after a cutscene that ended on Mara: her face never shows on its lines; Vance's does
// once his name is typed, and the accountant has none.
TEST_F(SpeakerPortraitTest, ADebateNeverShowsTheLastCutscenesFace) {
    portrait.SetSprite(faces.speakers[1].sprite);
    GameObject& managerObject = Create("Debate");
    CutSceneManager& debate = managerObject.AddComponent<CutSceneManager>();
    debate.chatPanel = &chatPanel;
    debate.chatText = &line;
    debate.delay = 1.0 / 64;
    debate.dialogue = {"Accountant: It left years ago.", "Vance: Then where is it?",
                       "Accountant: Kessler's club."};
    debate.StartDebate();
    std::vector<std::string> seen;
    for (int i = 0; i < 200 && chatPanel.activeSelf(); ++i) {
        Frames(1);
        const std::string& typed = line.text();
        if (typed.rfind("Accountant", 0) == 0 || typed.empty()) {
            EXPECT_EQ(Shown(), "none") << typed;
        } else if (typed.rfind("Vance:", 0) == 0) {
            EXPECT_EQ(Shown(), "VancePortrait") << typed;
        } else {
            EXPECT_NE(Shown(), "MaraPortrait") << typed;
        }
        if (seen.empty() || seen.back() != Shown()) seen.push_back(Shown());
    }
    EXPECT_FALSE(chatPanel.activeSelf()) << "the debate ran to its end";
    EXPECT_EQ(seen, (std::vector<std::string>{"none", "VancePortrait", "none"}));
}

TEST_F(SpeakerPortraitTest, WithoutItsTextItWarnsOnceAndLeavesTheFace) {
    faces.chatText = nullptr;
    chatPanel.SetActive(true);
    Frames(3);
    EXPECT_TRUE(portrait.enabled());
    EXPECT_EQ(Warnings(), 1);
}

}  // namespace
}  // namespace hl::test
