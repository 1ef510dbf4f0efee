// The police light's flashing runs on game time in Update, so a paused game freezes the lamps
// mid-flash and deactivating the car simply stops the rhythm where it was.
#include "platform/kits/car/PoliceLight.h"

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/time/Time.h"

namespace hl {

void PoliceLight::SetLightsOn(bool on) {
    if (on == on_) return;
    on_ = on;
    redPhase_ = true;
    phaseTime_ = 0;
    if (on_ && !(flashInterval > 0))
        Engine::current().trace().Warning("PoliceLight on " + gameObject().path() +
                                          ": flashInterval is not above 0; the red lamp stays lit");
    ShowLamps();
    if (AudioSource* sound = siren.get()) {
        if (on_) {
            sound->SetLoop(true);
            sound->Play();
        } else {
            sound->Stop();
        }
    }
}

void PoliceLight::Start() {
    if (lightsOnAtStart) SetLightsOn(true);
    ShowLamps();
}

void PoliceLight::Update() {
    if (!on_ || !(flashInterval > 0)) return;
    phaseTime_ += Time::deltaTime();
    if (phaseTime_ < flashInterval) return;
    // A long frame may cover several intervals; each one swaps the lamps once.
    const double swaps = std::floor(phaseTime_ / flashInterval);
    phaseTime_ -= swaps * flashInterval;
    if (std::fmod(swaps, 2.0) != 0) {
        redPhase_ = !redPhase_;
        ShowLamps();
    }
}

void PoliceLight::ShowLamps() {
    if (GameObject* red = redLight.get()) red->SetActive(redLit());
    if (GameObject* blue = blueLight.get()) blue->SetActive(blueLit());
}

HL_REFLECT(PoliceLight, Component) {
    HL_FIELDS(redLight, blueLight, siren, flashInterval, lightsOnAtStart);
    HL_METHODS(SetLightsOn);
}

}  // namespace hl
