// The shared yes/no pop-up: each request's texts, the rewiring of Yes and No by the request shown
// last, what each answer opens or ends, and the case-sensitive names.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "menu/PopUpManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/device/DeviceServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace hl {
namespace {

// Presses the pop-up's buttons in a small scene and checks what a player would notice: the texts,
// whether the panel shows, which address was opened and whether a quit was requested. The fixture
// replaces the device's launcher with one that records addresses, so no page really opens. A
// request button has to be pressed before Yes or No, because the request decides what they do and
// shows the panel they sit on. The parameterized tests run once for each of the four requests, and
// the others cover sequences and settings that a single request does not reach.
constexpr const char* kRatePage = "https://store.example/store/apps/details?id=com.example.heist";
// This address and the rating one are put together from the store address and identifiers set in
// the fixture's constructor, so the constants and those settings must change together.
constexpr const char* kDeveloperPage =
    "https://store.example/store/apps/dev?id=HeistDev&hl=en_US&gl=US";
constexpr const char* kPrivacyPage = "https://heist.example/privacy";

class PopUpTest : public ::testing::Test {
protected:
    // Device settings first, then the scene with all of the manager's fields, then one frame: the
    // manager's Start needs its four request buttons in place.
    PopUpTest() {
        engine.trace().AddSink(recorder);
        DeviceServices& device = DeviceServices::Of(engine);
        device.settings.openUrls = true;
        device.settings.storeAddress = "https://store.example";
        device.settings.developerId = "HeistDev";
        device.settings.packageIdentifier = "com.example.heist";
        // Takes the place of the real launcher: the address is the second element of the command,
        // and returning true reports a successful launch.
        device.SetLauncher([this](const std::vector<std::string>& argv) {
            opened.push_back(argv.at(1));
            return true;
        });

        Scene& scene = engine.ResetScene("MainMenu");
        GameObject& root = scene.CreateObject("PopUps");
        // No field of the manager receives this panel; it is reached as a child of the object that
        // holds the manager, so it must stay directly under that root.
        panel = &scene.CreateObject("PopUpPanel", &root);
        // Starts hidden, so a visible panel later proves that a request showed it.
        panel->SetActive(false);
        manager = &root.AddComponent<PopUpManager>();
        manager->heading = &scene.CreateObject("Heading", panel).AddComponent<Text>();
        manager->description = &scene.CreateObject("Description", panel).AddComponent<Text>();
        manager->yes = &scene.CreateObject("Yes", panel).AddComponent<Button>();
        manager->no = &scene.CreateObject("No", panel).AddComponent<Button>();
        // The four request buttons sit outside the panel because a button under a hidden parent
        // refuses its click.
        manager->rateButton = &scene.CreateObject("Rate").AddComponent<Button>();
        manager->moreButton = &scene.CreateObject("More").AddComponent<Button>();
        manager->privacyButton = &scene.CreateObject("Privacy").AddComponent<Button>();
        manager->exitButton = &scene.CreateObject("Exit").AddComponent<Button>();
        manager->privacyPolicyLink = kPrivacyPage;
        // Runs the manager's Start, which deals with the four request buttons.
        engine.Frame(1 / 60.0);
    }

    // Any name other than the first three gives the exit button, so "Exit" needs no branch of its
    // own.
    [[nodiscard]] Button& RequestButton(const std::string& request) const {
        if (request == "Rate") return *manager->rateButton;
        if (request == "More") return *manager->moreButton;
        if (request == "Privacy") return *manager->privacyButton;
        return *manager->exitButton;
    }
    // The cast is needed because DeviceServices::Of takes a non-const engine; the flag is only
    // read. It tells that a quit was requested, while the test program itself runs on.
    [[nodiscard]] bool quit() const {
        return DeviceServices::Of(const_cast<Engine&>(engine)).quitRequested();
    }

    Engine engine;
    TraceRecorder recorder;
    std::vector<std::string> opened;
    GameObject* panel = nullptr;
    PopUpManager* manager = nullptr;
};

struct RequestCase {
    const char* request;
    const char* heading;
    const char* question;
    const char* page;  // null: Yes quits
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RequestCase; failures then print the request's name instead of raw bytes.
void PrintTo(const RequestCase& c, std::ostream* os) {
    *os << c.request;
}

class PopUpRequest : public PopUpTest, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(PopUpRequest, ShowsItsTextsAndYesDoesItsAnswer) {
    const RequestCase& c = GetParam();
    // A click that does not go through returns false, and then nothing below would mean anything,
    // hence ASSERT.
    ASSERT_TRUE(RequestButton(c.request).Click());
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(manager->heading->text(), c.heading);
    EXPECT_EQ(manager->description->text(), c.question);

