// Projectiles as a player meets them, on the real Playground and the real templates: a shot fired into
// a rifleman who stands touching the player, a flame puff and a rocket that pass with their edge (not
// their centre) over a head, and a fireball the player walks into.
#include "Scenario.h"
#include "combat/Bullet.h"
#include "combat/Weapon.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "player/ZRCharacterController.h"

namespace {

// The solid outline of a character: its first collider that is not a trigger.
engine::Collider2D* bodyOf(engine::GameObject* o) {
  for (auto* c : o->getComponentsInChildren<engine::Collider2D>(false))
    if (!c->isTrigger && c->attachedRigidbody() && c->attachedRigidbody()->gameObject() == o) return c;
  return nullptr;
}

}  // namespace

class SweepScenario : public Scenario {
 protected:
  // The Playground with the player standing at its start, facing right.
  engine::GameObject* standingPlayer() {
    open("Playground");
    run(1.0);
    engine::GameObject* p = player();
    EXPECT_NE(p, nullptr);
    return p;
  }
  // A real rifleman standing on the player's ground, `gap` beyond the player's right outline (negative:
  // overlapping it), facing the player.
  engine::GameObject* riflemanRightOf(engine::GameObject* p, float gap) {
    engine::Bounds2D pb = bodyOf(p)->bounds();
    engine::GameObject* r = spawn("Enemies/Rifleman", {0, 0}, true);
    engine::Bounds2D rb = bodyOf(r)->bounds();
    glm::vec2 at = position(r);
    // its outline's left edge at the player's right edge plus the gap, its feet on the player's ground
    r->transform().setPosition({pb.max.x + gap + (at.x - rb.min.x), pb.min.y + (at.y - rb.min.y), 0});
    return r;
  }
};

TEST_F(SweepScenario, ARiflemanTouchingThePlayerLosesHitpointsToTheRealRifle) {
  engine::GameObject* p = standingPlayer();
  ASSERT_NE(p, nullptr);
  tap("WeaponRack");  // the rack hands over its first weapon, the semi-automatic rifle
  run(0.5);
  auto* c = get<ZRCharacterController>(p);
  ASSERT_NE(c, nullptr);
  auto* rifle = dynamic_cast<WeaponBullet*>(c->CurrentWeapon());
  ASSERT_NE(rifle, nullptr) << "the player holds a rifle";
  engine::GameObject* r = riflemanRightOf(p, -0.02f);
  engine::Ref<engine::GameObject> rifleman(r);
  frames(2);
  ASSERT_TRUE(rifleman);
  float full = hitpoints(r);
  engine::Bounds2D pb = bodyOf(p)->bounds(), rb = bodyOf(r)->bounds();
  EXPECT_LE(rb.min.x, pb.max.x + 0.01f) << "the rifleman stands touching the player";
  glm::vec3 muzzle = rifle->muzzleTransform().position();
  // the shots start inside the rifleman
  EXPECT_TRUE(muzzle.x > rb.min.x && muzzle.x < rb.max.x && muzzle.y > rb.min.y && muzzle.y < rb.max.y)
      << "muzzle " << muzzle.x << "," << muzzle.y;
  hold("Fire1");
  bool hurt = runUntil(0.5, [&] { return !rifleman || hitpoints(r) < full; });
  release("Fire1");
  EXPECT_TRUE(hurt) << "a shot fired into a rifleman who touches the player hits it";
}

TEST_F(SweepScenario, AFlamePuffWhoseEdgeOverlapsARiflemansHeadHurtsIt) {
  engine::GameObject* p = standingPlayer();
  ASSERT_NE(p, nullptr);
  engine::GameObject* r = riflemanRightOf(p, 4);
  engine::Ref<engine::GameObject> rifleman(r);
  run(0.5);  // lands
  ASSERT_TRUE(rifleman);
  float full = hitpoints(r);
  engine::Bounds2D rb = bodyOf(r)->bounds();
  // a puff as the flamethrower fires it (spawned, then given its damage and velocity), flying level
  // towards the rifleman with its centre above the head by half its radius; its size follows its damage
  const float damage = 0.4f;
  float radius = eng().loadTemplate("Weapons/FlamePuff").get()->getComponent<engine::CircleCollider2D>()->radius *
                 Bullet::scaleForDamage(damage);
  engine::GameObject* puff = spawn("Weapons/FlamePuff", {rb.min.x - 1.0f, rb.max.y + radius * 0.5f});
  auto* trigger = puff->getComponent<DamageTrigger>();
  ASSERT_NE(trigger, nullptr);
  trigger->setDamage(damage);
  trigger->setInitialVelocity(9, 0);
  bool hurt = runUntil(0.5, [&] { return !rifleman || hitpoints(r) < full; });
  EXPECT_TRUE(hurt) << "the puff's edge passes through the head";
}

TEST_F(SweepScenario, ARocketWhoseEdgeGrazesThePlayersHeadBurstsThere) {
  engine::GameObject* p = standingPlayer();
  ASSERT_NE(p, nullptr);
  float full = hitpoints(p);
  engine::Bounds2D pb = bodyOf(p)->bounds();
  float radius = eng().loadTemplate("Enemies/Projectiles/EnemyRocket").get()->getComponent<engine::CircleCollider2D>()->radius;
  // fired level from just right of the player, its centre above the head by 0.8 of its radius
  engine::GameObject* rocket = spawn("Enemies/Projectiles/EnemyRocket", {pb.max.x + 0.6f, pb.max.y + radius * 0.8f}, true);
  rocket->getComponent<engine::Rigidbody2D>()->setVelocity({-20, 0});
  engine::Ref<engine::GameObject> ref(rocket);
  glm::vec2 last = position(rocket);
  bool hurt = runUntil(0.3, [&] {
    if (ref) last = position(ref.get());
    return hitpoints(p) < full;
  });
  EXPECT_TRUE(hurt);
  EXPECT_GT(last.x, pb.min.x - 0.5f) << "it burst over the head, not further on at " << last.x;
}

TEST_F(SweepScenario, AFireballThePlayerWalksIntoBurstsOnItsBody) {
  engine::GameObject* p = standingPlayer();
  ASSERT_NE(p, nullptr);
  float full = hitpoints(p);
  engine::Bounds2D pb = bodyOf(p)->bounds();
  // a fireball at the top of a slow lob, hanging at chest height just ahead of the player
  engine::GameObject* ball = spawn("Enemies/Projectiles/EnemyFireball", {pb.max.x + 0.6f, pb.center().y}, true);
  ball->getComponent<engine::Rigidbody2D>()->setVelocity({0, 5.5f});
  engine::Ref<engine::GameObject> ref(ball);
  glm::vec2 last = position(ball);
  axis("Horizontal", 1);
  bool hurt = runUntil(0.6, [&] {
    if (ref) last = position(ref.get());
    return hitpoints(p) < full;
  });
  axis("Horizontal", 0);
  EXPECT_TRUE(hurt);
  EXPECT_GT(last.y, pb.min.y + 0.6f) << "it burst on the body, not on the ground below";
}
