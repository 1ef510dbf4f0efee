// Named assets that scene files declare and components refer to. Headless, an asset is only the
// properties the code reads: a clip's length, a material's colour, an animation's events.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/math/Color.h"

namespace hl {

enum class AssetKind { AudioClip, Sprite, Material, AnimationClip, AnimatorGraph };
inline constexpr int kAssetKindCount = 5;

[[nodiscard]] std::string_view AssetKindName(AssetKind kind);

struct AudioClip {
    static constexpr AssetKind kKind = AssetKind::AudioClip;
    std::string name;
    double length = 0;  // seconds
};

// A sprite is a picture drawn from a shape and an optional caption over it (an icon's glyph, a
// portrait's initials), tinted by the image that shows it.
enum class SpriteShape { rect, roundedRect, circle, ring, diamond };
inline constexpr const char* kSpriteShapeNames[] = {"rect", "roundedRect", "circle", "ring",
                                                    "diamond"};

struct Sprite {
    static constexpr AssetKind kKind = AssetKind::Sprite;
    std::string name;
    SpriteShape shape = SpriteShape::rect;
    Color color = Color::white;
    std::string text;
    Color textColor = Color::black;
};

struct Material {
    static constexpr AssetKind kKind = AssetKind::Material;
    std::string name;
    Color color = Color::white;
    std::map<std::string, Color, std::less<>> colors;  // further colour properties by name
};

// An animation event: at `time` seconds into the clip, call `function` on the animated object.
struct AnimationEvent {
    double time = 0;
    std::string function;
    std::variant<std::monostate, std::int64_t, double, std::string> argument;
};

struct AnimationClip {
    static constexpr AssetKind kKind = AssetKind::AnimationClip;
    std::string name;
    double length = 0;  // seconds
    bool loop = false;
    std::vector<AnimationEvent> events;  // ordered by time
};

// A state of an animator graph plays one clip, named as the asset database knows it. A state
// without a clip is an empty state: it lasts one second and raises no events.
struct AnimatorState {
    std::string name;
    std::string clip;
    double speed = 1;
    std::optional<bool> loop;  // the clip's own setting when absent
};

// A transition is taken when every condition it has holds: its trigger is set (and is then
// consumed), its bool parameter equals `value`, the state's normalized time reached `exitTime`.
struct AnimatorTransition {
    std::string from;  // empty: from any state but `to` itself
    std::string to;
    std::string trigger;
    std::string boolName;
    bool value = true;
    std::optional<double> exitTime;
};

struct AnimatorGraph {
    static constexpr AssetKind kKind = AssetKind::AnimatorGraph;
    std::string name;
    std::vector<AnimatorState> states;
    std::string defaultState;                     // empty: the first state
    std::vector<AnimatorTransition> transitions;  // tried in order; the first that holds is taken
};

// A non-owning reference to an asset. Assets live as long as the engine, so it never dangles.
template <class T>
class AssetRef {
public:
    AssetRef() = default;
    AssetRef(const T* asset) : asset_(asset) {}
    [[nodiscard]] const T* get() const { return asset_; }
    const T* operator->() const { return asset_; }
    const T& operator*() const { return *asset_; }
    explicit operator bool() const { return asset_ != nullptr; }
    friend bool operator==(const AssetRef&, const AssetRef&) = default;

private:
    const T* asset_ = nullptr;
};

// Every asset the loaded scene files declared, by kind and name. Declaring a name again replaces
// the properties in place, so references taken earlier see the new values.
class AssetDatabase {
public:
    AudioClip& AddAudioClip(const AudioClip& clip) { return Put(audio_, clip); }
    Sprite& AddSprite(const Sprite& sprite) { return Put(sprites_, sprite); }
    // Every declaration counts as an edit of the materials, as effects change colours through it.
    Material& AddMaterial(const Material& material) {
        ++materialEdits_;
        return Put(materials_, material);
    }
    // Rises with every AddMaterial, so a view can keep colours it read until it changes.
    [[nodiscard]] std::uint64_t materialEdits() const { return materialEdits_; }
    AnimationClip& AddAnimationClip(const AnimationClip& clip) { return Put(animations_, clip); }
    AnimatorGraph& AddAnimatorGraph(const AnimatorGraph& graph) { return Put(graphs_, graph); }

    [[nodiscard]] const void* Find(AssetKind kind, std::string_view name) const;
    template <class T>
    [[nodiscard]] const T* Find(std::string_view name) const {
        return static_cast<const T*>(Find(T::kKind, name));
    }

private:
    template <class T>
    using Table = std::map<std::string, std::unique_ptr<T>, std::less<>>;

    template <class T>
    static T& Put(Table<T>& table, const T& value) {
        auto& slot = table[value.name];
        if (!slot)
            slot = std::make_unique<T>(value);
        else
            *slot = value;
        return *slot;
    }
    template <class T>
    static const T* Lookup(const Table<T>& table, std::string_view name) {
        auto it = table.find(name);
        return it == table.end() ? nullptr : it->second.get();
    }

    std::uint64_t materialEdits_ = 0;
    Table<AudioClip> audio_;
    Table<Sprite> sprites_;
    Table<Material> materials_;
    Table<AnimationClip> animations_;
    Table<AnimatorGraph> graphs_;
};

}  // namespace hl
