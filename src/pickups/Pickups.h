/*
 * Declares a touch-once collectible, the label it spawns, and an independent sliding interface
 * text. The collectible fills in the label's colour and text right after creating it, and the
 * label copies them to its meshes in start. Tuning values go through describe, while references to
 * sibling components are looked up at run time.
 */
#pragma once
// The simple collectibles (cash, health and ammunition that act once when touched and go), the floating
// text they leave, and an interface text that slides in and fades out.
#include <array>
#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/Renderers.h"
#include "engine/ui/Graphic.h"

class HoverText : public engine::Component {
  QUORK_COMPONENT(HoverText)
 public:
  static constexpr int MESHES = 5;
  engine::Color color;
  std::string text;
  // Filled from the children in start and therefore not described; an entry is null when there are
  // fewer meshes than slots.
  std::array<engine::Ref<engine::TextMesh>, MESHES> meshes;

  template <class D>
  static void describe(D& d) {
    d.field("color", &HoverText::color);
    d.field("text", &HoverText::text);
  }
  void start() override;
  void update() override;
};

class Pickups : public engine::Component {
  QUORK_COMPONENT(Pickups)
 public:
  // The explicit numbers must agree with the EnumNames table below, which pairs each name with its
  // value.
  enum class PickupType : int32_t { MONEY = 0, HEALTH = 1, AMMO = 2 };
  static constexpr float BOB_AMPLITUDE = 0.1f;
  // Longer than the one second an opaque label needs to fade, so it is already invisible when it
  // is destroyed.
  static constexpr float HOVER_TEXT_LIFETIME = 5;

  PickupType pickupType = PickupType::MONEY;
  // Its length also sets how long the object remains after being taken.
  std::shared_ptr<engine::AudioClip> pickupSound;
  int amount = 0;
  int ammoCbowAmount = 0;
  int ammoFlameThrowerAmount = 0;
  engine::TemplateRef hoverTextPrefab;
  engine::Color hoverTextColor;
  engine::TemplateRef pickupParticleSystem;
  // Taken in awake; only the height is used by update, as the centre of the bobbing.
  glm::vec2 startPos{0};
  engine::Ref<engine::AudioSource> src;
  engine::Ref<engine::SpriteRenderer> sprRend;
  bool triggered = false;
  engine::Ref<HoverText> hoverscript;

  // Defined after the class because the EnumNames specialisation needs the finished class and has
  // to be seen before describe makes use of it.
  template <class D>
  static void describe(D& d);

  void awake() override;
  virtual void update() override;
  void onTriggerEnter2D(engine::Collider2D* other) override;

 private:
  // The text the floating text shows, or empty to keep the template's.
  std::string collect();
};

template <>
struct engine::EnumNames<Pickups::PickupType> {
  static constexpr EnumEntry entries[] = {{"MONEY", 0}, {"HEALTH", 1}, {"AMMO", 2}};
};

template <class D>
void Pickups::describe(D& d) {
  d.field("pickupType", &Pickups::pickupType);
  d.field("pickupSound", &Pickups::pickupSound);
  d.field("amount", &Pickups::amount);
  d.field("ammoCbowAmount", &Pickups::ammoCbowAmount);
  d.field("ammoFlameThrowerAmount", &Pickups::ammoFlameThrowerAmount);
  d.field("hoverTextPrefab", &Pickups::hoverTextPrefab);
  d.field("hoverTextColor", &Pickups::hoverTextColor);
  d.field("pickupParticleSystem", &Pickups::pickupParticleSystem);
  d.field("startPos", &Pickups::startPos);
  d.field("triggered", &Pickups::triggered);
}

class PickupTextEffect : public engine::Component {
  QUORK_COMPONENT(PickupTextEffect)
 public:
  float moveSpeed = 0, fadeOutTime = 0, offsetX = 0;
  engine::Ref<engine::Text> text;
  engine::Ref<engine::Outline> outline;
  glm::vec3 fixedPos{0};
  // Seconds left to scroll, counting down; at 0 update returns at once, so the text rests until
  // startScrolling sets it again.
  float moveCounter = 0;

  template <class D>
  static void describe(D& d) {
    d.field("moveSpeed", &PickupTextEffect::moveSpeed);
    d.field("fadeOutTime", &PickupTextEffect::fadeOutTime);
    d.field("offsetX", &PickupTextEffect::offsetX);
    d.field("moveCounter", &PickupTextEffect::moveCounter);
    // The registered name differs from the method behind it, a private forwarder that passes the
    // time on unchanged.
    d.op("startScrolling", &PickupTextEffect::startScrollingFromContent);
  }
  void start() override;
  void update() override;
  void startScrolling(float time);

 private:
  void startScrollingFromContent(float time) { startScrolling(time); }
};
