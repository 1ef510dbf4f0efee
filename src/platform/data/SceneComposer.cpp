// Composing a scene from its files. Parts are moved, not copied, from the files' documents into
// the composed one; only template instances copy. Where a part lands somewhere other than where it
// was written (another file, another index), an origin records it for Locate.
#include "platform/data/SceneComposer.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <unordered_map>
#include <utility>

#include "platform/data/JsonChecker.h"
#include "platform/data/JsonText.h"
#include "platform/data/SceneBlueprint.h"

namespace hl {
namespace {

using json = nlohmann::json;

// Merges a scene file and its includes into one document and replaces each template instance with
// a copy of its template, overrides applied. The first pass, ComposeFile, ComposeList,
// ComposeObject and IncludeInto calling one another, gathers assets, templates and objects and
// notes every instance as a site. Expand then works on the sites, which needs the full list of
// templates and lists that no longer grow. Problems collect in `issues_` and are thrown together
// after each pass, so a scene with issues from the first pass never reaches the second.
std::string Segment(std::string pointer, std::string_view segment) {
    AppendPointerSegment(pointer, segment);
    return pointer;
}

std::string Index(const std::string& pointer, std::size_t index) {
    return pointer + "/" + std::to_string(index);
}

// Whether `pointer` is `prefix` or lies inside it.
bool Within(std::string_view pointer, std::string_view prefix) {
    // The character after the prefix must be a separator, or /objects/1 would also claim
    // /objects/12.
    return pointer.substr(0, prefix.size()) == prefix &&
           (pointer.size() == prefix.size() || pointer[prefix.size()] == '/');
}

// Compares whole path elements, not characters: /game/data contains /game/data/scenes/a.json but
// not /game/database/a.json. Both paths are expected to be normalized, since a ".." is compared
// like any other name.
bool IsInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty()) continue;  // a trailing separator
        if (p == path.end() || *p != *f) return false;
    }
    return true;
}

// The keys an instance, or an object inside it, may replace.
// The string at `key` of an object node, or "" when there is none.
std::string StringAt(const json& node, const char* key) {
    const auto it = node.find(key);
    return it != node.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Values under these keys replace the template's value whole, while "set" and "children" are
// merged piece by piece in ApplyObjectOverrides.
bool IsObjectKey(std::string_view key) {
    return key == "name" || key == "tag" || key == "layer" || key == "active" ||
           key == "position" || key == "rotation" || key == "scale";
}

// A template that is itself an instance may leave out its own name and then goes by that of the
// template it uses: {"template": "Crate"} is known as Crate. An entry with neither string gives
// "", which Expand refuses to look up.
std::string TemplateNameOf(const json& entry) {
    if (!entry.is_object()) return {};
    for (const char* key : {"name", "template"}) {
        const auto it = entry.find(key);
        if (it != entry.end() && it->is_string()) return it->get<std::string>();
    }
    return {};
}

// The level of the object at a composed pointer: 1 for /objects/3, 2 for /objects/3/children/0.
int LevelOf(std::string_view pointer) {
    // Each /children/ step adds one level, so /templates/2/children/0/children/4 is at level 3.
    int level = 1;
    for (std::size_t at = pointer.find("/children/"); at != std::string_view::npos;
         at = pointer.find("/children/", at + 1))
        ++level;
    return level;
}

// How many levels an object and its children span, walked without recursion (the object has not
// been checked yet).
int ObjectDepth(const json& object) {
    int deepest = 0;
    std::vector<std::pair<const json*, int>> pending{{&object, 1}};
    while (!pending.empty()) {
        // Copied out of the vector, because pop_back and the emplace_back below would invalidate a
        // reference to the entry.
        const auto [node, level] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, level);
        // An entry that is not an object still counts as a level but has no children to follow.
        if (!node->is_object()) continue;
        const auto children = node->find("children");
        if (children == node->end() || !children->is_array()) continue;
        for (const json& child : *children) pending.emplace_back(&child, level + 1);
    }
    return deepest;
}

}  // namespace

