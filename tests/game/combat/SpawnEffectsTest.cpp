/*
 * Checks what appears when objects are removed or hit: pushed pieces, particle effects and hit
 * effects, and the conditions under which nothing may appear. The helpers build an object with one
 * spawning component, the test destroys or damages it, and the copies are then counted by their
 * "(Clone)" name. Level type, power saving, quitting, a scene change and a static switch each
 * decide whether copies are made. That switch is shared by the whole process, so the fixture sets
 * it before and after each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "CombatFixture.h"
#include "combat/SpawnEffects.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"

namespace {

using LT = ZRGameHandler::LEVELTYPE;

class SpawnEffectsTest : public CombatTest {
 protected:
  void SetUp() override {
    CombatTest::SetUp();
    eng.loadProject();
    SpawnParticleOnDestroy::shouldSpawnParticlesOnDeath = true;
  }
  void TearDown() override {
    SpawnParticleOnDestroy::shouldSpawnParticlesOnDeath = true;
    CombatTest::TearDown();
  }
  int countNamed(const std::string& name) {
    int n = 0;
    // Adds 1 for a match and 0 otherwise. Objects already marked for destruction are left out,
    // since they can still be in the list.
    for (engine::GameObject* o : eng.allObjects(true)) n += o->name() == name && !o->isBeingDestroyed();
    return n;
  }
  engine::GameObject* findNamed(const std::string& name) {
    for (engine::GameObject* o : eng.allObjects(true))
      if (o->name() == name && !o->isBeingDestroyed()) return o;
    return nullptr;
  }
  // A piece to spawn: a body that gravity does not pull, so only the extra force moves it.
  engine::TemplateRef piece() {
    // The template is itself an object in the scene, placed far from the action. Its copies are
    // named "Piece(Clone)", so counting them does not include it.
    engine::GameObject* p = eng.createObject("Piece");
    p->transform().setPosition({100, 100, 0});
    auto* rb = p->addComponent<engine::Rigidbody2D>();
    rb->gravityScale = 0;
    p->addComponent<engine::CircleCollider2D>();
    return engine::TemplateRef{engine::Ref<engine::GameObject>(p), "Piece"};
  }
  engine::GameObject* breakable(const engine::TemplateRef& t) {
    engine::GameObject* o = eng.createObject("Breakable");
    // The depth of 5 is there to be lost: the pieces are expected at depth 0.
    o->transform().setPosition({2, 3, 5});
    auto* s = o->addComponent<SpawnOnDestroy>();
    // Two mirrored entries, each with an offset of one unit to a side and a push in the same
    // direction.
    s->spawnInfos.push_back({t, {1, 0.5f}, {50, 0}, 0});
    s->spawnInfos.push_back({t, {-1, 0.5f}, {-50, 0}, 0});
    return o;
  }
  engine::GameObject* withParticles(const std::string& effect = "Effects/WoodSplinters") {
    engine::GameObject* o = eng.createObject("Burning");
    o->transform().setPosition({1, 1, 0});
    o->transform().setLocalScale({-1, 1, 1});  // mirrored
    auto* s = o->addComponent<SpawnParticleOnDestroy>();
    s->offset = {0.5f, 0.25f, 0};
    s->particles.push_back(eng.loadTemplate(effect));
    return o;
  }
};

TEST_F(SpawnEffectsTest, PiecesAppearWithTheirPushOnlyWhenRemovedInANormalLevel) {
  engine::TemplateRef t = piece();
  struct Case {
    LT type;
    bool quit;
    int pieces;
  } cases[] = {{LT::LEVEL, false, 2}, {LT::ARENA, false, 0}, {LT::MENU, false, 0}, {LT::LEVEL, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(ZRGameHandler::levelTypeName(c.type) + std::string(c.quit ? " quitting" : ""));
    handler.levelType = c.type;
    engine::GameObject* o = breakable(t);
    // The quit callback is called by hand while the engine keeps running, so the component has to
    // remember it when it is destroyed later.
    if (c.quit) o->getComponent<SpawnOnDestroy>()->onApplicationQuit();
    eng.destroy(o);
    advance(1, 0.02f);
    EXPECT_EQ(countNamed("Piece(Clone)"), c.pieces);
    // Removes this row's copies, and the following step lets them go, so that the next row counts
    // from zero.
    for (engine::GameObject* p : eng.allObjects(true))
      if (p->name() == "Piece(Clone)") eng.destroy(p);
    advance(1, 0.02f);
  }
}

TEST_F(SpawnEffectsTest, PiecesSitAtTheOffsetUnmirroredOnTheGroundPlaneAndArePushed) {
  handler.levelType = LT::LEVEL;
  engine::GameObject* o = breakable(piece());
  o->transform().setLocalScale({-1, 1, 1});  // facing left changes nothing
  eng.destroy(o);
  advance(1, 0.02f);
  engine::GameObject* right = nullptr;
  engine::GameObject* left = nullptr;
  // The breakable stands at x 2, so that value tells the two pieces apart.
  for (engine::GameObject* p : eng.allObjects(true))
    if (p->name() == "Piece(Clone)") (p->transform().position().x > 2 ? right : left) = p;
  ASSERT_TRUE(right && left);
  EXPECT_FLOAT_EQ(right->transform().position().z, 0);
  // Position plus unmirrored offset: 2 + 1 = 3 and 3 + 0.5 = 3.5.
  EXPECT_NEAR(right->transform().position().x, 3, 1e-4);
  EXPECT_NEAR(right->transform().position().y, 3.5, 1e-4);
  advance(2, 0.02f);
  // This also ties each push to its offset. If the offset alone were mirrored, the piece at x 3
  // would be the one pushed to the left.
  EXPECT_GT(right->getComponent<engine::Rigidbody2D>()->velocity().x, 0);
  EXPECT_LT(left->getComponent<engine::Rigidbody2D>()->velocity().x, 0);
}

TEST_F(SpawnEffectsTest, NothingIsLeftBehindWhenTheApplicationQuits) {
  handler.levelType = LT::LEVEL;
  breakable(piece());
  withParticles();
  // Quitting destroys the breakable and the burning object too, and neither may answer its own
  // removal with new copies.
  eng.quit();  // quit callbacks first, then every object goes
  EXPECT_EQ(countNamed("Piece(Clone)"), 0);
  EXPECT_EQ(countNamed("WoodSplinters(Clone)"), 0);
}

// Counts the lives of the copies it sits on.
struct LifeProbe : engine::Component {
  QUORK_COMPONENT(LifeProbe)
  static inline int awakes = 0, destroys = 0;
  void awake() override { ++awakes; }
  void onDestroy() override { ++destroys; }
};

TEST_F(SpawnEffectsTest, ALevelThatLoadsAnotherSceneLeavesNoPiecesBehind) {
  handler.levelType = LT::LEVEL;  // a restart keeps the level type
  eng.loadSceneNow("TestLevel");
  engine::GameObject* kept = eng.createObject("Piece");
  kept->addComponent<LifeProbe>();
  // The template has to survive the scene change. Were it removed with the scene, a missing copy
  // would prove nothing.
  eng.dontDestroyOnLoad(kept);
  // Cleared after the template's own awake, so from here on the counters cover just its copies.
  LifeProbe::awakes = LifeProbe::destroys = 0;
  breakable(engine::TemplateRef{engine::Ref<engine::GameObject>(kept), "Piece"});
  withParticles();
  // The change is carried out in the step that follows, where the old scene's objects are
  // destroyed while the level type still allows spawning.
  eng.loadScene("TestLevel");
  advance(1, 0.02f);
  EXPECT_EQ(countNamed("Piece(Clone)"), 0);
  EXPECT_EQ(countNamed("WoodSplinters(Clone)"), 0);
  EXPECT_EQ(countNamed("Breakable"), 0);
  EXPECT_EQ(LifeProbe::awakes, 0);  // nothing was made into the scene that was going away
  EXPECT_EQ(LifeProbe::awakes, LifeProbe::destroys);
}

TEST_F(SpawnEffectsTest, ParticlesOnRemovalAndWhatSuppressesThem) {
  struct Case {
    const char* name;
    LT type;
    bool powersave;
    bool allowed;
    int copies;
  } cases[] = {{"level", LT::LEVEL, false, true, 1},
               {"arena", LT::ARENA, false, true, 1},
               {"menu", LT::MENU, false, true, 0},
               {"power save", LT::LEVEL, true, true, 0},
               {"after the player's death", LT::LEVEL, false, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    handler.levelType = c.type;
    handler.powersaveMode = c.powersave;
    engine::GameObject* o = withParticles();
    advance(1, 0.02f);  // its start turns the switch on again
    EXPECT_TRUE(SpawnParticleOnDestroy::shouldSpawnParticlesOnDeath);
    // Must come after the step above: the component's start sets the switch to true and would
    // overwrite a false written earlier.
    SpawnParticleOnDestroy::shouldSpawnParticlesOnDeath = c.allowed;
    eng.destroy(o);
    advance(1, 0.02f);
    EXPECT_EQ(countNamed("WoodSplinters(Clone)"), c.copies);
    if (engine::GameObject* fx = findNamed("WoodSplinters(Clone)")) {
      glm::vec3 p = fx->transform().position();
      // The mirrored scale turns the offset round: 1 - 0.5 = 0.5 across, and 1 + 0.25 = 1.25 up.
      EXPECT_NEAR(p.x, 0.5f, 1e-4);  // the offset follows the mirrored object
      EXPECT_NEAR(p.y, 1.25f, 1e-4);
      auto* ps = fx->getComponent<engine::ParticleSystem>();
      EXPECT_TRUE(ps->isPlaying());
      // In the arena a collision costs a particle far more of its lifetime, 100 instead of the 0.5
      // in a normal level.
      EXPECT_FLOAT_EQ(ps->collision.lifetimeLoss, c.type == LT::ARENA ? 100.0f : 0.5f);
      engine::Ref<engine::GameObject> alive(fx);
      // The cast drops the fraction and the two extra steps make up for it: a duration of 2.55 s
      // gives 25 + 2 = 27 steps, or 2.7 s.
      advance(int(ps->duration / 0.1f) + 2, 0.1f);
      EXPECT_FALSE(alive);  // removed after its effect duration
    }
  }
  handler.powersaveMode = false;
}

TEST_F(SpawnEffectsTest, HitEffectsSpawnOnEveryHitWhileEnabled) {
  engine::GameObject* target = makeTarget("Enemy", 100);
  target->transform().setPosition({4, 0, 0});
  auto* fx = target->addComponent<SpawnEffectOnHitEvent>();
  // The entry holds the template, the offset from the target, the rotation in degrees and the
  // seconds until the copy is removed.
  fx->spawnEffects.push_back({eng.loadTemplate("Effects/SmokePuff"), {0, 1, 0}, {0, 0, 90}, 0.5f});
  Hitpoints* hp = target->getComponent<Hitpoints>();
  hp->ApplyDamage(1, makeSource("bullet"));
  // The copy exists as soon as ApplyDamage returns, without a frame in between.
  ASSERT_EQ(countNamed("SmokePuff(Clone)"), 1);
  // Fetched before the second hit, while there is a single copy the name can find.
  engine::GameObject* copy = findNamed("SmokePuff(Clone)");
  EXPECT_NEAR(copy->transform().position().y, 1, 1e-4);
  EXPECT_NEAR(copy->transform().eulerAngles().z, 90, 1e-3);
  hp->ApplyDamage(1, makeSource("bullet"));
  EXPECT_EQ(countNamed("SmokePuff(Clone)"), 2);
  // Three steps of 0.25 s make 0.75 s, enough for both copies to pass their half second.
  advance(3, 0.25f);  // both go after half a second
  EXPECT_EQ(countNamed("SmokePuff(Clone)"), 0);

  fx->setEnabled(false);
  hp->ApplyDamage(1, makeSource("bullet"));
  EXPECT_EQ(countNamed("SmokePuff(Clone)"), 0);
  fx->setEnabled(true);
  // A slow last frame makes the copy's particles die at their first collision.
  advance(1, 0.32f);
  hp->ApplyDamage(1, makeSource("bullet"));
  // The earlier copies are gone and the disabled phase added none, so the name leads to the copy
  // made after the slow frame.
  ASSERT_EQ(countNamed("SmokePuff(Clone)"), 1);
  EXPECT_FLOAT_EQ(findNamed("SmokePuff(Clone)")->getComponent<engine::ParticleSystem>()->collision.lifetimeLoss, 100);
}

}  // namespace
