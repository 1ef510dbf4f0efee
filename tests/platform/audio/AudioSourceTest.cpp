// Audio sources in real time: a clip plays for its length whatever the time scale, loops until
// stopped, one-shots overlap without touching the clip, a new clip stops the old one, pitch sets
// the rate within its bounds, and every play and stop is traced.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/time/Time.h"
#include "support/core/EngineTest.h"

namespace hl {
namespace {

using Log = std::vector<std::string>;

class AudioSourceTest : public EngineTest {
protected:
    // The base class has built the engine before these initializers run, so its assets can take
    // the clips. At 0.25 s a frame Shot lasts four frames and Music eight, and most frame counts
    // below follow from that.
    AudioSourceTest()
        : shot(&engine.assets().AddAudioClip({.name = "Shot", .length = 1})),
          music(&engine.assets().AddAudioClip({.name = "Music", .length = 2})) {
        engine.trace().AddSink(trace);
    }

    AudioSource& Speaker(const AudioClip* clip, GameObject* parent = nullptr) {
        auto& source = Create("Speaker", parent).AddComponent<AudioSource>();
        // Set directly on the field, before anything plays, so the tests that want SetClip's
        // stopping of the old clip call it themselves.
        source.clip = clip;
        return source;
    }

    // "op clip" of each audio event, and the warnings.
    [[nodiscard]] Log Heard() const {
        // Keeps the order of the trace, so one comparison checks what happened, in which sequence,
        // and that nothing else was traced. A warning loses its text here and counts only by its
        // place.
        Log out;
        for (const TraceEvent& e : trace.events) {
            if (e.kind == "audio")
                out.push_back(e.data["op"].get<std::string>() + " " +
                              e.data["clip"].get<std::string>());
            else if (e.kind == "warning")
                out.push_back("warning");
        }
        return out;
    }

