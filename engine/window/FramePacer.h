#pragma once
// Paces the window loop to a target frame rate: after each frame it says until when to wait so that
// frames start 1/fps apart. A loop that falls more than 100 ms behind starts afresh instead of
// hurrying to catch up. A rate of 0 or less never waits (the display's vsync paces the loop).
#include <chrono>

namespace engine {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  explicit FramePacer(Clock::time_point start) : next_(start) {}
  // The moment to wait for after a frame that ended at `now`; `now` itself when there is no wait.
  Clock::time_point afterFrame(Clock::time_point now, int fps) {
    if (fps <= 0) {
      next_ = now;
      return now;
    }
    next_ += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    if (next_ > now) return next_;
    if (now - next_ > std::chrono::milliseconds(100)) next_ = now;
    return now;
  }

 private:
  Clock::time_point next_;
};

}  // namespace engine
