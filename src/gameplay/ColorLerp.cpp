// The fade edits the shared material, as every renderer drawing with it should show the same
// colour; its emission follows the colour so the glow fades with it.
#include "gameplay/ColorLerp.h"

#include "platform/core/Engine.h"
#include "platform/time/Time.h"

namespace hl {

namespace {

// Material assets are shared by name: declaring one again replaces it in place, which is how a
// component edits a shared material. The reference is pointed at the database's copy, so a
// material built outside the database (tests, tools) is edited there from then on.
Material& EditableMaterial(AssetRef<Material>& material) {
    Material& shared = Engine::current().assets().AddMaterial(*material);
    material = &shared;
    return shared;
}

}  // namespace

void ColorLerp::Start() {
    if (!material) Engine::current().trace().Warning("ColorLerp: material is not set");
    if (colorIndex < 0 || colorIndex >= static_cast<int>(color.size()))
        Engine::current().trace().Warning("ColorLerp: colorIndex " + std::to_string(colorIndex) +
                                          " is outside a list of " + std::to_string(color.size()) +
                                          " colours");
}

void ColorLerp::Update() {
    if (!material || colorIndex < 0 || colorIndex >= static_cast<int>(color.size())) return;
    const double step = lerpTime * Time::deltaTime();
    Material& shared = EditableMaterial(material);
    shared.color = Color::Lerp(shared.color, color[static_cast<std::size_t>(colorIndex)], step);
    shared.colors.insert_or_assign("_EmissionColor", shared.color);
    time = Mathf::Lerp(time, 1.0, step);
    if (time > 0.9) {
        time = 0;
        colorIndex = colorIndex + 1 < static_cast<int>(color.size()) ? colorIndex + 1 : 0;
    }
}

HL_REFLECT(ColorLerp, Component) {
    HL_FIELDS(material, lerpTime, color, colorIndex, time);
}

}  // namespace hl