    ASSERT_TRUE(manager->yes->Click());
    // The two outcomes exclude each other: a page opens and the panel closes, or a quit is
    // requested and no page opens.
    if (c.page) {
        EXPECT_EQ(opened, std::vector<std::string>{c.page});
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_FALSE(quit());
    } else {
        EXPECT_TRUE(opened.empty());
        EXPECT_TRUE(quit());
    }
}

TEST_P(PopUpRequest, NoOnlyHidesThePopUpAndTheAnswersStayWired) {
    const RequestCase& c = GetParam();
    RequestButton(c.request).Click();
    ASSERT_TRUE(manager->no->Click());
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(quit());

    // Shown again by hand, not by a new request: the same answers are still live.
    panel->SetActive(true);
    manager->yes->Click();
    // For Rate this means one opened page and no quit; for Exit, no page and a quit.
    EXPECT_EQ(opened.size(), c.page ? 1u : 0u);
    EXPECT_EQ(quit(), c.page == nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, PopUpRequest,
    ::testing::Values(RequestCase{"Rate", "RATE US", "DO YOU WANT TO RATE THIS GAME?", kRatePage},
                      RequestCase{"More", "MORE GAMES", "DO YOU WANT TO VISIT OUR MORE GAMES",
                                  kDeveloperPage},
                      RequestCase{"Privacy", "PRIVACY POLICY",
                                  "DO YOU WANT TO VISIT OUR PRIVACY POLICY?", kPrivacyPage},
                      RequestCase{"Exit", "EXIT GAME", "DO YOU WANT TO QUIT THE GAME?", nullptr}));

// The first request is left unanswered on purpose. If the second added its handler to Yes without
// removing the first one, two pages would open and the one-element comparison would fail.
TEST_F(PopUpTest, TheRequestShownLastOwnsTheAnswers) {
    manager->moreButton->Click();
    manager->rateButton->Click();
    EXPECT_EQ(manager->heading->text(), "RATE US");
    manager->yes->Click();
    EXPECT_EQ(opened, std::vector<std::string>{kRatePage});
}

TEST_F(PopUpTest, AfterAPageIsOpenedYesIsDeadUntilTheNextRequest) {
    manager->rateButton->Click();
    manager->yes->Click();
    EXPECT_FALSE(manager->yes->Click());  // hidden with its panel
    // Showing the panel by hand removes the first reason for a dead Yes, its hidden parent, and
    // leaves only the second, its missing handlers.
    panel->SetActive(true);
    manager->yes->Click();  // shown, but its handlers were removed
    EXPECT_EQ(opened.size(), 1u);
    panel->SetActive(false);

    // A new request wires Yes again, so the same page is opened a second time and the list holds
    // two entries.
    manager->rateButton->Click();
    manager->yes->Click();
    EXPECT_EQ(opened, (std::vector<std::string>{kRatePage, kRatePage}));
}

TEST_F(PopUpTest, ExitThenNoLeavesTheGameRunning) {
    manager->exitButton->Click();
    manager->no->Click();
    EXPECT_FALSE(quit());
    EXPECT_FALSE(panel->activeSelf());
}

// Each name goes to both entry points, the one for the buttons and the one that fills in the
// pop-up, since both compare names exactly.
TEST_F(PopUpTest, NamesInAnotherLetterCaseDoNothing) {
    for (const char* name : {"rate", "RATE", "more", "privacy", "exit", "rateyes", "RATEYES",
                             "exityes", "RateNO", ""}) {
        manager->onMainButtonClicked(name);
        manager->UpdatePopUpStatus(name);
    }
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(manager->heading->text(), "");
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(quit());
    EXPECT_FALSE(manager->yes->Click());

    // Nor do they hide or rewire a pop-up that is showing.
    manager->privacyButton->Click();
    // If letter case were ignored, this call would hide the pop-up and the next would turn it into
    // the rating request; the final Yes shows that neither happened.
    manager->onMainButtonClicked("privacyno");
    manager->UpdatePopUpStatus("rate");
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(manager->heading->text(), "PRIVACY POLICY");
    manager->yes->Click();
    EXPECT_EQ(opened, std::vector<std::string>{kPrivacyPage});
}

TEST_F(PopUpTest, AnEmptyPrivacyLinkOpensTheConfiguredPrivacyAddress) {
    // Cleared after the first frame has run, so the test also shows that the link is read when it
    // is needed and not stored by Start.
    manager->privacyPolicyLink.clear();
    DeviceServices::Of(engine).settings.privacyPolicyAddress = "https://fallback.example/privacy";
    manager->privacyButton->Click();
    manager->yes->Click();
    EXPECT_EQ(opened, std::vector<std::string>{"https://fallback.example/privacy"});
}

// The setting stops the address before it reaches the launcher, but closing the panel does not
// depend on whether a page was opened.
TEST_F(PopUpTest, WithoutTheOpenSettingYesOpensNothingButStillClosesThePopUp) {
    DeviceServices::Of(engine).settings.openUrls = false;
    manager->rateButton->Click();
    manager->yes->Click();
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(PopUpTest, APopUpWithoutAPanelChildWarnsInsteadOfFailing) {
    Scene& scene = engine.ResetScene("Bare");
    auto& bare = scene.CreateObject("Bare").AddComponent<PopUpManager>();
    engine.Frame(1 / 60.0);  // Start warns about its four unset buttons
    // Drops the warnings that Start has just given, so that only those from the two calls below
    // are counted.
    recorder.events.clear();
    bare.onMainButtonClicked("Rate");
    bare.onMainButtonClicked("RateNo");
    std::size_t warnings = 0;
    for (const TraceEvent& e : recorder.events) warnings += e.kind == "warning";
    // At least one warning for each call; a lower bound leaves room for a call to warn about more
    // than one missing part.
    EXPECT_GE(warnings, 2u);
}

}  // namespace
}  // namespace hl
