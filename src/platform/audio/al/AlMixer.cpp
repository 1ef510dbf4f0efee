/*
 * Plays the engine's audio sources through OpenAL. An opener creates a device and context and
 * hands them to the constructor, which reads the clip lists. Each Follow then compares what the
 * live sources say is sounding with the Voice kept for each, and starts, updates or stops OpenAL
 * sources to match. Clip buffers are loaded on first use and shared between voices until the mixer
 * goes away. OpenAL calls act on the current context, so the constructor, Follow, Render and the
 * destructor each make the mixer's own current first.
 */
#include "platform/audio/al/AlMixer.h"

#include <AL/al.h>
#include <AL/alc.h>
#ifdef __EMSCRIPTEN__
// The browser's OpenAL (over Web Audio) plays on the page; it has no loopback device.
using LPALCRENDERSAMPLESSOFT = void (*)(ALCdevice*, ALCvoid*, ALCsizei);
#else
#include <AL/alext.h>
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioWorld.h"
#include "platform/audio/al/OggFile.h"
#include "platform/audio/al/WavFile.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/data/SoundFiles.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"

namespace hl {
namespace {

// OpenAL's smallest pitch step; a source held at pitch 0 is paused instead.
constexpr float kLeastPitch = 1.0f / 1024;

// Generation in the high 32 bits, index in the low: generation 2 with index 5 gives 0x200000005.
// Objects that share an index under different generations get different keys, so a newcomer does
// not take over an old voice.
std::uint64_t KeyOf(const Object& object) {
    const ObjectHandle h = object.handle();
    return (static_cast<std::uint64_t>(h.generation) << 32) | h.index;
}

// The engine's space is left-handed (z forward); OpenAL's is right-handed (-z forward).
void ToAl(const Vector3& v, float out[3]) {
    out[0] = static_cast<float>(v.x);
    out[1] = static_cast<float>(v.y);
    // Positions and directions must both pass through here; with only one of them flipped, sounds
    // would come from the wrong side of the listener.
    out[2] = static_cast<float>(-v.z);
}

// A failed query leaves `state` as it was set, so it counts as stopped.
ALint StateOf(ALuint source) {
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

// ALSA's own complaints when there is no sound card (which OpenAL tries): the mixer reports the
// missing device once, in its own words.
#ifndef __EMSCRIPTEN__
extern "C" void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif

// Both openers call this before their first OpenAL call, while the settings can still take effect.
void QuietBackends() {
#ifndef __EMSCRIPTEN__
    // OpenAL's log level is read when it starts; a level the user set stays.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    // Looked up at run time, so a system without ALSA skips this. The library handle stays open,
    // which keeps the handler installed.
    if (void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL))
        if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(QuietAlsa);
#endif
}

}  // namespace

// Owns the device and context, also half built: an opener that fails midway just returns, and the
// destructor releases what exists. The context is released as current, then destroyed, then its
// device closed, since each step needs the one before.
struct AlMixer::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT render = nullptr;  // loopback only

    ~Device() {
        if (context) {
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }
    void MakeCurrent() const { alcMakeContextCurrent(context); }
};

// The OpenAL side of one engine source: one OpenAL source for its clip and a growing pool for its
// one-shots. The serials record what was last started, so Follow can tell new playbacks from those
// under way.
struct AlMixer::Voice {
    struct Shot {
        ALuint source = 0;
        // 0 marks a free pool entry, so a real one-shot needs a serial above 0.
        std::uint64_t serial = 0;
    };
    ALuint source = 0;
    std::uint64_t playSerial = 0;
    std::string clip;  // what `source` plays; empty when stopped
    // The highest one-shot serial started so far.
    std::uint64_t lastShot = 0;
    std::vector<Shot> shots;
    // The Follow pass that last saw the engine source; an older number gets the voice erased.
    std::uint64_t pass = 0;

