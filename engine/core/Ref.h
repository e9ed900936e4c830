#pragma once
// Handles to engine objects: an index into one table plus a generation, so a reference to a destroyed
// object or component tests as absent instead of dangling.
#include <cstdint>
#include <cstddef>
#include <type_traits>
#include <vector>

namespace engine {

struct Handle {
  uint32_t index = 0;  // 0 is never used, so a default handle is absent
  uint32_t generation = 0;
  bool operator==(const Handle&) const = default;
};

class Object;
class Engine;

// The table every live Object is registered in. Single-threaded, like the whole engine.
class ObjectTable {
 public:
  static Handle add(Object* object);
  static void remove(Handle handle);
  static Object* lookup(Handle handle) {
    auto& s = slots();
    if (handle.index == 0 || handle.index >= s.size()) return nullptr;
    const Slot& slot = s[handle.index];
    return slot.generation == handle.generation ? slot.object : nullptr;
  }
  static size_t liveCount();

 private:
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 0;
  };
  static std::vector<Slot>& slots();
  static std::vector<uint32_t>& freeList();
};

// Base of scene objects and components: identity, a creation serial that gives a stable order.
class Object {
 public:
  Object();
  Object(const Object&);
  Object& operator=(const Object&) { return *this; }  // identity is never copied
  virtual ~Object();
  Handle handle() const { return handle_; }
  uint64_t serial() const { return serial_; }

 protected:
  friend class Engine;
  // A copy kept for reuse gives up its identity (references to it read as absent) and takes a new one,
  // with a new serial, when it is handed out again.
  void retireIdentity();
  void renewIdentity();

 private:
  Handle handle_;
  uint64_t serial_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : handle_(object ? static_cast<const Object*>(object)->handle() : Handle{}) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  T* get() const {
    Object* o = ObjectTable::lookup(handle_);
    return o ? static_cast<T*>(o) : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return alive(); }
  bool alive() const { return ObjectTable::lookup(handle_) != nullptr; }
  // Two references are equal when they name the same object, alive or not.
  bool operator==(const Ref& other) const { return handle_ == other.handle_; }
  bool operator==(std::nullptr_t) const { return !alive(); }
  Handle handle() const { return handle_; }
  void reset() { handle_ = {}; }

 private:
  Handle handle_;
};

}  // namespace engine
