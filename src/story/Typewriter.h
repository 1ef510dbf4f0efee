// The typewriter routine every story text goes through: reveals a text on a label one 16-bit code
// unit per step, waiting in real time, so typing goes on while the game is paused.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Ref.h"
#include "platform/time/Routine.h"
#include "platform/ui/Text.h"

namespace hl {

// Start it as a routine of the component that owns `source` and `currentText`:
// owner.StartCoroutine(TypewriterRoutine(chatText, &fullText, &currentText, delay)).
// `source` is read afresh at every step, so the owner may change it while it types. Step i shows
// the first i + 1 code units of the current source; after each step it waits `delay` seconds of
// real time, and once the source is fully shown it calls `then` (when given) and ends.
Routine TypewriterRoutine(Ref<Text> label, const std::string* source, std::string* currentText,
                          double delay, std::function<void()> then = {});

// UTF-8 to UTF-16 and back; a malformed UTF-8 sequence becomes one U+FFFD per bad byte, and a
// lone surrogate on the way back becomes U+FFFD.
[[nodiscard]] std::u16string Utf8ToUtf16(std::string_view text);
[[nodiscard]] std::string Utf16ToUtf8(std::u16string_view text);

// The first `units` UTF-16 code units of `text`, as UTF-8; a cut inside a surrogate pair keeps
// only the characters before the pair.
[[nodiscard]] std::string TypedPrefix(const std::u16string& text, std::size_t units);

}  // namespace hl
