// What a player meets at the top of an arena with the jetpack: flying up against either of the arena's
// outer walls, the player stays clear of the wave and kill counter in the top right corner as it stays
// clear of the hearts and the ammunition panel.
#include <algorithm>
#include <string>

#include "Scenario.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "pickups/PickupKindsPlayer.h"

class FinalPlayScenario : public Scenario {
 protected:
  // The arena counter's line (the wave or the kills) that the player's box covers on the screen, or "".
  std::string counterCovering(const engine::Bounds2D& b) {
    engine::UiRect p = onScreen(b);
    for (engine::GameObject* o : eng().allObjects(false)) {
      if (o->name() != "Wave" && o->name() != "Kills") continue;
      if (!o->parent() || o->parent()->name() != "ArenaCanvas" || !o->activeInHierarchy()) continue;
      engine::UiRect r;
      if (!engine::screenRectOf(o, 1280, 720, r)) continue;
      if (p.x < r.x + r.width && r.x < p.x + p.width && p.y < r.y + r.height && r.y < p.y + p.height)
        return o->name() + " at " + std::to_string(r.y) + ".." + std::to_string(r.y + r.height) +
               ", the player's top at " + std::to_string(p.y);
    }
    return "";
  }
};

TEST_F(FinalPlayScenario, AJetpackInAnArenaKeepsThePlayerClearOfTheWaveAndKillCounter) {
  for (const char* scene : {"Desert Arena", "Quork Arena"}) {
    SCOPED_TRACE(scene);
    open(scene, 3);
    run(0.5);
    ASSERT_TRUE(player());
    const float ahead = px() + 1.5f;
    spawn("Pickups/Jetpack", {ahead, position(player()).y + 0.6f});
    ASSERT_TRUE(walkTo(ahead, 3));
    const float ground = position(player()).y;
    float highest = -1e9f;
    std::string covered;
    axis("Horizontal", 1);
    hold("Jump");
    runUntil(10, [&] {
      if (!player()) return true;
      highest = std::max(highest, playerBox().max.y);
      if (covered.empty()) covered = counterCovering(playerBox());
      return false;
    });
    shot(std::string("finalplay_jetpack_") + scene);
    release("Jump");
    axis("Horizontal", 0);
    ASSERT_TRUE(player()) << "alive after the flight";
    EXPECT_GT(highest, ground + 8) << "the jetpack lifted it high";
    EXPECT_EQ(covered, "") << "the player flew under the arena's counter";
  }
}
