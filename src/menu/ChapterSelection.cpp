// Chapter unlock, highlight and scroll position. Chapters are unlocked here only, never locked
// again: the ones past the profile's total keep the state the scene gave them.
#include "menu/ChapterSelection.h"

#include <string>

#include "menu/SoundManager.h"
#include "platform/core/Checked.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Scrollbar.h"
#include "profile/PlayerPrefHandler.h"

namespace hl {

namespace {

// Start connects the chapters' buttons to SelectChapter and then runs CheckUnlockedChapter, which
// opens the chapters up to the profile's total and picks the newest through the same SelectChapter
// a click uses. Showing the screen therefore also plays the click sound and writes the newest
// chapter to the profile as the selected one. CheckScrollStatus stands apart: it is called from
// outside and reads the total afresh.
Button* ChapterButton(std::vector<Ref<GameObject>>& chapters, int index) {
    Ref<GameObject>* entry = At(chapters, index, "ChapterSelection chapters");
    if (!entry) return nullptr;
    GameObject* chapter = entry->get();
    Button* button = chapter ? chapter->GetComponent<Button>() : nullptr;
    if (!button)
        Engine::current().trace().Warning("ChapterSelection: chapter " + std::to_string(index) +
                                          " has no button");
    return button;
}

void SetActiveAt(std::vector<Ref<GameObject>>& list, int index, bool active, const char* what) {
    Ref<GameObject>* entry = At(list, index, what);
    if (!entry) return;
    if (GameObject* object = entry->get())
        object->SetActive(active);
    else
        Engine::current().trace().Warning(std::string(what) + ": entry " + std::to_string(index) +
                                          " is not set");
}

}  // namespace

double ChapterSelection::ScrollValueFor(int unlockedChapters) {
    // Three chapters still fit the list's first view, as two do: the band that scrolls starts
    // with the fourth.
    if (unlockedChapters <= 3) return 0;
    // The tests must stay in rising order, as each relies on the smaller totals having returned
    // already: 4 to 6 chapters give 0.3, 7 to 9 give 0.7, 10 or more give 1.
    if (unlockedChapters <= 6) return 0.3;
    if (unlockedChapters <= 9) return 0.7;
    return 1;
}

void ChapterSelection::Awake() {
    instance.Register(*this);
}

void ChapterSelection::Start() {
    for (int i = 0; i < static_cast<int>(chapters.size()); ++i)
        if (Button* button = ChapterButton(chapters, i))
            button->AddListener([self = Ref<ChapterSelection>(this), i] {
                // The listener holds a Ref and its own copy of the index, so a click that comes
                // after the selection is gone does nothing.
                if (ChapterSelection* selection = self.get()) selection->SelectChapter(i);
            });
    CheckUnlockedChapter();
}

void ChapterSelection::CheckUnlockedChapter() {
    const int unlocked = PlayerPrefHandler::GetTotalUnlockedChapters();
    // A total of 0 would otherwise end in SelectChapter(-1).
    if (unlocked < 1) {
        Engine::current().trace().Warning("ChapterSelection: the profile unlocks " +
                                          std::to_string(unlocked) + " chapters; none selected");
        return;
    }
    for (int i = 0; i < unlocked; ++i) {
        SetActiveAt(chapterLockImage, i, false, "ChapterSelection chapterLockImage");
        if (Button* button = ChapterButton(chapters, i)) button->interactable = true;
    }
    SelectChapter(unlocked - 1);
}

void ChapterSelection::SelectChapter(int _index) {
    if (auto* sound = SoundManager::instance.get())
        sound->ButtonClickSound();
    else
        Engine::current().trace().Warning("ChapterSelection: no SoundManager for the click");
    // Tested before any state changes, so a rejected index keeps the old highlight and the
    // profile's chapter.
    if (!At(chapterSelecter, _index, "ChapterSelection chapterSelecter")) return;
    selectedChapterSelecter = _index;
    // The old highlight goes off before the new one goes on. Choosing the same chapter twice
    // touches one object with both calls, and the reverse order would leave it dark.
    SetActiveAt(chapterSelecter, previousChapterSelecter, false,
                "ChapterSelection chapterSelecter");
    SetActiveAt(chapterSelecter, _index, true, "ChapterSelection chapterSelecter");
    previousChapterSelecter = _index;
    PlayerPrefHandler::SetSelectedChapter(_index);
}

void ChapterSelection::CheckScrollStatus() {
    Scrollbar* bar = scrollBar.get();
    if (!bar) {
        Engine::current().trace().Warning("ChapterSelection: scrollBar is not set");
        return;
    }
    bar->SetValue(ScrollValueFor(PlayerPrefHandler::GetTotalUnlockedChapters()));
}

HL_REFLECT(ChapterSelection, Component) {
    HL_FIELDS(chapters, chapterSelecter, chapterLockImage, scrollBar, previousChapterSelecter,
              selectedChapterSelecter);
    HL_METHODS(CheckUnlockedChapter, SelectChapter, CheckScrollStatus);
}

}  // namespace hl
