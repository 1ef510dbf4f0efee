// A sound source: its clip played from the start, one-shots over it, looping, volume and pitch.
// Playback runs in real time and is worked out from start times when asked, so a source costs
// nothing per frame. A mixer (AlMixer) follows what the accessors under "playback" say; headless
// nothing is mixed. Volume changes reach the trace once the frame is over (AudioWorld).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/data/Assets.h"
#include "platform/render/RenderWorld.h"

namespace hl {

class AudioSource final : public Component {
    HL_COMPONENT(AudioSource)

    AudioSource() = default;
    // A copy takes the settings, not what is playing.
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    static constexpr double kMinPitch = -3;
    static constexpr double kMaxPitch = 3;

    // Plays `clip` from its start, restarting it if it plays. A disabled or inactive source, or
    // one without a clip, plays nothing (the trace records a warning).
    void Play();
    // Stops the clip and the one-shots.
    void Stop();
    // Plays `other` over whatever plays, at `volumeScale` times the source's volume; `clip` stays
    // as it is.
    void PlayOneShot(AssetRef<AudioClip> other, double volumeScale = 1);
    // A different clip stops the one playing.
    void SetClip(AssetRef<AudioClip> newClip);
    void SetVolume(double value);
    // A clip under way goes on from where it is at the new rate.
    void SetPitch(double value);
    // A clip under way that stops looping ends at the end of its current pass.
    void SetLoop(bool value);

    // The clip or a one-shot still sounds; a looping clip sounds until Stop.
    [[nodiscard]] bool isPlaying() const;
    // Seconds into the clip; 0 when it is not playing.
    [[nodiscard]] double time() const;

    // ---- playback, as a mixer follows it ----
    struct OneShot {
        AssetRef<AudioClip> clip;
        double startedAt = 0;  // real time
        double end = 0;        // real time
        double volumeScale = 1;
        std::uint64_t serial = 0;  // rises with every one-shot of the source
    };
    // The clip while it sounds, else null.
    [[nodiscard]] const AudioClip* soundingClip() const;
    // Rises with every Play, so a restart of the same clip shows.
    [[nodiscard]] std::uint64_t playSerial() const { return playSerial_; }
    // The clip loops as it plays now.
    [[nodiscard]] bool looping() const { return looping_; }
    // The one-shots still sounding, oldest first.
    [[nodiscard]] const std::vector<OneShot>& oneShots() const;

    // Read when a clip starts; the setters above also change a playback under way.
    AssetRef<AudioClip> clip;
    bool loop = false;
    double volume = 1;         // 0 to 1
    double pitch = 1;          // -3 to 3; negative plays backwards
    bool playOnAwake = false;  // plays whenever the source becomes active and enabled

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Called by AudioWorld at the end of a frame in which the volume changed.
    void TraceVolume();

private:
    [[nodiscard]] bool CanPlay(const char* what) const;
    // Clip seconds played since the start, loops included.
    [[nodiscard]] double Played(double now) const;
    [[nodiscard]] bool ClipSounds(double now) const;
    void PruneOneShots(double now) const;
    void TraceAudio(const AudioClip* played, const char* op) const;

    AssetRef<AudioClip> playing_;  // null when the clip is not playing
    double startedAt_ = 0;         // real time
    double startPosition_ = 0;     // clip seconds played before startedAt_
    double rate_ = 1;              // clip seconds per real second
    bool looping_ = false;
    mutable std::vector<OneShot> oneShots_;
    std::uint64_t playSerial_ = 0;
    std::uint64_t oneShotSerial_ = 0;
    double tracedVolume_ = -1;  // the volume the trace last showed; -1: none yet
    bool volumeNoted_ = false;  // AudioWorld holds this source for the frame's end
    LiveSlot slot_;
};

}  // namespace hl
