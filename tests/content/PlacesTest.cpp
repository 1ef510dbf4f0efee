// The places the gameplay scene draws stay out of the way of play: the autopilot walks (and
// drives) in straight lines from goal to goal, so every such line of every chapter keeps a body's
// width from the solids its place draws at body height, and no enemy stands inside one. The
// walls and props are renderers only; nothing physical would stop a player walking through them,
// which is exactly what a player must never be seen to do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/AutopilotHint.h"
#include "mission/CheckpointHandler.h"
#include "mission/EnemySpawnManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/data/SceneFile.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Renderer.h"
#include "support/SceneFixtures.h"

namespace hl {
namespace {

constexpr double kBodyRadius = 0.4;  // the player's capsule
constexpr double kGoalReach = 0.5;   // the autopilot stops this far short of a goal
constexpr double kKnee = 0.25;       // lower solids are stepped over (kerbs, tiles, rugs)
constexpr double kHead = 1.7;        // higher ones are walked under (lintels, signs)

// A solid's footprint on the ground, in world x and z.
struct Footprint {
    double xMin, xMax, zMin, zMax;
    std::string path;
};

struct Segment {
    Vector3 from, to;
    std::string goal;
};

[[nodiscard]] double DistanceXZ(const Footprint& f, double x, double z) {
    const double dx = std::max({f.xMin - x, 0.0, x - f.xMax});
    const double dz = std::max({f.zMin - z, 0.0, z - f.zMax});
    return std::hypot(dx, dz);
}

class Places : public ::testing::Test {
protected:
    void SetUp() override {
        engine.SetSceneSource(
            ContentScenes(test::TestDataDir().parent_path().parent_path() / "content"));
        engine.LoadScene("Gameplay");
        director =
            engine.activeScene().Find("EnemySpawnManager")->GetComponent<EnemySpawnManager>();
        ASSERT_NE(director, nullptr);
    }

    GameObject& At(const std::string& path) {
        GameObject* o = engine.activeScene().Find(path);
        if (!o) throw std::runtime_error("no " + path);
        return *o;
    }

    // Only chapter `index` and its environment and interior show, as the director sets them.
    void ShowChapter(int index) {
        for (int i = 0; i < 10; ++i) {
            At("Chapters/Chapter" + std::to_string(i)).SetActive(i == index);
            At("World/Interiors/Interior" + std::to_string(i)).SetActive(i == index);
        }
        At("World/PrimaryEnvironment").SetActive(index < 9);
        At("World/SecondaryEnvironment").SetActive(index == 9);
    }

    // Drawn places only: not characters, vehicles or the player, which move and are not walls.
    [[nodiscard]] static bool IsPlace(const GameObject& object) {
        const std::string path = object.path();
        if (path.rfind("World/", 0) != 0 && path.rfind("Chapters/", 0) != 0) return false;
        for (const GameObject* o = &object; o; o = o->parent()) {
            if (o->CompareTag("Enemy") || o->CompareTag("Player")) return false;
            if (o->GetComponent<Rigidbody>()) return false;
            if (o->name().rfind("Checkpoint", 0) == 0) return false;
        }
        return true;
    }

    // Footprints of the live place renderers that reach body height.
    std::vector<Footprint> Solids() {
        std::vector<Footprint> out;
        for (const Renderer* r : RenderWorld::Of(engine).renderers.items()) {
            if (r->shape == Shape::none || !IsPlace(r->gameObject())) continue;
            const Matrix4x4 m = r->gameObject().transform().localToWorldMatrix();
            Vector3 lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
            for (int corner = 0; corner < 8; ++corner) {
                const Vector3 local{r->center.x + r->size.x * ((corner & 1) ? 0.5 : -0.5),
                                    r->center.y + r->size.y * ((corner & 2) ? 0.5 : -0.5),
                                    r->center.z + r->size.z * ((corner & 4) ? 0.5 : -0.5)};
                const Vector3 w = m.MultiplyPoint3x4(local);
                lo = {std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z)};
                hi = {std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z)};
            }
            if (lo.y < kHead && hi.y > kKnee)
                out.push_back({lo.x, hi.x, lo.z, hi.z, r->gameObject().path()});
        }
        return out;
    }

    // The goals a checkpoint marks for the autopilot, wherever they stand under it.
    static void Goals(const GameObject& object, std::vector<const GameObject*>& out) {
        if (const auto* hint = object.GetComponent<AutopilotHint>(); hint && hint->role == "goal")
            out.push_back(&object);
        for (const auto& child : object.children())
            if (child->activeSelf() && !child->GetComponent<Rigidbody>()) Goals(*child, out);
    }

