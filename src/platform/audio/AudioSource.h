// A sound source: its clip played from the start, one-shots over it, looping, volume and pitch.
// Playback runs in real time and is worked out from start times when asked, so a source costs
// nothing per frame.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/data/Assets.h"

namespace hl {

class AudioSource final : public Component {
    HL_COMPONENT(AudioSource)

    AudioSource() = default;
    // A copy takes the settings, not what is playing.
    AudioSource(const AudioSource& other);

    static constexpr double kMinPitch = -3;
    static constexpr double kMaxPitch = 3;

    // Plays `clip` from its start, restarting it if it plays. A disabled or inactive source, or
    // one without a clip, plays nothing (the trace records a warning).
    void Play();
    // Stops the clip and the one-shots.
    void Stop();
    // Plays `other` over whatever plays; `clip` stays as it is. Headless nothing is mixed, so
    // the volume scale has no effect.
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

    // Read when a clip starts; the setters above also change a playback under way.
    AssetRef<AudioClip> clip;
    bool loop = false;
    double volume = 1;         // 0 to 1
    double pitch = 1;          // -3 to 3; negative plays backwards
    bool playOnAwake = false;  // plays whenever the source becomes active and enabled

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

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
    mutable std::vector<double> oneShotEnds_;  // real times
};

}  // namespace hl
