#pragma once
// Multicast events: subscribers run synchronously in subscription order; a subscription can be
// removed at any time, also from inside a callback. Copying a signal gives an empty one, so copies of
// components never share their subscribers.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Connection {
 public:
  Connection() = default;
  Connection(std::weak_ptr<void> state, void (*disconnectFn)(void*, uint64_t), uint64_t id)
      : state_(std::move(state)), disconnectFn_(disconnectFn), id_(id) {}
  void disconnect() {
    if (auto s = state_.lock()) disconnectFn_(s.get(), id_);
    state_.reset();
  }
  bool connected() const { return !state_.expired() && id_ != 0; }

 private:
  std::weak_ptr<void> state_;
  void (*disconnectFn_)(void*, uint64_t) = nullptr;
  uint64_t id_ = 0;
};

// Disconnects itself when destroyed or reassigned; copies are empty (a copied component starts without
// its original's subscriptions), a move hands the subscription over (so a vector of them can grow).
class ScopedConnection {
 public:
  ScopedConnection() = default;
  ScopedConnection(Connection c) : c_(std::move(c)) {}
  ScopedConnection(const ScopedConnection&) {}
  ScopedConnection& operator=(const ScopedConnection&) { return *this; }
  ScopedConnection(ScopedConnection&& o) noexcept : c_(std::exchange(o.c_, Connection())) {}
  ScopedConnection& operator=(ScopedConnection&& o) noexcept {
    if (this != &o) {
      c_.disconnect();
      c_ = std::exchange(o.c_, Connection());
    }
    return *this;
  }
  ScopedConnection& operator=(Connection c) {
    c_.disconnect();
    c_ = std::move(c);
    return *this;
  }
  ~ScopedConnection() { c_.disconnect(); }
  void disconnect() { c_.disconnect(); }
  bool connected() const { return c_.connected(); }

 private:
  Connection c_;
};

template <class... Args>
class Signal {
 public:
  using Slot = std::function<void(Args...)>;
  Signal() : state_(std::make_shared<State>()) {}
  Signal(const Signal&) : state_(std::make_shared<State>()) {}
  Signal& operator=(const Signal&) { return *this; }

  Connection connect(Slot slot) {
    uint64_t id = ++state_->nextId;
    state_->slots.push_back({id, std::move(slot)});
    return Connection(std::static_pointer_cast<void>(state_), &State::disconnectThunk, id);
  }
  void emit(Args... args) {
    auto keep = state_;  // a callback may destroy the owner of this signal
    State& s = *keep;
    ++s.emitting;
    size_t n = s.slots.size();  // subscribers added during the call wait for the next one
    for (size_t i = 0; i < n; ++i) {
      if (s.slots[i].id == 0) continue;
      Slot fn = s.slots[i].fn;  // the slot may remove itself while it runs
      fn(args...);
    }
    if (--s.emitting == 0 && s.dirty) s.compact();
  }
  void operator()(Args... args) { emit(args...); }
  size_t subscriberCount() const {
    size_t n = 0;
    for (auto& e : state_->slots) n += e.id != 0;
    return n;
  }
  void clear() {
    for (auto& e : state_->slots) e.id = 0;
    state_->dirty = true;
    if (!state_->emitting) state_->compact();
  }

 private:
  struct Entry {
    uint64_t id;
    Slot fn;
  };
  struct State {
    std::vector<Entry> slots;
    uint64_t nextId = 0;
    int emitting = 0;
    bool dirty = false;
    void compact() {
      std::erase_if(slots, [](const Entry& e) { return e.id == 0; });
      dirty = false;
    }
    static void disconnectThunk(void* p, uint64_t id) {
      auto* s = static_cast<State*>(p);
      for (auto& e : s->slots)
        if (e.id == id) {
          e.id = 0;
          s->dirty = true;
        }
      if (!s->emitting && s->dirty) s->compact();
    }
  };
  std::shared_ptr<State> state_;
};

}  // namespace engine
