// Where a run's mix goes: the sound device (in the window), or a wave file (`--audio-out`), the
// mix time-aligned to the run's real time: second s of the file is what sounded s seconds of
// real game time into the run, however fast the run went.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hl {

class AlMixer;
class Engine;

// The sound files the mixer plays for a content folder: the content's (SoundsOf), else the
// build's.
[[nodiscard]] std::filesystem::path SoundsToPlay(const std::filesystem::path& contentDir);

class RunSound {
public:
    // Plays on the default device; without one the game plays silently and `err` gets one
    // warning.
    static std::unique_ptr<RunSound> ToDevice(const std::filesystem::path& sounds,
                                              std::ostream& err);
    // Renders offline into `file` (written by Finish); null with the reason when OpenAL has no
    // loopback device.
    static std::unique_ptr<RunSound> ToFile(const std::filesystem::path& sounds,
                                            std::filesystem::path file, std::string& error);
    ~RunSound();

    // After each frame of `frameSeconds` real time: the mix follows the engine's sources, and a
    // file gets the frame's stretch of sound.
    void AfterFrame(Engine& engine, double frameSeconds);
    // Writes the file; false (with the reason) when it cannot be written. Nothing for a device.
    [[nodiscard]] bool Finish(std::string& error);

    [[nodiscard]] double secondsRendered() const;

private:
    RunSound(std::unique_ptr<AlMixer> mixer, std::optional<std::filesystem::path> file);
    std::unique_ptr<AlMixer> mixer_;  // null: silent
    std::optional<std::filesystem::path> file_;
    std::vector<std::int16_t> samples_;  // stereo, for the file
    std::int64_t frames_ = 0;            // sample frames rendered
    bool warned_ = false;
};

}  // namespace hl
