// The components of one type on the active objects of a scene (the first of each object), in the
// order a walk of the hierarchy meets them, made again only when the structure of the scenes
// changed (GameObject::structureStamp): for code that looks over the scene every frame.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace hl {

template <class T>
class ComponentIndex {
public:
    // Valid until the structure next changes; a caller that may change it copies the list first.
    [[nodiscard]] const std::vector<T*>& Of(const Scene& scene) {
        if (&scene != scene_ || GameObject::structureStamp() != stamp_) {
            scene_ = &scene;
            stamp_ = GameObject::structureStamp();
            components_.clear();
            Collect(scene.rootObjects());
        }
        return components_;
    }

private:
    void Collect(const std::vector<std::unique_ptr<GameObject>>& objects) {
        for (const auto& o : objects) {
            if (!o->activeInHierarchy()) continue;
            if (T* component = o->template GetComponent<T>()) components_.push_back(component);
            Collect(o->children());
        }
    }

    const Scene* scene_ = nullptr;
    std::uint64_t stamp_ = 0;
    std::vector<T*> components_;
};

}  // namespace hl