    // Needs the mixer's context to be current, which Follow and ~AlMixer see to before they erase
    // voices.
    ~Voice() {
        for (const Shot& shot : shots) alDeleteSources(1, &shot.source);
        alDeleteSources(1, &source);
    }
};

std::unique_ptr<AlMixer> AlMixer::OpenDevice(const std::filesystem::path& sounds,
                                             std::string& error) {
    QuietBackends();
    auto device = std::make_unique<Device>();
    device->device = alcOpenDevice(nullptr);
    if (!device->device) {
        error = "no sound device can be opened";
        return nullptr;
    }
    device->context = alcCreateContext(device->device, nullptr);
    if (!device->context) {
        error = "the sound device gives no context";
        return nullptr;
    }
    ALCint rate = 0;
    // The device picks its own rate here; the mixer only reports it.
    alcGetIntegerv(device->device, ALC_FREQUENCY, 1, &rate);
    // The constructor is private, out of make_unique's reach.
    return std::unique_ptr<AlMixer>(new AlMixer(std::move(device), sounds, rate));
}

std::unique_ptr<AlMixer> AlMixer::OpenLoopback(const std::filesystem::path& sounds,
                                               std::string& error, int rate) {
#ifdef __EMSCRIPTEN__
    (void)sounds;
    (void)rate;
    error = "OpenAL has no loopback device (ALC_SOFT_loopback)";
    return nullptr;
#else
    QuietBackends();
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "OpenAL has no loopback device (ALC_SOFT_loopback)";
        return nullptr;
    }
    // Extension functions are fetched by name. This one is asked for without a device, as it is
    // the one that opens it; the render function below is asked of the opened device.
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto device = std::make_unique<Device>();
    device->device = open ? open(nullptr) : nullptr;
    if (!device->device) {
        error = "the OpenAL loopback device cannot be opened";
        return nullptr;
    }
    device->render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(device->device, "alcRenderSamplesSOFT"));
    // Key and value pairs, closed by 0. Render counts on this format: two channels of 16-bit
    // samples. HRTF is off, so the mix is not filtered for headphones.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_SHORT_SOFT,
                                 ALC_FREQUENCY,
                                 rate,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 0};
    device->context = alcCreateContext(device->device, attributes);
    if (!device->context || !device->render) {
        error = "the OpenAL loopback device gives no stereo 16-bit context";
        return nullptr;
    }
    return std::unique_ptr<AlMixer>(new AlMixer(std::move(device), sounds, rate));
#endif
}

AlMixer::AlMixer(std::unique_ptr<Device> device, std::filesystem::path sounds, int rate)
    : device_(std::move(device)), sounds_(std::move(sounds)), rate_(rate) {
    device_->MakeCurrent();
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    // The generator lists the clips that sound from a place in the world, the music and the
    // spoken lines.
    std::ifstream in(sounds_ / "sounds.json");
    // Parsed without exceptions: a missing or malformed list gives a value that is no object, so
    // `names` takes nothing, and every clip is an effect without a place in the world.
    const nlohmann::json list = nlohmann::json::parse(in, nullptr, false);
    const auto names = [&list](const char* key, auto&& take) {
        if (list.is_object() && list.contains(key) && list[key].is_array())
            for (const auto& name : list[key])
                if (name.is_string()) take(name.get<std::string>());
    };
    names("world", [this](std::string name) { world_.insert(std::move(name)); });
    names("music", [this](std::string name) { groups_[std::move(name)] = SoundGroup::music; });
    // Runs after the music, so a clip in both lists counts as a voice.
    names("voices", [this](std::string name) { groups_[std::move(name)] = SoundGroup::voices; });
}

SoundGroup AlMixer::GroupOf(const std::string& clip) const {
    auto it = groups_.find(clip);
    return it == groups_.end() ? SoundGroup::effects : it->second;
}

// The order matters: clearing the voices deletes their sources first, because OpenAL refuses to
// delete a buffer still attached to one. `device_` is destroyed after this body, so the context
// still exists. A silent clip's buffer 0 is ignored by alDeleteBuffers.
AlMixer::~AlMixer() {
    device_->MakeCurrent();
    voices_.clear();
    for (const auto& [name, buffer] : buffers_) alDeleteBuffers(1, &buffer);
}

// The result is kept even on failure, so each clip's file is tried once. A file that does not
// decode, or has more than two channels, also gives 0 and lands in `missing_`.
unsigned AlMixer::Buffer(const std::string& clip) {
    if (auto it = buffers_.find(clip); it != buffers_.end()) return it->second;
    std::string error;
    std::optional<WavData> wav = ReadClip(ClipFile(sounds_, clip), error);
    ALuint buffer = 0;
    if (wav && (wav->channels == 1 || wav->channels == 2)) {
        alGenBuffers(1, &buffer);
        // The size is in bytes, two per sample.
        alBufferData(buffer, wav->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16,
                     wav->samples.data(), static_cast<ALsizei>(wav->samples.size() * 2), wav->rate);
    } else {
        missing_.insert(clip);
    }
    buffers_[clip] = buffer;
    return buffer;
}

