// The class-wide instance rule: register when empty or when the holder's scene is gone.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Singleton.h"
#include "support/CodeScenes.h"

namespace hl {
namespace {

// Drives a component that tries to claim one class-wide slot in its Awake and remembers whether it
// got it. The slot is static, so it outlives each test's Engine, and a test that expects its first
// component to register relies on the holder from an earlier test no longer counting. The tests
// then compare the slot's pointer with the flags kept by the components, within one scene and
// across scene loads.
class Manager final : public Component {
    HL_COMPONENT(Manager)
    static inline Singleton<Manager> instance;
    bool registered = false;
    void Awake() override { registered = instance.Register(*this); }
};
HL_REFLECT(Manager, Component) {}

TEST(Singleton, FirstComponentRegistersAndASecondInTheSameSceneDoesNot) {
    Engine engine;
    Scene& scene = engine.ResetScene("A");
    auto& first = scene.CreateObject("M1").AddComponent<Manager>();
    auto& second = scene.CreateObject("M2").AddComponent<Manager>();
    EXPECT_TRUE(first.registered);
    EXPECT_FALSE(second.registered);
    EXPECT_EQ(Manager::instance.get(), &first);
}

TEST(Singleton, TheNextSceneRegistersItsOwnAndDestroyedHoldersReadAsNull) {
    test::CodeScenes scenes;
    scenes.Add("B", [](Scene& s) { s.CreateObject("M").AddComponent<Manager>(); });
    Engine engine{EngineOptions{scenes.Source(), nullptr, 1}};
    Scene& a = engine.ResetScene("A");
    auto& old = a.CreateObject("M").AddComponent<Manager>();
    // Proves the slot is taken before the load, so the later registration in B replaces a holder
    // and doesn't merely fill an empty slot.
    ASSERT_EQ(Manager::instance.get(), &old);

    engine.LoadSceneAsync("B");
    // The load finishes during some later frame; the limit of 10 keeps a stalled load from looping
    // forever.
    for (int i = 0; i < 10 && engine.activeScene().name() != "B"; ++i) engine.Frame(0.02);
    ASSERT_EQ(engine.activeScene().name(), "B");
    Manager* fresh = engine.activeScene().Find("M")->GetComponent<Manager>();
    EXPECT_TRUE(fresh->registered);
    EXPECT_EQ(Manager::instance.get(), fresh);

    Destroy(&fresh->gameObject());
    engine.Frame(0.02);
    EXPECT_FALSE(Manager::instance);
}

TEST(Singleton, AHolderThatSurvivesLoadsKeepsTheSlot) {
    test::CodeScenes scenes;
    scenes.Add("B", [](Scene& s) { s.CreateObject("M").AddComponent<Manager>(); });
    Engine engine{EngineOptions{scenes.Source(), nullptr, 1}};
    Scene& a = engine.ResetScene("A");
    GameObject& bridge = a.CreateObject("Bridge");
    auto& kept = bridge.AddComponent<Manager>();
    DontDestroyOnLoad(bridge);
    engine.LoadSceneAsync("B");
    for (int i = 0; i < 10 && engine.activeScene().name() != "B"; ++i) engine.Frame(0.02);
    EXPECT_EQ(Manager::instance.get(), &kept);
    // B's own component did awake but was refused, because the holder moved out of A's fate by
    // DontDestroyOnLoad is still alive.
    EXPECT_FALSE(engine.activeScene().Find("M")->GetComponent<Manager>()->registered);
}

}  // namespace
}  // namespace hl
