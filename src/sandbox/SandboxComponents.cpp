/*
 * Exercises trigger events, a timed sequence, a call by name and a text update, each reported in
 * the log. The components are independent of one another and keep their counts in public fields.
 */
#include "sandbox/SandboxComponents.h"

#include "engine/physics/Collider2D.h"

using namespace engine;

QUORK_REGISTER_COMPONENT(TriggerLogger);
QUORK_REGISTER_COMPONENT(SandboxClock);
QUORK_REGISTER_COMPONENT(SandboxCounter);

void TriggerLogger::onTriggerEnter2D(Collider2D* other) {
  ++entered;
  log(other->gameObject()->name() + " entered " + gameObject()->name());
}

void TriggerLogger::onTriggerExit2D(Collider2D* other) {
  ++exited;
  log(other->gameObject()->name() + " left " + gameObject()->name());
}

void SandboxClock::start() {
  startSequence(tick());
  // The string must match the name under which describe() registers ring(). With the defaults the
  // call falls due around the second tick (2 * 0.5 = 1.0).
  invoke("Ring", delayedCallAfter);
}

Sequence SandboxClock::tick() {
  for (int i = 0; i < ticks; ++i) {
    co_await wait(interval);
    ++ticked;
    log("tick " + std::to_string(ticked) + " at " + std::to_string(Time::time()));
  }
}

void SandboxClock::ring() {
  rang = true;
  log("delayed call at " + std::to_string(Time::time()));
}

void SandboxCounter::count(int by) {
  clicks += by;
  log("button clicked, count " + std::to_string(clicks));
  show();
}

void SandboxCounter::show() {
  // Without a label the clicks are still counted and logged.
  if (Text* t = label.get()) t->text = "Clicks: <color=#00ff00>" + std::to_string(clicks) + "</color>";
}
