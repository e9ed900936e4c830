#pragma once
// Base of every behaviour attached to a scene object. The engine calls the hooks below; a component
// type adds QUORK_COMPONENT(Type) to its body and QUORK_REGISTER_COMPONENT(Type) to its source file.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace engine {

// The ids of a component's sequences or delayed calls: the first few are kept inside the component, so a
// component that starts its first sequence or delayed call needs no storage of its own; more go to a
// list, which keeps its storage once used.
class IdList {
 public:
  uint64_t* begin() { return spilled_ ? more_.data() : inline_; }
  uint64_t* end() { return begin() + size(); }
  const uint64_t* begin() const { return spilled_ ? more_.data() : inline_; }
  const uint64_t* end() const { return begin() + size(); }
  size_t size() const { return spilled_ ? more_.size() : count_; }
  bool empty() const { return size() == 0; }
  void push_back(uint64_t id) {
    if (!spilled_ && count_ < kInline) {
      inline_[count_++] = id;
      return;
    }
    if (!spilled_) {
      more_.assign(inline_, inline_ + count_);
      count_ = 0;
      spilled_ = true;
    }
    more_.push_back(id);
  }
  // takes the id out, keeping the order of the rest
  void remove(uint64_t id) {
    uint64_t* b = begin();
    uint64_t* e = end();
    uint64_t* it = std::find(b, e, id);
    if (it == e) return;
    if (spilled_) {
      more_.erase(more_.begin() + (it - b));
    } else {
      std::copy(it + 1, e, it);
      --count_;
    }
  }
  void clear() {
    count_ = 0;
    more_.clear();
  }
  void swap(IdList& o) noexcept {
    std::swap(inline_, o.inline_);
    std::swap(count_, o.count_);
    std::swap(spilled_, o.spilled_);
    more_.swap(o.more_);
  }

 private:
  static constexpr uint32_t kInline = 4;
  uint64_t inline_[kInline] = {};
  uint32_t count_ = 0;
  bool spilled_ = false;
  std::vector<uint64_t> more_;
};

class GameObject;
class Transform;
class Collider2D;
struct Collision2D;
struct SequenceRecord;

using SequenceId = uint64_t;

// The per-frame hooks, as bits of TypeInfo::callbacks.
enum CallbackBits : unsigned { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4 };

class Component : public Object {
 public:
  static constexpr const char* staticTypeName = "Component";
  Component() = default;
  Component(const Component& other);
  Component& operator=(const Component&) = delete;
  ~Component() override;

  GameObject* gameObject() const { return owner_; }
  Transform& transform() const;
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  bool isDestroying() const { return destroying_; }  // disabled for good: its object or itself is going
  const std::string& name() const;
  const std::string& tag() const;
  bool compareTag(const std::string& tag) const;

  virtual const char* typeName() const { return staticTypeName; }
  virtual const TypeInfo& typeInfo() const = 0;
  virtual std::unique_ptr<Component> cloneComponent() const = 0;
  // A copy as content would make it: a new component of the type with every described field (and the
  // enabled flag) taken from `original`; everything else starts as a new component's does. A type with
  // configuration that content does not set defines copyConfiguration(const T&), called on the copy.
  // A type without a default constructor is copy-constructed.
  template <class T>
  static std::unique_ptr<Component> cloneDescribed(const T& original);
  // The two halves of a copy kept for reuse: a destroyed component rebuilt in place as a new one
  // (its described fields keep their storage, not their meaning), and later given an original's values.
  template <class T>
  static void recycleDescribed(Component* component);
  template <class T>
  static void assignDescribed(Component* to, const Component* from);
  template <class D>
  static void describe(D& d) {}

  // Lifecycle, in the order the engine calls them.
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void fixedUpdate() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onApplicationPause(bool paused) {}
  virtual void onApplicationQuit() {}
  virtual void onBecameVisible() {}
  virtual void onBecameInvisible() {}
  // Physics callbacks arrive after the step that produced them.
  virtual void onCollisionEnter2D(const Collision2D& collision) {}
  virtual void onCollisionExit2D(const Collision2D& collision) {}
  virtual void onTriggerEnter2D(Collider2D* other) {}
  virtual void onTriggerStay2D(Collider2D* other) {}
  // The other collider is being disabled or destroyed when this comes from its removal.
  virtual void onTriggerExit2D(Collider2D* other) {}

  // Timed sequences owned by this component; they end when it is deactivated or destroyed.
  SequenceId startSequence(Sequence sequence);
  void stopSequence(SequenceId id);
  void stopAllSequences();

  // Delayed calls of named operations; they keep running when sequences are stopped.
  void invoke(const std::string& operation, float delay);
  void invokeRepeating(const std::string& operation, float delay, float rate);
  void cancelInvoke(const std::string& operation);
  void cancelInvoke();
  bool isInvoking(const std::string& operation) const;
  // Calls a named operation now; false (and a logged error) when the type has none of that name.
  bool callOperation(const std::string& operation, const OpArg& arg = {});

