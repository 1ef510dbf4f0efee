// Asset kinds by name and lookups in the asset database.
#include "platform/data/Assets.h"

namespace hl {

// Both functions switch over the asset kind, one to a readable label and the other to the table
// holding that kind. A value outside the enum falls past the switch to a neutral result.
std::string_view AssetKindName(AssetKind kind) {
    switch (kind) {
        case AssetKind::AudioClip:
            return "audio clip";
        case AssetKind::Sprite:
            return "sprite";
        case AssetKind::Material:
            return "material";
        case AssetKind::AnimationClip:
            return "animation clip";
        case AssetKind::AnimatorGraph:
            return "animator graph";
    }
    return "asset";
}

// The typed Find casts this untyped pointer back by `T::kKind`, so each case must search the table
// of the matching type. An unknown name gives null.
const void* AssetDatabase::Find(AssetKind kind, std::string_view name) const {
    switch (kind) {
        case AssetKind::AudioClip:
            return Lookup(audio_, name);
        case AssetKind::Sprite:
            return Lookup(sprites_, name);
        case AssetKind::Material:
            return Lookup(materials_, name);
        case AssetKind::AnimationClip:
            return Lookup(animations_, name);
        case AssetKind::AnimatorGraph:
            return Lookup(graphs_, name);
    }
    return nullptr;
}

}  // namespace hl
