// What there is to see: the live renderers, lights, cameras and canvases of the engine, kept in
// lists that components join as they go live and leave as they stop being live, so a view never
// walks the scene to find them. Headless nothing reads it; the window and screenshots draw it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Engine.h"

namespace hl {

class Camera;
class Canvas;
class Light;
class Renderer;

// A component's place in a live list. A copy (Instantiate) starts outside every list.
struct LiveSlot {
    LiveSlot() = default;
    LiveSlot(const LiveSlot&) {}
    LiveSlot& operator=(const LiveSlot&) { return *this; }
    std::int32_t index = -1;
};

// Pointers in no particular order, with constant-time joins and leaves.
template <class T>
class LiveList {
public:
    void Add(T& item, LiveSlot& slot) {
        if (slot.index >= 0) return;
        slot.index = static_cast<std::int32_t>(items_.size());
        items_.push_back(&item);
        slots_.push_back(&slot);
    }
    void Remove(LiveSlot& slot) {
        if (slot.index < 0) return;
        const auto i = static_cast<std::size_t>(slot.index);
        items_[i] = items_.back();
        slots_[i] = slots_.back();
        slots_[i]->index = static_cast<std::int32_t>(i);
        items_.pop_back();
        slots_.pop_back();
        slot.index = -1;
    }
    [[nodiscard]] const std::vector<T*>& items() const { return items_; }

private:
    std::vector<T*> items_;
    std::vector<LiveSlot*> slots_;
};

class RenderWorld final : public System {
public:
    explicit RenderWorld(Engine& engine) : assets_(&engine.assets()) {}

    // The engine's render data, made on first use.
    [[nodiscard]] static RenderWorld& Of(Engine& engine) {
        return engine.OwnedSystem<RenderWorld>();
    }

    LiveList<Renderer> renderers;
    LiveList<Light> lights;
    LiveList<Camera> cameras;
    LiveList<Canvas> canvases;

    // How often the materials were edited in place (see AssetDatabase::materialEdits).
    [[nodiscard]] std::uint64_t materialEdits() const { return assets_->materialEdits(); }

private:
    const AssetDatabase* assets_;
};

}  // namespace hl
