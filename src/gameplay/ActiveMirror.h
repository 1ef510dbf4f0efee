// Keeps one object active exactly while another is active itself (or, inverse, while it is not): a
// vehicle layer shows its own copy of an on-foot button (pause, answer the phone) whenever the
// hidden on-foot one is up, and keeps the on-foot layer down while it is up itself.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hl {

class ActiveMirror final : public Component {
    HL_COMPONENT(ActiveMirror)

    // Brings `target` to the state of `source` now.
    void Mirror();

    // On enable as well, so a layer that comes up shows the right buttons in its first frame.
    void OnEnable() override;
    // After the updates and the timed routines, which switch the source.
    void LateUpdate() override;

    // Its own active flag counts, not its parents': the on-foot layer it sits in is hidden while
    // its copy shows.
    Ref<GameObject> source;
    Ref<GameObject> target;
    bool inverse = false;

private:
    bool warned_ = false;
};

}  // namespace hl
