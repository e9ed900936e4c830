#include <gtest/gtest.h>

#include "engine/window/FramePacer.h"

using engine::FramePacer;
using Clock = FramePacer::Clock;
using std::chrono::milliseconds;

namespace {
Clock::time_point at(double ms) {
  return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms)));
}
double ms(Clock::time_point t) { return std::chrono::duration<double, std::milli>(t.time_since_epoch()).count(); }
}  // namespace

TEST(FramePacer, FramesStartOneOverTheRateApartWhateverTheyCost) {
  FramePacer pacer(at(0));
  // 30 frames a second: every frame waits until the next 33.3 ms mark.
  EXPECT_NEAR(ms(pacer.afterFrame(at(5), 30)), 33.333, 1e-3);
  EXPECT_NEAR(ms(pacer.afterFrame(at(40), 30)), 66.667, 1e-3);  // a long frame waits less
  EXPECT_NEAR(ms(pacer.afterFrame(at(70), 30)), 100.0, 1e-3);
  // The rate is read at every frame.
  EXPECT_NEAR(ms(pacer.afterFrame(at(101), 60)), 116.667, 1e-3);
}

TEST(FramePacer, NoRateNeverWaitsAndFallingFarBehindStartsAfresh) {
  FramePacer pacer(at(0));
  EXPECT_EQ(pacer.afterFrame(at(3), 0), at(3));
  EXPECT_EQ(pacer.afterFrame(at(4), -1), at(4));
  // A frame a little late does not wait and the next one catches up.
  EXPECT_EQ(pacer.afterFrame(at(30), 50), at(30));  // due at 24
  EXPECT_NEAR(ms(pacer.afterFrame(at(35), 50)), 44.0, 1e-3);
  // Far behind (a stall): no burst of frames to catch up, the pace starts from now.
  EXPECT_EQ(pacer.afterFrame(at(400), 50), at(400));
  EXPECT_NEAR(ms(pacer.afterFrame(at(401), 50)), 420.0, 1e-3);
}