  template <class T>
  T* getComponent() const;
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* getComponentInParent() const;

 private:
  friend class GameObject;
  friend class Engine;
  friend class SceneLoader;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awakened_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // onEnable ran and onDisable has not yet
  bool destroying_ = false;
  size_t updateIndex_ = SIZE_MAX;                          // place in the engine's list of live components
  size_t callIndex_[3] = {SIZE_MAX, SIZE_MAX, SIZE_MAX};  // places in its per-hook lists
  size_t startIndex_ = SIZE_MAX;                           // place in the list awaiting the first frame
  uint64_t liveOrder_ = 0;                                 // when it went live: the order of first frames
  IdList sequences_;
  IdList invokes_;  // its delayed calls
};

namespace detail {
// True when T (or a base between it and Component) has its own version of the hook. A hook declared
// out of reach counts as present, which only costs a call.
template <class T>
constexpr bool inheritsFixedUpdate = requires { requires std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>; };
template <class T>
constexpr bool inheritsUpdate = requires { requires std::is_same_v<decltype(&T::update), void (Component::*)()>; };
template <class T>
constexpr bool inheritsLateUpdate = requires { requires std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>; };
}  // namespace detail

template <class T>
const TypeInfo& typeInfoOf() {
  static const TypeInfo info = [] {
    TypeInfo i;
    i.name = T::staticTypeName;
    Describe<T> d(i);
    T::describe(d);
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
      i.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
      i.recycle = &Component::recycleDescribed<T>;
      i.assign = &Component::assignDescribed<T>;
    }
    i.callbacks = (detail::inheritsFixedUpdate<T> ? 0u : unsigned(kFixedUpdate)) |
                  (detail::inheritsUpdate<T> ? 0u : unsigned(kUpdate)) |
                  (detail::inheritsLateUpdate<T> ? 0u : unsigned(kLateUpdate));
    return i;
  }();
  return info;
}

template <class T>
std::unique_ptr<Component> Component::cloneDescribed(const T& original) {
  if constexpr (std::is_default_constructible_v<T>) {
    auto copy = std::make_unique<T>();
    copy->enabled_ = original.enabled_;
    for (const FieldInfo& f : typeInfoOf<T>().fields) f.copy(copy.get(), &original);
    if constexpr (requires(T& t) { t.copyConfiguration(original); }) copy->copyConfiguration(original);
    return copy;
  } else {
    return std::make_unique<T>(original);
  }
}

template <class T>
void Component::recycleDescribed(Component* component) {
  T* self = static_cast<T*>(component);
  GameObject* owner = self->owner_;
  const auto& fields = typeInfoOf<T>().fields;
  // The described fields wait in a new component while this one is destroyed and built again, so
  // strings and lists keep what they allocated; everything else is what a new component has. A type
  // with run-time buffers worth keeping moves them over with keepStorage(T& from), which leaves them
  // empty.
  T shelf;
  for (const FieldInfo& f : fields) f.swap(&shelf, self);
  if constexpr (requires(T& a) { a.keepStorage(a); }) shelf.keepStorage(*self);
  shelf.sequences_.swap(self->sequences_);
  shelf.invokes_.swap(self->invokes_);
  std::destroy_at(self);
  std::construct_at(self);
  for (const FieldInfo& f : fields) f.swap(self, &shelf);
  if constexpr (requires(T& a) { a.keepStorage(a); }) self->keepStorage(shelf);
  self->sequences_.swap(shelf.sequences_);
  self->sequences_.clear();
  self->invokes_.swap(shelf.invokes_);
  self->invokes_.clear();
  self->owner_ = owner;
  self->retireIdentity();
}

template <class T>
void Component::assignDescribed(Component* to, const Component* from) {
  T* self = static_cast<T*>(to);
  const T& original = static_cast<const T&>(*from);
  self->enabled_ = original.enabled_;
  for (const FieldInfo& f : typeInfoOf<T>().fields) f.copy(self, &original);
  if constexpr (requires(T& t) { t.copyConfiguration(original); }) self->copyConfiguration(original);
}

template <class T>
bool registerComponent() {
  ComponentRegistry::add(&typeInfoOf<T>());
  return true;
}

}  // namespace engine

#define QUORK_COMPONENT(T)                                                                          \
 public:                                                                                            \
  static constexpr const char* staticTypeName = #T;                                                 \
  const char* typeName() const override { return #T; }                                              \
  const ::engine::TypeInfo& typeInfo() const override { return ::engine::typeInfoOf<T>(); }         \
  std::unique_ptr<::engine::Component> cloneComponent() const override { return cloneDescribed<T>(*this); }

// For abstract bases that game code refers to by type but content never creates.
#define QUORK_ABSTRACT_COMPONENT(T) \
 public:                            \
  static constexpr const char* staticTypeName = #T;

#define QUORK_REGISTER_COMPONENT(T) \
  [[maybe_unused]] static const bool quorkRegistered_##T = ::engine::registerComponent<T>()
