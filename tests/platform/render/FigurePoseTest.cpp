// A figure's pose follows its character: the legs swing while it walks and come to rest when it
// stops, the gun arm rises while an enemy has its target within reach, a hit flinches for a
// moment, death lays the body on the ground and then costs nothing, animator states and
// parameters hold their poses, and what hangs on a part or wears the game's clothes follows.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/kits/character/CharacterKitTest.h"
#include "platform/kits/character/CharacterMotor.h"
#include "platform/kits/character/EnemyShooter.h"
#include "platform/kits/character/HealthComponent.h"
#include "platform/math/MathPrinters.h"
#include "platform/render/FigurePose.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"

namespace hl {
namespace {

// Builds a guard with a figure of plain transforms below it, drives it through its motor, health,
// animator and shooter, and reads the transforms to see which pose FigurePose has applied. The
// fixture fills the list of poses while the component is disabled; a test adds its own setup,
// calls Begin, and then steps frames with Ticks. Poses are given time to settle before they are
// checked. A tick is a sixtieth of a second, so 60 ticks make one second.
constexpr double kTick = 1.0 / 60;

class FigurePoseTest : public CharacterKitTest {
protected:
    // A guard at the origin facing +z: its figure has two legs, a gun arm and a head.
    FigurePoseTest()
        : guard(Create("Guard")),
          motor(guard.AddComponent<CharacterMotor>()),
          health(guard.AddComponent<HealthComponent>()),
          figure(Create("Figure", &guard)),
          legL(Part("LegL", {-0.1, 0.9, 0})),
          legR(Part("LegR", {0.1, 0.9, 0})),
          armR(Part("ArmR", {0.25, 1.45, 0})),
          head(Part("Head", {0, 1.65, 0})) {
        motor.moveSpeed = 3;
        pose = &figure.AddComponent<FigurePose>();
        pose->SetEnabled(false);  // configured below, started by Begin()
        FigurePoseState walk;
        // The joints hold no fixed angles here, only a swing of 30 degrees with opposite signs,
        // which sends the legs opposite ways.
        walk.joints = {{&legL, {}, 30}, {&legR, {}, -30}};
        FigurePoseState aim;
        aim.when = FigureCondition::aiming;
        // Turning -90 degrees about x takes a limb that hangs down to +z, straight ahead of the
        // guard.
        aim.joints = {{&armR, {-90, 0, 0}, 0}};
        FigurePoseState flinch;
        flinch.when = FigureCondition::hit;
        flinch.bodyAngles = {-12, 0, 0};
        FigurePoseState seated;
        seated.state = "Drive Car";
        seated.joints = {{&legL, {-90, 0, 0}, 0}, {&legR, {-90, 0, 0}, 0}};
        seated.bodyOffset = {0, -0.9, 0};
        FigurePoseState lying;
        lying.when = FigureCondition::dead;
        lying.bodyAngles = {-90, 0, 0};
        lying.bodyOffset = {0, 0.12, 0};
        pose->poses = {walk, aim, flinch, seated, lying};
    }

    Transform& Part(const char* name, const Vector3& at) {
        GameObject& part = Create(name, &figure);
        part.transform().SetLocalPosition(at);
        return part.transform();
    }
    void Begin() {
        // Enabled only now, so the component starts with everything the test has configured. The
        // tick lets it run one frame before the test acts.
        pose->SetEnabled(true);
        Ticks(1);
    }
    void Ticks(int n) { Frames(n, kTick); }
    // Where a limb points, in its parent's space.
    [[nodiscard]] static Vector3 Pointing(const Transform& limb) {
        // A limb at rest gives (0, -1, 0) and one raised straight ahead gives z = 1. A lean of the
        // whole body does not show, since only the local rotation is used.
        return limb.localRotation() * Vector3::down;
    }

