/*
 * Sets off blasts, impact effects, a burning barrel and blood sprays, and checks who is hurt or
 * pushed and which effect objects are used again. Killing a bomb's Death makes its Explosion go
 * off within the same call, but only after a first frame has tied the two together. The impact
 * handler likewise takes over its settings in its first frame, so tests step once before they use
 * it. Damage, knock-back and effect positions can then be read without another frame.
 */
#include <gtest/gtest.h>

#include "ShotsFixture.h"

namespace {

using engine::GameObject;
using engine::Ref;

class ExplosionTest : public ShotsTest {
 protected:
  // The object sleeps while its fields are filled, so its components wake with the right damage,
  // side and radius. Targets placed before the call also live through the frame stepped here.
  Explosion* bomb(glm::vec2 pos, float dmg, Explosion::DAMAGE_TO side) {
    auto* o = eng.createObject("bomb");
    o->setActive(false);
    o->transform().setPosition({pos.x, pos.y, 0});
    o->addComponent<Death>();
    auto* e = o->addComponent<Explosion>();
    e->dmg = dmg;
    e->damageTo = side;
    e->radius = 3;
    o->setActive(true);
    advance(1, 1.0f / 60);  // before its first frame it binds to its death
    return e;
  }
};

// A blast of 10 takes 10 from enemies and crates, but the player loses 0.5 at difficulty 1 and 1
// at difficulty 3. The crate is hurt whichever side is chosen.
TEST_F(ExplosionTest, DamageBySideAndThePlayersFixedShareByDifficulty) {
  struct Case {
    Explosion::DAMAGE_TO side;
    float difficulty;
    float enemyAfter, playerAfter, crateAfter;
  };
  const Case cases[] = {
      {Explosion::DAMAGE_TO::enemy, 1, 90, 100, 90},
      {Explosion::DAMAGE_TO::player, 1, 100, 99.5f, 90},
      {Explosion::DAMAGE_TO::both, 1, 90, 99.5f, 90},
      {Explosion::DAMAGE_TO::both, 3, 90, 99, 90},
  };
  std::vector<float> stuns;
  CharacterEffects::stun = [&](ZRCharacterMovement&, float s) { stuns.push_back(s); };
  for (const Case& c : cases) {
    // Side times ten plus difficulty gives each row its own number in a failure message.
    SCOPED_TRACE(int(c.side) * 10 + int(c.difficulty));
    stuns.clear();
    handler.globalDifficulty = c.difficulty;
    GameObject* enemy = target("Enemy", 100, {2.9f, 0}, "Enemy");  // at the rim: damage does not fall off
    GameObject* player = target("Player", 100, {-1, 0}, "Player", true);
    GameObject* crate = target("Crate", 100, {0, 1}, "DynamicCollision");
    Explosion* e = bomb({0, 0}, 10, c.side);
    e->getComponent<Death>()->Kill();
    EXPECT_TRUE(e->exploded);
    EXPECT_FLOAT_EQ(hpOf(enemy), c.enemyAfter);
    EXPECT_FLOAT_EQ(hpOf(player), c.playerAfter);
    EXPECT_FLOAT_EQ(hpOf(crate), c.crateAfter);
    // Only the player is built with movement here, so a stun is expected just in the rows where
    // the player is hurt.
    EXPECT_EQ(stuns.size(), c.playerAfter < 100 ? 1u : 0u);
    // All rows use the same spot, so the old targets must be gone before the next bomb goes off;
    // the frame below completes their removal.
    for (GameObject* o : {enemy, player, crate}) eng.destroy(o);
    advance(1, 1.0f / 60);
  }
}

// Each further hit on the enemy would cost another 7, so 93 proves a single one. The push falls in
// a straight line from 8 at the centre to 2 at the radius of 3: halfway, at 1.5, it is 8 - 0.5 * 6
// = 5.
TEST_F(ExplosionTest, OneObjectWithSeveralCollidersIsHitOnceAndKnockBackRunsFromCentreToRim) {
  GameObject* enemy = target("Enemy", 100, {1, 0}, "Enemy");
  enemy->addComponent<engine::CircleCollider2D>();
  enemy->addComponent<engine::CircleCollider2D>()->setOffset({0, 0.5f});
  auto body = [&](glm::vec2 p) {
    GameObject* o = target("Crate", 100, p, "DynamicCollision", true);
    o->getComponent<engine::BoxCollider2D>()->setSize({0.2f, 0.2f});
    return o->getComponent<engine::Rigidbody2D>();
  };
  engine::Rigidbody2D* rim = body({0, 3});
  engine::Rigidbody2D* middle = body({0, -1.5f});
  Explosion* e = bomb({0, 0}, 7, Explosion::DAMAGE_TO::both);
  e->minKnockBackForce = 2;
  e->maxKnockBackForce = 8;
  e->Explode();
  EXPECT_FLOAT_EQ(hpOf(enemy), 93);
  EXPECT_NEAR(rim->velocity().y * rim->getMass(), 2, 1e-3);
  // This body lies below the centre and is pushed down, hence the minus sign. Speed times mass
  // gives back the impulse.
  EXPECT_NEAR(-middle->velocity().y * middle->getMass(), 5, 1e-3);
}

TEST_F(ExplosionTest, TheImpactTableLooksUpThePairThenTheDefaultAndNeverTheSwappedPair) {
  auto* o = eng.createObject("impacts");
  o->setActive(false);
  auto* h = o->addComponent<ZRImpactHandler>();
  h->defaultMaterial = "Ground";
  auto cell = [](const char* a, const char* b, float mod) {
    ImpactCell c;
    c.Material1 = a;
    c.Material2 = b;
    c.damageModifier = mod;
    return c;
  };
  h->materialSettings = {cell("Metal", "Wood", 1), cell("Metal", "Ground", 2), cell("Flesh", "Metal", 3), cell("", "Wood", 4),
                         cell("Metal", "Wood", 5)};
  o->setActive(true);
  advance(1, 1.0f / 60);
  // The first frame moves the cells into cellMap and empties the list, so later changes have to go
  // to the map, as the effect prefab does further down.
  EXPECT_TRUE(h->materialSettings.empty());
  ASSERT_NE(h->getImpactProperties("Metal", "Wood"), nullptr);
  EXPECT_FLOAT_EQ(h->getImpactProperties("Metal", "Wood")->damageModifier, 5);  // the later cell wins
  // A direct lookup answers only for the exact pair. It ignores both the swapped cell (Flesh,
  // Metal) and the default material; the fallback to Ground happens when a contact is handled.
  EXPECT_EQ(h->getImpactProperties("Metal", "Flesh"), nullptr);
  EXPECT_EQ(h->getImpactProperties("Wood", "Metal"), nullptr);
  EXPECT_EQ(CellKeyHash{}(CellKey{"", ""}), 14297u);

  // through a contact: Metal on Flesh falls back to (Metal, Ground); Wood on Metal has no entry at all
  int emitted = 0;
  engine::TemplateRef fx = eng.loadTemplate("Effects/ImpactMetal");
  ASSERT_TRUE(fx);
  h->cellMap[CellKey{"Metal", "Ground"}].impactEffectPrefabs = {fx};
  engine::Collision2D c;
  c.contacts.push_back({{1, 2}, {0, 1}});
  auto metal = *engine::Physics2D::material("Metal");
  auto flesh = *engine::Physics2D::material("Flesh");
  auto wood = *engine::Physics2D::material("Wood");
  // The collision keeps pointers to these local copies, so they must live as long as it is used.
  c.material = &metal;
  c.otherMaterial = &flesh;
  h->handleImpactEffects(c);
  GameObject* live = h->cellMap[CellKey{"Metal", "Ground"}].getImpactEffect(0);
  ASSERT_NE(live, nullptr);
  emitted = live->getComponent<engine::ParticleSystem>()->particleCount();
  EXPECT_GT(emitted, 0);
  // The contact lies at y = 2 and the effect sits 0.05 above it, along the normal.
  EXPECT_NEAR(live->transform().position().y, 2.05f, 1e-4);
  h->handleImpactEffects(c);
  EXPECT_EQ((h->cellMap[CellKey{"Metal", "Ground"}].getImpactEffect(0)), live);  // reused
  c.material = &wood;
  c.otherMaterial = &metal;
  int before = live->getComponent<engine::ParticleSystem>()->particleCount();
  h->handleImpactEffects(c);
  EXPECT_EQ(live->getComponent<engine::ParticleSystem>()->particleCount(), before);
  // Metal on Metal would fall back to (Metal, Ground) and find the effect, so the unchanged count
  // is due to the missing contact points alone.
  c.contacts.clear();
  c.material = &metal;
  h->handleImpactEffects(c);
  EXPECT_EQ(live->getComponent<engine::ParticleSystem>()->particleCount(), before);
}

TEST_F(ExplosionTest, SixSoundsAtOnceUseFiveSources) {
  auto* o = eng.createObject("impacts");
  auto* h = o->addComponent<ZRImpactHandler>();
  advance(1, 1.0f / 60);
  std::vector<engine::AudioSource*> got;
  auto clip = std::dynamic_pointer_cast<engine::AudioClip>(eng.loadResource("audio", "Sounds/Effects/impact_metal"));
  ASSERT_TRUE(clip);
  for (int i = 0; i < 5; ++i) {
    got.push_back(h->getAudioSource());
    got.back()->clip = clip;
    // Each source is set playing before the next is asked for, so that the handler has to offer a
    // different one.
    got.back()->play();
  }
  for (int i = 0; i < 5; ++i)
    for (int j = i + 1; j < 5; ++j) EXPECT_NE(got[i], got[j]);
  engine::AudioSource* sixth = h->getAudioSource();
  // With all five busy the handler hands out one of them again; it neither returns null nor adds a
  // sixth.
  EXPECT_NE(std::find(got.begin(), got.end(), sixth), got.end());
}

TEST_F(ExplosionTest, AShotOilBarrelBurnsDownExplodesAndSetsOffItsNeighbour) {
  engine::TemplateRef t = eng.loadTemplate("OilBarrel");
  ASSERT_TRUE(t);
  GameObject* first = eng.instantiate(t.get(), {0, 0, 0}, glm::quat(1, 0, 0, 0));
  GameObject* second = eng.instantiate(t.get(), {2, 0, 0}, glm::quat(1, 0, 0, 0));
  Ref<GameObject> a(first), b(second);
  advance(1, 1.0f / 60);
  // Half a point of damage does not destroy the barrel, it only sets it alight.
  first->getComponent<Hitpoints>()->ApplyDamage(0.5f, makeSource("bullet"));
  EXPECT_TRUE(first->getComponent<Oildrum>()->burning);
  float seconds = 0;
  // The limit of 10 s makes a barrel that never explodes fail the test instead of hanging it.
  while (a && seconds < 10) {
    advance(1, 1.0f / 60);
    seconds += 1.0f / 60;
  }
  EXPECT_FALSE(a);
  EXPECT_GT(seconds, 5.5f);
  EXPECT_LT(seconds, 7.6f);
  advance(60, 1.0f / 60);  // the neighbour takes the blast (more than its health) at once
  EXPECT_FALSE(b);
  EXPECT_EQ(stats->oilBarrelsDestroyed, 2);
}

// The content's blood effect: the first hit spawns it and it sprays at once; later hits move the same
// effect to the character and spray it again.
TEST_F(ExplosionTest, BloodSplattersFromTheFirstHitOnWithOneEffect) {
  GameObject* enemy = target("Enemy", 100, {0, 0}, "Enemy");
  auto* blood = enemy->addComponent<BloodSplatter>();
  blood->bloodEffect = eng.loadTemplate("Effects/BloodSplatter");
  blood->spawnOffset = {0, 1, 0};
  auto* hp = enemy->getComponent<Hitpoints>();
  hp->ApplyDamage(1, makeSource("bullet"));
  ASSERT_TRUE(blood->blood);
  engine::ParticleSystem* first = blood->blood.get();
  EXPECT_EQ(first->transform().position(), glm::vec3(0, 1, 0));
  advance(1, 1.0f / 60);
  EXPECT_EQ(first->particleCount(), 25) << "the first hit bleeds";
  enemy->transform().setPosition({2, 0, 0});
  hp->ApplyDamage(1, makeSource("bullet"));
  EXPECT_EQ(blood->blood.get(), first);
  EXPECT_EQ(first->transform().position(), glm::vec3(2, 1, 0));
  // Each hit sprays 25 particles. The second comes one frame after the first, whose particles are
  // still alive, so one effect holds 25 + 25 = 50.
  EXPECT_EQ(first->particleCount(), 50);
}

}  // namespace
