/*
 * Keeps a hostage pacing while it is visible and releases it when its cage dies. start and
 * onBecameVisible both launch the pacing sequence, which ends itself once the hostage is off
 * screen or has escaped. The cage's Death event leads to FreeHostages, which calls Escape on the
 * hostages found below the cage.
 */
#include "enemies/Hostage.h"

#include "enemies/HostageCage.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics2D.h"

void Hostage::start() {
  controller = getComponent<ZRNpcController>();
  deathComponent = getComponent<Death>();
  // Set ahead of time: the countdown length has to be in place before Escape enables the Death
  // component.
  if (Death* d = deathComponent.get()) d->timeToLive = escapeTime;
  direction = strayStartDirection;
  shouldStray = true;
  walk_ = 0;  // a copy does not own the sequence of the object it was copied from
  startWalking();
}

void Hostage::onBecameVisible() {
  visible = true;
  startWalking();
}

engine::Sequence Hostage::WalkArround() {
  while (shouldStray && visible) {
    if (ZRNpcController* c = controller.get()) c->moveForSeconds(float(direction), STEP_TIME);
    direction = -direction;
    // Both loop conditions are checked again only after this wait, so a pass can linger up to 4
    // seconds after the hostage leaves the screen.
    co_await engine::wait(engine::Random::range(1.0f, 4.0f));
  }
}

void Hostage::Escape() {
  // Leaves the cage's hierarchy first, so that the hostage does not share the fate of the dying
  // cage.
  gameObject()->setParent(nullptr, true);
  if (Death* d = deathComponent.get()) d->setEnabled(true);
  shouldStray = false;
  if (ZRNpcController* c = controller.get()) c->moveForSeconds(escapeDirection, escapeTime);
}

void HostageCage::awake() {
  // The hostages stand inside the cage's body; the cage must not push them out.
  for (Hostage* h : gameObject()->getComponentsInChildren<Hostage>(true))
    for (engine::Collider2D* inner : h->gameObject()->getComponents<engine::Collider2D>())
      for (engine::Collider2D* bars : gameObject()->getComponents<engine::Collider2D>())
        engine::Physics2D::ignoreCollision(bars, inner);
}

void HostageCage::start() {
  deathComponent = getComponent<Death>();
  if (Death* d = deathComponent.get())
    deathConnection_ = d->DeathEvent.connect([this](Death* s, const DeathEventArgs& a) { FreeHostages(s, a); });
}

void HostageCage::FreeHostages(Death*, const DeathEventArgs&) {
  for (Hostage* h : gameObject()->getComponentsInChildren<Hostage>(false)) h->Escape();
}
