// Creates the objects of a blueprint into a new scene, a few at a time, so a large scene can be
// built over several frames. The scene is not loaded: nothing in it awakes until it is activated.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/data/SceneBlueprint.h"

namespace hl {

class AssetDatabase;
class GameObject;
class Scene;

class SceneBuilder {
public:
    // The blueprint must outlive the builder. Assets go to `assets`, or to the current engine's.
    explicit SceneBuilder(const SceneBlueprint& blueprint, AssetDatabase* assets = nullptr);
    ~SceneBuilder();
    SceneBuilder(const SceneBuilder&) = delete;
    SceneBuilder& operator=(const SceneBuilder&) = delete;

    // Creates up to `maxObjects` more objects with their components and field values (the first
    // step registers the file's assets). Once every object exists it wires the references and
    // returns true.
    bool Step(std::size_t maxObjects);
    [[nodiscard]] bool done() const { return done_; }
    [[nodiscard]] std::size_t objectsCreated() const { return objects_.size(); }
    // The built scene; only once Step has returned true.
    [[nodiscard]] std::unique_ptr<Scene> TakeScene();

private:
    using ValueSpec = SceneBlueprint::ValueSpec;
    struct PendingReference {
        ObjectHandle* slot;
        std::uint32_t object;
        std::uint32_t component;  // its place on the object; kNone for the object itself
    };

    void RegisterAssets();
    void CreateObject(const SceneBlueprint::ObjectSpec& plan);
    void Write(void* address, const ValueSpec& value);
    void ResolveReferences();

    const SceneBlueprint& blueprint_;
    AssetDatabase* assets_;
    std::unique_ptr<Scene> scene_;
    bool assetsRegistered_ = false;
    bool done_ = false;
    std::vector<GameObject*> objects_;
    std::vector<const void*> assetsByKind_[kAssetKindCount];
    std::vector<PendingReference> pending_;
};

}  // namespace hl
