/*
 * Keeps a registry of the living hooks and checks it against the fixed list of seams. Hooks enter
 * the registry in their constructor and leave it in their destructor, so lookups and problems()
 * see the hooks that exist at that moment.
 */
#include "game/Seams.h"

#include <algorithm>
#include <array>

#include "engine/core/Log.h"

namespace {

std::vector<const HookBase*>& registry() {
  // Created on first use, so a hook that is a static object in another source file can register
  // whatever the initialization order. It also outlives such hooks, whose destructors still need
  // it.
  static std::vector<const HookBase*> hooks;
  return hooks;
}

// The seams: the hooks that stay empty until their feature is built, grouped by that feature. None is
// open now; a new one is added here as {"Class::hook", "feature"} and the array's size with it.
constexpr std::array<Seam, 0> kSeams{};

}  // namespace

// Only the pointer is kept, so the name must live as long as the hook.
HookBase::HookBase(const char* name) : name_(name) { registry().push_back(this); }

HookBase::~HookBase() {
  auto& hooks = registry();
  hooks.erase(std::remove(hooks.begin(), hooks.end(), this), hooks.end());
}

void HookBase::calledEmpty() const {
  // Each empty call is counted, but the error is logged on the first one only.
  if (++emptyCalls_ == 1 && !Seams::find(name_))
    engine::logError(std::string("the hook ") + name_ + " is called but nothing installed it");
}

std::span<const Seam> Seams::list() { return kSeams; }

const Seam* Seams::find(std::string_view hook) {
  for (const Seam& s : kSeams)
    if (s.hook == hook) return &s;
  return nullptr;
}

std::vector<std::string_view> Seams::featuresNotBuilt() {
  std::vector<std::string_view> features;
  for (const Seam& s : kSeams)
    if (std::find(features.begin(), features.end(), s.feature) == features.end()) features.push_back(s.feature);
  return features;
}

const std::vector<const HookBase*>& Seams::hooks() { return registry(); }

const HookBase* Seams::hook(std::string_view name) {
  for (const HookBase* h : registry())
    if (name == h->name()) return h;
  return nullptr;
}

std::vector<std::string> Seams::problems() {
  std::vector<std::string> out;
  for (const HookBase* h : registry()) {
    bool seam = find(h->name()) != nullptr;
    if (!h->installed() && !seam)
      out.push_back(std::string("the hook ") + h->name() + " is empty and is not a seam");
    if (h->installed() && seam)
      out.push_back(std::string("the seam ") + h->name() + " is filled: its feature is built, so it leaves the list");
  }
  for (const Seam& s : kSeams)
    if (!hook(s.hook)) out.push_back("the seam " + std::string(s.hook) + " names no hook");
  return out;
}
