#pragma once
// Power-ups: the base every kind derives from (bobbing, taking on touch, the announcement), the base of
// the kinds that change every new player bullet, the registry of the level's taken power-ups with its
// catalogue, the spawn points that roll a kind from that catalogue, and the grant at level start.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Signal.h"
#include "engine/render/Sprite.h"

class Bullet;
class SpriteAfterTickChanger;
class ZRGameHandler;

class PickupBase : public engine::Component {
  QUORK_ABSTRACT_COMPONENT(PickupBase)
 public:
  static constexpr float BOB_AMPLITUDE = 0.2f;
  static constexpr float BOB_SPEED = 2.5f;

  glm::vec2 startPos{0};
  bool activated = false;
  std::string displayName;
  std::string description;
  float probability = 1;
  bool allowMultiple = true;
  engine::Ref<engine::Component> unlockReq;  // an UnlockRequirement on the same object, or none
  engine::Ref<engine::AudioSource> src;
  std::shared_ptr<engine::AudioClip> sound;

  template <class D>
  static void describe(D& d) {
    d.field("startPos", &PickupBase::startPos);
    d.field("activated", &PickupBase::activated);
    d.field("displayName", &PickupBase::displayName);
    d.field("description", &PickupBase::description);
    d.field("probability", &PickupBase::probability);
    d.field("allowMultiple", &PickupBase::allowMultiple);
    d.field("sound", &PickupBase::sound);
  }

  virtual std::string getDisplayName() { return displayName; }
  virtual std::string getDescription() { return description; }
  virtual float getProbability() { return probability; }

 protected:
  // Takes this power-up out of the registry's taken set.
  virtual void Remove();

 public:
  // The kind's effect.
  virtual void onActivated() = 0;
  // One spawn roll: passes with the chance getProbability().
  virtual bool isValid();
  void start() override;
  void update() override;
  virtual bool isActivated() { return activated; }
  virtual bool isUnlocked();

  // Sound (with effects), the kind's effect, hidden, then handed to the registry (which announces it
  // with effects).
  void activatePickup(bool effects);
  void onTriggerEnter2D(engine::Collider2D* other) override;

 protected:
  // The game handler's player parts; absent outside a level.
  static ZRGameHandler* handler();
};

class PickupBaseBullet : public PickupBase {
  QUORK_ABSTRACT_COMPONENT(PickupBaseBullet)
 public:
  template <class D>
  static void describe(D& d) {
    PickupBase::describe(d);
  }

 protected:
  void Remove() override;

 public:
  void onActivated() override {}
  // Called once for every new player bullet while this power-up is taken. `sprite` may be null.
  virtual void onActivatedBullet(SpriteAfterTickChanger* sprite, Bullet* bullet, engine::GameObject* obj) = 0;

 protected:
  // A copy of the bullet object as it is now, at `position` with `rotation`, launched with the source's
  // current velocity and flagged so that it takes no power-ups of its own.
  static Bullet* copyBullet(Bullet* bullet, engine::GameObject* obj, const glm::vec3& position,
                            const glm::quat& rotation);
  // The bullet's sprite switched to `sprite` when both are there.
  static void swapSprite(SpriteAfterTickChanger* changer, const std::shared_ptr<engine::Sprite>& sprite);
  // A percent chance p: r > 1 - p / 100.
  static bool percentChance(float percent);
};

class PickupHandler : public engine::Component {
  QUORK_COMPONENT(PickupHandler)
 public:
  using PickupTakenDelegate = engine::Signal<PickupBase*>;

  std::vector<engine::TemplateRef> pickups;  // the catalogue: a kind's index identifies it
  std::vector<engine::Ref<PickupBase>> activePickups;
  std::vector<engine::Ref<PickupBaseBullet>> activePickupsBullet;  // in the order taken
  PickupTakenDelegate onPickupTaken;

  // The registry of the running level: the game handler's, or the one last enabled without a game handler.
  static PickupHandler* current();

  template <class D>
  static void describe(D& d) {
    d.field("pickups", &PickupHandler::pickups);
    d.op("ClearPickups", &PickupHandler::ClearPickups);
  }

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  void addActivePickup(PickupBase* pickup) { addActivePickup(pickup, true); }
  void addActivePickup(PickupBase* pickup, bool effects);
  void removeActivePickup(PickupBase* pickup);
  void removeActivePickupBullet(PickupBaseBullet* pickup);
  void ClearPickups();
  // The catalogue entry's kind, or null.
  PickupBase* catalogueEntry(int index) const;

 private:
  engine::ScopedConnection levelCompletedConnection_;
  static inline engine::Ref<PickupHandler> fallback_;
};

// A spawn point: places its forced power-up, or rolls a kind from the registry's catalogue.
class PickupPosition : public engine::Component {
  QUORK_COMPONENT(PickupPosition)
 public:
  // Rolls that find no passing kind give up after this many draws and place nothing.
  static constexpr int MAX_ROLLS = 10000;

  engine::TemplateRef forcePickup;
  static inline std::set<int> spawnedPickups;

  template <class D>
  static void describe(D& d) {
    d.field("forcePickup", &PickupPosition::forcePickup);
    d.op("tryRoll", &PickupPosition::rollFromContent);
  }

  void start() override;
  // The placed power-up, or null when the catalogue had nothing that could pass.
  engine::GameObject* tryRoll();

 private:
  void rollFromContent() { tryRoll(); }
};

// Grants its power-ups silently when the level starts.
class StartWithPickup : public engine::Component {
  QUORK_COMPONENT(StartWithPickup)
 public:
  std::vector<engine::TemplateRef> pickups;

  template <class D>
  static void describe(D& d) {
    d.field("pickups", &StartWithPickup::pickups);
  }
  void start() override;
};