    // Members are initialised in this order. The components need guard, and Part creates its
    // objects under figure, so both have to stay above what is built from them.
    GameObject& guard;
    CharacterMotor& motor;
    HealthComponent& health;
    GameObject& figure;
    Transform& legL;
    Transform& legR;
    Transform& armR;
    Transform& head;
    FigurePose* pose = nullptr;
};

TEST_F(FigurePoseTest, StandingStillItHoldsTheRestPose) {
    Begin();
    Ticks(30);
    for (const Transform* part : {&legL, &legR, &armR, &head})
        EXPECT_EQ(part->localRotation(), Quaternion::identity) << part->gameObject().name();
    EXPECT_EQ(figure.transform().localPosition(), Vector3::zero);
    EXPECT_FALSE(pose->Holds(FigureCondition::moving));
}

TEST_F(FigurePoseTest, WalkingSwingsTheLegsOppositeWaysAndStoppingBringsThemToRest) {
    Begin();
    // At 3 units a second the goal is ten seconds away, so the guard is still walking throughout
    // the 90 ticks below.
    motor.MoveTo({0, 0, 30});
    double widest = 0;
    for (int i = 0; i < 90; ++i) {
        Ticks(1);
        const double left = Pointing(legL).z;
        const double right = Pointing(legR).z;
        // As the legs pass each other both values are close to zero and their signs mean little,
        // so those frames are left out.
        if (std::abs(left) > 0.05) {
            EXPECT_LT(left * right, 0) << "frame " << i << ": one leg forward, the other back";
        }
        widest = std::max(widest, std::abs(left));
    }
    EXPECT_TRUE(pose->Holds(FigureCondition::moving));
    EXPECT_NEAR(pose->speed(), 3, 0.1);
    // A limb swung by an angle has that angle's sine as its z: 20 degrees gives about 0.34, and
    // the full 30 degrees would give 0.5.
    EXPECT_GT(widest, std::sin(20 * 3.14159265358979 / 180)) << "a full stride at walking speed";

    motor.Stop();
    Ticks(90);
    EXPECT_FALSE(pose->Holds(FigureCondition::moving));
    EXPECT_LT(Quaternion::Angle(legL.localRotation(), Quaternion::identity), 1.0);
    EXPECT_LT(Quaternion::Angle(legR.localRotation(), Quaternion::identity), 1.0);
}

TEST_F(FigurePoseTest, AnEnemyRaisesItsGunArmOnlyAtATargetWithinReach) {
    guard.AddComponent<EnemyShooter>();
    pose->aimReach = 30;
    Begin();
    // 50 units away is beyond the reach of 30, so the guard counts as armed but not as aiming. The
    // later target, at 12, is within it.
    motor.SetAimTarget({0, 1.5, 50});
    Ticks(60);
    EXPECT_TRUE(pose->Holds(FigureCondition::armed));
    EXPECT_FALSE(pose->Holds(FigureCondition::aiming));
    EXPECT_EQ(Pointing(armR), Vector3::down);

    motor.SetAimTarget({0, 1.5, 12});
    Ticks(60);
    EXPECT_TRUE(pose->Holds(FigureCondition::aiming));
    EXPECT_GT(Pointing(armR).z, 0.99) << "the arm points ahead";
}

TEST_F(FigurePoseTest, AHitFlinchesForItsTimeAndNoLonger) {
    pose->hitTime = 0.3;
    Begin();
    health.TakeHit(10);
    // Six ticks are 0.1 s, inside the hit time of 0.3 s; the 60 after them take it well past the
    // end.
    Ticks(6);
    EXPECT_TRUE(pose->Holds(FigureCondition::hit));
    // The flinch leans the body by 12 degrees when fully in, so more than 4 shows that it has
    // clearly begun.
    EXPECT_GT(Quaternion::Angle(figure.transform().localRotation(), Quaternion::identity), 4);
    Ticks(60);
    EXPECT_FALSE(pose->Holds(FigureCondition::hit));
    EXPECT_LT(Quaternion::Angle(figure.transform().localRotation(), Quaternion::identity), 0.5);
}

TEST_F(FigurePoseTest, AHitMakesThePartsGlowAndFadeBackToTheirOwnLook) {
    Material skin;
    skin.name = "Skin";
    const Material* shared = &engine.assets().AddMaterial(skin);
    auto& face = head.gameObject().AddComponent<Renderer>();
    face.sharedMaterial = shared;
    pose->hitColor = Color::red;
    pose->hitTime = 0.3;
    Begin();
    health.TakeHit(10);
    Ticks(1);
    // The glow needs a material of the renderer's own, since colouring the shared one would light
    // up everything that uses it.
    ASSERT_TRUE(face.hasOwnMaterial());
    // Copied by value, because the material's own colour goes on changing while the glow fades.
    const Color glow = face.material()->colors.at("_EmissionColor");
    EXPECT_GT(glow.r, 0.8);
    EXPECT_EQ(glow.g, 0);
    Ticks(6);
    EXPECT_LT(face.material()->colors.at("_EmissionColor").r, glow.r) << "fading";
    // This makes 37 ticks since the hit, about 0.62 s against a hit time of 0.3 s. The renderer
    // must be back on the shared material itself, not on a copy that looks like it.
    Ticks(30);
    EXPECT_FALSE(face.hasOwnMaterial());
    EXPECT_EQ(face.material(), shared);
}

TEST_F(FigurePoseTest, AReachingLimbPointsAtTheAnimatorsGoalWhileItHasWeight) {
    AnimatorGraph graph;
    graph.name = "Caller";
    graph.states = {{"Idle", "", 1, {}}};
    auto& animator = guard.AddComponent<Animator>();
    animator.SetGraph(&engine.assets().AddAnimatorGraph(graph));
    pose->reaches = {{FigureLimb::rightHand, &armR}};
    Begin();
    const Vector3 ear{0.25, 1.45, 0.5};  // straight ahead of the shoulder
    animator.SetIKPosition(AvatarIKGoal::RightHand, ear);
    animator.SetIKPositionWeight(AvatarIKGoal::RightHand, 1);
    Ticks(60);
    EXPECT_GT(Pointing(armR).z, 0.99);
    // Only the weight changes and the goal stays where it was, so the arm's return shows that the
    // weight alone decides.
    animator.SetIKPositionWeight(AvatarIKGoal::RightHand, 0);
    Ticks(60);
    EXPECT_LT(Vector3::Distance(Pointing(armR), Vector3::down), 1e-3);
}

TEST_F(FigurePoseTest, DeathLaysTheBodyOnTheGroundAndThenThePoseSwitchesItselfOff) {
    Begin();
    motor.Die();
    Ticks(120);
    EXPECT_TRUE(pose->Holds(FigureCondition::dead));
    EXPECT_NEAR(figure.transform().up().y, 0, 0.02) << "lying, not standing";
    // The head starts 1.65 above the figure's origin. Turning -90 degrees about x takes that
    // height to z = -1.65, and the body offset lifts it to y = 0.12, which is what these bounds
    // surround.
    EXPECT_LT(head.position().y, 0.3);
    EXPECT_GT(head.position().y, 0);
    EXPECT_LT(head.position().z, -1.4) << "fallen backwards";
    EXPECT_FALSE(pose->enabled()) << "a body at rest needs no more posing";
}

TEST_F(FigurePoseTest, DeathPutsAwayTheNamedThingsOverTheCharacter) {
    GameObject& bar = Create("HealthBar", &guard);
    GameObject& xp = Create("XpAnim", &guard);
    // The second name matches no child and must simply have no effect.
    pose->hideOnDeath = {"HealthBar", "NoSuchChild"};
    Begin();
    Ticks(10);
    EXPECT_TRUE(bar.activeSelf());
    motor.Die();
    Ticks(1);
    EXPECT_FALSE(bar.activeSelf());
    EXPECT_TRUE(xp.activeSelf()) << "only what is named";
}

TEST_F(FigurePoseTest, AnAnimatorStateHoldsItsPoseOverTheWalk) {
    AnimatorGraph graph;
    graph.name = "Driver";
    // The state's name has to match the one the fixture gave its seated pose, since that is how
    // the pose is found.
    graph.states = {{"Idle", "", 1, {}}, {"Drive Car", "", 1, {}}};
    auto& animator = guard.AddComponent<Animator>();
    animator.SetGraph(&engine.assets().AddAnimatorGraph(graph));
    Begin();
    animator.Play("Drive Car");
    Ticks(60);
    EXPECT_GT(Pointing(legL).z, 0.99) << "legs forward on the seat";
    EXPECT_NEAR(figure.transform().localPosition().y, -0.9, 1e-3);
    animator.Play("Idle");
    Ticks(90);
    EXPECT_LT(Vector3::Distance(Pointing(legL), Vector3::down), 1e-3);
}

TEST_F(FigurePoseTest, AParameterAndAFloatRangeAreConditionsToo) {
    AnimatorGraph graph;
    graph.name = "Rider";
    graph.states = {{"Idle", "", 1, {}}};
    auto& animator = guard.AddComponent<Animator>();
    animator.SetGraph(&engine.assets().AddAnimatorGraph(graph));
    FigurePoseState crouch;
    // Both conditions have to hold at once: the flag set, and the float between minimum and
    // maximum.
    crouch.parameter = "DriveBike";
    crouch.floatParameter = "BikeStatus";
    crouch.minimum = 1.5;
    crouch.maximum = 2.5;
    crouch.bodyOffset = {0, -0.5, 0};
    pose->poses.push_back(crouch);
    Begin();
    struct Case {
        bool flag;
        double status;
        double height;
    };
    // The second case fails on the flag alone and the third on the range alone, as 3 is above 2.5.
    // The last sits exactly on the minimum of 1.5, which counts as inside.
    for (const Case c :
         {Case{true, 2, -0.5}, Case{false, 2, 0}, Case{true, 3, 0}, Case{true, 1.5, -0.5}}) {
        SCOPED_TRACE(std::to_string(c.flag) + " " + std::to_string(c.status));
        animator.SetBool("DriveBike", c.flag);
        animator.SetFloat("BikeStatus", c.status);
        // Each case starts from the pose the one before it left, so the body needs time to reach
        // its new height.
        Ticks(90);
        EXPECT_NEAR(figure.transform().localPosition().y, c.height, 1e-3);
    }
}

TEST_F(FigurePoseTest, AttachmentsFollowTheirPartAndTheClothedPartsWearTheGamesClothes) {
    GameObject& rack = Create("Weapons", &guard);  // outside the figure, as the player's guns are
    // The offset is in the arm's own space: 0.6 below the shoulder while the arm hangs, and 0.6
    // ahead of it once the arm is raised.
    pose->attachments = {{&rack.transform(), &armR, {0, -0.6, 0}, {90, 0, 0}}};
    auto& vest = guard.AddComponent<Renderer>();
    // Without a shape this renderer only carries the material that the game sets; the torso is
    // what shows it.
    vest.shape = Shape::none;
    auto& torso = Create("Torso", &figure).AddComponent<Renderer>();
    pose->clothes = &vest;
    pose->clothed = {&torso};
    Material kevlar;
    kevlar.name = "Kevlar";
    vest.SetMaterial(&engine.assets().AddMaterial(kevlar));
    guard.AddComponent<EnemyShooter>();
    motor.SetAimTarget({0, 1.5, 10});
    Begin();
    Ticks(60);
    EXPECT_EQ(torso.sharedMaterial.get(), vest.sharedMaterial.get());
    EXPECT_EQ(rack.transform().position(), armR.TransformPoint({0, -0.6, 0}));
    EXPECT_NEAR(rack.transform().position().z, 0.6, 0.01)
        << "the hand is ahead with the arm raised";
    // The raised arm's -90 degrees and the attachment's own 90 about x cancel out, so the rack
    // faces along +z.
    EXPECT_EQ(rack.transform().forward(),
              armR.rotation() * Quaternion::Euler(90, 0, 0) * Vector3::forward);

    // Clothes may change during play, and one frame has to be enough for the torso to take on the
    // new material.
    Material riot;
    riot.name = "Riot";
    vest.SetMaterial(&engine.assets().AddMaterial(riot));
    Ticks(1);
    EXPECT_EQ(torso.sharedMaterial->name, "Riot");
}

TEST_F(FigurePoseTest, AnAttachmentMovedAwayFromAStillFigureIsPutBackAtItsPart) {
    GameObject& mask = Create("Mask", &guard);
    pose->attachments = {{&mask.transform(), &head, {0, 0.1, 0.2}, {0, 180, 0}}};
    Begin();
    Ticks(30);
    const Vector3 atHead = head.TransformPoint({0, 0.1, 0.2});
    ASSERT_EQ(mask.transform().position(), atHead);
    // Neither the head nor the figure moves here, so updating attachments only when their part has
    // moved would leave the mask behind.
    mask.transform().SetPosition({5, 5, 5});
    mask.transform().SetRotation(Quaternion::identity);
    Ticks(1);
    EXPECT_EQ(mask.transform().position(), atHead);
    EXPECT_EQ(mask.transform().rotation(), head.rotation() * Quaternion::Euler(0, 180, 0));
}

TEST_F(FigurePoseTest, EachShotLightsTheMuzzleFlashForItsTime) {
    GameObject& player = Create("Player");
    player.SetTag("Player");
    player.AddComponent<HealthComponent>();
    player.transform().SetPosition({0, 0, 8});
    auto& shooter = guard.AddComponent<EnemyShooter>();
    shooter.fireInterval = 0.5;
    // No shot hits, so the player keeps its health and stays a target for the whole run.
    shooter.hitChance = 0;
    GameObject& flash = Create("Flash", &figure);
    auto& glow = flash.AddComponent<Renderer>();
    auto& light = flash.AddComponent<Light>();
    pose->muzzleFlash = &flash;
    pose->flashTime = 0.05;
    Begin();
    EXPECT_FALSE(glow.enabled());
    EXPECT_FALSE(light.enabled());
    int lit = 0;
    int shots = 0;
    for (int i = 0; i < 120; ++i) {
        // Comparing the count before and after a single tick tells exactly in which frame a shot
        // was fired.
        const int before = shooter.shotsFired();
        Ticks(1);
        if (shooter.shotsFired() != before) {
            ++shots;
            EXPECT_TRUE(glow.enabled() && light.enabled()) << "in the frame of the shot";
        }
        lit += glow.enabled();
    }
    EXPECT_GE(shots, 2);
    // 0.05 s times 60 frames a second is 3. The total matches only if flashes never overlap and
    // the last one ends within the 120 ticks.
    EXPECT_EQ(lit, shots * 3) << "0.05 s is three frames of 1/60 s";
    EXPECT_TRUE(pose->Holds(FigureCondition::firing));
}

}  // namespace
}  // namespace hl
