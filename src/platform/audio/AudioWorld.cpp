/*
 * Holds the group volumes and passes the noted volume changes on at the frame's end.
 */
#include "platform/audio/AudioWorld.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"

namespace hl {

void AudioWorld::NoteVolumeChange(AudioSource& source) {
    changed_.push_back(&source);
}

void AudioWorld::Forget(AudioSource& source) {
    std::erase(changed_, &source);
}

void AudioWorld::SetGroupVolume(SoundGroup group, double volume) {
    groupVolumes_[static_cast<int>(group)] = std::clamp(volume, 0.0, 1.0);
}

void AudioWorld::FrameEnd() {
    std::vector<AudioSource*> changed;
    // Emptied before the calls, so a change noted during them waits for the next frame's end.
    changed.swap(changed_);
    for (AudioSource* source : changed) source->TraceVolume();
}

}  // namespace hl
