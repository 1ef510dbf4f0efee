// Audio playback from real-time stamps: a clip sounds while the clip time played since its start
// stays under its length, or until Stop when it loops.
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/audio/AudioWorld.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace hl {
namespace {

double Now() {
    return Engine::current().clock().unscaledTime();
}

// Clip seconds per real second; 0 holds the clip where it is, so it sounds until stopped.
double RateOf(double pitch) {
    return std::fabs(std::clamp(pitch, AudioSource::kMinPitch, AudioSource::kMaxPitch));
}

}  // namespace

AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip(other.clip),
      loop(other.loop),
      volume(other.volume),
      pitch(other.pitch),
      playOnAwake(other.playOnAwake) {}

// A source normally leaves the live list in OnDisable; only one destroyed while live, or with a
// volume change still to trace, has anything to undo.
AudioSource::~AudioSource() {
    if (slot_.index < 0 && !volumeNoted_) return;
    if (Engine* engine = Engine::currentOrNull()) {
        AudioWorld& world = AudioWorld::Of(*engine);
        world.sources.Remove(slot_);
        if (volumeNoted_) world.Forget(*this);
    }
}

void AudioSource::Play() {
    if (!CanPlay("play")) return;
    if (!clip) {
        Engine::current().trace().Warning("AudioSource on " + gameObject().path() +
                                          " has no clip to play");
        return;
    }
    playing_ = clip;
    startedAt_ = Now();
    startPosition_ = 0;
    rate_ = RateOf(pitch);
    looping_ = loop;
    ++playSerial_;
    TraceAudio(clip.get(), "play");
}

void AudioSource::Stop() {
    if (!isPlaying()) return;
    // Only one-shots sounding: the trace names the source's clip.
    const AudioClip* stopped = ClipSounds(Now()) ? playing_.get() : clip.get();
    playing_ = nullptr;
    oneShots_.clear();
    TraceAudio(stopped, "stop");
}

void AudioSource::PlayOneShot(AssetRef<AudioClip> other, double volumeScale) {
    if (!CanPlay("play a one-shot")) return;
    if (!other) {
        Engine::current().trace().Warning("AudioSource on " + gameObject().path() +
                                          " was given no clip to play once");
        return;
    }
    const double now = Now();
    PruneOneShots(now);
    const double rate = RateOf(pitch);
    const double end =
        rate > 0 ? now + other->length / rate : std::numeric_limits<double>::infinity();
    const double scale = std::isnan(volumeScale) ? 1 : std::max(0.0, volumeScale);
    oneShots_.push_back({other, now, end, scale, ++oneShotSerial_});
    TraceAudio(other.get(), "oneshot");
}

void AudioSource::SetClip(AssetRef<AudioClip> newClip) {
    if (newClip == clip) return;
    if (playing_ && ClipSounds(Now())) TraceAudio(playing_.get(), "stop");
    playing_ = nullptr;
    clip = newClip;
}

void AudioSource::SetVolume(double value) {
    const double before = volume;
    volume = std::isnan(value) ? volume : std::clamp(value, 0.0, 1.0);
    if (volume == before || volumeNoted_) return;
    Engine& engine = Engine::current();
    if (!engine.trace().enabled()) return;
    volumeNoted_ = true;
    AudioWorld::Of(engine).NoteVolumeChange(*this);
}

// Thousandths: a volume easing towards a target stops showing once the steps no longer matter.
void AudioSource::TraceVolume() {
    volumeNoted_ = false;
    const double shown = std::round(volume * 1000) / 1000;
    if (shown == tracedVolume_) return;
    tracedVolume_ = shown;
    Trace& trace = Engine::current().trace();
    if (!trace.enabled()) return;
    trace.Emit("audio", {{"path", gameObject().path()},
                         {"clip", clip ? clip->name : std::string()},
                         {"op", "volume"},
                         {"volume", shown}});
}

void AudioSource::SetPitch(double value) {
    if (std::isnan(value)) return;
    pitch = std::clamp(value, kMinPitch, kMaxPitch);
    if (!playing_) return;
    const double now = Now();
    startPosition_ = Played(now);
    startedAt_ = now;
    rate_ = RateOf(pitch);
}

void AudioSource::SetLoop(bool value) {
    loop = value;
    if (!playing_ || looping_ == value) return;
    const double now = Now();
    if (!ClipSounds(now)) {
        playing_ = nullptr;
        return;
    }
    if (!value) {
        // The passes already made no longer count: what is left is the rest of this one.
        const double length = playing_->length;
        startPosition_ = length > 0 ? std::fmod(Played(now), length) : length;
        startedAt_ = now;
    }
    looping_ = value;
}

bool AudioSource::isPlaying() const {
    const double now = Now();
    PruneOneShots(now);
    return ClipSounds(now) || !oneShots_.empty();
}

const AudioClip* AudioSource::soundingClip() const {
    return ClipSounds(Now()) ? playing_.get() : nullptr;
}

const std::vector<AudioSource::OneShot>& AudioSource::oneShots() const {
    PruneOneShots(Now());
    return oneShots_;
}

double AudioSource::time() const {
    const double now = Now();
    if (!ClipSounds(now)) return 0;
    const double length = playing_->length;
    const double played = looping_ && length > 0 ? std::fmod(Played(now), length) : Played(now);
    return pitch < 0 ? length - played : played;
}

// A scene file may set any number: the bounds hold from the start.
void AudioSource::Awake() {
    volume = std::isnan(volume) ? 1 : std::clamp(volume, 0.0, 1.0);
    pitch = std::isnan(pitch) ? 1 : std::clamp(pitch, kMinPitch, kMaxPitch);
    tracedVolume_ = std::round(volume * 1000) / 1000;
}

void AudioSource::OnEnable() {
    AudioWorld::Of(Engine::current()).sources.Add(*this, slot_);
    if (playOnAwake && clip) Play();
}

// A source that goes inactive falls silent, as the engine's do.
void AudioSource::OnDisable() {
    playing_ = nullptr;
    oneShots_.clear();
    AudioWorld::Of(Engine::current()).sources.Remove(slot_);
}

bool AudioSource::CanPlay(const char* what) const {
    if (isActiveAndEnabled()) return true;
    Engine::current().trace().Warning("AudioSource on " + gameObject().path() + " cannot " + what +
                                      ": it is disabled or inactive");
    return false;
}

double AudioSource::Played(double now) const {
    return startPosition_ + (now - startedAt_) * rate_;
}

bool AudioSource::ClipSounds(double now) const {
    return playing_ && (looping_ || Played(now) < playing_->length);
}

void AudioSource::PruneOneShots(double now) const {
    std::erase_if(oneShots_, [now](const OneShot& shot) { return shot.end <= now; });
}

void AudioSource::TraceAudio(const AudioClip* played, const char* op) const {
    Trace& trace = Engine::current().trace();
    if (!trace.enabled()) return;
    trace.Emit("audio", {{"path", gameObject().path()},
                         {"clip", played ? played->name : std::string()},
                         {"op", op}});
}

HL_REFLECT(AudioSource, Component) {
    HL_FIELDS(clip, loop, volume, pitch, playOnAwake);
    HL_METHODS(Play, Stop, SetVolume, SetPitch, SetLoop);
}

}  // namespace hl