    // Where a volume puts the player in a vehicle, the vehicle stands: the drive starts there.
    const GameObject* VehicleOf(const GameObject& volume, int chapter) const {
        const auto* handler = volume.GetComponent<CheckpointHandler>();
        if (!handler) return nullptr;
        if (handler->getInCustomVehicle) return handler->customVehicle.get();
        if (handler->isGetInSpawnedVehicle)
            return director->vehicleSpawnpoints.at(static_cast<std::size_t>(chapter)).get();
        return nullptr;
    }

    // The straight lines of a chapter: from the start, the nearest goal of each checkpoint in
    // turn, as the autopilot takes them.
    std::vector<Segment> Walks(int chapter) const {
        std::vector<Segment> out;
        Vector3 at = director->playerSpawnPoint.at(static_cast<std::size_t>(chapter))
                         ->transform()
                         .position();
        for (const CheckPoint& cp :
             director->chapters.at(static_cast<std::size_t>(chapter)).checkPoints) {
            std::vector<const GameObject*> goals;
            Goals(*cp.checkpoint.get(), goals);
            while (!goals.empty()) {
                auto nearest = std::min_element(goals.begin(), goals.end(), [&](auto* a, auto* b) {
                    return Flat(a->transform().position() - at) <
                           Flat(b->transform().position() - at);
                });
                const GameObject* goal = *nearest;
                goals.erase(nearest);
                out.push_back({at, goal->transform().position(), goal->path()});
                at = goal->transform().position();
                if (const GameObject* vehicle = VehicleOf(*goal, chapter)) {
                    out.push_back({at, vehicle->transform().position(), vehicle->path()});
                    at = vehicle->transform().position();
                }
            }
        }
        return out;
    }

    [[nodiscard]] static double Flat(const Vector3& v) { return std::hypot(v.x, v.z); }

    Engine engine;
    EnemySpawnManager* director = nullptr;
};

TEST_F(Places, EveryChapterWalksAndDrivesClearOfWhatItsPlaceDraws) {
    for (int chapter = 0; chapter < 10; ++chapter) {
        SCOPED_TRACE("chapter index " + std::to_string(chapter));
        ShowChapter(chapter);
        const std::vector<Footprint> solids = Solids();
        ASSERT_GT(solids.size(), 20U) << "the chapter draws its place";
        const std::vector<Segment> walks = Walks(chapter);
        ASSERT_GE(walks.size(), 2U);
        for (const Segment& s : walks) {
            const double length = Flat(s.to - s.from);
            if (length <= kGoalReach) continue;
            const int steps = std::max(8, static_cast<int>(length * 8));
            const double stop = (length - kGoalReach) / length;
            for (const Footprint& f : solids) {
                double closest = 1e9;
                for (int i = 0; i <= steps; ++i) {
                    const double t = stop * i / steps;
                    closest = std::min(closest, DistanceXZ(f, s.from.x + (s.to.x - s.from.x) * t,
                                                           s.from.z + (s.to.z - s.from.z) * t));
                }
                EXPECT_GE(closest, kBodyRadius)
                    << "the walk to " << s.goal << " runs into " << f.path;
            }
        }
    }
}

TEST_F(Places, NoEnemyStandsInsideAWallOfItsChapter) {
    std::size_t placed = 0;
    for (int chapter = 0; chapter < 10; ++chapter) {
        SCOPED_TRACE("chapter index " + std::to_string(chapter));
        ShowChapter(chapter);
        const std::vector<Footprint> solids = Solids();
        std::vector<const GameObject*> enemies;
        const auto collect = [&](const auto& self, const GameObject& o) -> void {
            if (o.CompareTag("Enemy")) enemies.push_back(&o);
            for (const auto& child : o.children()) self(self, *child);
        };
        collect(collect, At("Chapters/Chapter" + std::to_string(chapter)));
        placed += enemies.size();
        for (const GameObject* enemy : enemies) {
            const Vector3 p = enemy->transform().position();
            for (const Footprint& f : solids)
                EXPECT_GE(DistanceXZ(f, p.x, p.z), 0.3) << enemy->path() << " stands in " << f.path;
        }
    }
    EXPECT_GT(placed, 30U) << "the chapters place their enemies by hand";
}

}  // namespace
}  // namespace hl
