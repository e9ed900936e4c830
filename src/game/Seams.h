#pragma once
// Hooks: the places where one part of the game calls into another part that installs itself there
// (the movement installs the stun that combat calls, the weapons install the figures the shop panel
// reads). Every hook is a `Hook`, named after the static member that holds it, and known to `Seams`.
//
// A hook whose feature is not built yet stays empty: that is a seam. Seams.cpp keeps the one list of
// seams, each with the feature that will fill it. Calling an empty hook does nothing and returns a
// default value; a seam counts the call, any other empty hook also logs an error once, because
// something that should have installed it did not. A seam leaves the list in the change that builds
// its feature.
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

class HookBase {
 public:
  explicit HookBase(const char* name);
  HookBase(const HookBase&) = delete;
  HookBase& operator=(const HookBase&) = delete;
  virtual ~HookBase();

  const char* name() const { return name_; }
  virtual bool installed() const = 0;
  // Calls made while nothing was installed.
  long emptyCalls() const { return emptyCalls_; }

 protected:
  void calledEmpty() const;

 private:
  const char* name_;
  mutable long emptyCalls_ = 0;
};

template <class Signature>
class Hook;

template <class R, class... Args>
class Hook<R(Args...)> : public HookBase {
 public:
  using Function = std::function<R(Args...)>;
  using HookBase::HookBase;

  // Installs (or, with nullptr, removes) the function.
  Hook& operator=(Function fn) {
    fn_ = std::move(fn);
    return *this;
  }
  explicit operator bool() const { return static_cast<bool>(fn_); }
  bool installed() const override { return static_cast<bool>(fn_); }

  R operator()(Args... args) const {
    if (fn_) return fn_(std::forward<Args>(args)...);
    calledEmpty();
    if constexpr (!std::is_void_v<R>) return R{};
  }

  // Installs `fn` until the returned object goes out of scope, then puts back what was there (for a
  // test that watches or replaces one part).
  class Replacement {
   public:
    Replacement(Hook& hook, Function previous) : hook_(&hook), previous_(std::move(previous)) {}
    Replacement(Replacement&& o) noexcept : hook_(std::exchange(o.hook_, nullptr)), previous_(std::move(o.previous_)) {}
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;
    Replacement& operator=(Replacement&&) = delete;
    ~Replacement() {
      if (hook_) hook_->fn_ = std::move(previous_);
    }

   private:
    Hook* hook_;
    Function previous_;
  };
  [[nodiscard]] Replacement replace(Function fn) {
    Function previous = std::exchange(fn_, std::move(fn));
    return Replacement(*this, std::move(previous));
  }

 private:
  Function fn_;
};

// One seam: a hook left empty on purpose until its feature is built.
struct Seam {
  std::string_view hook;
  std::string_view feature;
};

class Seams {
 public:
  // The seams, grouped by feature.
  static std::span<const Seam> list();
  static const Seam* find(std::string_view hook);
  // The features the seams wait for, each once, in list order.
  static std::vector<std::string_view> featuresNotBuilt();

  // Every hook of the program, in the order they were created.
  static const std::vector<const HookBase*>& hooks();
  static const HookBase* hook(std::string_view name);

  // What is wrong with the hooks as they stand: an empty hook that is not a seam, a seam whose hook
  // is installed (its feature is built: it leaves the list), or a seam that names no hook. Empty when
  // all is well.
  static std::vector<std::string> problems();
};
