// The shared typewriter. Cutting happens in UTF-16 because a character of the typed text is a
// 16-bit code unit; what is shown is always valid UTF-8.
#include "story/Typewriter.h"

#include <utility>

#include "platform/core/Engine.h"

namespace hl {

namespace {

// Reveals a text step by step. On each step TypewriterRoutine converts the whole source to UTF-16,
// TypedPrefix cuts it and Utf16ToUtf8 turns the cut back into what the label shows. DecodeUtf8 and
// EncodeUtf8 do the work under the two conversions, and bad input comes out as the replacement
// character instead of stopping the typing.
constexpr char32_t kReplacement = 0xFFFD;

[[nodiscard]] bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
[[nodiscard]] bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Decodes one code point at `i`, advancing `i`; a malformed sequence yields U+FFFD and skips one
// byte, so decoding always moves on.
char32_t DecodeUtf8(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    // `min` is the smallest code point that needs this many bytes; the check after the loop uses
    // it to refuse overlong forms.
    int extra = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, min = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    // With a three-byte lead at index 4 of a 6-byte text, 4 + 2 >= 6 shows that the tail is cut
    // off.
    if (i + static_cast<std::size_t>(extra) >= text.size()) {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
        if ((next & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    // C0 80 decodes to 0, below its minimum of 0x80, so it is refused; surrogates and values above
    // 0x10FFFF have no valid UTF-8 form either.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

void EncodeUtf8(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    // Enough for any input: a sequence of one to three bytes gives one unit, four bytes give two,
    // and a bad byte gives one.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char32_t cp = DecodeUtf8(text, i);
        if (cp < 0x10000) {
            out += static_cast<char16_t>(cp);
        } else {
            // U+1F600 leaves v = 0xF600, which splits into 0xD83D and 0xDE00.
            const char32_t v = cp - 0x10000;
            out += static_cast<char16_t>(0xD800 + (v >> 10));
            out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            const char32_t cp = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                                (static_cast<char32_t>(text[i + 1]) - 0xDC00);
            EncodeUtf8(cp, out);
            ++i;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            EncodeUtf8(kReplacement, out);
        } else {
            EncodeUtf8(unit, out);
        }
    }
    return out;
}

std::string TypedPrefix(const std::u16string& text, std::size_t units) {
    std::size_t n = units < text.size() ? units : text.size();
    // For 'A' followed by a pair, asking for 2 units would split the pair, so n drops to 1 and the
    // label shows 'A' for one more step; the n < size test keeps text[n] in range.
    if (n > 0 && n < text.size() && IsHighSurrogate(text[n - 1]) && IsLowSurrogate(text[n])) --n;
    return Utf16ToUtf8(std::u16string_view(text).substr(0, n));
}

Routine TypewriterRoutine(Ref<Text> label, const std::string* source, std::string* currentText,
                          double delay, std::function<void()> then) {
    if (!source || !currentText) {
        Engine::current().trace().Warning("typewriter started without a source or a target text");
        co_return;
    }
    for (std::size_t i = 0;; ++i) {
        const std::u16string units = Utf8ToUtf16(*source);
        // The length is checked against the fresh source, so an empty one goes straight to `then`
        // and leaves the label's old text.
        if (i >= units.size()) break;
        *currentText = TypedPrefix(units, i + 1);
        if (Text* shown = label.get()) shown->SetText(*currentText);
        // The wait also follows the last unit, so 5 units at 0.1 seconds hold `then` back for
        // about 0.5 seconds.
        co_await WaitForSecondsRealtime{delay};
    }
    if (then) then();
}

}  // namespace hl
