// Whether every cutscene line is typed out before the next one begins. A line's typing starts
// with its voice and has the voice's whole seconds until the next line replaces the text being
// typed; a typewriter step waits at least one frame, so at 60 frames a second a delay of 0.02 s
// takes two frames a character. A line that needs longer is cut off, and the next line shows
// before its voice.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace hl {

struct LineFitWarning {
    std::string file;
    std::string place;  // chapter, section and line
    std::string message;

    [[nodiscard]] std::string ToString() const;
};

// Builds every scene file of the content folder, its clips timed by their sound files, and lists
// the lines that cannot finish in their wait at `frameTime` seconds a frame. Throws
// SceneFileError when a file does not load.
[[nodiscard]] std::vector<LineFitWarning> CheckLineFit(const std::filesystem::path& dir,
                                                       double frameTime = 1.0 / 60.0);

// Seconds the typewriter takes for `characters` characters at `delay` seconds each, when each
// step lasts whole frames of `frameTime`.
[[nodiscard]] double TypingSeconds(std::size_t characters, double delay, double frameTime);

}  // namespace hl
