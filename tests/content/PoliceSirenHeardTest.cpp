// The police car of the game's content, heard: a patrol car arrives with its lights flashing and
// its siren wailing, louder as it closes in on the listener, and the siren stops with the lights.
// The content's templates load in a scene of their own, each clip as long as its generated file.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/audio/al/AlMixer.h"
#include "platform/audio/al/WavFile.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/data/SceneFile.h"
#include "platform/kits/car/PoliceLight.h"
#include "support/SceneFixtures.h"
#include "support/ScratchDir.h"
#include "support/sound/SoundMeasure.h"

namespace hl::test {
namespace {

constexpr double kFrame = 1.0 / 64;
const std::filesystem::path kGameplay =
    std::filesystem::path(HEISTLINE_CONTENT_DIR) / "scenes" / "gameplay";

// The content's templates and assets, with every clip given the length of its file.
SceneScratch& WithGameTemplates(SceneScratch& content) {
    nlohmann::json assets = nlohmann::json::parse(ReadFile(kGameplay / "Assets.json"));
    for (nlohmann::json& clip : assets["assets"]["audio"]) {
        std::string error;
        const auto wav = ReadWav(std::filesystem::path(HEISTLINE_SOUNDS_DIR) /
                                     (clip["name"].get<std::string>() + ".wav"),
                                 error);
        if (!wav) ADD_FAILURE() << error;
        clip["length"] = wav ? wav->seconds() : 1;
    }
    WriteFile(content.path() / "scenes" / "gameplay" / "Assets.json", assets.dump());
    for (const char* file : {"Templates1.json", "Templates2.json"})
        WriteFile(content.path() / "scenes" / "gameplay" / file, ReadFile(kGameplay / file));
    content.AddScene("Chase", R"({
      "include": ["gameplay/Assets.json", "gameplay/Templates1.json", "gameplay/Templates2.json"],
      "objects": [
        {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
        {"name": "PoliceCar", "position": [0, 0, 60], "rotation": [0, 180, 0],
         "components": [{"type": "TemplateInstance", "fields": {"prefab": "@Veh_PoliceCar"}}]}
      ]})");
    return content;
}

class PoliceSirenHeardTest : public ::testing::Test {
protected:
    PoliceSirenHeardTest() : engine({.scenes = ContentScenes(WithGameTemplates(content).path())}) {
        std::string error;
        mixer = AlMixer::OpenLoopback(HEISTLINE_SOUNDS_DIR, error);
        if (!mixer) ADD_FAILURE() << error;
        engine.LoadScene("Chase");
        car = GameObject::Find("PoliceCar");
    }
    // Frames heard, the car driving toward the listener at `speed` m/s.
    void Heard(double seconds, double speed) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) {
            car->transform().Translate({0, 0, -speed * kFrame});
            engine.Frame(kFrame);
            if (!mixer) continue;
            mixer->Follow(engine);
            mixer->Render(static_cast<int>(kFrame * mixer->rate()), mix);
        }
    }
    [[nodiscard]] double Now() const {
        return mixer ? static_cast<double>(mix.size()) / 2 / mixer->rate() : 0;
    }

    SceneScratch content;
    Engine engine;
    GameObject* car = nullptr;
    std::unique_ptr<AlMixer> mixer;
    std::vector<std::int16_t> mix;
};

TEST_F(PoliceSirenHeardTest, ThePatrolCarWailsWhileItChasesAndFallsSilentWithItsLights) {
    ASSERT_NE(car, nullptr);
    Heard(4, 11);  // from 60 m to 16 m away
    auto* light = car->GetComponentInChildren<PoliceLight>();
    ASSERT_NE(light, nullptr);
    ASSERT_TRUE(light->lightsOn());
    const double off = Now();
    light->SetLightsOn(false);
    Heard(1, 0);
    ASSERT_TRUE(mixer);
    const SoundMeasure m(mix, 2, mixer->rate());
    // The wail climbs from 650 Hz to 1450 Hz over two seconds, a constant ratio a second, and
    // comes down over the next two.
    const auto note = [&](double at) { return m.DominantFrequency(at, at + 0.1, 500, 1600); };
    const auto wail = [](double from, double to, double t) {
        return from * std::pow(to / from, t / 2);
    };
    EXPECT_NEAR(note(0.1), wail(650, 1450, 0.15), 60);
    EXPECT_NEAR(note(1.0), wail(650, 1450, 1.05), 60);
    EXPECT_NEAR(note(1.8), wail(650, 1450, 1.85), 60);
    EXPECT_NEAR(note(3.0), wail(1450, 650, 1.05), 60);
    const double far = m.RmsBetween(0.2, 1.0, 500, 1600);
    const double near = m.RmsBetween(3.2, 4.0, 500, 1600);
    EXPECT_GT(far, 0.005) << "heard from 55 m";
    EXPECT_GT(near, 2 * far) << "louder as it closes in";
    EXPECT_LT(m.Rms(off + 0.1, Now()), 1e-4) << "the siren stops with the lights";
}

}  // namespace
}  // namespace hl::test
