#pragma once
// The process-wide player input. Only the master switch lives here so far: the game flow turns the
// player's input on when a level or arena has loaded and off when it ends.
class ZRInput {
 public:
  virtual ~ZRInput() = default;
  static inline bool enabled = true;
};
