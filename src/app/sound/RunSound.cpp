/*
 * Mixes the running game's sound, either aloud on a device or into samples kept in memory for a
 * wave file. AfterFrame has the mixer follow the engine once a frame and, for a file, renders up
 * to the frame's end; Finish then writes it all out. Which of the two it does depends on whether a
 * file was given.
 */
#include "app/sound/RunSound.h"

#include <cmath>
#include <ostream>

#include "platform/audio/al/AlMixer.h"
#include "platform/audio/al/WavFile.h"
#include "platform/core/Engine.h"
#include "platform/data/SoundFiles.h"

namespace hl {

std::filesystem::path SoundsToPlay(const std::filesystem::path& contentDir) {
    return SoundsOf(contentDir).value_or(HEISTLINE_SOUNDS_DIR);
}

RunSound::RunSound(std::unique_ptr<AlMixer> mixer, std::optional<std::filesystem::path> file)
    : mixer_(std::move(mixer)), file_(std::move(file)) {}

RunSound::~RunSound() = default;

std::unique_ptr<RunSound> RunSound::ToDevice(const std::filesystem::path& sounds,
                                             std::ostream& err) {
    std::string why;
    std::unique_ptr<AlMixer> mixer = AlMixer::OpenDevice(sounds, why);
    if (!mixer) err << "heistline: " << why << "; the game plays silently\n";
    // Never returns null: without a device the object has no mixer, and AfterFrame then does
    // nothing.
    return std::unique_ptr<RunSound>(new RunSound(std::move(mixer), std::nullopt));
}

std::unique_ptr<RunSound> RunSound::ToFile(const std::filesystem::path& sounds,
                                           std::filesystem::path file, std::string& error) {
    std::unique_ptr<AlMixer> mixer = AlMixer::OpenLoopback(sounds, error);
    if (!mixer) return nullptr;
    return std::unique_ptr<RunSound>(new RunSound(std::move(mixer), std::move(file)));
}

void RunSound::AfterFrame(Engine& engine, double frameSeconds) {
    if (!mixer_) return;
    mixer_->Follow(engine);
    // Warns once per run, naming the first missing clip.
    if (!warned_ && !mixer_->missingClips().empty()) {
        warned_ = true;
        engine.trace().Warning("no sound file for clip " + *mixer_->missingClips().begin() +
                               " (and any others missing): it plays silently");
    }
    if (!file_) return;
    // Up to the end of this frame's stretch of real time, counted from the run's start.
    const double until = engine.clock().unscaledTime() + frameSeconds;
    // The target is counted from the run's start, not added up per frame, so rounding doesn't
    // build up. At a rate of 44100, frames of 1/60 s end at 735, 1470 and so on.
    const auto target = static_cast<std::int64_t>(std::llround(until * mixer_->rate()));
    if (target <= frames_) return;
    mixer_->Render(static_cast<int>(target - frames_), samples_);
    frames_ = target;
}

// To be called once, after the last frame, since the samples are moved out. Without a file it
// succeeds at once.
bool RunSound::Finish(std::string& error) {
    if (!file_) return true;
    WavData data{mixer_->rate(), 2, std::move(samples_)};
    samples_.clear();
    if (WriteWav(*file_, data)) return true;
    error = "cannot write " + file_->string();
    return false;
}

double RunSound::secondsRendered() const {
    return mixer_ ? static_cast<double>(frames_) / mixer_->rate() : 0;
}

}  // namespace hl
