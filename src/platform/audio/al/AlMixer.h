// The mixer: OpenAL sources that follow the engine's audio sources. After each frame it starts
// what started, stops what stopped, and carries over volume, pitch, looping and, for the clips
// that play in the world, the position against the active camera (distance attenuation: the
// camera tagged "MainCamera", else the one drawn last). Clips
// are the generated sound files, <sounds>/<clip name>.wav; a clip without a file is silent.
// Playback follows real time, so a paused game sounds on except where the game pauses sources.
// On a sound device the mix is heard; on a loopback device (ALC_SOFT_loopback) it is rendered on
// demand, for tests and `--audio-out`.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/AudioWorld.h"

namespace hl {

class Engine;

class AlMixer {
public:
    static constexpr int kLoopbackRate = 44100;
    static constexpr double kReferenceDistance = 5;  // metres heard at full volume
    static constexpr double kMaxDistance = 400;      // metres beyond which it falls no quieter

    // The default sound device; null (with the reason) when there is none.
    static std::unique_ptr<AlMixer> OpenDevice(const std::filesystem::path& sounds,
                                               std::string& error);
    // A device that renders the mix on demand, stereo 16-bit at `rate` Hz.
    static std::unique_ptr<AlMixer> OpenLoopback(const std::filesystem::path& sounds,
                                                 std::string& error, int rate = kLoopbackRate);
    ~AlMixer();
    AlMixer(const AlMixer&) = delete;
    AlMixer& operator=(const AlMixer&) = delete;

    // Brings the mix in line with the engine's live sources and camera.
    void Follow(Engine& engine);
    // Loopback only: appends `frames` stereo sample frames of the mix to `out`.
    void Render(int frames, std::vector<std::int16_t>& out);

    [[nodiscard]] int rate() const { return rate_; }
    // Clips the sources asked for that have no sound file, for one warning each.
    [[nodiscard]] const std::set<std::string>& missingClips() const { return missing_; }

private:
    struct Device;
    struct Voice;
    AlMixer(std::unique_ptr<Device> device, std::filesystem::path sounds, int rate);

    // The clip's buffer, loaded on first use; 0 when it has no file.
    unsigned Buffer(const std::string& clip);
    [[nodiscard]] bool InWorld(const std::string& clip) const;
    [[nodiscard]] SoundGroup GroupOf(const std::string& clip) const;
    void Place(unsigned source, bool world, const double position[3]);

    std::unique_ptr<Device> device_;
    std::filesystem::path sounds_;
    int rate_;
    std::map<std::string, unsigned> buffers_;
    std::set<std::string> world_;
    std::map<std::string, SoundGroup> groups_;  // the music and the voices; the rest are effects
    std::set<std::string> missing_;
    std::map<std::uint64_t, std::unique_ptr<Voice>> voices_;  // by the source's handle
    std::uint64_t pass_ = 0;
};

}  // namespace hl
