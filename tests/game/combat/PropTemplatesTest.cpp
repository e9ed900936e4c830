/*
 * Instantiates the crate and oil barrel templates and breaks each with two hits, checking their
 * hitpoints and the destruction counter that belongs to each.
 */
#include <gtest/gtest.h>

#include "CombatFixture.h"

namespace {

TEST_F(CombatTest, CrateAndOilBarrelTemplatesBreakAndAreCounted) {
  struct Case {
    const char* path;
    float hitpoints;
    // A pointer to member lets one loop read a different counter per row.
    int Statistik::*counter;
  };
  const Case cases[] = {{"Crate", 3, &Statistik::cratesDestroyed}, {"OilBarrel", 5, &Statistik::oilBarrelsDestroyed}};
  eng.loadProject();  // tags and layers
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    engine::TemplateRef t = eng.loadTemplate(c.path);
    ASSERT_TRUE(t);
    engine::GameObject* o = eng.instantiate(t.get());
    auto* hp = o->getComponent<Hitpoints>();
    ASSERT_NE(hp, nullptr);
    ASSERT_NE(o->getComponent<Death>(), nullptr);
    EXPECT_FLOAT_EQ(hp->maxHitpoints, c.hitpoints);
    // Leaves one point, the crate going from 3 to 1, so the counter must wait for the final hit.
    hp->ApplyDamage(c.hitpoints - 1, makeSource("bullet"));
    EXPECT_EQ((*stats).*c.counter, 0);
    hp->ApplyDamage(1, makeSource("bullet"));
    EXPECT_EQ((*stats).*c.counter, 1);
  }
}

}  // namespace
