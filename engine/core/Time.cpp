/*
 * Holds the program's one TimeState, built on the first call to state().
 */
#include "engine/core/Time.h"

namespace engine {
TimeState& Time::state() {
  static TimeState s;
  return s;
}
}  // namespace engine
