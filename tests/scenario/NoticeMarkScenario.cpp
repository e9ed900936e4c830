// The warning an ordinary enemy gives when it notices the player: for every kind that shows one, a yellow
// exclamation mark drawn clear above the enemy's head, wholly in view, in its own yellow.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Scenario.h"
#include "enemies/ExclamationMark.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderers.h"

namespace {

// The Playground's yard: flat ground at height 3 from the pool (x 30) to the rack (x 61).
constexpr float kGround = 3.0f;
constexpr float kEnemyAhead = 6.0f;  // inside every kind's sight and beyond the nearest any keeps

struct Rgb {
  int r, g, b;
};
constexpr Rgb kMarkYellow{0xff, 0xe0, 0x66};  // the fill of the mark (tools/art/svglib.py "fire_y")

// Every kind whose template carries a warning mark.
const char* kMarkedKinds[] = {"Rifleman",  "Shieldman", "Knifeman",  "Fatman",  "Fireman",
                              "Grenademan", "Rocketman", "Sniperman", "Crateman"};

}  // namespace

class NoticeMarkScenario : public Scenario {
 protected:
  std::vector<engine::GameObject*> marks() {
    std::vector<engine::GameObject*> out;
    for (engine::GameObject* o : eng().allObjects())
      if (o->activeInHierarchy() && o->getComponent<ExclamationMark>()) out.push_back(o);
    return out;
  }
};

// Each kind, placed in the Playground's yard 6 units from the player at the weapon rack and facing it, notices the player
// and shows its mark: drawn above the top of its body, wholly in view, big enough to read, in its yellow.
TEST_F(NoticeMarkScenario, EveryKindShowsAReadableMarkAboveItsHeadWhenItNoticesThePlayer) {
  for (const char* kind : kMarkedKinds) {
    SCOPED_TRACE(kind);
    open("Playground", 4);
    run(0.5);
    hold("WeaponRack");  // to the rack, at the yard's right end
    frames(1);
    release("WeaponRack");
    run(0.8);
    face(false);
    ASSERT_TRUE(marks().empty());
    engine::Ref<engine::GameObject> enemy =
        spawn("Enemies/" + std::string(kind), {px() - kEnemyAhead, kGround + 0.02f}, /*faceLeft=*/false);
    ASSERT_TRUE(enemy);
    auto* box = get<engine::BoxCollider2D>(enemy.get());
    ASSERT_NE(box, nullptr);
    engine::GameObject* mark = nullptr;
    ASSERT_TRUE(runUntil(6, [&] {
      std::vector<engine::GameObject*> m = marks();
      if (!m.empty()) mark = m.front();
      return mark != nullptr;
    })) << "it notices the player and shows its mark";
    ASSERT_TRUE(enemy);
    // the top of its head: the top of its body's box, where it stands as the mark shows
    const float headTop = position(enemy.get()).y + box->offset.y + box->size.y / 2;
    auto* r = get<engine::SpriteRenderer>(mark);
    ASSERT_NE(r, nullptr);
    engine::RenderBounds bb = r->bounds();
    ASSERT_FALSE(bb.empty) << "the mark is drawn";
    EXPECT_GT(bb.min.y, headTop + 0.1f) << "the mark is drawn above its head, not inside it";
    float ex = position(enemy.get()).x;
    EXPECT_LT(bb.min.x, ex + 0.5f) << "over the enemy";
    EXPECT_GT(bb.max.x, ex - 0.5f) << "over the enemy";
    EXPECT_TRUE(inView(bb.min, bb.max)) << "and wholly in view";
    EXPECT_GT(bb.max.y - bb.min.y, 0.7f) << "and big enough to read";
    EXPECT_GT(pixelsLikeIn(kMarkYellow, bb.min, bb.max), 120) << "the mark's yellow is drawn there";
    shot(std::string("noticemark_") + kind);
  }
}
