// What there is to hear: the live audio sources, in a list they join while active and enabled, so
// a mixer follows them without walking the scene. It also sends the sources' volume changes to
// the trace, one event per source and frame at most, once the frame is over.
#pragma once

#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/RenderWorld.h"

namespace hl {

class AudioSource;

// What a clip is to the player's volume settings. Which clips are music or voices the sound
// files say (the mixer reads it); everything else is an effect.
enum class SoundGroup { music, effects, voices };
inline constexpr int kSoundGroupCount = 3;

class AudioWorld final : public System {
public:
    explicit AudioWorld(Engine& /*engine*/) {}

    // The engine's audio data, made on first use.
    [[nodiscard]] static AudioWorld& Of(Engine& engine) { return engine.OwnedSystem<AudioWorld>(); }

    LiveList<AudioSource> sources;

    // The player's volume of each group, 0 to 1, multiplying the sources' own volumes in the mix.
    // The engine's model (AudioSource) does not read them.
    [[nodiscard]] double groupVolume(SoundGroup group) const {
        return groupVolumes_[static_cast<int>(group)];
    }
    void SetGroupVolume(SoundGroup group, double volume);

    // A source whose volume changed in this frame; traced at the frame's end.
    void NoteVolumeChange(AudioSource& source);
    // A source going away leaves the frame's changes untraced.
    void Forget(AudioSource& source);

    void FrameEnd() override;

private:
    std::vector<AudioSource*> changed_;
    double groupVolumes_[kSoundGroupCount] = {1, 1, 1};
};

}  // namespace hl
