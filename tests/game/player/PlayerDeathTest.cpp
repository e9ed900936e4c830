#include <vector>

#include "combat/Death.h"
#include "combat/Hitpoints.h"
#include "game/player/PlayerFixture.h"

using engine::Input;

namespace {

class PlayerDeath : public PlayerFixture {};

// The player dies like any character: at zero hitpoints its death event names the killer, it stops
// colliding and is removed, and player input is switched off, so held input moves nothing.
TEST_F(PlayerDeath, AtZeroHitpointsThePlayerDiesAndInputStops) {
  openPlayground();
  auto* hp = playerObject->getComponent<Hitpoints>();
  auto* death = playerObject->getComponent<Death>();
  ASSERT_NE(death, nullptr);
  std::vector<engine::GameObject*> killers;
  engine::ScopedConnection c =
      death->DeathEvent.connect([&](Death*, const DeathEventArgs& a) { killers.push_back(a.killer.get()); });
  engine::Ref<engine::GameObject> alive(playerObject);
  engine::GameObject* bullet = eng->createObject("bullet");

  hp->ApplyDamage(hp->hitpoints - 1, bullet);
  EXPECT_TRUE(killers.empty());
  EXPECT_TRUE(ZRInput::enabled);
  hp->ApplyDamage(1, bullet);  // exactly zero
  ASSERT_EQ(killers.size(), 1u);
  EXPECT_EQ(killers[0], bullet);
  EXPECT_FALSE(ZRInput::enabled);
  EXPECT_FALSE(playerObject->getComponent<engine::BoxCollider2D>()->enabled());
  Input::setAxis("Horizontal", 1);
  Input::setButton("Jump", true);
  EXPECT_EQ(pc->updateHorizontalMovement(), 0);
  EXPECT_FALSE(pc->wantsJump());
  steps();
  EXPECT_FALSE(alive);
}

}  // namespace
