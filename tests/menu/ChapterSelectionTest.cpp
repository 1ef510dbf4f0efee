// Chapter selection against a real profile: unlocking the first N chapters, the newest one
// selected and written, a press moving the highlight, and the list's first scroll position.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/ChapterContentHandler.h"
#include "menu/ChapterSelection.h"
#include "menu/SoundManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/prefs/MemoryPrefStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Scrollbar.h"
#include "profile/PlayerPrefHandler.h"

namespace hl {
namespace {

using P = PlayerPrefHandler;

// Builds a small menu scene in code, stores the number of unlocked chapters in an in-memory
// profile, runs a frame and checks what the screen made of it: buttons, locks, highlight, scroll
// value and the stored selection. Chapters count from 0 in the lists and the stored selection, so
// with 4 unlocked the newest is 3. Order matters in Build: the unlocked total is stored before the
// screen gets its first frame. Clicks and warnings are counted from the trace, over the whole test
// rather than since the last step.
constexpr int kChapterCount = 10;

class ChapterSelectionTest : public ::testing::Test {
protected:
    ChapterSelectionTest() { engine.trace().AddSink(trace); }

    // The chapter selection screen as the scene gives it: ten locked chapters, every highlight
    // off, the scroll bar at `initialScroll`. The screen is shown when `shown`.
    ChapterSelection& Build(int unlocked, bool shown = true, double initialScroll = 0.5) {
        // A total of 0 writes nothing, which leaves the profile as a new player has it.
        if (unlocked > 0) P::SetTotalUnlockedChapters(unlocked);
        Scene& scene = engine.ResetScene("MainMenu");
        AudioClip click;
        click.name = "Click";
        click.length = 0.1;
        auto& source = scene.CreateObject("Sound").AddComponent<AudioSource>();
        auto& sound = source.gameObject().AddComponent<SoundManager>();
        sound.audioSource = &source;
        sound.buttonClick = &engine.assets().AddAudioClip(click);

        screen = &scene.CreateObject("LevelSelection");
        // Switched off before the components are added, so a hidden screen gives them no chance to
        // start in the frame below.
        screen->SetActive(shown);
        auto& selection = screen->AddComponent<ChapterSelection>();
        GameObject& content = scene.CreateObject("Content", screen);
        content.AddComponent<ChapterContentHandler>();
        bar = &scene.CreateObject("ScrollBar", screen).AddComponent<Scrollbar>();
        // The default of 0.5 is none of the positions expected after a selection, so a bar still
        // at 0.5 was not touched.
        bar->SetValue(initialScroll);
        selection.scrollBar = bar;
        for (int i = 0; i < kChapterCount; ++i) {
            GameObject& chapter = scene.CreateObject("Chapter" + std::to_string(i + 1), &content);
            chapter.AddComponent<Button>().interactable = false;
            GameObject& highlight = scene.CreateObject("Selected", &chapter);
            highlight.SetActive(false);
            GameObject& lock = scene.CreateObject("Lock", &chapter);
            // The three lists run in parallel: entry i in each belongs to the same chapter.
            selection.chapters.push_back(&chapter);
            selection.chapterSelecter.push_back(&highlight);
            selection.chapterLockImage.push_back(&lock);
        }
        engine.Frame(1 / 60.0);
        return selection;
    }

    [[nodiscard]] Button& ButtonOf(ChapterSelection& s, int i) const {
        return *s.chapters[static_cast<std::size_t>(i)]->GetComponent<Button>();
    }
    // Returns all lit positions rather than the first, so a highlight left on by mistake shows up
    // as a second entry.
    [[nodiscard]] std::vector<int> Highlighted(ChapterSelection& s) const {
        std::vector<int> on;
        for (int i = 0; i < kChapterCount; ++i)
            if (s.chapterSelecter[static_cast<std::size_t>(i)]->activeSelf()) on.push_back(i);
        return on;
    }
    [[nodiscard]] int Clicks() const {
        int n = 0;
        for (const auto& e : trace.events) n += e.kind == "audio" && e.data["op"] == "oneshot";
        return n;
    }
    [[nodiscard]] int Warnings() const {
        int n = 0;
        for (const auto& e : trace.events) n += e.kind == "warning";
        return n;
    }