std::optional<std::string> ReadSceneText(const std::filesystem::path& file) {
    // Opened at the end so that tellg gives the size. A failed open or a short read leaves the
    // stream in a failed state and yields nullopt, whereas an empty file yields an empty string.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    std::string text;
    if (in) {
        // One read of the whole file: scene files run to megabytes.
        text.resize(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)));
        in.seekg(0);
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
    }
    if (!in) return std::nullopt;
    return text;
}

json ParseSceneText(std::string_view text, const std::string& fileLabel) {
    return ParseJsonText(text, fileLabel);
}

// The longest matching origin wins, being the closest to the issue, and among equal ones the
// latest. An instance's origin, added after that of the object it replaces, thus takes over at the
// same place, while an override recorded deeper down still wins inside it. With no match the part
// was not moved and the issue stays as it is.
SceneIssue ComposedScene::Locate(SceneIssue issue) const {
    const Origin* best = nullptr;
    for (const Origin& origin : origins_) {
        if (Within(issue.pointer, origin.composed) &&
            (!best || origin.composed.size() >= best->composed.size()))
            best = &origin;
    }
    if (!best) return issue;
    const std::string inner = issue.pointer.substr(best->composed.size());
    issue.file = best->file;
    // A moved part kept its inner structure, so the rest of the pointer still applies: with
    // /objects/3 coming from /objects/0 of another file, /objects/3/name becomes /objects/0/name
    // there.
    if (best->kind == OriginKind::Moved) {
        issue.pointer = best->pointer + inner;
    } else {
        // The faulty value was copied from the template and has no place of its own in the
        // instance as written. The issue points at the instance, and the path inside the copy,
        // such as /components/0/fields/speed, moves into the message.
        issue.pointer = best->pointer;
        if (!inner.empty())
            issue.message = "in template " + JsonChecker::Quoted(best->templateName) + " at " +
                            inner + ": " + issue.message;
    }
    return issue;
}

SceneComposer::SceneComposer(const std::filesystem::path& file, const std::string& fileLabel) {
    // Made absolute and normalized so that the containment and cycle checks in IncludeInto compare
    // paths of the same form.
    const std::filesystem::path path = std::filesystem::absolute(file).lexically_normal();
    contentRoot_ = path.parent_path();
    // Includes must stay inside this folder. For content/scenes/level.json it is content, so
    // scenes can share files beside their own folder; for content/level.json it is content as
    // well.
    if (contentRoot_.filename() == "scenes") contentRoot_ = contentRoot_.parent_path();
    root_ = {path, fileLabel};
    scene_.rootFile_ = fileLabel;
}

ComposedScene SceneComposer::Compose(json document, const std::filesystem::path& file,
                                     const std::string& fileLabel) {
    SceneComposer composer(file, fileLabel);
    ComposedScene& scene = composer.scene_;
    if (!document.is_object()) {
        scene.document = std::move(document);  // the validator says what is wrong with it
        return std::move(scene);
    }
    scene.document = json::object();
    json objects = json::array();
    // The scene file opens the include chain, so a file that includes it again is found to be a
    // cycle.
    composer.including_.push_back(composer.root_.path);
    composer.depth_ = 1;
    composer.ComposeFile(std::move(document), composer.root_, objects, "/objects");
    json& out = scene.document;
    // The key is already there only if the scene file's own value was not a list; that value is
    // kept for the validator to report.
    if (!out.contains("objects")) out["objects"] = std::move(objects);
    if (!out.contains("templates")) out["templates"] = std::move(composer.templates_);
    // Thrown before any instance is expanded, as templates from a file that failed would be
    // missing and cause misleading follow-up issues.
    if (!composer.issues_.empty()) throw SceneFileError(std::move(composer.issues_));

    // Instances last, when every template of every file is known.
    std::unordered_map<std::string, std::size_t> templateIndex;
    json& templates = out["templates"];
    if (templates.is_array()) {
        // emplace keeps the first entry of a name, so instances use the earliest of several
        // templates that share one.
        for (std::size_t i = 0; i < templates.size(); ++i)
            templateIndex.emplace(TemplateNameOf(templates[i]), i);
    }
    // Pointers are taken only now, when the lists have stopped growing; taken earlier, they would
    // dangle after the next push_back. Expanding one site replaces its node in place and does not
    // move the others.
    for (Site& site : composer.sites_) site.node = &out.at(json::json_pointer(site.composed));
    composer.templateIndex_ = std::move(templateIndex);
    for (Site& site : composer.sites_) composer.Expand(site);
    if (!composer.issues_.empty()) throw SceneFileError(std::move(composer.issues_));
    // `scene` is a reference into the composer, so without the move the return would copy the
    // whole document.
    return std::move(scene);
}

