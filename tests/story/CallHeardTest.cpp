// A phone call heard: the sound desk plays the generated ring, caller voice, music and click, a
// loopback mixer renders what its sources play, and the mix is measured.
#include <gtest/gtest.h>

#include <memory>

#include "platform/audio/al/AlMixer.h"
#include "platform/audio/al/WavFile.h"
#include "story/CallRig.h"
#include "support/sound/SoundMeasure.h"

namespace hl::test {
namespace {

class CallHeardTest : public CallRig {
protected:
    CallHeardTest() {
        std::string error;
        mixer = AlMixer::OpenLoopback(HEISTLINE_SOUNDS_DIR, error);
        if (!mixer) ADD_FAILURE() << error;
        ring = Generated("RingTone");
        caller = Generated("RookCall");
        track = Generated("GameplayTheme");
        click = Generated("ButtonClick");
    }

    const AudioClip* Generated(const std::string& name) {
        std::string error;
        const std::optional<WavData> wav =
            ReadWav(std::filesystem::path(HEISTLINE_SOUNDS_DIR) / (name + ".wav"), error);
        if (!wav) ADD_FAILURE() << error;
        return &Clip(name, wav ? wav->seconds() : 0);
    }

    // One frame, heard.
    void Step() {
        Frames(1);
        if (!mixer) return;
        mixer->Follow(engine);
        mixer->Render(static_cast<int>(kFrame * mixer->rate()), mix);
    }
    void Listen(double seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i) Step();
    }
    // Real seconds heard so far.
    [[nodiscard]] double Now() const {
        return mixer ? static_cast<double>(mix.size()) / 2 / mixer->rate() : 0;
    }
    [[nodiscard]] SoundMeasure Measure() const {
        return SoundMeasure(mix, 2, mixer ? mixer->rate() : AlMixer::kLoopbackRate);
    }
    // Frames heard until the phone rings; the moment it rang.
    double ListenUntilItRings() {
        for (int i = 0; i < 512 && !receiveCallBtn->activeSelf(); ++i) Step();
        EXPECT_TRUE(receiveCallBtn->activeSelf());
        return Now() - kFrame;  // the frame it rang in has just been heard
    }

    std::unique_ptr<AlMixer> mixer;
    std::vector<std::int16_t> mix;
};

TEST_F(CallHeardTest, TheRingSoundsFromTheMomentThePhoneRingsUntilTheCallIsAnswered) {
    // A call without a voice: once answered, nothing sounds but what is left of the ring.
    CheckPoint call = CallStep("Rook: Words.", false, true);
    call.callerChatClip = nullptr;
    Build({call, CheckPoint{}});
    Step();
    music->Stop();
    director->MakeTheCall();
    const double rang = ListenUntilItRings();
    Listen(2.75);  // into the second burst of the second pass
    const double answered = Now();
    phone->OnReceiveCall();
    Listen(1);
    const SoundMeasure m = Measure();
    EXPECT_LT(m.Rms(rang - 1.5, rang), 1e-4) << "silent while the call is on its way";
    // The ring's bursts: 0.4 s on, 0.1 s off, twice every 2 s.
    for (double burst : {0.0, 0.5, 2.0, 2.5}) {
        SCOPED_TRACE(burst);
        EXPECT_GT(m.Rms(rang + burst + 0.02, rang + burst + 0.38), 0.1);
    }
    EXPECT_GT(m.Rms(answered - 0.2, answered), 0.1) << "rings up to the answer";
    EXPECT_LT(m.Rms(answered + kFrame, answered + 1), 1e-4) << "and not after it";
}

TEST_F(CallHeardTest, TheCallersLineIsLouderThanTheGapsAroundIt) {
    Build({CallStep("Rook: Words.", false, true), CheckPoint{}});
    Listen(2);  // the mission track
    const double before = Now();
    director->MakeTheCall();
    ListenUntilItRings();
    phone->OnReceiveCall();
    const double answered = Now();
    Listen(caller->length + 1);  // the call ends after its clip
    const double after = Now();
    Listen(2);
    const SoundMeasure m = Measure();
    // Above 1 kHz, where a voice carries and the music has only its hi-hat.
    const double spoken = m.RmsAbove(answered + 0.2, answered + caller->length - 0.2, 1000);
    EXPECT_GT(spoken, 2 * m.RmsAbove(before - 1.5, before, 1000));
    EXPECT_GT(spoken, 2 * m.RmsAbove(after + 0.5, after + 2, 1000));
}

TEST_F(CallHeardTest, TheMusicIsQuieterDuringACallAndComesBackAfter) {
    Build({CallStep("Rook: Words.", false, true), CheckPoint{}});
    Listen(2);
    const double before = Now();
    director->MakeTheCall();
    ListenUntilItRings();
    phone->OnReceiveCall();
    const double answered = Now();
    Listen(caller->length + 1);
    const double after = Now();
    Listen(2);
    const SoundMeasure m = Measure();
    // The music is the part under 250 Hz: the caller's voice is band-limited above 300 Hz.
    const double musicBefore = m.RmsBelow(before - 1.5, before, 250);
    const double musicDuring = m.RmsBelow(answered + 0.5, answered + caller->length - 0.5, 250);
    const double musicAfter = m.RmsBelow(after + 0.5, after + 2, 250);
    ASSERT_GT(musicBefore, 0.01);
    EXPECT_NEAR(musicDuring / musicBefore, VoiceOverManager::kCallMusicVolume / 0.8, 0.06);
    EXPECT_NEAR(musicAfter / musicBefore, VoiceOverManager::kRestoredMusicVolume / 0.8, 0.1);
}

TEST_F(CallHeardTest, AClickSoundsWhileTheGameIsPaused) {
    Build({CallStep("Rook: Words.", false, true), CheckPoint{}});
    Step();
    music->Stop();
    Time::SetTimeScale(0);
    Listen(0.5);
    const double clicked = Now();
    desk->PlayButtonClickSound();
    Listen(0.5);
    const SoundMeasure m = Measure();
    EXPECT_LT(m.Rms(clicked - 0.4, clicked), 1e-4);
    EXPECT_GT(m.Rms(clicked, clicked + 0.04), 0.01);
    EXPECT_LT(m.Rms(clicked + 0.25, clicked + 0.5), 1e-4);
}

}  // namespace
}  // namespace hl::test
