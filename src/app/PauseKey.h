// The key that pauses (Escape on a keyboard, Start on a pad) presses the game's own pause button,
// and pressed again while paused, its resume button: the buttons a person would touch.
#pragma once

namespace hl {

class Button;

// The live button the pause key presses now; null outside a mission.
[[nodiscard]] Button* PauseKeyButton();

}  // namespace hl