void SceneComposer::ComposeFile(json document, const Source& source, json& target,
                                const std::string& at) {
    // Decided by address, not by label. Wrong keys and values of the scene file are passed on for
    // the validator, but those of an included file have no place in the composed document and are
    // reported here.
    const bool isRoot = &source == &root_;
    if (!document.is_object()) {
        Report(source, "",
               "expected an object with \"include\", \"assets\", \"objects\" and "
               "\"templates\", got " +
                   JsonChecker::Describe(document));
        return;
    }
    json& out = scene_.document;
    // Included files come first, in order, then the file's own parts.
    if (const auto it = document.find("include"); it != document.end()) {
        if (!it->is_array()) {
            Report(source, "/include",
                   "expected a list of files to include, got " + JsonChecker::Describe(*it));
        } else {
            // The included file fills the same `target` as the current one, so its objects land in
            // the list being composed, which may be an object's children.
            for (std::size_t i = 0; i < it->size(); ++i)
                IncludeInto((*it)[i], source, Index("/include", i), target, at);
        }
    }
    for (auto it = document.begin(); it != document.end(); ++it) {
        const std::string& key = it.key();
        json& value = it.value();
        const bool list = value.is_array();
        if (key == "include") continue;
        if (key == "assets" && value.is_object()) {
            AddAssets(value, source);
        } else if (key == "templates" && list) {
            const int depth = std::exchange(depth_, 1);  // a template starts a hierarchy of its own
            ComposeList(value, source, "/templates", templates_, "/templates", false);
            // Restored because this file may be included from among some object's children, and
            // the entries after it count from that level again.
            depth_ = depth;
        } else if (key == "objects" && list) {
            ComposeList(value, source, "/objects", target, at, true);
        } else if (isRoot) {
            out[key] = std::move(value);  // the validator says what is wrong with it
        } else if (key == "assets" || key == "templates" || key == "objects") {
            Report(source, Segment("", key),
                   std::string(key == "assets" ? "expected an object of asset lists"
                                               : "expected a list of objects") +
                       ", got " + JsonChecker::Describe(value));
        } else {
            Report(source, Segment("", key), "unknown key " + JsonChecker::Quoted(key));
        }
    }
}

// Appends each list to the composed list of the same kind, so assets of included files stand
// before those of the file that includes them at its top.
void SceneComposer::AddAssets(json& assets, const Source& source) {
    json& out = scene_.document["assets"];
    if (out.is_null()) out = json::object();
    if (!out.is_object()) return;  // the scene file's own assets are broken: the validator says so
    for (auto it = assets.begin(); it != assets.end(); ++it) {
        const std::string pointer = Segment("/assets", it.key());
        json& list = out[it.key()];
        if (!it->is_array()) {
            // The malformed value is kept only if no other file has put anything under this kind;
            // otherwise storing it would discard their assets, and it is reported here instead.
            if (&source == &root_ && list.is_null()) {
                list = std::move(it.value());  // the validator says what is wrong with it
            } else {
                Report(source, pointer,
                       "expected a list of " + it.key() + ", got " + JsonChecker::Describe(*it));
            }
            continue;
        }
        if (!list.is_array()) list = json::array();
        for (std::size_t i = 0; i < it->size(); ++i) {
            // Recorded before the push, while the size is still the index the asset will get. With
            // two sprites already present, the file's /assets/sprites/0 is recorded as
            // /assets/sprites/2.
            Record(Index(pointer, list.size()), source, Index(pointer, i));
            list.push_back(std::move((*it)[i]));
        }
    }
}

