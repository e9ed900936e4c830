/*
 * Runs the enemy's host, Ai, together with its behaviours and follows what comes out of them. The
 * host updates the behaviours in the order they sit on the object, and they leave wishes for
 * movement, jumping and shooting in ZRNpcController, which are gone once the frame is over. Some
 * tests therefore run whole frames and read the weapon's recorded pulls, while others call
 * UpdateAi() or fixedUpdate() directly and read the wish before a frame can clear it. A static log
 * of calls outlives a test, so SetUp empties it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EnemyFixture.h"
#include "enemies/AiFindEnemy.h"
#include "enemies/AiMoveAround.h"
#include "enemies/AiMoveToEnemy.h"
#include "enemies/AiShootAtEnemy.h"
#include "player/ZRCharacterMovement.h"

namespace {

std::vector<std::string>& calls() {
  static std::vector<std::string> c;
  return c;
}

class LoggingBehaviour : public AiComponents {
  QUORK_COMPONENT(LoggingBehaviour)
 public:
  std::string label;
  template <class D>
  static void describe(D&) {}
  void UpdateAi() override { calls().push_back(label); }
};

class AiHostTest : public EnemyTest {
 protected:
  void SetUp() override {
    EnemyTest::SetUp();
    calls().clear();
  }
  engine::TemplateRef trigger() {
    return templateOf("Trigger", [](engine::GameObject* o) { o->addComponent<TestTrigger>()->equipTime = 0; });
  }
  engine::TemplateRef mark() { return templateOf("Mark"); }
};

TEST_F(AiHostTest, BehavioursRunInTheOrderTheySitOnTheObject) {
  auto* o = enemyShell({0, 0});
  Ai* ai = walkerParts(o);
  for (const char* label : {"third", "first", "second"}) o->addComponent<LoggingBehaviour>()->label = label;
  o->setActive(true);
  ASSERT_EQ(ai->aiSystems.size(), 3u);
  frames(1);
  ASSERT_GE(calls().size(), 3u);
  EXPECT_EQ(std::vector<std::string>(calls().begin(), calls().begin() + 3),
            (std::vector<std::string>{"third", "first", "second"}));
  calls().clear();
  ai->disabled = true;
  frames(3);
  EXPECT_TRUE(calls().empty());
}

TEST_F(AiHostTest, WishesLastAtMostOneFrame) {
  player({6, 0});
  auto* o = enemyShell({0, 0});
  Ai* ai = walkerParts(o);
  auto* f = o->addComponent<AiFindEnemy>();
  f->targetRadius = 8;
  f->targetRayCastLayers = mask({"Player", "StaticCollision"});
  o->addComponent<AiMoveToEnemy>()->minApproachDistance = 2;
  auto* shooter = o->addComponent<AiShootAtEnemy>();
  shooter->shootCooldown = 0.25f;
  shooter->shootDuration = 1;
  shooter->notShootDuration = 2;
  shooter->exclamationCooldown = 0.5f;
  shooter->exclamationMark = mark();
  auto* npc = o->getComponent<ZRNpcController>();
  npc->primarySlot = trigger();
  o->setActive(true);
  // If no target were held at any point, the zero wishes checked in the loop would prove little;
  // this flag makes sure that one was.
  bool movedWhileHeld = false;
  for (int i = 0; i < 150; ++i) {
    frames(1);
    // The host's movement wish is gone once the frame is over; jump and shoot too.
    EXPECT_EQ(npc->horizontalMovement, 0.0f);
    EXPECT_FALSE(npc->jump);
    movedWhileHeld |= ai->blockRandomMovement;
  }
  EXPECT_TRUE(movedWhileHeld);
  auto* w = dynamic_cast<TestTrigger*>(npc->getPrimaryWeapon());
  ASSERT_NE(w, nullptr);
  ASSERT_GE(w->pulls.size(), 2u);
  // A shoot wish that lasted would pull again on the next frame, 0.02 s later; the gaps have to
  // stay near the cooldown of 0.25 instead.
  for (size_t i = 1; i < w->pulls.size(); ++i) EXPECT_GT(w->pulls[i] - w->pulls[i - 1], 0.2f);
}

TEST_F(AiHostTest, BurstsStartAfterTheWarningAndRestForTheQuietTime) {
  player({4, 0});
  auto* o = enemyShell({0, 0});
  walkerParts(o);
  auto* f = o->addComponent<AiFindEnemy>();
  f->targetRadius = 8;
  f->targetRayCastLayers = mask({"Player", "StaticCollision"});
  auto* shooter = o->addComponent<AiShootAtEnemy>();
  shooter->shootCooldown = 0.25f;
  shooter->shootDuration = 1;
  shooter->notShootDuration = 1;
  shooter->exclamationCooldown = 0.5f;
  shooter->exclamationMark = templateOf("Mark");
  auto* npc = o->getComponent<ZRNpcController>();
  npc->primarySlot = trigger();
  o->setActive(true);
  // Seen at the first check (0.5 s), but the first decision also waits for the quiet time after the
  // start (the last burst "ended" at 0).
  seconds(0.9f);
  EXPECT_TRUE(f->target);
  EXPECT_FALSE(shooter->isShooting);
  seconds(0.14f);
  EXPECT_TRUE(shooter->isShooting);
  EXPECT_EQ(named("Mark(Clone)").size(), 1u);
  seconds(0.4f);
  auto* w = dynamic_cast<TestTrigger*>(npc->getPrimaryWeapon());
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->pulls.empty());  // the warning comes first
  // This runs to about 5.94 s. The first burst pulls at about 1.5, 1.75, 2.0 and 2.25 and ends at
  // 2.5; 1 s of quiet and 0.5 s of warning put the second at 4.0 to 4.75. A third would not start
  // before 6.5, so eight pulls are on record.
  seconds(4.5f);
  std::string pulls;
  for (float t : w->pulls) pulls += std::to_string(t) + " ";
  // Two bursts of four requests each (1 s at one every 0.25 s).
  ASSERT_EQ(w->pulls.size(), 8u) << pulls;
  EXPECT_NEAR(w->pulls[0], 1.5f, 0.06f) << pulls;
  // Index 4 is left out because its gap spans the pause between the bursts, which is checked
  // below. The upper limit leaves room for one frame of 0.02 s.
  for (size_t i : {1u, 2u, 3u, 5u, 6u, 7u}) {
    float gap = w->pulls[i] - w->pulls[i - 1];
    EXPECT_GE(gap, 0.25f - 1e-4f) << pulls;
    EXPECT_LT(gap, 0.25f + 0.03f) << pulls;
  }
  // The next burst: the quiet time after the end of the first, then the warning.
  float burstEnd = w->pulls[3] + 0.25f;
  EXPECT_GE(w->pulls[4] - burstEnd, 1.0f + 0.5f - 1e-3f) << pulls;
  EXPECT_LT(w->pulls[4] - burstEnd, 1.0f + 0.5f + 0.1f) << pulls;
}

TEST_F(AiHostTest, ACharacterFrozenFarFromThePlayerRunsNoBehaviour) {
  engine::GameObject* p = player({40, 0});
  auto* o = enemyShell({0, 0});
  auto* rb = o->addComponent<engine::Rigidbody2D>();
  rb->gravityScale = 0;
  walkerParts(o);
  o->addComponent<ZRCharacterMovement>();
  o->addComponent<LoggingBehaviour>()->label = "probe";
  o->setActive(true);
  frames(5);
  // A few calls may come before the freeze sets in, so the size after five frames is the value to
  // compare with, not zero.
  size_t early = calls().size();
  frames(50);
  EXPECT_EQ(calls().size(), early);
  EXPECT_EQ(rb->getConstraints(), engine::FreezeAll);
  p->transform().setPosition({5, 0, 0});
  frames(5);
  EXPECT_GT(calls().size(), early);
}

// nextAction is the wanderer's protected decision; the test reaches it through a member pointer.
struct Decider : AiMoveAround {
  // &Decider::nextAction names an inherited member, so its type is a pointer to a member of
  // AiMoveAround and it works on m without a cast or a Decider object. Naming it through the
  // derived struct is what makes the protected access legal; a plain m.nextAction() here would not
  // compile.
  static void decide(AiMoveAround& m) { (m.*(&Decider::nextAction))(); }
};

TEST_F(AiHostTest, WanderingDrawsFourOutcomesZeroToThree) {
  EXPECT_EQ(AiMoveAround::actionForDraw(0), AiMoveAround::ACTION_IDLE);
  EXPECT_EQ(AiMoveAround::actionForDraw(1), AiMoveAround::ACTION_MOVE_LEFT);
  EXPECT_EQ(AiMoveAround::actionForDraw(2), AiMoveAround::ACTION_MOVE_RIGHT);
  EXPECT_EQ(AiMoveAround::actionForDraw(3), AiMoveAround::ACTION_IDLE);

  auto* o = enemyShell({0, 0});
  walkerParts(o);
  auto* m = o->addComponent<AiMoveAround>();
  o->setActive(true);
  // From idle: idle half the time, left and right a quarter each.
  int counts[3] = {0, 0, 0};
  // With 4000 draws, one standard deviation of the share is about 0.008 for a half and 0.007 for a
  // quarter, so the tolerance of 0.04 is about five of them or more and chance hardly ever fails
  // the test.
  const int n = 4000;
  for (int i = 0; i < n; ++i) {
    // Set again before every draw, since the decision after a walk is to stand, which would shift
    // the shares.
    m->currentAction = AiMoveAround::ACTION_IDLE;
    Decider::decide(*m);
    ++counts[m->currentAction];
  }
  EXPECT_NEAR(counts[0] / double(n), 0.5, 0.04);
  EXPECT_NEAR(counts[1] / double(n), 0.25, 0.04);
  EXPECT_NEAR(counts[2] / double(n), 0.25, 0.04);
  // After a walk comes one second of standing; the first action is standing too.
  m->currentAction = AiMoveAround::ACTION_MOVE_LEFT;
  Decider::decide(*m);
  EXPECT_EQ(m->currentAction, AiMoveAround::ACTION_IDLE);
  m->currentAction = -1;
  Decider::decide(*m);
  EXPECT_EQ(m->currentAction, AiMoveAround::ACTION_IDLE);
  EXPECT_FLOAT_EQ(m->timeTilNextAction, 1);
  // Without idling every pick walks, half each way.
  m->allowIdle = false;
  int left = 0;
  for (int i = 0; i < n; ++i) {
    Decider::decide(*m);
    ASSERT_NE(m->currentAction, AiMoveAround::ACTION_IDLE);
    left += m->currentAction == AiMoveAround::ACTION_MOVE_LEFT;
  }
  EXPECT_NEAR(left / double(n), 0.5, 0.04);
}

TEST_F(AiHostTest, AWandererStopsAtADeepLedge) {
  player({40, 40});
  wall({-5, -1.3f}, {10, 1});  // ground from x = -10 to 0, top at -0.8
  auto* o = enemyShell({-1, 0});
  Ai* ai = walkerParts(o);
  auto* m = o->addComponent<AiMoveAround>();
  m->maxJumpDownHeight = 2;
  o->setActive(true);
  auto* npc = o->getComponent<ZRNpcController>();
  m->currentAction = AiMoveAround::ACTION_MOVE_RIGHT;
  m->lastAction = 1000;  // keep this action
  // This is 0.2 short of the ground's end at x = 0, so there is a drop close on the right while
  // the left still has ground.
  o->transform().setPosition({-0.2f, 0, 0});
  frames(1);
  for (int i = 0; i < 5; ++i) m->UpdateAi();
  EXPECT_TRUE(m->cliffRight);
  EXPECT_FALSE(m->cliffLeft);
  // Cleared so that the value read next comes from this one update. The action stays a walk to the
  // right; just the wish is held back.
  npc->horizontalMovement = 0;
  m->UpdateAi();
  EXPECT_EQ(npc->horizontalMovement, 0.0f);
  EXPECT_EQ(m->currentAction, AiMoveAround::ACTION_MOVE_RIGHT);
  (void)ai;
}

}  // namespace

namespace {

TEST_F(AiHostTest, AChaserAtAWallJumpsAndPushesIntoItWhereverTheTargetIs) {
  engine::GameObject* p = player({6, 0});
  wall({-0.5f, 0}, {0.2f, 3});  // touching the enemy's left side
  auto* o = enemyShell({0, 0});
  Ai* ai = walkerParts(o);
  auto* f = o->addComponent<AiFindEnemy>();
  f->targetRadius = 8;
  f->targetRayCastLayers = mask({"Player", "StaticCollision"});
  o->addComponent<AiMoveToEnemy>()->minApproachDistance = 2;
  o->setActive(true);
  f->target = p;
  ai->blockRandomMovement = true;
  ai->collisionCheck();
  ASSERT_TRUE(ai->collidesLeft);
  auto* npc = o->getComponent<ZRNpcController>();
  ai->collCounter = 0;
  // Called directly with no frame after it, since the end of a frame would clear the jump and the
  // movement that are read next.
  ai->fixedUpdate();
  EXPECT_TRUE(npc->jump);
  EXPECT_EQ(npc->horizontalMovement, -1.0f);  // into the wall, though the target is to the right
}

TEST_F(AiHostTest, InsideTheApproachDistanceTheEnemyTurnsButStands) {
  struct Case {
    bool facingLeft;
    float targetX;
    float wish;
  };
  // Within the approach distance of 2, a target behind the enemy gets a wish toward it, which
  // turns the enemy, and one it already faces gets 0. The target at 6 is outside that distance, so
  // the enemy walks although it faces it.
  for (const Case& c : {Case{true, 1.5f, 1}, Case{false, -1.5f, -1}, Case{false, 1.5f, 0}, Case{false, 6, 1}}) {
    SCOPED_TRACE(c.targetX);
    reset();
    calls().clear();
    engine::GameObject* p = player({c.targetX, 0});
    auto* o = enemyShell({0, 0});
    Ai* ai = walkerParts(o);
    auto* f = o->addComponent<AiFindEnemy>();
    auto* m = o->addComponent<AiMoveToEnemy>();
    m->minApproachDistance = 2;
    o->setActive(true);
    ai->left = c.facingLeft;
    f->target = p;
    m->UpdateAi();
    EXPECT_EQ(o->getComponent<ZRNpcController>()->horizontalMovement, c.wish);
  }
}

}  // namespace
