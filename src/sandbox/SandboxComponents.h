#pragma once
// Small components of the engine sandbox scene: they make the core's behaviour visible in the log.
#include "engine/core/Engine.h"
#include "engine/ui/Graphic.h"

class TriggerLogger : public engine::Component {
  QUORK_COMPONENT(TriggerLogger)
 public:
  int entered = 0;
  int exited = 0;
  template <class D>
  static void describe(D& d) {
    d.field("entered", &TriggerLogger::entered);
    d.field("exited", &TriggerLogger::exited);
  }
  void onTriggerEnter2D(engine::Collider2D* other) override;
  void onTriggerExit2D(engine::Collider2D* other) override;
};

// Logs a tick on a timed sequence and a line from a delayed call by name.
class SandboxClock : public engine::Component {
  QUORK_COMPONENT(SandboxClock)
 public:
  int ticks = 3;
  float interval = 0.5f;
  float delayedCallAfter = 1.0f;
  int ticked = 0;
  bool rang = false;
  template <class D>
  static void describe(D& d) {
    d.field("ticks", &SandboxClock::ticks);
    d.field("interval", &SandboxClock::interval);
    d.field("delayedCallAfter", &SandboxClock::delayedCallAfter);
    d.field("ticked", &SandboxClock::ticked);
    d.field("rang", &SandboxClock::rang);
    d.op("Ring", &SandboxClock::ring);
  }
  void start() override;
  void ring();

 private:
  engine::Sequence tick();
};

// Counts the clicks of the sandbox button (bound to "Count" in the scene) and shows them in a text.
class SandboxCounter : public engine::Component {
  QUORK_COMPONENT(SandboxCounter)
 public:
  int clicks = 0;
  engine::Ref<engine::Text> label;
  template <class D>
  static void describe(D& d) {
    d.field("clicks", &SandboxCounter::clicks);
    d.field("label", &SandboxCounter::label);
    d.op("Count", &SandboxCounter::count);
  }
  void start() override { show(); }
  void count(int by);

 private:
  void show();
};