// `pointer` is where the list was written and `at` where it lands; the two drift apart as include
// entries are replaced by the objects of their files. In [a, include, b] with three objects in the
// included file, b is written at index 2 and lands at 4. `objects` is false for the list of
// templates, where include entries get no special treatment.
void SceneComposer::ComposeList(json& list, const Source& source, const std::string& pointer,
                                json& target, const std::string& at, bool objects) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        json& entry = list[i];
        const std::string place = Index(pointer, i);
        if (objects && entry.is_object() && entry.contains("include")) {
            if (entry.size() != 1)
                Report(source, place, "an include entry has only the key \"include\"");
            else
                IncludeInto(entry["include"], source, place + "/include", target, at);
            continue;
        }
        const std::size_t index = target.size();
        target.push_back(std::move(entry));
        ComposeObject(target, index, source, place, Index(at, index));
    }
}

// The object is list[index]. It is looked up again once its children are composed: a file they
// include may add templates, and the list may be the templates, grown and moved meanwhile.
void SceneComposer::ComposeObject(json& list, std::size_t index, const Source& source,
                                  const std::string& pointer, const std::string& at) {
    // Recorded before the type check, so that an issue about an entry that is no object can be
    // traced to its file too.
    Record(at, source, pointer);
    json& node = list[index];
    if (!node.is_object()) return;
    // An instance is left as written until Expand. Its "children" holds overrides by path, not a
    // list of objects, and must not be composed here. The node pointer stays null until Compose
    // fills it in.
    if (node.contains("template")) {
        sites_.push_back({at, nullptr, source, pointer});
        return;
    }
    const auto children = node.find("children");
    if (children == node.end() || !children->is_array()) return;
    // `depth_` is the level of this object, so at 256 a child would be at 257. An empty list is
    // still accepted.
    if (depth_ >= SceneBlueprint::kMaxObjectDepth && !children->empty()) {
        Report(
            source, pointer + "/children",
            fmt::format("objects nest more than {} levels deep", SceneBlueprint::kMaxObjectDepth));
        // Emptied and not descended into, so one chain that is too deep gives one issue instead of
        // one for each level below.
        children->clear();
        return;
    }
    // The children are taken out and composed in a separate list, because `node` and `children`
    // may dangle once an included file adds templates.
    json written = std::move(*children);
    json composed = json::array();
    ++depth_;
    ComposeList(written, source, pointer + "/children", composed, at + "/children", true);
    --depth_;
    list[index]["children"] = std::move(composed);
}

void SceneComposer::IncludeInto(const json& path, const Source& from, const std::string& pointer,
                                json& target, const std::string& at) {
    if (!path.is_string() || path.get_ref<const std::string&>().empty()) {
        Report(from, pointer,
               "expected the path of a scene file to include, got " + JsonChecker::Describe(path));
        return;
    }
    const std::filesystem::path relative(path.get<std::string>());
    if (relative.has_root_path()) {
        Report(from, pointer,
               "an included file is named relative to the including file, got " +
                   JsonChecker::Quoted(path.get<std::string>()));
        return;
    }
    Source source;
    // The path is for reading and comparing, the label for messages; both are resolved against the
    // including file. From scenes/level.json, parts/enemies.json gets the label
    // scenes/parts/enemies.json.
    source.path = (from.path.parent_path() / relative).lexically_normal();
    source.label =
        (std::filesystem::path(from.label).parent_path() / relative).lexically_normal().string();
    // Checked after normalizing, so ".." is allowed as long as the result stays inside:
    // ../shared/a.json from content/scenes gives content/shared/a.json.
    if (!IsInside(source.path, contentRoot_)) {
        Report(from, pointer,
               JsonChecker::Quoted(path.get<std::string>()) + " lies outside the content folder " +
                   contentRoot_.string());
        return;
    }
    // Only the files currently being composed count. A file may be included several times side by
    // side, and its parts are then added each time.
    if (const auto cycle = std::find(including_.begin(), including_.end(), source.path);
        cycle != including_.end()) {
        std::string chain;
        for (auto it = cycle; it != including_.end(); ++it)
            chain += it->filename().string() + " includes ";
        Report(from, pointer, "include cycle: " + chain + source.path.filename().string());
        return;
    }
    const std::optional<std::string> text = ReadSceneText(source.path);
    if (!text) {
        Report(from, pointer, "cannot read the included file " + source.label);
        return;
    }
    json document;
    try {
        document = ParseSceneText(*text, source.label);
    } catch (const SceneFileError& e) {
        // A file that does not parse adds its issues to the rest, and composing goes on, so the
        // other files are checked in the same run.
        issues_.insert(issues_.end(), e.issues.begin(), e.issues.end());
        return;
    }
    including_.push_back(source.path);
    ComposeFile(std::move(document), source, target, at);
    including_.pop_back();
}

