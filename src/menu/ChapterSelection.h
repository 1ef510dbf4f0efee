// The chapter list of the chapter selection screen: unlocks the first N chapters (N from the
// profile), highlights the chosen one and writes it to the profile as the chapter to play, and
// scrolls the list so the newest unlocked chapters are in view.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Singleton.h"

namespace hl {

class Scrollbar;

class ChapterSelection final : public Component {
    HL_COMPONENT(ChapterSelection)

    static inline Singleton<ChapterSelection> instance;

    // The scroll bar value that shows the newest of `unlockedChapters` chapters.
    [[nodiscard]] static double ScrollValueFor(int unlockedChapters);

    void CheckUnlockedChapter();
    void SelectChapter(int _index);
    void CheckScrollStatus();

    // Lists indexed by chapter from 0, supplied by the scene.
    std::vector<Ref<GameObject>> chapters;  // each with a button
    std::vector<Ref<GameObject>> chapterSelecter;
    std::vector<Ref<GameObject>> chapterLockImage;
    Ref<Scrollbar> scrollBar;
    int previousChapterSelecter = 0;
    int selectedChapterSelecter = 0;

    void Awake() override;
    void Start() override;
};

}  // namespace hl
