// The renderer's material and its copy on first change.
#include "platform/render/Renderer.h"

#include "platform/core/Engine.h"

namespace hl {

Renderer::OwnCopy::OwnCopy() = default;

// Null sends the readers back to the shared material, or to a default when there is none.
const Renderer::OwnCopy* Renderer::ownCopy() const {
    // Code or a scene may assign sharedMaterial directly; a copy of an older one no longer counts.
    return own_ && own_->live && own_->source == sharedMaterial ? &*own_ : nullptr;
}

const Material* Renderer::material() const {
    if (const OwnCopy* copy = ownCopy()) return &copy->material;
    return sharedMaterial.get();
}

Color Renderer::materialColor() const {
    const Material* shown = material();
    return shown ? shown->color : Material{}.color;
}

bool Renderer::hasOwnMaterial() const {
    return ownCopy() != nullptr;
}

// Drops the renderer's own changes even when the same material is assigned again, which the source
// comparison alone would not notice. The storage stays, marked not live, so the next copy can
// reuse it.
void Renderer::SetMaterial(AssetRef<Material> value) {
    ++lookVersion_;
    sharedMaterial = value;
    if (own_) own_->live = false;
}

// Returns the current copy with its changes intact, or rebuilds it from the shared material when
// it is missing, dropped or made from another one.
Material& Renderer::OwnMaterial() {
    if (ownCopy()) return own_->material;
    if (!own_) own_.emplace();
    OwnCopy& own = *own_;
    Material& copy = own.material;
    // Old entries are moved out as map nodes instead of being freed, so PutColor can refill the
    // map without allocating new nodes.
    ColorMap& colors = copy.colors;
    while (!colors.empty()) own.spare.nodes.push_back(colors.extract(colors.begin()));
    own.textureOffsets.clear();
    if (const Material* shared = sharedMaterial.get()) {
        copy.name = shared->name;
        copy.color = shared->color;
        for (const auto& [property, value] : shared->colors) PutColor(property, value);
    } else {
        copy.name = "Default";
        copy.color = Material{}.color;
    }
    copy.name += " (Instance)";
    // Remembering the source is what lets ownCopy notice a later direct assignment to
    // sharedMaterial.
    own.source = sharedMaterial;
    own.live = true;
    return copy;
}

// Needs own_ to exist already, which OwnMaterial ensures before calling it.
void Renderer::PutColor(std::string_view property, Color value) {
    ColorMap& colors = own_->material.colors;
    if (auto at = colors.find(property); at != colors.end()) {
        at->second = value;
        return;
    }
    std::vector<ColorMap::node_type>& spare = own_->spare.nodes;
    if (spare.empty()) {
        colors.emplace(std::string(property), value);
        return;
    }
    // A map key can be changed only while its node is outside the map, so the spare node is
    // renamed first and then inserted.
    ColorMap::node_type entry = std::move(spare.back());
    spare.pop_back();
    entry.key() = property;
    entry.mapped() = value;
    colors.insert(std::move(entry));
}

void Renderer::SetColor(std::string_view property, Color value) {
    ++lookVersion_;
    Material& own = OwnMaterial();
    // The main colour lives in its own member, the one materialColor reads, and is not entered in
    // the map.
    if (property == kMainColor)
        own.color = value;
    else
        PutColor(property, value);
}

void Renderer::SetTextureOffset(std::string_view property, Vector2 offset) {
    ++lookVersion_;
    // Called for its effect: own_ is live afterwards, and a rebuild clears old offsets, so it must
    // come before the insert.
    OwnMaterial();
    own_->textureOffsets.insert_or_assign(std::string(property), offset);
}

Vector2 Renderer::textureOffset(std::string_view property) const {
    const OwnCopy* copy = ownCopy();
    // Offsets belong to the own copy alone, so without one the default offset is returned.
    if (!copy) return {};
    auto it = copy->textureOffsets.find(property);
    return it == copy->textureOffsets.end() ? Vector2{} : it->second;
}

void Renderer::OnEnable() {
    transform().Watch(pose_);
    RenderWorld::Of(Engine::current()).renderers.Add(*this, slot_);
}

void Renderer::OnDisable() {
    transform().StopWatching(pose_);
    RenderWorld::Of(Engine::current()).renderers.Remove(slot_);
}

HL_REFLECT(Renderer, Component) {
    HL_FIELDS(sharedMaterial, shape, size, center);
    t.Reading<&Renderer::materialColor>("materialColor");
}

}  // namespace hl