    // Declared before the engine, which is given its address and, being declared later, is
    // destroyed first.
    MemoryPrefStore store;
    Engine engine{EngineOptions{{}, &store, 1}};
    TraceRecorder trace;
    GameObject* screen = nullptr;
    Scrollbar* bar = nullptr;
};

TEST_F(ChapterSelectionTest, UnlocksTheFirstNSelectsTheNewestAndScrollsToIt) {
    struct Case {
        int unlocked;
        double scroll;
    };
    // The position moves in steps, not in proportion: up to 3 unlocked gives 0, 4 to 6 gives 0.3,
    // 7 and 9 give 0.7 and 10 gives 1.
    const Case cases[] = {{1, 0},   {2, 0},   {3, 0},   {4, 0.3}, {5, 0.3},
                          {6, 0.3}, {7, 0.7}, {9, 0.7}, {10, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.unlocked << " unlocked");
        // Clears the total and the selection stored by the previous row; the store outlives each
        // scene.
        store.DeleteAll();
        ChapterSelection& s = Build(c.unlocked);
        for (int i = 0; i < kChapterCount; ++i) {
            SCOPED_TRACE(testing::Message() << "chapter " << i);
            const bool unlocked = i < c.unlocked;
            EXPECT_EQ(ButtonOf(s, i).interactable, unlocked);
            EXPECT_EQ(s.chapterLockImage[static_cast<std::size_t>(i)]->activeSelf(), !unlocked);
        }
        EXPECT_EQ(Highlighted(s), std::vector<int>{c.unlocked - 1});
        EXPECT_EQ(s.selectedChapterSelecter, c.unlocked - 1);
        EXPECT_EQ(P::GetSelectedChapter(), c.unlocked - 1);
        EXPECT_DOUBLE_EQ(bar->value(), c.scroll);
        EXPECT_EQ(Warnings(), 0);
    }
}

TEST_F(ChapterSelectionTest, AFreshProfileUnlocksAndSelectsTheFirstChapter) {
    ChapterSelection& s = Build(0);
    EXPECT_TRUE(ButtonOf(s, 0).interactable);
    EXPECT_FALSE(ButtonOf(s, 1).interactable);
    EXPECT_EQ(Highlighted(s), std::vector<int>{0});
    EXPECT_EQ(P::GetSelectedChapter(), 0);
    // Reading 0 back could also be the answer for a missing key; HasKey shows that the first
    // chapter was really written.
    EXPECT_TRUE(store.HasKey("SelectedChapter"));
}

TEST_F(ChapterSelectionTest, PressingAnUnlockedChapterMovesTheHighlightAndWritesIt) {
    ChapterSelection& s = Build(5);
    // The opening selection plays a click too, so the press is measured against the count so far.
    const int clicksAtStart = Clicks();
    ASSERT_TRUE(ButtonOf(s, 2).Click());
    EXPECT_EQ(Highlighted(s), std::vector<int>{2});
    EXPECT_EQ(s.previousChapterSelecter, 2);
    EXPECT_EQ(P::GetSelectedChapter(), 2);
    EXPECT_EQ(Clicks(), clicksAtStart + 1);

    EXPECT_FALSE(ButtonOf(s, 7).Click());  // still locked
    EXPECT_EQ(Highlighted(s), std::vector<int>{2});
    EXPECT_EQ(P::GetSelectedChapter(), 2);
}

TEST_F(ChapterSelectionTest, TheFirstShowingSelectsAndClicksOnceThenKeepsTheScrollOnReturn) {
    Build(7, /*shown=*/false);
    EXPECT_EQ(Clicks(), 0);
    EXPECT_FALSE(store.HasKey("SelectedChapter"));
    EXPECT_DOUBLE_EQ(bar->value(), 0.5);

    screen->SetActive(true);
    engine.Frame(1 / 60.0);
    EXPECT_EQ(Clicks(), 1);
    EXPECT_EQ(P::GetSelectedChapter(), 6);
    EXPECT_DOUBLE_EQ(bar->value(), 0.7);

    // Had the return selected again, the bar would be back at 0.7 and the clicks at 2; the opening
    // choice is made once per screen, not on each showing.
    bar->SetValue(0.1);  // the player scrolls, leaves and comes back
    screen->SetActive(false);
    engine.Frame(1 / 60.0);
    screen->SetActive(true);
    engine.Frame(1 / 60.0);
    EXPECT_DOUBLE_EQ(bar->value(), 0.1);
    EXPECT_EQ(Clicks(), 1);
}

// Ten chapters are unlocked but the lists hold one button, one lock and no highlight. The entry
// that exists is still unlocked, while the newest, index 9, has no highlight and is not selected.
TEST_F(ChapterSelectionTest, ListsShorterThanTheUnlockedTotalWarnInsteadOfReadingPastThem) {
    P::SetTotalUnlockedChapters(10);
    Scene& scene = engine.ResetScene("MainMenu");
    auto& s = scene.CreateObject("LevelSelection").AddComponent<ChapterSelection>();
    GameObject& chapter = scene.CreateObject("Chapter1");
    chapter.AddComponent<Button>().interactable = false;
    s.chapters.push_back(&chapter);
    s.chapterLockImage.push_back(&scene.CreateObject("Lock"));
    engine.Frame(1 / 60.0);

    EXPECT_TRUE(chapter.GetComponent<Button>()->interactable);
    EXPECT_GT(Warnings(), 0);
    // No highlight for the newest chapter exists, so nothing was selected.
    EXPECT_FALSE(store.HasKey("SelectedChapter"));
    // A negative index has to be refused before anything is stored.
    s.SelectChapter(-1);
    EXPECT_FALSE(store.HasKey("SelectedChapter"));
}

TEST_F(ChapterSelectionTest, TheContentWithoutAChapterSelectionOnlyWarns) {
    Scene& scene = engine.ResetScene("MainMenu");
    scene.CreateObject("Content").AddComponent<ChapterContentHandler>();
    engine.Frame(1 / 60.0);
    EXPECT_EQ(Warnings(), 1);
}

}  // namespace
}  // namespace hl
