// The dialogue box's face: the portrait shows only while it is the face of the speaker the typed
// line names ("Vance: ..."), changed to that speaker's face when it is known and hidden when the
// line's speaker has none, so a debate or a call never shows the last cutscene's face.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/data/Assets.h"
#include "platform/data/TypeDesc.h"

namespace hl {

class Image;
class Text;

struct SpeakerFace {
    std::string name;  // as lines begin with it, before the colon
    AssetRef<Sprite> sprite;
};
HL_RECORD(SpeakerFace, name, sprite)

class SpeakerPortrait final : public Component {
    HL_COMPONENT(SpeakerPortrait)

    // Whether a portrait showing `face` fits the line typed so far: the line names the face's
    // speaker, or is still typing a name the face's speaker begins with.
    [[nodiscard]] bool Fits(AssetRef<Sprite> face, std::string_view typed) const;

    void OnEnable() override;
    // After the typewriter routines, which type the line in the same frame.
    void LateUpdate() override;

    Ref<Text> chatText;
    Ref<Image> portrait;
    // A speaker may have several faces (one per chapter); the first is the one put up for them.
    std::vector<SpeakerFace> speakers;

private:
    void Choose();

    bool warned_ = false;
};

}  // namespace hl
