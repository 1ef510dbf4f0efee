// The gameplay benchmarks' common scene: chapter 1 played until its first wave stands, the player
// kept from dying, so that every measured frame is a frame of the same fight.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "app/Session.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/kits/character/HealthComponent.h"
#include "platform/prefs/PrefStore.h"

namespace bench {

inline constexpr int kWaveEnemies = 3;      // the first wave of chapter 1
inline constexpr double kSetUpLimit = 120;  // seconds of real time to reach the wave
inline constexpr double kFrameSeconds = 1.0 / 60;
inline constexpr const char* kWaveEntrance = "Chapters/Chapter0/Checkpoint0/LotEntrance";

inline std::size_t LivingEnemies() {
    std::size_t living = 0;
    for (hl::GameObject* enemy : hl::GameObject::FindGameObjectsWithTag("Enemy")) {
        const auto* health = enemy->GetComponent<hl::HealthComponent>();
        living += health && health->Health > 0;
    }
    return living;
}

// Null when the wave does not stand within the set-up limit.
inline std::unique_ptr<hl::Session> MidWave() {
    hl::SessionOptions options;
    options.contentDir = HEISTLINE_CONTENT_DIR;
    options.memoryProfile = true;
    options.frameTime = kFrameSeconds;
    auto session = std::make_unique<hl::Session>(options);
    session->profile().Set("SelectedChapter", std::int32_t{0});
    session->Start("Gameplay");
    hl::Engine& engine = session->engine();
    // The wave starts when the player walks into the lot once the objective is up: the stick is
    // pushed ahead from then until the wave stands, then let go.
    while (LivingEnemies() < kWaveEnemies) {
        if (engine.clock().unscaledTime() > kSetUpLimit) return nullptr;
        const hl::GameObject* entrance = engine.activeScene().Find(kWaveEntrance);
        engine.input().SetAxis("Vertical", entrance && entrance->activeInHierarchy() ? 1 : 0);
        session->Frame();
    }
    engine.input().SetAxis("Vertical", 0);
    hl::GameObject* player = hl::GameObject::FindWithTag("Player");
    auto* health = player ? player->GetComponent<hl::HealthComponent>() : nullptr;
    if (!health) return nullptr;
    health->MaxHealth = health->Health = 1e12;
    return session;
}

}  // namespace bench
