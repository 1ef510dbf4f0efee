// Asset entries are plain objects of known keys; an entry without a usable name is reported and
// left out, so the name index only ever holds real assets.
#include "platform/data/SceneAssetReader.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

namespace hl {

using Scope = JsonChecker::Scope;

void SceneAssetReader::Read(const json& assets, SceneAssets& out) {
    if (!assets.is_object()) {
        check_.Expected("an object with \"audio\", \"sprites\", \"materials\" and \"animations\"",
                        assets);
        return;
    }
    for (auto it = assets.begin(); it != assets.end(); ++it) {
        const std::string& key = it.key();
        const json& list = it.value();
        Scope s(check_, key);
        if (key == "audio")
            ReadList(list, out.audio, [this](const json& n, AudioClip& a) { FillAudio(n, a); });
        else if (key == "sprites")
            ReadList(list, out.sprites, [this](const json& n, Sprite& a) { FillSprite(n, a); });
        else if (key == "materials")
            ReadList(list, out.materials,
                     [this](const json& n, Material& a) { FillMaterial(n, a); });
        else if (key == "animations")
            ReadList(list, out.animations,
                     [this](const json& n, AnimationClip& a) { FillAnimation(n, a); });
        else
            check_.UnknownKey(key);
    }
}

const std::uint32_t* SceneAssetReader::Find(AssetKind kind, std::string_view name) const {
    const Names& names = names_[static_cast<int>(kind)];
    const auto found = names.find(name);
    return found == names.end() ? nullptr : &found->second;
}

template <class Asset, class Fill>
void SceneAssetReader::ReadList(const json& list, std::vector<Asset>& out, Fill&& fill) {
    const std::string kind(AssetKindName(Asset::kKind));
    if (!list.is_array()) {
        check_.Expected("a list of " + kind + "s", list);
        return;
    }
    // Filled in full before the names are indexed: the index holds views of the names.
    out.reserve(list.size());
    std::vector<std::uint32_t> listIndex;
    for (std::size_t i = 0; i < list.size(); ++i) {
        Scope s(check_, i);
        const json& node = list[i];
        if (!node.is_object()) {
            check_.Expected("an object describing a " + kind, node);
            continue;
        }
        const auto name = node.find("name");
        if (name == node.end()) check_.Missing("name");
        Asset asset;
        fill(node, asset);
        if (name == node.end() || !name->is_string()) continue;
        out.push_back(std::move(asset));
        listIndex.push_back(static_cast<std::uint32_t>(i));
    }
    Names& names = names_[static_cast<int>(Asset::kKind)];
    for (std::uint32_t k = 0; k < out.size(); ++k) {
        if (names.emplace(out[k].name, k).second) continue;
        Scope s(check_, listIndex[k]);
        Scope n(check_, "name");
        check_.Report("duplicate " + kind + " name " + JsonChecker::Quoted(out[k].name));
    }
}

void SceneAssetReader::FillAudio(const json& node, AudioClip& clip) {
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& key = it.key();
        Scope s(check_, key);
        if (key == "name")
            check_.ReadString(it.value(), clip.name);
        else if (key == "length")
            check_.ReadLength(it.value(), clip.length);
        else
            check_.UnknownKey(key);
    }
}

void SceneAssetReader::FillSprite(const json& node, Sprite& sprite) {
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& key = it.key();
        Scope s(check_, key);
        if (key == "name")
            check_.ReadString(it.value(), sprite.name);
        else
            check_.UnknownKey(key);
    }
}

void SceneAssetReader::FillMaterial(const json& node, Material& material) {
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        Scope s(check_, key);
        if (key == "name") {
            check_.ReadString(v, material.name);
        } else if (key == "color") {
            check_.ReadColor(v, material.color);
        } else if (key == "colors") {
            if (!v.is_object()) {
                check_.Expected("an object of colours by property name", v);
                continue;
            }
            for (auto c = v.begin(); c != v.end(); ++c) {
                Scope p(check_, c.key());
                Color color;
                if (check_.ReadColor(c.value(), color)) material.colors[c.key()] = color;
            }
        } else {
            check_.UnknownKey(key);
        }
    }
}

void SceneAssetReader::FillAnimation(const json& node, AnimationClip& clip) {
    const json* events = nullptr;
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        Scope s(check_, key);
        if (key == "name")
            check_.ReadString(v, clip.name);
        else if (key == "length")
            check_.ReadLength(v, clip.length);
        else if (key == "loop")
            check_.ReadBool(v, clip.loop);
        else if (key != "events")
            check_.UnknownKey(key);
        else if (v.is_array())
            events = &v;
        else
            check_.Expected("a list of animation events", v);
    }
    if (!events) return;
    Scope s(check_, "events");
    clip.events.resize(events->size());
    for (std::size_t i = 0; i < events->size(); ++i) {
        Scope e(check_, i);
        FillEvent((*events)[i], clip.length, clip.events[i]);
    }
    std::stable_sort(
        clip.events.begin(), clip.events.end(),
        [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

void SceneAssetReader::FillEvent(const json& node, double clipLength, AnimationEvent& event) {
    if (!node.is_object()) {
        check_.Expected("an animation event {\"time\", \"function\", \"argument\"}", node);
        return;
    }
    bool hasTime = false;
    bool hasFunction = false;
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        Scope s(check_, key);
        if (key == "time") {
            hasTime = true;
            if (!v.is_number() || v.get<double>() < 0)
                check_.Expected("a time in seconds, 0 or more", v);
            else if (v.get<double>() > clipLength)
                check_.Report("the event at " + v.dump() + " s comes after the clip's end at " +
                              json(clipLength).dump() + " s");
            else
                event.time = v.get<double>();
        } else if (key == "function") {
            hasFunction = true;
            if (v.is_string() && !v.get_ref<const std::string&>().empty())
                event.function = v.get_ref<const std::string&>();
            else
                check_.Expected("a method name", v);
        } else if (key == "argument") {
            constexpr auto kMax =
                static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
            if (v.is_number_integer() &&
                (!v.is_number_unsigned() || v.get<std::uint64_t>() <= kMax))
                event.argument = v.get<std::int64_t>();
            else if (v.is_number_float())
                event.argument = v.get<double>();
            else if (v.is_string())
                event.argument = v.get<std::string>();
            else if (!v.is_null())
                check_.Expected("an int, a number or a string", v);
        } else {
            check_.UnknownKey(key);
        }
    }
    if (!hasTime) check_.Missing("time");
    if (!hasFunction) check_.Missing("function");
}

}  // namespace hl