    const AudioClip* shot;
    const AudioClip* music;
    TraceRecorder trace;
};

TEST_F(AudioSourceTest, AClipPlaysForItsLengthInRealTimeWhateverTheTimeScale) {
    for (double scale : {1.0, 0.25, 0.0}) {
        SCOPED_TRACE(scale);
        engine.clock().SetTimeScale(scale);
        AudioSource& source = Speaker(shot);
        source.Play();
        Frames(3);
        EXPECT_TRUE(source.isPlaying());
        EXPECT_EQ(source.time(), 0.75);
        Frames(1);
        EXPECT_FALSE(source.isPlaying());
        // Once the clip is over the time reads 0, not the clip's length.
        EXPECT_EQ(source.time(), 0);
    }
}

TEST_F(AudioSourceTest, PlayRestartsTheClip) {
    AudioSource& source = Speaker(shot);
    source.Play();
    Frames(3);
    source.Play();
    // Six frames have passed since the first Play, more than the clip's four. It still plays at
    // 0.75 only because the second Play began again from 0.
    Frames(3);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(source.time(), 0.75);
}

TEST_F(AudioSourceTest, ALoopingClipPlaysUntilStopped) {
    AudioSource& source = Speaker(shot);
    source.loop = true;
    source.Play();
    // 41 frames are 10.25 s: ten full passes and a quarter of the next. time() gives the position
    // within the pass, hence 0.25.
    Frames(41);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(source.time(), 0.25);
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    // Nothing plays any more, so this second Stop leaves no event in the trace.
    source.Stop();
    EXPECT_EQ(Heard(), (Log{"play Shot", "stop Shot"}));
    EXPECT_EQ(trace.events.back().data["path"], "Speaker");
}

TEST_F(AudioSourceTest, ALoopSwitchedOffFinishesThePassUnderWay) {
    AudioSource& source = Speaker(shot);
    source.loop = true;
    source.Play();
    Frames(9);  // 2.25 s: a quarter into the third pass
    // The third pass runs from 2 s to 3 s and is allowed to finish: two more frames reach 0.75
    // within it, and the third ends it.
    source.SetLoop(false);
    Frames(2);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(source.time(), 0.75);
    Frames(1);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapAndLeaveTheClipAsItIs) {
    AudioSource& source = Speaker(music);
    source.PlayOneShot(shot);
    Frames(2);
    source.PlayOneShot(shot, 0.5);
    Frames(3);  // the first one-shot ended at 1 s, the second goes on to 1.5 s
    // isPlaying() counts one-shots, while time() follows only the source's own clip.
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(source.clip.get(), music);
    EXPECT_EQ(source.time(), 0);  // the clip itself is not playing
    Frames(1);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(Heard(), (Log{"oneshot Shot", "oneshot Shot"}));
}

TEST_F(AudioSourceTest, StopEndsTheOneShotsToo) {
    AudioSource& source = Speaker(music);
    source.PlayOneShot(shot);
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    // The stop event names the source's own clip, Music, although only the one-shot of Shot was
    // sounding.
    EXPECT_EQ(Heard(), (Log{"oneshot Shot", "stop Music"}));
}

TEST_F(AudioSourceTest, SettingADifferentClipStopsTheOneThatPlays) {
    AudioSource& source = Speaker(music);
    source.Play();
    Frames(1);
    source.PlayOneShot(shot);
    source.SetClip(shot);
    EXPECT_EQ(source.clip.get(), shot);
    EXPECT_EQ(source.time(), 0);
    EXPECT_TRUE(source.isPlaying());  // the one-shot goes on
    // The clip is already Shot, so nothing is stopped and no second stop event appears. The
    // one-shot then runs out its four frames.
    source.SetClip(shot);
    Frames(4);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(Heard(), (Log{"play Music", "oneshot Shot", "stop Music"}));
}

TEST_F(AudioSourceTest, PitchIsClampedAndSetsTheRate) {
    AudioSource& source = Speaker(shot);
    source.SetPitch(7);
    EXPECT_EQ(source.pitch, 3);
    source.SetPitch(-9);
    EXPECT_EQ(source.pitch, -3);

    source.SetPitch(2);
    source.Play();
    // At pitch 2 the one-second clip is through in half a second, which is two frames.
    Frames(2);
    EXPECT_FALSE(source.isPlaying());

    source.SetPitch(1);
    source.Play();
    Frames(2);
    source.SetPitch(0.5);  // the second half of the clip now takes a second
    // The first two frames played 0.5 of the clip. At pitch 0.5 a frame adds 0.125, so three give
    // 0.875 and the fourth reaches the end. The new pitch affects only what is still to play, not
    // the position already reached.
    Frames(3);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(source.time(), 0.875);
    Frames(1);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, AnInactiveOrEmptySourcePlaysNothing) {
    AudioSource& silent = Speaker(nullptr);
    silent.Play();
    silent.PlayOneShot(nullptr);
    AudioSource& off = Speaker(shot);
    off.SetEnabled(false);
    off.Play();
    EXPECT_FALSE(silent.isPlaying());
    EXPECT_FALSE(off.isPlaying());
    // One warning each for Play without a clip, a null one-shot, and Play on a disabled source;
    // none of them leaves a play event.
    EXPECT_EQ(Heard(), (Log{"warning", "warning", "warning"}));
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysOnActivationAndDeactivationSilences) {
    GameObject& radio = Create("Radio");
    // The parent is switched off before the source exists, so playOnAwake can be set before the
    // source first becomes active. On an active object the activation would have passed already.
    radio.SetActive(false);
    AudioSource& source = Speaker(music, &radio);
    source.playOnAwake = true;
    source.loop = true;
    EXPECT_FALSE(source.isPlaying());
    radio.SetActive(true);
    EXPECT_TRUE(source.isPlaying());
    Frames(2);
    radio.SetActive(false);
    EXPECT_FALSE(source.isPlaying());
    // Deactivation silences the source without a stop event, unlike a call to Stop().
    EXPECT_EQ(Heard(), (Log{"play Music"}));
}

// The volumes the trace shows for a source, in order.
std::vector<double> TracedVolumes(const TraceRecorder& trace) {
    std::vector<double> out;
    for (const TraceEvent& e : trace.events)
        if (e.kind == "audio" && e.data["op"] == "volume") out.push_back(e.data["volume"]);
    return out;
}

TEST_F(AudioSourceTest, VolumeChangesReachTheTraceOncePerFrameWithTheFramesLastValue) {
    AudioSource& source = Speaker(music);
    Frames(1);
    source.SetVolume(0.5);
    source.SetVolume(0.25);
    EXPECT_TRUE(TracedVolumes(trace).empty()) << "sent when the frame is over";
    Frames(1);
    EXPECT_EQ(TracedVolumes(trace), std::vector<double>{0.25});
    // Set to what it already is, or changed and set back within a frame: nothing to show.
    source.SetVolume(0.25);
    Frames(1);
    // Only the value at the end of the frame is compared with the last one traced. 0.9 is gone by
    // then, so it leaves no event.
    source.SetVolume(0.9);
    source.SetVolume(0.25);
    Frames(1);
    EXPECT_EQ(TracedVolumes(trace), std::vector<double>{0.25});
    // Volume is held to at most 1, and the trace shows the held value, not the 2 that was asked
    // for.
    source.SetVolume(2);
    Frames(1);
    EXPECT_EQ(TracedVolumes(trace), (std::vector<double>{0.25, 1}));
}

TEST_F(AudioSourceTest, ASourceDestroyedAfterAVolumeChangeIsNotTraced) {
    AudioSource& source = Speaker(music);
    Frames(1);
    source.SetVolume(0.5);
    // The change is still waiting for the end of the frame when its source is destroyed in that
    // same frame; the pending report must be dropped with it.
    Destroy(&source.gameObject());
    Frames(2);
    EXPECT_TRUE(TracedVolumes(trace).empty());
}

}  // namespace
}  // namespace hl
