// The car kit's police light: two lamps, red and blue, that take turns while the light is on,
// and a siren that sounds with them. Off, both lamps are dark and the siren is silent.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace hl {

class AudioSource;

class PoliceLight final : public Component {
    HL_COMPONENT(PoliceLight)

    // On: the red lamp lights first and the lamps swap every flashInterval seconds of game time;
    // the siren plays (looping). Off: both lamps go dark and the siren stops. Asking for the
    // state the light is already in changes nothing, so the flashing keeps its rhythm.
    void SetLightsOn(bool on);
    [[nodiscard]] bool lightsOn() const { return on_; }
    // Which lamp is lit now; both false while off.
    [[nodiscard]] bool redLit() const { return on_ && redPhase_; }
    [[nodiscard]] bool blueLit() const { return on_ && !redPhase_; }

    void Start() override;
    void Update() override;

    // Scene configuration: the lamp objects (each optional) are switched by their active flag.
    Ref<GameObject> redLight;
    Ref<GameObject> blueLight;
    Ref<AudioSource> siren;       // optional
    double flashInterval = 0.25;  // seconds of game time per lamp; must be above 0 to flash
    // A patrol car arrives flashing: the light goes on when the component starts.
    bool lightsOnAtStart = false;

private:
    void ShowLamps();

    bool on_ = false;
    bool redPhase_ = true;
    double phaseTime_ = 0;
};

}  // namespace hl
