// The buttons are found by their bindings to the game manager, so the key follows whatever
// layer (on foot, in a vehicle) is showing.
#include "app/PauseKey.h"

#include <string_view>

#include "mission/GameManager.h"
#include "platform/core/Bindings.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"

namespace hl {
namespace {

// The first live button under `root` bound to the manager's `method`.
Button* BoundButton(const GameObject& root, const GameManager& manager, std::string_view method) {
    Button* found = nullptr;
    const auto visit = [&](const auto& self, const GameObject& o) -> void {
        if (found || !o.activeInHierarchy()) return;
        if (Button* b = o.GetComponent<Button>(); b && b->IsClickable())
            for (const MethodBinding& binding : b->onClick)
                if (binding.method == method && binding.target.get() == &manager) found = b;
        for (const auto& child : o.children()) self(self, *child);
    };
    visit(visit, root);
    return found;
}

// The live button under the pause panel that resumes the mission, found by its binding.
Button* ResumeButton(const GameManager& manager) {
    const GameObject* panel = manager.pausePanel.get();
    if (!panel || !panel->activeInHierarchy()) return nullptr;
    return BoundButton(*panel, manager, "OnResumeBtnClick");
}

// The pause button the person sees: the manager's own, or while driving or riding (its on-foot
// layer hidden) the vehicle layer's, bound the same way under the same UI root.
Button* PauseButton(const GameManager& manager) {
    GameObject* pause = manager.pauseBtn.get();
    if (!pause) return nullptr;
    if (Button* b = pause->GetComponent<Button>(); b && b->IsClickable()) return b;
    const GameObject* root = pause;
    while (root->parent()) root = root->parent();
    return BoundButton(*root, manager, "OnPauseBtnClick");
}

}  // namespace

Button* PauseKeyButton() {
    GameManager* manager = GameManager::instance.get();
    if (!manager) return nullptr;
    // Pressed again while paused, it resumes: the pause button stays live under the panel.
    if (Button* resume = ResumeButton(*manager)) return resume;
    return PauseButton(*manager);
}

}  // namespace hl
