#include "Scenario.h"

// The harness itself, on the first level: the player walks where it is told and the first rifleman,
// left alone, shoots it.
TEST_F(Scenario, Desert1PlayerWalksRightAndJumpsWhenTold) {
  open("Desert1");
  run(1.0);  // lands at the start position
  engine::GameObject* p = player();
  ASSERT_NE(p, nullptr);
  glm::vec2 start = position(p);
  axis("Horizontal", 1);
  run(1.0);
  axis("Horizontal", 0);
  EXPECT_GT(position(p).x, start.x + 2) << "a second of running right";
  run(0.5);
  float ground = position(p).y;
  hold("Jump");
  float top = ground;
  runUntil(1.0, [&] {
    top = std::max(top, position(p).y);
    return false;
  });
  release("Jump");
  EXPECT_GT(top, ground + 0.5f) << "a jump leaves the ground";
}

TEST_F(Scenario, Desert1FirstRiflemanHurtsAPlayerWhoWalksUpToIt) {
  open("Desert1", 2, "desert1_stand_still.txt");
  engine::GameObject* p = nullptr;
  float full = 0;
  bool hurt = runUntil(12.0, [&] {
    if (!p && (p = player())) full = hitpoints(p);
    return p && hitpoints(p) < full;
  });
  EXPECT_TRUE(hurt);
}

// A script keeps its own clock while the game is paused: it can pause the level, wait and resume it.
TEST_F(Scenario, AnInputScriptPausesTheLevelAndResumesIt) {
  open("Desert1", 1, "desert1_pause_resume.txt");
  run(1.1);
  engine::GameObject* p = player();
  ASSERT_NE(p, nullptr);
  run(0.5);
  EXPECT_EQ(engine::Time::timeScale(), 0) << "paused by the Escape key";
  float pausedAt = position(p).x;
  double gameTime = engine::Time::timeAsDouble();
  run(1.0);
  EXPECT_EQ(position(p).x, pausedAt);
  EXPECT_EQ(engine::Time::timeAsDouble(), gameTime) << "game time stands still";
  run(1.0);  // the click on resume comes at 3.0 s of the script's clock
  EXPECT_EQ(engine::Time::timeScale(), 1);
  run(1.2);
  EXPECT_GT(position(p).x, pausedAt + 2) << "running again after the resume";
}
