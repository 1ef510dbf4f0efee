// The tyres' squeal on the loaded car: a sliding tyre loops the squeal of the ground under it, by
// the ground's tag, at the slide's strength and falls silent once it grips again; and, mixed
// offline with the generated clips, a hard turn at speed is heard squealing where driving straight
// is not.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/al/AlMixer.h"
#include "platform/kits/car/CarScene.h"
#include "platform/kits/car/WheelSkidmarks.h"
#include "platform/render/Camera.h"
#include "support/sound/SoundMeasure.h"

namespace hl::test {
namespace {

constexpr const char* kWheels[] = {"FrontLeft", "FrontRight", "RearLeft", "RearRight"};

nlohmann::json Listener() {
    return nlohmann::json::array(
        {{{"name", "Camera"}, {"tag", "MainCamera"}, {"components", {{{"type", "Camera"}}}}}});
}

class TyreSquealTest : public CarSceneTest {
protected:
    TyreSquealTest() : CarSceneTest(Listener()) {
        std::string error;
        mixer = AlMixer::OpenLoopback(HEISTLINE_SOUNDS_DIR, error);
        if (!mixer) ADD_FAILURE() << error;
        camera = GameObject::Find("Camera");
        Seconds(2);
    }
    [[nodiscard]] static AudioSource& Squeal(const char* wheel) {
        return *GameObject::Find(std::string("Vehicles/Sedan/Wheels/") + wheel)
                    ->GetComponent<AudioSource>();
    }
    [[nodiscard]] static WheelSkidmarks& Marks(const char* wheel) {
        return *GameObject::Find(std::string("Vehicles/Sedan/Wheels/") + wheel)
                    ->GetComponent<WheelSkidmarks>();
    }
    // Physics steps heard, the listener riding 6 m behind and above the car.
    void Heard(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5); ++i) {
            camera->transform().SetPosition(position() - forward() * 5 + Vector3{0, 3, 0});
            Steps(1);
            if (!mixer) continue;
            mixer->Follow(engine);
            mixer->Render(static_cast<int>(kStep * mixer->rate()), mix);
        }
    }
    [[nodiscard]] double Now() const {
        return mixer ? static_cast<double>(mix.size()) / 2 / mixer->rate() : 0;
    }

    GameObject* camera = nullptr;
    std::unique_ptr<AlMixer> mixer;
    std::vector<std::int16_t> mix;
};

TEST_F(TyreSquealTest, ASlidingTyreLoopsTheSquealOfItsGroundUntilItGripsAgain) {
    struct Case {
        const char* ground;  // the tag of the ground under the car
        const char* clip;    // null: silent
    };
    const Case cases[] = {
        {"street", "TyreSquealStreet"}, {"Untagged", "TyreSquealGround"}, {"grass", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ground);
        GameObject::Find("World/Ground")->SetTag(c.ground);
        body->velocity = {8, 0, 0};  // the car faces +z and is thrown sideways
        Steps(5);
        for (const char* w : kWheels) {
            SCOPED_TRACE(w);
            const AudioSource& squeal = Squeal(w);
            ASSERT_FALSE(Marks(w).marks().empty()) << "the tyre slides";
            EXPECT_EQ(squeal.isPlaying(), c.clip != nullptr);
            if (!c.clip) continue;
            EXPECT_EQ(squeal.clip ? squeal.clip->name : "none", c.clip);
            EXPECT_TRUE(squeal.looping());
            EXPECT_NEAR(squeal.volume, Marks(w).marks().back().strength, 1e-9);
        }
        Seconds(2);  // the slide dies away and the car stands
        for (const char* w : kWheels) EXPECT_FALSE(Squeal(w).isPlaying()) << w;
        for (const char* w : kWheels) Marks(w).ClearMarks();
    }
}

TEST_F(TyreSquealTest, ASwitchedOffEmitterFallsSilent) {
    body->velocity = {8, 0, 0};
    Steps(3);
    ASSERT_TRUE(Squeal("RearLeft").isPlaying());
    Marks("RearLeft").SetEnabled(false);
    EXPECT_FALSE(Squeal("RearLeft").isPlaying());
    EXPECT_TRUE(Squeal("RearRight").isPlaying());
}

TEST_F(TyreSquealTest, AHardTurnAtSpeedIsHeardSquealingWhereDrivingStraightIsNot) {
    HandOver();
    Axes(1);
    Heard(6);
    ASSERT_GT(car->speed, 50) << "up to speed";
    const double straight = Now();
    Heard(1);  // full throttle, straight on
    const double turning = Now();
    Axes(1, 1);  // full lock to the right
    Heard(1.5);
    Axes(0);
    ASSERT_TRUE(mixer);
    const SoundMeasure m(mix, 2, mixer->rate());
    // The squeal sits above 1 kHz, where the car itself is silent.
    const double quiet = m.RmsAbove(straight, turning, 1000);
    const double squeal = m.RmsAbove(turning + 0.4, turning + 1.1, 1000);
    EXPECT_LT(quiet, 1e-3) << "rolling straight, no squeal";
    EXPECT_GT(squeal, 0.005) << "the turn squeals";
    EXPECT_GT(squeal, 100 * quiet);
}

}  // namespace
}  // namespace hl::test