bool AlMixer::InWorld(const std::string& clip) const {
    return world_.contains(clip);
}

// `position` is already in OpenAL's space. A clip outside the world is placed relative to the
// listener at distance 0, so it keeps its level and stays centred wherever the camera goes.
void AlMixer::Place(unsigned source, bool world, const double position[3]) {
    alSourcei(source, AL_SOURCE_RELATIVE, world ? AL_FALSE : AL_TRUE);
    if (world) {
        alSource3f(source, AL_POSITION, static_cast<float>(position[0]),
                   static_cast<float>(position[1]), static_cast<float>(position[2]));
        // With the inverse clamped model and rolloff 1 the gain is 5 / distance between the two
        // limits: 1 up to 5 m, 0.5 at 10 m, and 0.0125 from 400 m on.
        alSourcef(source, AL_REFERENCE_DISTANCE, static_cast<float>(kReferenceDistance));
        alSourcef(source, AL_MAX_DISTANCE, static_cast<float>(kMaxDistance));
        alSourcef(source, AL_ROLLOFF_FACTOR, 1);
    } else {
        alSource3f(source, AL_POSITION, 0, 0, 0);
    }
}

// Sets the listener, then brings each live source's clip and one-shots up to date, and last drops
// the voices no live source claimed. It compares states, not events: two Plays between calls show
// as one restart.
void AlMixer::Follow(Engine& engine) {
    device_->MakeCurrent();
    ++pass_;
    // The listener is the live camera tagged "MainCamera", else the one drawn last (the highest
    // depth).
    const Camera* listener = nullptr;
    for (const Camera* camera : RenderWorld::Of(engine).cameras.items()) {
        const bool main = camera->gameObject().tag() == "MainCamera";
        const bool listenerMain = listener && listener->gameObject().tag() == "MainCamera";
        // A tagged camera beats an untagged one at any depth; between equals the greater depth
        // wins, and on a tie the later in the list. Untagged at depth 5, then tagged at depth 0:
        // the tagged one is taken.
        if (!listener || (main && !listenerMain) ||
            (main == listenerMain && camera->depth >= listener->depth))
            listener = camera;
    }
    // Without a live camera the listener stays where it last was.
    if (listener) {
        const Transform& t = listener->transform();
        float at[3], forward[3], up[3];
        ToAl(t.position(), at);
        ToAl(t.forward(), forward);
        ToAl(t.up(), up);
        alListenerfv(AL_POSITION, at);
        // OpenAL takes both directions in one array, forward first, then up.
        const float orientation[6] = {forward[0], forward[1], forward[2], up[0], up[1], up[2]};
        alListenerfv(AL_ORIENTATION, orientation);
    }
    // One-shots carry real start times, so their offsets need the unscaled clock.
    const double now = engine.clock().unscaledTime();
    const AudioWorld& audio = AudioWorld::Of(engine);
    // The source's volume times the player's volume of the clip's group.
    const auto gainOf = [&](const AudioSource& source, const std::string& clip) {
        return static_cast<float>(source.volume * audio.groupVolume(GroupOf(clip)));
    };
    for (AudioSource* source : AudioWorld::Of(engine).sources.items()) {
        // The lookup adds an empty entry for a source not seen before, filled just below.
        std::unique_ptr<Voice>& slot = voices_[KeyOf(*source)];
        if (!slot) {
            slot = std::make_unique<Voice>();
            alGenSources(1, &slot->source);
        }
        Voice& voice = *slot;
        voice.pass = pass_;
        float where[3];
        ToAl(source->transform().position(), where);
        const double position[3] = {where[0], where[1], where[2]};
        const double rate = std::fabs(source->pitch);
        const float pitch = std::max(kLeastPitch, static_cast<float>(rate));

        const AudioClip* clip = source->soundingClip();
        // The serial catches a restart of the same clip, the name a change of clip.
        if (clip && (voice.playSerial != source->playSerial() || voice.clip != clip->name)) {
            // OpenAL does not accept a new buffer on a playing or paused source.
            alSourceStop(voice.source);
            // Buffer 0 plays nothing, but `voice.clip` is still set, so a clip without a file is
            // not started anew each frame.
            alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(Buffer(clip->name)));
            voice.clip = clip->name;
            voice.playSerial = source->playSerial();
            alSourcei(voice.source, AL_LOOPING, source->looping() ? AL_TRUE : AL_FALSE);
            // Started since the last frame: catch up to where the clip is by now.
            alSourcef(voice.source, AL_SEC_OFFSET, static_cast<float>(source->time()));
            alSourcePlay(voice.source);
        } else if (!clip && !voice.clip.empty()) {
            alSourceStop(voice.source);
            voice.clip.clear();
        }
        // Repeated every frame, so changes to volume, pitch, looping and position reach a clip
        // under way.
        if (!voice.clip.empty()) {
            alSourcef(voice.source, AL_GAIN, gainOf(*source, voice.clip));
            alSourcef(voice.source, AL_PITCH, pitch);
            alSourcei(voice.source, AL_LOOPING, source->looping() ? AL_TRUE : AL_FALSE);
            Place(voice.source, InWorld(voice.clip), position);
            const ALint state = StateOf(voice.source);
            // Pitch 0 freezes the clip in place and a later nonzero pitch resumes it. Only a
            // paused source is resumed; one that has run out stays stopped.
            if (rate == 0 && state == AL_PLAYING) alSourcePause(voice.source);
            if (rate > 0 && state == AL_PAUSED) alSourcePlay(voice.source);
        }

        // One-shots: new ones start, those the source no longer has (Stop) end.
        const std::vector<AudioSource::OneShot>& shots = source->oneShots();
        for (Voice::Shot& shot : voice.shots) {
            if (!shot.serial) continue;
            const bool kept = std::any_of(shots.begin(), shots.end(),
                                          [&](const auto& s) { return s.serial == shot.serial; });
            // Whether it was dropped by the engine's source or played out, the entry becomes free
            // and keeps its OpenAL source for the next one-shot.
            if (!kept || StateOf(shot.source) == AL_STOPPED) {
                alSourceStop(shot.source);
                shot.serial = 0;
            }
        }
        for (const AudioSource::OneShot& shot : shots) {
            // Serials rise, so anything up to `lastShot` has been started before: with `lastShot`
            // 7, shots 6 and 7 only get their gain refreshed and 8 is started. One that already
            // played out here is not started twice.
            if (shot.serial <= voice.lastShot) {
                for (Voice::Shot& playing : voice.shots)
                    if (playing.serial == shot.serial)
                        alSourcef(playing.source, AL_GAIN,
                                  gainOf(*source, shot.clip->name) *
                                      static_cast<float>(shot.volumeScale));
                continue;
            }
            voice.lastShot = shot.serial;
            auto free = std::find_if(voice.shots.begin(), voice.shots.end(),
                                     [](const Voice::Shot& s) { return s.serial == 0; });
            if (free == voice.shots.end()) {
                Voice::Shot made;
                alGenSources(1, &made.source);
                voice.shots.push_back(made);
                // push_back may move the entries, so the iterator is taken anew.
                free = voice.shots.end() - 1;
            }
            free->serial = shot.serial;
            const ALuint al = free->source;
            alSourcei(al, AL_BUFFER, static_cast<ALint>(Buffer(shot.clip->name)));
            alSourcef(al, AL_GAIN,
                      gainOf(*source, shot.clip->name) * static_cast<float>(shot.volumeScale));
            // Pitch and position are set once, at the start; later frames change only a one-shot's
            // gain.
            alSourcef(al, AL_PITCH, pitch);
            Place(al, InWorld(shot.clip->name), position);
            // Real seconds since the start times the rate: 0.02 s ago at pitch 1.5 begins 0.03 s
            // into the clip.
            alSourcef(al, AL_SEC_OFFSET, static_cast<float>((now - shot.startedAt) * rate));
            alSourcePlay(al);
        }
    }
    // Sources that went away (disabled, inactive, destroyed) fall silent.
    std::erase_if(voices_, [this](const auto& entry) { return entry.second->pass != pass_; });
}

void AlMixer::Render(int frames, std::vector<std::int16_t>& out) {
    // `render` is null on a sound device, so there the call leaves `out` alone.
    if (!device_->render || frames <= 0) return;
    device_->MakeCurrent();
    const std::size_t at = out.size();
    // Two samples per frame: 100 frames add 200 values, while the render call below counts frames.
    out.resize(at + static_cast<std::size_t>(frames) * 2);
    device_->render(device_->device, out.data() + at, frames);
}

}  // namespace hl
