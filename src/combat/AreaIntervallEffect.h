#pragma once
// Areas that act on everything their selector lists, once every `intervall` seconds of game time. The
// first application is immediate: `last` starts far in the past.
#include "combat/AreaSelector.h"
#include "engine/core/Component.h"

class AreaIntervallEffect : public engine::Component {
  QUORK_ABSTRACT_COMPONENT(AreaIntervallEffect)
 public:
  engine::Ref<AreaSelector> selector;
  float intervall = 1;
  float last = -1000;

  template <class D>
  static void describe(D& d) {
    d.field("selector", &AreaIntervallEffect::selector);
    d.field("intervall", &AreaIntervallEffect::intervall);
    d.field("last", &AreaIntervallEffect::last);
  }

  void start() override;
  void update() override;
  virtual void ApplyEffect(const SelectedObject& entry) = 0;
};

class DamageArea : public AreaIntervallEffect {
  QUORK_COMPONENT(DamageArea)
 public:
  float damage = 1;
  template <class D>
  static void describe(D& d) {
    AreaIntervallEffect::describe(d);
    d.field("damage", &DamageArea::damage);
  }
  void ApplyEffect(const SelectedObject& entry) override;
};

class HealArea : public AreaIntervallEffect {
  QUORK_COMPONENT(HealArea)
 public:
  float healAmount = 1;
  template <class D>
  static void describe(D& d) {
    AreaIntervallEffect::describe(d);
    d.field("healAmount", &HealArea::healAmount);
  }
  void ApplyEffect(const SelectedObject& entry) override;
};
