// The speaker is read from the typed text itself, so every owner of the dialogue box (cutscene
// lines, the debate, calls) is served alike. An empty line says nothing yet and leaves the face
// as it is; a line whose speaker the list does not know hides it.
#include "story/SpeakerPortrait.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace hl {

bool SpeakerPortrait::Fits(AssetRef<Sprite> face, std::string_view typed) const {
    const std::size_t colon = typed.find(':');
    for (const SpeakerFace& s : speakers) {
        if (s.sprite != face) continue;
        const bool named = colon != std::string_view::npos
                               ? typed.substr(0, colon) == s.name
                               : std::string_view(s.name).substr(0, typed.size()) == typed;
        if (named) return true;
    }
    return false;
}

void SpeakerPortrait::OnEnable() {
    Choose();
}

void SpeakerPortrait::LateUpdate() {
    Choose();
}

void SpeakerPortrait::Choose() {
    const Text* line = chatText.get();
    Image* face = portrait.get();
    if (!line || !face) {
        if (!warned_)
            Engine::current().trace().Warning("SpeakerPortrait on " + gameObject().path() + ": " +
                                              (line ? "portrait" : "chatText") + " is not set");
        warned_ = true;
        return;
    }
    const std::string_view typed = line->text();
    if (typed.empty()) return;
    bool show = Fits(face->sprite, typed);
    const std::size_t colon = typed.find(':');
    if (!show && colon != std::string_view::npos) {
        for (const SpeakerFace& s : speakers)
            if (s.name == typed.substr(0, colon)) {
                face->SetSprite(s.sprite);
                show = true;
                break;
            }
    }
    if (face->enabled() != show) face->SetEnabled(show);
}

HL_REFLECT(SpeakerPortrait, Component) {
    HL_FIELDS(chatText, portrait, speakers);
}

}  // namespace hl