// ---- instances ------------------------------------------------------------------------------

void SceneComposer::Expand(Site& site) {
    // State 2 stands for written out as well as rejected. A site is often reached through another
    // instance before Compose's own loop comes to it, and must not be expanded or reported twice.
    if (site.state == 2) return;
    const json& instance = *site.node;
    const json& name = instance["template"];
    const std::string templateName = name.is_string() ? name.get<std::string>() : std::string();
    if (site.state == 1) {
        Report(site.source, site.pointer + "/template",
               "template " + name.dump() + " is an instance of itself, through its own objects");
        return;
    }
    site.state = 1;
    if (!name.is_string()) {
        Report(site.source, site.pointer + "/template",
               "expected a template name, got " + JsonChecker::Describe(name));
        site.state = 2;
        return;
    }
    const auto found = templateIndex_.find(name.get<std::string>());
    if (found == templateIndex_.end() || name.get_ref<const std::string&>().empty()) {
        Report(site.source, site.pointer + "/template", "no template " + name.dump());
        site.state = 2;
        return;
    }
    // The template is written out first, and so are the instances among its own objects.
    const std::string templatePointer = Index("/templates", found->second);
    for (Site& inner : sites_) {
        if (&inner != &site && inner.state != 2 && Within(inner.composed, templatePointer))
            Expand(inner);
    }
    const json& original = scene_.document["templates"][found->second];
    // The root of the template takes the instance's own level, hence the -1: an instance at level
    // 3 of a template two levels deep reaches level 4.
    const int depth = LevelOf(site.composed) - 1 + ObjectDepth(original);
    if (depth > SceneBlueprint::kMaxObjectDepth) {
        Report(site.source, site.pointer + "/template",
               fmt::format("this instance of {} makes objects nest {} levels deep, more than {}",
                           name.dump(), depth, SceneBlueprint::kMaxObjectDepth));
        site.state = 2;
        return;
    }
    json copy = original;
    // A template that is itself an instance carries the name of its own source under this key, so
    // the name used here is written over it.
    copy["template"] = templateName;
    // `instance` still refers to the site's node, so the overrides must be read before the copy
    // replaces that node below.
    ApplyObjectOverrides(copy, instance, site, site.pointer, site.composed);
    *site.node = std::move(copy);
    // Uses the copied `templateName`, because `name` pointed into the node that has just been
    // replaced.
    scene_.origins_.push_back({site.composed, site.source.label, site.pointer,
                               ComposedScene::OriginKind::Instance, templateName});
    site.state = 2;
}

