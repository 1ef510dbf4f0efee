// The renderer's material and its copy on first change.
#include "platform/render/Renderer.h"

#include "platform/core/Engine.h"

namespace hl {

const Renderer::OwnCopy* Renderer::ownCopy() const {
    // Code or a scene may assign sharedMaterial directly; a copy of an older one no longer counts.
    return own_ && own_->source == sharedMaterial ? &*own_ : nullptr;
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

void Renderer::SetMaterial(AssetRef<Material> value) {
    ++lookVersion_;
    sharedMaterial = value;
    own_.reset();
}

Material& Renderer::OwnMaterial() {
    if (!ownCopy()) {
        Material copy;
        if (sharedMaterial)
            copy = *sharedMaterial;
        else
            copy.name = "Default";
        copy.name += " (Instance)";
        own_ = OwnCopy{sharedMaterial, std::move(copy), {}};
    }
    return own_->material;
}

void Renderer::SetColor(std::string_view property, Color value) {
    ++lookVersion_;
    Material& own = OwnMaterial();
    if (property == kMainColor)
        own.color = value;
    else
        own.colors.insert_or_assign(std::string(property), value);
}

void Renderer::SetTextureOffset(std::string_view property, Vector2 offset) {
    ++lookVersion_;
    OwnMaterial();
    own_->textureOffsets.insert_or_assign(std::string(property), offset);
}

Vector2 Renderer::textureOffset(std::string_view property) const {
    const OwnCopy* copy = ownCopy();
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
