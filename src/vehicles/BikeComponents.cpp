// The motorbike's entry record; its behaviour lives in the player's vehicle entry.
#include "vehicles/BikeComponents.h"

namespace hl {

HL_REFLECT(BikeComponents, Component) {
    HL_FIELDS(handleTrigger, sitPoint, driver, deathSoundClips, driving, cameraViewSetting);
}

}  // namespace hl
