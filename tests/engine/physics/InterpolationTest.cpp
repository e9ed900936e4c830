// Drawn poses between fixed steps: a window showing 144 frames a second over physics at 50 steps a
// second sees a body move the same distance every frame, while the steps keep the exact poses.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include "../TestWorld.h"

using namespace engine;

namespace {

class Interpolation : public testing_support::EngineTest {
 protected:
  Rigidbody2D* mover() {
    GameObject* o = e().createObject("Mover");
    auto* rb = o->addComponent<Rigidbody2D>();
    rb->setGravityScale(0);
    o->addComponent<BoxCollider2D>();
    frames(1);
    rb->setVelocity({3, 0});
    return rb;
  }
  static constexpr float kDt = 1.0f / 144.0f;
};

TEST_F(Interpolation, ABodyMovesTheSameDistanceEveryFrameBetweenSteps) {
  e().physics().setInterpolation(true);
  Rigidbody2D* rb = mover();
  frames(10, kDt);
  float last = rb->transform().position().x;
  for (int i = 0; i < 60; ++i) {
    frames(1, kDt);
    float x = rb->transform().position().x;
    EXPECT_NEAR(x - last, 3 * kDt, 1e-4) << "frame " << i;
    last = x;
    // the body itself is where the steps put it: never behind what is drawn
    EXPECT_GE(rb->body()->GetPosition().x + 1e-5f, x);
  }
}

TEST_F(Interpolation, WithoutItTheBodyStandsStillInFramesWithoutAStep) {
  Rigidbody2D* rb = mover();
  frames(10, kDt);
  int still = 0;
  float last = rb->transform().position().x;
  for (int i = 0; i < 60; ++i) {
    frames(1, kDt);
    float x = rb->transform().position().x;
    still += x == last;
    EXPECT_FLOAT_EQ(x, rb->body()->GetPosition().x);
    last = x;
  }
  EXPECT_GT(still, 30);  // about 94 of every 144 frames have no step
}

TEST_F(Interpolation, TheStepsSeeExactPosesAndCodeThatMovesABodyKeepsItsMove) {
  // the same run with and without blending ends at the same exact place
  float exact[2];
  for (int pass = 0; pass < 2; ++pass) {
    e().physics().setInterpolation(pass == 1);
    Rigidbody2D* rb = mover();
    frames(37, kDt);
    exact[pass] = rb->body()->GetPosition().x;
    e().destroyImmediate(rb->gameObject());
  }
  EXPECT_FLOAT_EQ(exact[0], exact[1]);

  e().physics().setInterpolation(true);
  Rigidbody2D* rb = mover();
  frames(5, kDt);
  rb->transform().setPosition({-20, 2, 0});  // between steps, over a blended pose
  frames(4, kDt);
  EXPECT_NEAR(rb->body()->GetPosition().x, -20 + 3 * 4 * kDt, 0.07f);
  EXPECT_NEAR(rb->body()->GetPosition().y, 2, 1e-4);
  e().physics().setInterpolation(false);  // back to the exact pose at once
  EXPECT_FLOAT_EQ(rb->transform().position().x, rb->body()->GetPosition().x);
}

}  // namespace