// Writes an instance's overrides (or those of one of its objects) over the template's copy.
void SceneComposer::ApplyObjectOverrides(json& object, const json& overrides, const Site& site,
                                         const std::string& pointer, const std::string& at) {
    // True for the instance itself, false for the objects reached through its "children", whose
    // overrides are other nodes. Only the instance may have "template" and "children" keys.
    const bool top = &overrides == site.node;
    if (!overrides.is_object()) {
        Report(site.source, pointer,
               "expected an object of overrides, got " + JsonChecker::Describe(overrides));
        return;
    }
    const std::string templateName = StringAt(*site.node, "template");
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        const std::string& key = it.key();
        const json& value = it.value();
        const std::string place = Segment(pointer, key);
        if (top && key == "template") continue;
        if (IsObjectKey(key)) {
            object[key] = value;
            Record(Segment(at, key), site.source, place);
        } else if (key == "set") {
            if (!value.is_object()) {
                Report(site.source, place,
                       "expected an object of fields by component type, got " +
                           JsonChecker::Describe(value));
                continue;
            }
            json& components = object["components"];
            for (auto set = value.begin(); set != value.end(); ++set) {
                const std::string typePlace = Segment(place, set.key());
                if (!set->is_object()) {
                    Report(
                        site.source, typePlace,
                        "expected an object of field values, got " + JsonChecker::Describe(*set));
                    continue;
                }
                // Counts all matches instead of stopping at the first: a component is named by its
                // type alone, so two of the same type leave open which one is meant.
                std::size_t matches = 0, which = 0;
                if (components.is_array()) {
                    for (std::size_t k = 0; k < components.size(); ++k) {
                        const json& c = components[k];
                        if (c.is_object() && StringAt(c, "type") == set.key()) {
                            ++matches;
                            which = k;
                        }
                    }
                }
                if (matches != 1) {
                    Report(site.source, typePlace,
                           "the object " + JsonChecker::Quoted(StringAt(object, "name")) +
                               " of template " + JsonChecker::Quoted(templateName) +
                               (matches == 0 ? " has no " : " has more than one ") + set.key() +
                               " component");
                    continue;
                }
                // Fields are merged one by one: those not named keep the template's value, and a
                // component written without fields gets an object to hold them.
                json& fields = components[which]["fields"];
                if (!fields.is_object()) fields = json::object();
                // The written place goes by type, the composed one by index: set/Mover/speed may
                // become components/1/fields/speed. Recording the pair leads an issue about the
                // value to the override instead of the template.
                const std::string fieldsAt = Index(at + "/components", which) + "/fields";
                for (auto f = set->begin(); f != set->end(); ++f) {
                    fields[f.key()] = f.value();
                    Record(Segment(fieldsAt, f.key()), site.source, Segment(typePlace, f.key()));
                }
            }
        } else if (key == "children" && top) {
            if (!value.is_object()) {
                Report(
                    site.source, place,
                    "expected an object of overrides by path, got " + JsonChecker::Describe(value));
                continue;
            }
            for (auto child = value.begin(); child != value.end(); ++child) {
                json* target = &object;
                std::string targetAt = at;
                std::string_view rest = child.key();
                std::string missing;
                // Follows a key such as Body/Arm one name at a time. `targetAt` collects the
                // indices, so with Body as child 1 and Arm as its child 0 it ends in
                // /children/1/children/0. The walk stops at the first name that matches no child
                // or several.
                while (!rest.empty() && missing.empty()) {
                    const std::size_t slash = rest.find('/');
                    const std::string_view step = rest.substr(0, slash);
                    rest = slash == std::string_view::npos ? std::string_view{}
                                                           : rest.substr(slash + 1);
                    json* next = nullptr;
                    const json::iterator kids = target->find("children");
                    if (kids != target->end() && kids->is_array()) {
                        for (std::size_t k = 0; k < kids->size(); ++k) {
                            json& c = (*kids)[k];
                            if (!c.is_object() || StringAt(c, "name") != step) continue;
                            if (next) {
                                missing = "more than one child ";
                                break;
                            }
                            next = &c;
                            targetAt += "/children/" + std::to_string(k);
                        }
                    }
                    if (!next && missing.empty()) missing = "no child ";
                    if (missing.empty())
                        target = next;
                    else
                        missing += JsonChecker::Quoted(step);
                }
                if (!missing.empty()) {
                    Report(site.source, Segment(place, child.key()),
                           "template " + JsonChecker::Quoted(templateName) + " has " + missing);
                    continue;
                }
                ApplyObjectOverrides(*target, child.value(), site, Segment(place, child.key()),
                                     targetAt);
            }
        } else {
            // A "children" key below the top ends up here as well: deeper objects are addressed by
            // a longer path from the instance, not by nesting overrides.
            Report(site.source, place,
                   "unknown key " + JsonChecker::Quoted(key) +
                       (top ? " in an instance" : " in an object override"));
        }
    }
}

// Collects instead of throwing, so that one run can list the problems of several files.
void SceneComposer::Report(const Source& source, const std::string& pointer, std::string message) {
    issues_.push_back({source.label, pointer, std::move(message)});
}

void SceneComposer::Record(const std::string& composed, const Source& source,
                           const std::string& pointer) {
    // A part of the scene file that kept its place needs no origin, since Locate leaves an issue
    // unchanged when nothing matches.
    if (&source == &root_ && composed == pointer) return;
    scene_.origins_.push_back(
        {composed, source.label, pointer, ComposedScene::OriginKind::Moved, {}});
}

}  // namespace hl
