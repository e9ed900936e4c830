/*
 * Keeps the objects and components of a running program: makes and copies them, calls their hooks,
 * runs their coroutines and delayed calls, and destroys them. Control passes through frame:
 * starts, fixed physics steps, updates, delayed calls, sequences, late updates, then destroys and
 * scene changes. A copied tree stays outside the loop until makeLive registers it and
 * awakeAndEnable calls its first hooks. Hooks may change the component lists while they are
 * walked, so removal leaves null holes that compactLive closes later. Ref handles tell whether a
 * target outlived a hook, and templates hold retired copies for reuse.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/net/Http.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"

namespace engine {

namespace {
Engine* currentEngine = nullptr;
std::map<std::string, Engine::ResourceLoader>& resourceLoaders() {
  // Built on first use, so a loader can be registered even during static initialization. The table
  // belongs to the process and outlasts an Engine.
  static std::map<std::string, Engine::ResourceLoader> m;
  return m;
}
}  // namespace

void registerBuiltinComponents();  // engine/physics, engine/render, ...
void loadProjectSettings(Engine& engine, ProjectSettings& out);                      // Content.cpp
std::unique_ptr<GameObject> loadTemplateFile(Engine& engine, const std::string& path);  // Content.cpp
void loadSceneFile(Engine& engine, const std::string& file, Scene& scene);           // Content.cpp

// Slot for one running coroutine. Entries are allocated one by one and reused, so the pointer to
// state kept in the coroutine's promise stays valid while the slot table grows.
struct Engine::SequenceEntry {
  SequenceId id = 0;  // 0: the slot is free
  uint32_t generation = 0;
  // Position in sequenceOrder_, or SIZE_MAX when the entry has no place there.
  size_t orderIndex = SIZE_MAX;
  Ref<Component> owner;
  Sequence root;
  SequenceState state;
  // Set while the coroutine is being resumed. stopSequence then sets stopRequested instead of
  // ending it, because a coroutine that is executing must not be destroyed.
  bool running = false;
  bool stopRequested = false;
};

int64_t detail::currentFrame() { return Time::state().frameCount; }

namespace {
// Freed coroutine frames by size class (64 bytes each); a freed frame holds the link to the next.
constexpr std::size_t kFrameClass = 64, kFrameClasses = 32;
struct FreeFrame {
  FreeFrame* next;
};
FreeFrame* freeFrames[kFrameClasses] = {};
}  // namespace

// Rounds the size up to a class of 64-byte units and takes a freed block of that class if there is
// one. A 200-byte frame gives (200 + 63) / 64 = 4, so it gets a 256-byte block. Sizes above 31 *
// 64 = 1984 bytes go straight to the heap. The lists have no lock, so frames must be made and
// freed on one thread.
void* detail::allocateSequenceFrame(std::size_t size) {
  std::size_t c = (size + kFrameClass - 1) / kFrameClass;
  if (c >= kFrameClasses) return ::operator new(size);
  if (FreeFrame* f = freeFrames[c]) {
    freeFrames[c] = f->next;
    return f;
  }
  return ::operator new(c * kFrameClass);
}

void detail::freeSequenceFrame(void* frame, std::size_t size) noexcept {
  // Must compute the class exactly as allocateSequenceFrame does, from the same size, or a block
  // would land in a list whose users expect a larger one.
  std::size_t c = (size + kFrameClass - 1) / kFrameClass;
  if (c >= kFrameClasses) {
    ::operator delete(frame);
    return;
  }
  auto* f = static_cast<FreeFrame*>(frame);
  f->next = freeFrames[c];
  freeFrames[c] = f;
}
double detail::currentScaledTime() { return Time::state().time; }
double detail::currentRealTime() { return Time::state().unscaledTime; }

Engine::Engine(EngineConfig config) : config_(std::move(config)) {
  // The clock, the random state and currentEngine are shared by the process, so a second Engine
  // would overwrite those of the first.
  if (currentEngine) throw std::logic_error("only one Engine may run at a time");
  currentEngine = this;
  // Starts the clocks afresh, since the static time state may still hold the values of an earlier
  // Engine.
  Time::state() = TimeState{};
  Random::initState(config_.seed);
  registerBuiltinComponents();
  active_ = std::make_unique<Scene>();
  active_->name = "Untitled";
  persistent_ = std::make_unique<Scene>();
  persistent_->name = "DontDestroyOnLoad";
  persistent_->persistent = true;
  // Layer 0 has a name even when no project is loaded.
  project_.layers = {"Default"};
  physics_ = std::make_unique<Physics2D>(*this);
}

Engine::~Engine() {
  // Objects go first, while physics and the clocks still exist.
  quitting_ = true;
  // live_, the call lists and the name and tag indexes hold raw pointers, so the objects are
  // destroyed while these containers still exist.
  active_->roots.clear();
  persistent_->roots.clear();
  // Templates go after the scene objects; the spare copies they own go with them.
  templates_.clear();
  Http::shutdown();
  sequenceOrder_.clear();
  sequenceSlots_.clear();
  live_.clear();
  physics_.reset();
  currentEngine = nullptr;
}

Engine& Engine::instance() {
  if (!currentEngine) throw std::logic_error("no Engine is running");
  return *currentEngine;
}
Engine* Engine::current() { return currentEngine; }

void Engine::loadProject() {
  // Fills project_ first, because the time step below is read from it and physics is told to apply
  // its settings only afterwards.
  loadProjectSettings(*this, project_);
  Time::setFixedDeltaTime(project_.fixedTimestep);
  physics_->applySettings();
}

std::string ProjectSettings::rawSection(const std::string& key) const {
  auto it = rawSections.find(key);
  return it == rawSections.end() ? std::string() : it->second;
}

// ---- layers ----
int Engine::layerFromName(std::string_view name) const {
  // The first match wins when a name is listed twice; the position in the list is the layer
  // number, and -1 means no such layer.
  for (size_t i = 0; i < project_.layers.size(); ++i)
    if (project_.layers[i] == name) return int(i);
  return -1;
}
std::string Engine::layerToName(int layer) const {
  return layer >= 0 && size_t(layer) < project_.layers.size() ? project_.layers[size_t(layer)] : std::string();
}
LayerMask Engine::maskFromNames(const std::vector<std::string>& names) const {
  LayerMask m;
  for (auto& n : names) {
    int l = layerFromName(n);
    // Unknown names are dropped without a message. With layers "Default" and "Player", the names
    // "Player" and "Ghost" give 1u << 1 = 2.
    if (l >= 0) m.value |= 1u << l;
  }
  return m;
}
bool Engine::layersCollide(int a, int b) const {
  if (a < 0 || b < 0 || a > 31 || b > 31) return false;
  // Row a holds one bit for each other layer, so the answer is bit b of that row. Layers outside 0
  // to 31 have no bit and count as not colliding.
  return (project_.collisionMatrix[size_t(a)] >> b) & 1u;
}
void Engine::setLayersCollide(int a, int b, bool collide) {
  if (a < 0 || b < 0 || a > 31 || b > 31) return;
  // Writes one half of the pair. It is called both ways round so that layersCollide(a, b) and
  // layersCollide(b, a) agree, and physics refilters only after both are written.
  auto set = [&](int i, int j) {
    if (collide) project_.collisionMatrix[size_t(i)] |= 1u << j;
    else project_.collisionMatrix[size_t(i)] &= ~(1u << j);
  };
  set(a, b);
  set(b, a);
  physics_->refilterAll();
}

// ---- objects ----
GameObject* Engine::createObject(const std::string& name, GameObject* parent) {
  auto o = std::make_unique<GameObject>(name);
  GameObject* raw = o.get();
  // The object is live at once and can be found by name and tag. It bypasses makeLive, since it
  // has no components yet whose hooks would have to run.
  raw->live_ = true;
  indexObject(raw);
  if (parent) {
    raw->parent_ = parent;
    parent->children_.push_back(std::move(o));
  } else {
    // Only a root is given a scene here; sceneOrderBefore climbs from a child to its root before
    // it looks at scenes.
    raw->scene_ = active_.get();
    active_->roots.push_back(std::move(o));
  }
  return raw;
}

// Makes a copy as a root of the active scene, without hooks and not yet live; the caller sets
// parent and pose and then calls makeLive. For the root of a template a spare copy is tried first,
// and a full clone is made when none fits.
GameObject* Engine::cloneTree(const GameObject* original) {
  std::unique_ptr<GameObject> root;
  // A child inside a template is cloned in full each time, because spare copies are kept for whole
  // templates.
  bool fromTemplate = original->isTemplate_ && !original->parent_;
  if (fromTemplate) root = takeSpareCopy(original);
  if (root) {
    refreshCopy(root.get(), original);
  } else {
    root = cloneDetached(original);
    // A template called "Coin" gives "Coin(Clone)", unless copiesKeepName_ is set. refreshCopy
    // applies the same rule to reused copies.
    if (!original->copiesKeepName_) root->name_ = original->name_ + "(Clone)";
  }
  // The link by which retireCopy later finds the template that takes this copy back. Copies of
  // ordinary objects don't get one and are destroyed for good.
  if (fromTemplate) root->copiedFrom_ = Ref<GameObject>(const_cast<GameObject*>(original));
  GameObject* raw = root.get();
  raw->scene_ = active_.get();
  active_->roots.push_back(std::move(root));
  return raw;
}

namespace {
// Orders by slot index, then by generation. The sort of a copy map and the binary search in copyOf
// must both use this order. The object pointers play no part, so copyOf can search with a null
// one.
bool handleBefore(const std::pair<Handle, Object*>& a, const std::pair<Handle, Object*>& b) {
  return a.first.index != b.first.index ? a.first.index < b.first.index : a.first.generation < b.first.generation;
}
// Needs a sorted map. Null means that the handle lies outside the copied tree, and the caller then
// leaves the reference as it is.
Object* copyOf(const std::vector<std::pair<Handle, Object*>>& map, Handle h) {
  auto it = std::lower_bound(map.begin(), map.end(), std::pair<Handle, Object*>{h, nullptr}, handleBefore);
  return it != map.end() && it->first == h ? it->second : nullptr;
}
// Points the references in one field at their copies, going down through vectors and nested
// structs. A reference to something outside the copied tree keeps its target, so a copy still
// shares external objects with its original.
void remapField(void* p, const FieldType& t, const std::vector<std::pair<Handle, Object*>>& map) {
  switch (t.kind) {
    case FieldKind::ObjectRef: {
      auto* r = static_cast<Ref<GameObject>*>(p);
      if (Object* o = copyOf(map, r->handle())) *r = Ref<GameObject>(static_cast<GameObject*>(o));
      break;
    }
    case FieldKind::ComponentRef: {
      Component* c = t.getComponent(p);
      if (!c) break;
      if (Object* o = copyOf(map, c->handle())) t.setComponent(p, static_cast<Component*>(o));
      break;
    }
    case FieldKind::Vector: {
      size_t n = t.vecSize(p);
      for (size_t i = 0; i < n; ++i) remapField(t.vecAt(p, i), *t.element, map);
      break;
    }
    case FieldKind::Struct: {
      for (auto& f : t.structInfo()->fields) remapField(f.address(p), *f.type, map);
      break;
    }
    default:
      break;
  }
}
// Whether a kept copy still has its template's shape: the same components, in order, on the same tree.
bool sameShape(const GameObject* copy, const GameObject* original) {
  const auto& cc = copy->components();
  const auto& oc = original->components();
  if (cc.size() != oc.size() || copy->children().size() != original->children().size()) return false;
  // Type descriptions are compared by address. Names and values needn't match, because refreshCopy
  // overwrites them; the number and types of components must, because it walks both trees in step.
  for (size_t i = 0; i < cc.size(); ++i)
    if (&cc[i]->typeInfo() != &oc[i]->typeInfo()) return false;
  for (size_t i = 0; i < copy->children().size(); ++i)
    if (!sameShape(copy->children()[i].get(), original->children()[i].get())) return false;
  return true;
}
// Reuse needs recycle when a copy is retired and assign when it is refreshed. One component
// without either sends the whole tree to ordinary destruction.
bool recyclable(const GameObject* o) {
  for (auto& c : o->components())
    if (!c->typeInfo().recycle || !c->typeInfo().assign) return false;
  for (auto& ch : o->children())
    if (!recyclable(ch.get())) return false;
  return true;
}
}  // namespace

// Runs only once the map covers the whole tree and is sorted, because a field may refer to an
// object that was copied later than its own. Fields not listed in the type description are not
// remapped.
void Engine::remapCopiedReferences(GameObject* o, const CopyMap& map) {
  for (auto& c : o->components_)
    for (auto& f : c->typeInfo().fields) remapField(f.address(c.get()), *f.type, map);
  for (auto& ch : o->children_) remapCopiedReferences(ch.get(), map);
}

// On true the tree has moved into its template's spare list and owned is empty. On false owned is
// untouched and the caller still has to destroy it. It refuses while quitting, while unloading_ is
// raised, when the template is gone, at 64 spares, or when a component can't be recycled.
bool Engine::retireCopy(std::unique_ptr<GameObject>& owned) {
  constexpr size_t kMaxSpareCopies = 64;  // of one template
  if (!owned || quitting_ || unloading_ > 0) return false;
  GameObject* original = owned->copiedFrom_.get();
  if (!original || original->spareCopies_.size() >= kMaxSpareCopies || !recyclable(owned.get())) return false;
  // What a destroyed object gives back happens here as it would in its destructor: every component is
  // rebuilt as a new one (their destructors run now), the objects leave the indexes and references to
  // any of them read as absent.
  auto retire = [this](auto& self, GameObject* g) -> void {
    // in the order a destructor goes: children first, then components from the last
    for (auto& ch : g->children_) self(self, ch.get());
    for (size_t i = g->components_.size(); i-- > 0;) g->components_[i]->typeInfo().recycle(g->components_[i].get());
    // Must happen while name_ and tag_ still hold the keys under which the object was filed;
    // refreshCopy overwrites them on the next use.
    unindexObject(g);
    g->retireIdentity();
    g->live_ = false;
  };
  retire(retire, owned.get());
  owned->parent_ = nullptr;
  owned->scene_ = nullptr;
  // A spare has no source of its own; cloneTree sets the link again when the copy is handed out.
  owned->copiedFrom_.reset();
  original->spareCopies_.push_back(std::move(owned));
  return true;
}

std::unique_ptr<GameObject> Engine::takeSpareCopy(const GameObject* original) {
  // The spare list is bookkeeping rather than template content, hence the cast on a const
  // original. The copy retired last is tried first.
  auto& spare = const_cast<GameObject*>(original)->spareCopies_;
  while (!spare.empty()) {
    std::unique_ptr<GameObject> copy = std::move(spare.back());
    // Once popped, a copy of the wrong shape belongs to the local pointer and is destroyed before
    // the next one is tried.
    spare.pop_back();
    // a copy whose tree changed while it lived (a component added or removed) is made afresh
    if (sameShape(copy.get(), original)) return copy;
  }
  return nullptr;
}

// Turns a spare copy back into a fresh one by writing the template's values over it. Both trees
// are walked by the same indexes, so sameShape must have held for them.
void Engine::refreshCopy(GameObject* copy, const GameObject* original) {
  CopyMap map;
  map.swap(copyMapScratch_);  // borrowed; a copy made meanwhile gets a list of its own
  map.clear();
  auto refresh = [&map](auto& self, GameObject* dst, const GameObject* src) -> void {
    // The spare gave up its identity when retired. It gets a new one here, so references to its
    // earlier life stay absent instead of finding the new object.
    dst->renewIdentity();
    dst->name_ = src->name_;
    dst->tag_ = src->tag_;
    dst->layer_ = src->layer_;
    dst->activeSelf_ = src->activeSelf_;
    dst->isTemplate_ = false;
    dst->live_ = false;
    dst->destroyRequested_ = false;
    dst->physicsDirty_ = false;
    // Drops the remembered active state, which belonged to the copy's earlier place in a
    // hierarchy.
    dst->activeCached_ = false;
    dst->activeVersion_ = 0;
    dst->transform_.localPosition_ = src->transform_.localPosition_;
    dst->transform_.localRotation_ = src->transform_.localRotation_;
    dst->transform_.localScale_ = src->transform_.localScale_;
    map.emplace_back(src->handle(), dst);
    for (size_t i = 0; i < dst->components_.size(); ++i) {
      Component* c = dst->components_[i].get();
      const Component* o = src->components_[i].get();
      c->renewIdentity();
      // The assigned values still refer to the template's own objects and components;
      // remapCopiedReferences turns those references to the copy below.
      c->typeInfo().assign(c, o);
      map.emplace_back(o->handle(), c);
    }
    for (size_t i = 0; i < dst->children_.size(); ++i) self(self, dst->children_[i].get(), src->children_[i].get());
  };
  refresh(refresh, copy, original);
  if (!original->copiesKeepName_) copy->name_ += "(Clone)";
  std::sort(map.begin(), map.end(), handleBefore);
  remapCopiedReferences(copy, map);
  map.clear();
  // Gives the buffer back only if it is larger than the one now there, as a nested copy may have
  // returned a bigger list in the meantime.
  if (map.capacity() > copyMapScratch_.capacity()) map.swap(copyMapScratch_);
}

// The result has no scene, isn't indexed and has had no hooks called. isTemplate_ isn't copied, so
// a copy of a template isn't marked as one.
std::unique_ptr<GameObject> Engine::cloneDetached(const GameObject* original) {
  // Copies objects and components; references inside the copied tree are pointed at the copies.
  CopyMap map;
  auto copy = [&map](auto& self, const GameObject* src) -> std::unique_ptr<GameObject> {
    auto dst = std::make_unique<GameObject>(src->name_);
    dst->tag_ = src->tag_;
    dst->layer_ = src->layer_;
    dst->activeSelf_ = src->activeSelf_;
    dst->transform_.localPosition_ = src->transform_.localPosition_;
    dst->transform_.localRotation_ = src->transform_.localRotation_;
    dst->transform_.localScale_ = src->transform_.localScale_;
    // Records original handle and copy for each object and component as they are made; the
    // references are fixed in one go after the recursion.
    map.emplace_back(src->handle(), dst.get());
    for (auto& c : src->components_) {
      auto cc = c->cloneComponent();
      cc->owner_ = dst.get();
      map.emplace_back(c->handle(), cc.get());
      dst->components_.push_back(std::move(cc));
    }
    for (auto& ch : src->children_) {
      auto cch = self(self, ch.get());
      cch->parent_ = dst.get();
      dst->children_.push_back(std::move(cch));
    }
    return dst;
  };
  auto root = copy(copy, original);
  std::sort(map.begin(), map.end(), handleBefore);
  remapCopiedReferences(root.get(), map);
  return root;
}

GameObject* Engine::instantiate(const GameObject* original) {
  if (!original) {
    logError("instantiate: the object to copy is absent");
    return nullptr;
  }
  GameObject* o = cloneTree(original);
  if (!original->isTemplate_ && original->parent_) {
    // a copy of a live object keeps its world pose
    o->transform_.localPosition_ = original->transform_.position();
    o->transform_.localRotation_ = original->transform_.rotation();
  }
  makeLive(o);
  return o;
}

GameObject* Engine::instantiate(const GameObject* original, const glm::vec3& position, const glm::quat& rotation,
                                GameObject* parent) {
  if (!original) {
    logError("instantiate: the object to copy is absent");
    return nullptr;
  }
  GameObject* o = cloneTree(original);
  // The parent comes before the pose, so position and rotation are applied where the object
  // finally hangs. makeLive comes last, so awake and onEnable already see the final place.
  if (parent) o->setParent(parent, false);
  o->transform_.setPosition(position);
  o->transform_.setRotation(rotation);
  makeLive(o);
  return o;
}

GameObject* Engine::instantiate(const GameObject* original, GameObject* parent, bool worldPositionStays) {
  if (!original) {
    logError("instantiate: the object to copy is absent");
    return nullptr;
  }
  GameObject* o = cloneTree(original);
  // worldPositionStays has no effect without a parent; the copy then stays a scene root with the
  // original's local values.
  if (parent) o->setParent(parent, worldPositionStays);
  makeLive(o);
  return o;
}

// Works in two stages: the whole tree is marked live, indexed and registered, and only then do
// hooks run. An awake in the first object can therefore already find the last one by name or tag.
void Engine::makeLive(GameObject* root) {
  // created and enabled for every component, depth-first, in declaration order; the lists are borrowed
  // from the engine (a hook that makes more objects meanwhile gets lists of its own)
  std::vector<GameObject*> order;
  std::vector<Ref<Component>> comps;
  order.swap(liveOrderScratch_);
  comps.swap(liveCompsScratch_);
  order.clear();
  comps.clear();
  auto collect = [&order](auto& self, GameObject* o) -> void {
    order.push_back(o);
    for (auto& c : o->children_) self(self, c.get());
  };
  collect(collect, root);
  GameObject::hierarchyChanged();
  for (GameObject* o : order) {
    o->live_ = true;
    indexObject(o);
    for (auto& c : o->components_) registerLive(c.get());
    if (o->physicsBindings_ > 0) markPhysicsDirty(o);
  }
  // Held as Ref rather than as pointers, because a hook may destroy components further down the
  // list.
  for (GameObject* o : order)
    for (auto& c : o->components_) comps.emplace_back(c.get());
  awakeAndEnable(comps);
  order.clear();
  comps.clear();
  if (order.capacity() > liveOrderScratch_.capacity()) order.swap(liveOrderScratch_);
  if (comps.capacity() > liveCompsScratch_.capacity()) comps.swap(liveCompsScratch_);
}

// Each component gets awake and then onEnable before the next one gets awake. awake runs once in a
// component's life and doesn't ask whether it is enabled. Components under an inactive object are
// passed over and come back through refreshActive when it is switched on.
void Engine::awakeAndEnable(const std::vector<Ref<Component>>& comps) {
  // a hook may destroy or deactivate what comes later, so each one is looked up again
  for (auto& r : comps) {
    Component* c = r.get();
    if (!c || c->destroying_ || !c->owner_->activeInHierarchy()) continue;
    if (!c->awakened_) {
      c->awakened_ = true;
      c->awake();
    }
    // awake may have destroyed its own component or switched off its object, so everything is
    // tested again.
    c = r.get();
    if (c && c->enabled_ && !c->enableCalled_ && !c->destroying_ && c->owner_->activeInHierarchy()) {
      // Set before the hook, so that switching the object inside onEnable doesn't call onEnable a
      // second time for the same activation.
      c->enableCalled_ = true;
      queueStart(c);
      c->onEnable();
    }
  }
}

void Engine::queueStart(Component* c) {
  // Leaves out components that have started, are already queued or aren't live.
  if (c->started_ || c->startIndex_ != SIZE_MAX || c->updateIndex_ == SIZE_MAX) return;
  // A component that went live early but was enabled late arrives behind younger ones. Order 3
  // queued behind order 7, for example, makes runStarts sort the queue.
  if (!pendingStart_.empty() && pendingStart_.back() && pendingStart_.back()->liveOrder_ > c->liveOrder_)
    pendingUnsorted_ = true;
  c->startIndex_ = pendingStart_.size();
  pendingStart_.push_back(c);
}

// Enters a component in live_ and, by the low three bits of callbacks, in the lists for
// fixedUpdate, update and lateUpdate. Bits 101 put it in lists 0 and 2. The positions are stored
// in the component so that removal needs no search.
void Engine::registerLive(Component* c) {
  if (c->updateIndex_ != SIZE_MAX) return;
  // Despite its name this is the place in live_, not in the update list; SIZE_MAX marks a
  // component that isn't live.
  c->updateIndex_ = live_.size();
  // Counts up and is not reused, so it gives the order of going live even after the lists are
  // compacted.
  c->liveOrder_ = ++nextLiveOrder_;
  live_.push_back(c);
  unsigned hooks = c->typeInfo().callbacks;
  for (unsigned k = 0; k < 3; ++k)
    if (hooks & (1u << k)) {
      c->callIndex_[k] = calls_[k].size();
      calls_[k].push_back(c);
    }
}

// Sets the component's slots to null instead of erasing them, because a pass may be walking the
// same lists by index. A slot is cleared only if it still holds this component.
void Engine::unregisterLive(Component* c) {
  if (c->updateIndex_ != SIZE_MAX && c->updateIndex_ < live_.size() && live_[c->updateIndex_] == c) {
    live_[c->updateIndex_] = nullptr;
    // Also stands for holes in the three call lists, since a component enters those only together
    // with live_.
    ++liveHoles_;
  }
  c->updateIndex_ = SIZE_MAX;
  for (unsigned k = 0; k < 3; ++k) {
    size_t i = c->callIndex_[k];
    if (i < calls_[k].size() && calls_[k][i] == c) calls_[k][i] = nullptr;
    c->callIndex_[k] = SIZE_MAX;
  }
  if (c->startIndex_ < pendingStart_.size() && pendingStart_[c->startIndex_] == c) pendingStart_[c->startIndex_] = nullptr;
  c->startIndex_ = SIZE_MAX;
  cancelInvoke(c, nullptr);
}

// Closes the holes and keeps the order: A, null, C becomes A, C, and C's stored index goes from 2
// to 1. It must not run while a pass walks these lists, or components would slide past the pass's
// index.
void Engine::compactLive() {
  if (!liveHoles_) return;
  auto compact = [](std::vector<Component*>& v, auto index) {
    size_t j = 0;
    for (size_t i = 0; i < v.size(); ++i)
      if (v[i]) {
        index(v[i]) = j;
        v[j++] = v[i];
      }
    v.resize(j);
  };
  compact(live_, [](Component* c) -> size_t& { return c->updateIndex_; });
  compact(calls_[0], [](Component* c) -> size_t& { return c->callIndex_[0]; });
  compact(calls_[1], [](Component* c) -> size_t& { return c->callIndex_[1]; });
  compact(calls_[2], [](Component* c) -> size_t& { return c->callIndex_[2]; });
  liveHoles_ = 0;
}

namespace {
// The objects of a branch whose active state follows its root's, depth-first; inactive parts below it keep
// their state and are left out.
void collectFollowing(GameObject* g, GameObject* root, std::vector<GameObject*>& out) {
  // The root is taken whatever its own flag says, since on a switch-off that flag may already be
  // false.
  if (!g->activeSelf() && g != root) return;
  out.push_back(g);
  for (auto& c : g->children()) collectFollowing(c.get(), root, out);
}
}  // namespace

// To be called after the change, with the active state from before it. Nothing happens when the
// effective state is the same, as when an object is switched on under an inactive parent.
void Engine::refreshActive(GameObject* o, bool wasActive) {
  bool now = o->activeInHierarchy();
  if (now == wasActive) return;
  // lists borrowed from the engine, so switching an object on or off allocates nothing once warmed up;
  // a hook that switches another object meanwhile gets lists of its own
  std::vector<GameObject*> order;
  order.swap(activeOrderScratch_);
  order.clear();
  std::vector<Ref<Component>> comps;
  comps.swap(activeCompsScratch_);
  collectFollowing(o, o, order);
  if (now) {
    for (GameObject* g : order) {
      if (g->physicsBindings_ > 0) markPhysicsDirty(g);
      comps.clear();
      for (auto& c : g->components_) comps.emplace_back(c.get());
      awakeAndEnable(comps);
    }
  } else {
    for (GameObject* g : order) {
      comps.clear();
      for (auto& c : g->components_) comps.emplace_back(c.get());
      for (auto& r : comps) {
        Component* c = r.get();
        if (!c) continue;
        c->stopAllSequences();  // deactivation ends a component's sequences
        if (c->enableCalled_) {
          // Cleared before the hook, so a nested switch or destroy doesn't call onDisable twice.
          c->enableCalled_ = false;
          c->onDisable();
        }
      }
    }
  }
  order.clear();
  comps.clear();
  if (order.capacity() > activeOrderScratch_.capacity()) activeOrderScratch_.swap(order);
  if (comps.capacity() > activeCompsScratch_.capacity()) activeCompsScratch_.swap(comps);
}

// Only queues the request; processDestroys carries it out. The delay counts in scaled time: at
// time 10 a delay of 2.5 falls due at 12.5, and a negative delay counts as 0. Asking twice is
// harmless, because the second entry finds its Ref empty.
void Engine::destroy(GameObject* o, float delay) {
  if (!o) return;
  if (o->isTemplate_) {
    logError("Destroying a template is not allowed: '" + o->name_ + "'");
    return;
  }
  // Marks the object at once, so findWithTag prefers others and runStarts holds back its first
  // start call. A delayed request leaves it unmarked until it is carried out.
  if (delay <= 0) o->destroyRequested_ = true;
  destroys_.push_back({Ref<GameObject>(o), {}, Time::state().time + std::max(0.0f, delay)});
}

void Engine::destroy(Component* c, float delay) {
  if (!c) return;
  destroys_.push_back({{}, Ref<Component>(c), Time::state().time + std::max(0.0f, delay)});
}

// Takes effect within the call, so the caller must not use the pointer afterwards.
void Engine::destroyImmediate(GameObject* o) {
  if (!o) return;
  destroyNow(o);
}
void Engine::destroyImmediate(Component* c) {
  if (!c) return;
  destroyComponentNow(c);
}

void Engine::disableTree(GameObject* o) {
  // Everything in the tree is marked first, so no part of it reacts to another part going away. The list
  // is borrowed from the engine (a hook that destroys more meanwhile gets one of its own).
  std::vector<Ref<Component>> comps;
  comps.swap(destroyCompsScratch_);
  comps.clear();
  markDestroying(o, comps);
  // Returns the list on leaving the function, also when an onDisable hook throws, and leaves the
  // larger of the two buffers with the engine.
  struct GiveBack {
    std::vector<Ref<Component>>& list;
    std::vector<Ref<Component>>& home;
    ~GiveBack() {
      list.clear();
      if (list.capacity() > home.capacity()) list.swap(home);
    }
  } giveBack{comps, destroyCompsScratch_};
  for (auto& r : comps) {
    Component* c = r.get();
    if (!c) continue;
    c->stopAllSequences();
    if (c->enableCalled_) {
      c->enableCalled_ = false;
      c->onDisable();
    }
  }
}

void Engine::markDestroying(GameObject* g, std::vector<Ref<Component>>& comps) {
  g->destroyRequested_ = true;
  for (auto& c : g->components_) {
    c->destroying_ = true;
    comps.emplace_back(c.get());
  }
  for (auto& ch : g->children_) markDestroying(ch.get(), comps);
}

void Engine::destroyTreeCallbacks(GameObject* o) {
  // Only components that had awake get onDestroy. Parents come before their children here, the
  // reverse of the order in which retireCopy recycles them.
  for (auto& c : o->components_)
    if (c->awakened_) c->onDestroy();
  for (size_t i = 0; i < o->children_.size(); ++i) destroyTreeCallbacks(o->children_[i].get());
}

// Takes an object out of its parent's children or its scene's roots and hands over ownership;
// dropping the result destroys the object. Erasing keeps the order of the siblings, on which
// sceneOrderBefore depends. Null means it was in neither list.
std::unique_ptr<GameObject> Engine::detach(GameObject* o) {
  auto take = [&](std::vector<std::unique_ptr<GameObject>>& v) -> std::unique_ptr<GameObject> {
    for (auto it = v.begin(); it != v.end(); ++it)
      if (it->get() == o) {
        auto p = std::move(*it);
        v.erase(it);
        return p;
      }
    return nullptr;
  };
  if (o->parent_) return take(o->parent_->children_);
  if (o->scene_) return take(o->scene_->roots);
  return nullptr;
}

void Engine::destroyNow(GameObject* o) {
  Ref<GameObject> ref(o);
  o->destroyRequested_ = true;
  if (o->live_) {
    // every component of the tree is disabled before any is destroyed
    disableTree(o);
    // A hook may have destroyed this same object, which leaves o dangling; the Ref tells.
    if (!ref) return;
    destroyTreeCallbacks(o);
    if (!ref) return;
  }
  auto owned = detach(o);
  // An object made from a template goes back to it if possible. Otherwise ownership is still here
  // and the object ends now.
  if (!retireCopy(owned)) owned.reset();
}

void Engine::destroyComponentNow(Component* c) {
  GameObject* o = c->owner_;
  if (!o) return;
  Ref<Component> ref(c);
  c->destroying_ = true;
  c->stopAllSequences();
  if (c->enableCalled_) {
    c->enableCalled_ = false;
    c->onDisable();
  }
  if (ref && c->awakened_) c->onDestroy();
  if (!ref) return;
  auto& v = o->components_;
  for (auto it = v.begin(); it != v.end(); ++it)
    if (it->get() == c) {
      // Holds the component until it has left the list, so its destructor runs when components_ is
      // consistent again.
      auto keep = std::move(*it);
      v.erase(it);
      break;
    }
}

void Engine::processDestroys(bool all) {
  double now = Time::state().time;
  // Destroys asked for by destroy callbacks run in the same pass.
  // The due ones move to a list kept from pass to pass (a destroy callback that runs destroys again
  // gets a list of its own); the rest stay in place, so a frame with only later destroys allocates nothing.
  std::vector<PendingDestroy> own;
  std::vector<PendingDestroy>& due = destroyingNow_ ? own : destroysDue_;
  bool outer = !destroyingNow_;
  destroyingNow_ = true;
  // Each round handles what the callbacks of the round before asked for. The limit of 64 stops
  // objects that keep destroying and creating each other from hanging the frame; what is left
  // waits for the next call.
  for (int guard = 0; guard < 64; ++guard) {
    due.clear();
    size_t keep = 0;
    for (size_t i = 0; i < destroys_.size(); ++i) {
      // Splits the list in place. With due times 1, 9, 2 at time 5, entries 1 and 2 move to due
      // and 9 slides to the front. The small tolerance absorbs rounding in summed times.
      if (all || destroys_[i].due <= now + 1e-9) due.push_back(std::move(destroys_[i]));
      else if (keep != i) destroys_[keep++] = std::move(destroys_[i]);
      else ++keep;
    }
    destroys_.erase(destroys_.begin() + std::ptrdiff_t(keep), destroys_.end());
    if (due.empty()) break;
    for (auto& d : due) {
      if (GameObject* o = d.object.get()) destroyNow(o);
      else if (Component* c = d.component.get()) destroyComponentNow(c);
    }
  }
  due.clear();
  if (outer) destroyingNow_ = false;
}

void Engine::dontDestroyOnLoad(GameObject* o) {
  if (!o) return;
  if (o->parent_) {
    logWarning("DontDestroyOnLoad only works for root objects: '" + o->name_ + "'");
    return;
  }
  if (o->scene_ == persistent_.get()) return;
  // Must come before scene_ changes, because detach uses scene_ to find the list that owns the
  // root. performSceneLoad unloads only the active scene, so the object then survives scene
  // changes.
  auto owned = detach(o);
  if (!owned) return;
  o->scene_ = persistent_.get();
  persistent_->roots.push_back(std::move(owned));
}

std::vector<GameObject*> Engine::allObjects(bool includeInactive) const {
  std::vector<GameObject*> out;
  std::function<void(GameObject*)> walk = [&](GameObject* o) {
    // Leaves out the whole branch. Since the walk starts at the roots, testing each object's own
    // flag is enough to know that its parents are active.
    if (!includeInactive && !o->activeSelf_) return;
    out.push_back(o);
    for (auto& c : o->children_) walk(c.get());
  };
  for (auto& r : active_->roots) walk(r.get());
  for (auto& r : persistent_->roots) walk(r.get());
  return out;
}

// Files the object under its tag and name and stores its position in each list. While it is
// indexed, tag_ and name_ must not change without refiling, or unindexObject would look under the
// wrong key.
void Engine::indexObject(GameObject* o) {
  if (o->indexed_) return;
  auto& t = byTag_[o->tag_];
  o->tagSlot_ = t.size();
  t.push_back(o);
  auto& n = byName_[o->name_];
  o->nameSlot_ = n.size();
  n.push_back(o);
  o->indexed_ = true;
}

void Engine::unindexObject(GameObject* o) {
  if (!o->indexed_) return;
  auto take = [o](std::unordered_map<std::string, std::vector<GameObject*>>& index, const std::string& key,
                  size_t GameObject::*slot) {
    auto it = index.find(key);
    if (it == index.end()) return;
    auto& v = it->second;
    size_t i = o->*slot;
    if (i >= v.size() || v[i] != o) return;
    // The last entry fills the gap, so removal takes constant time: removing A from A, B, C leaves
    // C, B. The lists therefore aren't in scene order, and lookups sort or compare with
    // sceneOrderBefore.
    GameObject* last = v.back();
    v[i] = last;
    last->*slot = i;
    v.pop_back();
  };
  take(byTag_, o->tag_, &GameObject::tagSlot_);
  take(byName_, o->name_, &GameObject::nameSlot_);
  o->indexed_ = false;
}

// Depth-first order of the hierarchy, active scene first. The deeper object is lifted to the
// other's depth, then both climb until they share a parent, and their places among its children
// decide. Equal objects give false, as std::sort requires.
bool Engine::sceneOrderBefore(const GameObject* a, const GameObject* b) const {
  if (a == b) return false;
  auto depth = [](const GameObject* o) {
    int d = 0;
    for (; o->parent_; o = o->parent_) ++d;
    return d;
  };
  int da = depth(a), db = depth(b);
  const GameObject *x = a, *y = b;
  for (int d = da; d > db; --d) x = x->parent_;
  for (int d = db; d > da; --d) y = y->parent_;
  if (x == y) return da < db;  // an ancestor comes before what is under it
  // Two roots both have a null parent, so the climb ends there at the latest.
  while (x->parent_ != y->parent_) {
    x = x->parent_;
    y = y->parent_;
  }
  const std::vector<std::unique_ptr<GameObject>>* list = nullptr;
  if (x->parent_) {
    list = &x->parent_->children_;
  } else {
    if (x->scene_ != y->scene_) return x->scene_ == active_.get();
    if (!x->scene_) return false;
    list = &x->scene_->roots;
  }
  for (auto& c : *list) {
    if (c.get() == x) return true;
    if (c.get() == y) return false;
  }
  return false;
}

// The first object of the index entry in scene order that is active and not skipped.
template <class Skip>
GameObject* Engine::firstInSceneOrder(const std::string& key, bool byTag, Skip skip) const {
  const auto& index = byTag ? byTag_ : byName_;
  auto it = index.find(key);
  if (it == index.end()) return nullptr;
  GameObject* found = nullptr;
  // One pass that keeps the earliest match so far, which is cheaper than sorting when a single
  // object is wanted.
  for (GameObject* o : it->second) {
    if (!o->activeInHierarchy() || skip(o)) continue;
    if (!found || sceneOrderBefore(o, found)) found = o;
  }
  return found;
}

GameObject* Engine::findWithTag(const std::string& tag) const {
  // an object that is going away this frame is found only when nothing else has the tag
  if (GameObject* o = firstInSceneOrder(tag, true, [](GameObject* g) { return g->destroyRequested_; })) return o;
  return firstInSceneOrder(tag, true, [](GameObject*) { return false; });
}

// Returns the active objects in scene order. Unlike findWithTag it makes no difference for objects
// already marked for destruction.
std::vector<GameObject*> Engine::findGameObjectsWithTag(const std::string& tag) const {
  std::vector<GameObject*> out;
  auto it = byTag_.find(tag);
  if (it == byTag_.end()) return out;
  for (GameObject* o : it->second)
    if (o->activeInHierarchy()) out.push_back(o);
  std::sort(out.begin(), out.end(), [this](GameObject* a, GameObject* b) { return sceneOrderBefore(a, b); });
  return out;
}

GameObject* Engine::find(const std::string& nameOrPath) const {
  if (nameOrPath.find('/') != std::string::npos) {
    // "/World/Door/Knob" looks for a root "World" and then the child path "Door/Knob"; the leading
    // slash is optional. If several roots share the name, each is tried until one has the path. A
    // name without a slash may lie at any depth.
    std::string p = nameOrPath[0] == '/' ? nameOrPath.substr(1) : nameOrPath;
    size_t slash = p.find('/');
    std::string rootName = p.substr(0, slash);
    for (Scene* s : {active_.get(), persistent_.get()})
      for (auto& r : s->roots)
        if (r->name_ == rootName && r->activeSelf_) {
          GameObject* g = slash == std::string::npos ? r.get() : r->findChild(p.substr(slash + 1));
          if (g && g->activeInHierarchy()) return g;
        }
    return nullptr;
  }
  return firstInSceneOrder(nameOrPath, false, [](GameObject*) { return false; });
}

Camera* Engine::mainCamera() const {
  // A tagged object without an enabled Camera is skipped, so a later one in scene order can serve.
  GameObject* o = firstInSceneOrder("MainCamera", true, [](GameObject* g) {
    auto* c = g->getComponent<Camera>();
    return !c || !c->enabled();
  });
  return o ? o->getComponent<Camera>() : nullptr;
}

// ---- templates and resources ----
GameObject* Engine::codeTemplate(std::string_view name, const std::function<void(GameObject&)>& build) {
  auto it = codeTemplates_.find(name);
  if (it != codeTemplates_.end() && it->second) return it->second.get();
  auto root = std::make_unique<GameObject>(std::string(name));
  root->isTemplate_ = true;
  root->copiesKeepName_ = true;
  if (build) build(*root);
  GameObject* raw = root.get();
  codeTemplates_.insert_or_assign(std::string(name), Ref<GameObject>(raw));
  templates_.push_back(std::move(root));
  return raw;
}

TemplateRef Engine::loadTemplate(const std::string& path) {
  auto it = templateByPath_.find(path);
  if (it != templateByPath_.end() && it->second) return {it->second, path};
  auto root = loadTemplateFile(*this, path);
  Ref<GameObject> ref(root.get());
  // Entered only after the file has loaded, so a load that throws leaves nothing in the table and
  // the next call tries again.
  templateByPath_[path] = ref;
  templates_.push_back(std::move(root));
  return {ref, path};
}

void Engine::registerResourceLoader(const std::string& kind, ResourceLoader loader) {
  resourceLoaders()[kind] = std::move(loader);
}

std::shared_ptr<Resource> Engine::loadResource(const std::string& kind, const std::string& path) {
  std::string key = kind + ":" + path;
  auto it = resources_.find(key);
  if (it != resources_.end()) return it->second;
  auto l = resourceLoaders().find(kind);
  // Both failures throw before anything is cached, so a later call with the same kind and path
  // tries afresh.
  if (l == resourceLoaders().end()) throw ContentError("no loader for resources of kind '" + kind + "'");
  auto r = l->second(*this, path);
  if (!r) throw ContentError("missing " + kind + " resource '" + path + "'");
  r->path = path;
  resources_[key] = r;
  return r;
}

// ---- scenes ----
int Engine::sceneIndex(const std::string& name) const {
  for (size_t i = 0; i < project_.scenes.size(); ++i)
    if (project_.scenes[i].name == name) return int(i);
  return -1;
}

void Engine::loadScene(const std::string& name) {
  int i = sceneIndex(name);
  if (i < 0) {
    logError("Scene '" + name + "' couldn't be loaded because it is not in the scene list");
    return;
  }
  // Only noted here; frame changes the scene after its update passes and destroys. Of several
  // requests in one frame the last one wins.
  pendingScene_ = i;
}

void Engine::loadScene(int buildIndex) {
  if (buildIndex < 0 || size_t(buildIndex) >= project_.scenes.size()) {
    logError("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded");
    return;
  }
  pendingScene_ = buildIndex;
}

// Loads at once and throws on an unknown name, where loadScene logs and waits. Loading compacts
// the component lists, so it must not be called from a hook inside one of frame's passes.
void Engine::loadSceneNow(const std::string& name) {
  int i = sceneIndex(name);
  if (i < 0) throw ContentError("unknown scene '" + name + "' (not in the scene list of project.json)");
  performSceneLoad(i);
  processDestroys(false);
}

void Engine::unloadScene(Scene& scene) {
  // While this is raised retireCopy refuses, so copies destroyed by hooks during the unload aren't
  // put aside.
  ++unloading_;
  // the whole scene is disabled before any of it is destroyed
  std::vector<Ref<GameObject>> roots;
  for (auto& r : scene.roots) roots.emplace_back(r.get());
  for (auto& r : roots)
    if (GameObject* o = r.get(); o && o->live_) disableTree(o);
  for (auto& r : roots)
    if (GameObject* o = r.get(); o && o->live_) destroyTreeCallbacks(o);
  // copies of templates are kept for the next scene, as when they are destroyed during one
  auto roots_ = std::move(scene.roots);
  scene.roots.clear();
  --unloading_;
  for (auto& r : roots_) retireCopy(r);
  ++unloading_;
  roots_.clear();
  --unloading_;
}

void Engine::performSceneLoad(int index) {
  // Reset first, so a loadScene called by a hook during this load is kept for the next frame.
  pendingScene_ = -1;
  const SceneEntry& entry = project_.scenes[size_t(index)];
  unloadScene(*active_);
  // The outgoing scene had replaced the collision matrix, so the saved one is put back before the
  // new scene may save it again.
  if (!active_->collisionMatrix.empty() && !matrixBeforeScene_.empty()) {
    project_.collisionMatrix = std::move(matrixBeforeScene_);
    matrixBeforeScene_.clear();
    physics_->refilterAll();
  }
  // delayed destroys of the old scene's objects are void now
  std::erase_if(destroys_, [](const PendingDestroy& d) { return !d.object && !d.component; });
  compactLive();
  auto scene = std::make_unique<Scene>();
  scene->name = entry.name;
  scene->buildIndex = index;
  loadSceneFile(*this, entry.file, *scene);
  if (!scene->collisionMatrix.empty()) {
    matrixBeforeScene_ = project_.collisionMatrix;
    project_.collisionMatrix = scene->collisionMatrix;
    physics_->refilterAll();
  }
  // The scene becomes active before makeLive, so objects made by its hooks land in it and lookups
  // use its order.
  active_ = std::move(scene);
  Time::state().sceneLoadTime = Time::state().time;
  // The roots are copied out because hooks may add new ones to the scene's own list during the
  // loop.
  std::vector<GameObject*> roots;
  for (auto& r : active_->roots) roots.push_back(r.get());
  for (GameObject* r : roots) makeLive(r);
  sceneLoaded_.emit(active_.get(), LoadSceneMode::Single);
}

// ---- sequences and delayed calls ----
Engine::SequenceEntry* Engine::findSequence(SequenceId id) const {
  // An id holds the slot in its low 32 bits and a generation in the high ones: slot 5 in its
  // second use gives 0x200000005. An id from an earlier use fails the comparison. The generation
  // is raised before use, so the first one is 1 and an id differs from 0.
  size_t slot = size_t(id & 0xffffffffu);
  if (id == 0 || slot >= sequenceSlots_.size()) return nullptr;
  SequenceEntry* e = sequenceSlots_[slot].get();
  return e->id == id ? e : nullptr;
}

void Engine::endSequence(SequenceEntry* e) {
  if (e->orderIndex < sequenceOrder_.size()) {
    // Leaves a hole rather than erasing, because runSequences may be walking this list.
    sequenceOrder_[e->orderIndex] = UINT32_MAX;
    ++sequenceHoles_;
  }
  uint32_t slot = uint32_t(e->id & 0xffffffffu);
  e->orderIndex = SIZE_MAX;
  e->id = 0;
  e->owner.reset();
  e->running = e->stopRequested = false;
  // The coroutine moves to a local, so it is destroyed on return, when the slot is already free
  // and consistent.
  Sequence ended = std::move(e->root);
  e->state.predicate = nullptr;
  freeSequenceSlots_.push_back(slot);
  // the coroutine goes last: what its locals do when they end may start or stop sequences
}

// Returns 0 for an empty sequence. The id of one that ended before its first wait is returned too,
// but findSequence no longer finds it.
SequenceId Engine::startSequence(Component* owner, Sequence sequence) {
  if (!sequence.valid()) return 0;
  uint32_t slot;
  if (!freeSequenceSlots_.empty()) {
    slot = freeSequenceSlots_.back();
    freeSequenceSlots_.pop_back();
  } else {
    // slots come in blocks that double, so a scene whose sequences keep meeting a new peak stops
    // making them soon
    size_t had = sequenceSlots_.size(), more = std::max<size_t>(64, had);
    sequenceSlots_.reserve(had + more);
    // Room for every slot is reserved now, so endSequence needs no allocation to return one.
    freeSequenceSlots_.reserve(had + more);
    for (size_t i = had; i < had + more; ++i) sequenceSlots_.push_back(std::make_unique<SequenceEntry>());
    // Pushed from high to low, so the lowest comes off first: a first block uses slot 0 now and
    // then hands out 1, 2 and so on. The table grows from 64 to 128 to 256.
    for (size_t i = had + more; i-- > had + 1;) freeSequenceSlots_.push_back(uint32_t(i));
    slot = uint32_t(had);
  }
  SequenceEntry* e = sequenceSlots_[slot].get();
  SequenceId id = (SequenceId(++e->generation) << 32) | slot;
  e->id = id;
  e->owner = Ref<Component>(owner);
  e->root = std::move(sequence);
  e->state = SequenceState{};
  e->root.handle().promise().state = &e->state;
  e->state.current = e->root.handle();
  e->orderIndex = sequenceOrder_.size();
  sequenceOrder_.push_back(slot);
  // Registered with its owner before the first resume, so the owner can already stop it from
  // inside.
  owner->sequences_.push_back(id);
  // runs synchronously up to its first wait
  e->running = true;
  e->state.current.resume();
  e->running = false;
  if (e->state.done || e->stopRequested) {
    // The coroutine may have destroyed its owner while it ran, so the owner is looked up again
    // through the Ref.
    if (Component* c = e->owner.get()) c->sequences_.remove(id);
    endSequence(e);
  }
  return id;
}

void Engine::stopSequence(SequenceId id) {
  SequenceEntry* e = findSequence(id);
  if (!e) return;
  if (e->running) e->stopRequested = true;  // a sequence that stops itself ends at its next wait
  else endSequence(e);
}

void Engine::runSequences() {
  const TimeState& t = Time::state();
  size_t n = sequenceOrder_.size();  // sequences started while these run wait for the next frame
  for (size_t i = 0; i < n; ++i) {
    uint32_t slot = sequenceOrder_[i];
    if (slot == UINT32_MAX) continue;
    SequenceEntry* e = sequenceSlots_[slot].get();
    SequenceId id = e->id;
    Component* owner = e->owner.get();
    if (!owner) {
      endSequence(e);
      continue;
    }
    SequenceState& st = e->state;
    // A sequence isn't resumed in the frame recorded in fromFrame, even if its condition already
    // holds.
    if (t.frameCount <= st.fromFrame) continue;
    bool ready = false;
    switch (st.wait) {
      case SequenceState::Wait::Scaled: ready = t.time + 1e-9 >= st.until; break;
      case SequenceState::Wait::Realtime: ready = t.unscaledTime + 1e-9 >= st.until; break;
      case SequenceState::Wait::Frame: ready = true; break;
      case SequenceState::Wait::Until: ready = !st.predicate || st.predicate(); break;
      case SequenceState::Wait::None: ready = true; break;
    }
    if (!ready) continue;
    // Cleared before resuming, so the body sets its next wait on a clean state and a finished wait
    // isn't tested again.
    st.wait = SequenceState::Wait::None;
    e->running = true;
    st.current.resume();
    // the sequence may have destroyed its owner or stopped itself; a running entry is never freed
    e->running = false;
    if (e->state.done || e->stopRequested) {
      if (Component* c = e->owner.get()) c->sequences_.remove(id);
      endSequence(e);
    }
  }
  if (sequenceHoles_) {
    // Closes the holes in order after the pass. Slots 4, hole, 9 become 4, 9, and the entry in
    // slot 9 gets orderIndex 1.
    size_t j = 0;
    for (uint32_t slot : sequenceOrder_)
      if (slot != UINT32_MAX) {
        sequenceSlots_[slot]->orderIndex = j;
        sequenceOrder_[j++] = slot;
      }
    sequenceOrder_.resize(j);
    sequenceHoles_ = 0;
  }
}

// A negative rate means a single call; zero or more repeats. At time 3, delay 0.5 and rate 2 give
// calls due at 3.5, 5.5 and 7.5. An unknown operation is reported now rather than when it would
// fall due.
void Engine::scheduleInvoke(Component* owner, const std::string& op, float delay, float rate) {
  if (!owner->typeInfo().findOp(op)) {
    logError("Trying to invoke '" + op + "' on " + owner->typeName() + ": it has no operation of that name");
    return;
  }
  // Ids rise, and runInvokes relies on visiting them in that order to tell new calls from old.
  uint64_t id = ++nextInvokeId_;
  double due = Time::state().time + std::max(0.0f, delay);
  if (spareInvokes_.empty()) {
    invokes_.emplace(id, InvokeEntry{Ref<Component>(owner), op, due, rate});
  } else {
    // an entry of a finished call is used again, name storage and all
    auto node = std::move(spareInvokes_.back());
    spareInvokes_.pop_back();
    node.key() = id;
    InvokeEntry& e = node.mapped();
    e.owner = Ref<Component>(owner);
    e.op = op;
    e.due = due;
    e.rate = rate;
    e.cancelled = false;
    invokes_.insert(std::move(node));
  }
  owner->invokes_.push_back(id);
}

// Only marks entries, since an operation may cancel while runInvokes stands on that very entry;
// the sweep at the end of that pass removes them. A null op cancels all calls of the owner.
void Engine::cancelInvoke(Component* owner, const std::string* op) {
  for (uint64_t id : owner->invokes_) {
    auto it = invokes_.find(id);
    if (it != invokes_.end() && (!op || it->second.op == *op)) it->second.cancelled = true;
  }
}

bool Engine::isInvoking(const Component* owner, const std::string& op) const {
  for (uint64_t id : owner->invokes_) {
    auto it = invokes_.find(id);
    if (it != invokes_.end() && !it->second.cancelled && it->second.op == op) return true;
  }
  return false;
}

void Engine::runInvokes() {
  double now = Time::state().time;
  uint64_t last = nextInvokeId_;  // calls asked for while these run wait for the next frame
  // entries stay in place during the pass, so an operation may schedule or cancel freely
  for (auto it = invokes_.begin(); it != invokes_.end() && it->first <= last; ++it) {
    InvokeEntry& in = it->second;
    // A repeating call faster than the frame runs once for every time it fell due. The entry is read
    // again after each call: the operation may cancel it or schedule more calls.
    while (!in.cancelled && in.due <= now + 1e-9) {
      Component* c = in.owner.get();
      if (!c) {
        in.cancelled = true;
        break;
      }
      if (in.rate >= 0) {
        // Moved on before the call. With rate 0.01, due 1.00 and time 1.025, the operation runs
        // for 1.00, 1.01 and 1.02. The minimum step keeps a rate of 0 from looping forever.
        in.due += std::max(in.rate, 1e-4f);
      } else {
        // A single call is marked done before it runs, so isInvoking is already false inside the
        // operation unless it schedules itself again.
        in.cancelled = true;
      }
      if (!c->destroying_) c->callOperation(in.op);  // delayed calls also reach disabled components
    }
  }
  for (auto it = invokes_.begin(); it != invokes_.end();) {
    if (!it->second.cancelled && it->second.owner) {
      ++it;
      continue;
    }
    if (Component* c = it->second.owner.get()) c->invokes_.remove(it->first);
    // Taken before extract, which removes the node from the map and keeps it as a spare for
    // scheduleInvoke.
    auto next = std::next(it);
    spareInvokes_.push_back(invokes_.extract(it));
    it = next;
  }
}

// ---- the loop ----
void Engine::runStarts() {
  // components made so far get their first-frame call, in the order they went live
  if (pendingUnsorted_) {
    // The holes must go first, because the comparison below reads liveOrder_ through each pointer.
    std::erase(pendingStart_, nullptr);
    // each component went live at its own count, so a plain sort (which needs no buffer) keeps the order
    std::sort(pendingStart_.begin(), pendingStart_.end(),
                     [](Component* a, Component* b) { return a->liveOrder_ < b->liveOrder_; });
    for (size_t i = 0; i < pendingStart_.size(); ++i) pendingStart_[i]->startIndex_ = i;
    pendingUnsorted_ = false;
  }
  // The size is read again each time, so a component queued by a start call gets its own start in
  // this same pass.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    if (!c) continue;
    if (c->started_ || c->destroying_ || !c->enableCalled_) {
      // a component disabled before its first frame joins again when it is enabled
      pendingStart_[i] = nullptr;
      c->startIndex_ = SIZE_MAX;
      continue;
    }
    // Stays queued for a later pass, unlike the case above, which leaves the queue.
    if (!c->isActiveAndEnabled() || c->owner_->destroyRequested_) continue;
    // Unqueued and marked before the call, so start may destroy its own component without the
    // queue being touched afterwards.
    pendingStart_[i] = nullptr;
    c->startIndex_ = SIZE_MAX;
    c->started_ = true;
    c->start();
  }
  size_t j = 0;
  for (size_t i = 0; i < pendingStart_.size(); ++i)
    if (Component* c = pendingStart_[i]) {
      c->startIndex_ = j;
      pendingStart_[j++] = c;
    }
  pendingStart_.resize(j);
}

void Engine::markPhysicsDirty(GameObject* o) {
  // only the moved object is noted; the bodies below it are gathered once, before the next step
  if (o->subtreeBindings_ > 0 && !o->physicsDirty_) {
    o->physicsDirty_ = true;
    physicsDirty_.emplace_back(o);
  }
}

std::vector<Ref<GameObject>> Engine::takePhysicsDirty() {
  std::vector<Ref<GameObject>> out;
  takePhysicsDirty(out);
  return out;
}

void Engine::takePhysicsDirty(std::vector<Ref<GameObject>>& out) {
  out.clear();
  // The flags are lowered first so that gather can use them as marks for what it has already
  // added. If a parent and its child both moved, the child's body is listed once.
  for (auto& r : physicsDirty_)
    if (GameObject* o = r.get()) o->physicsDirty_ = false;
  // depth-first below each moved object, into the branches that hold bodies or colliders
  auto gather = [&out](auto& self, GameObject* o) -> void {
    if (o->physicsBindings_ > 0 && !o->physicsDirty_) {
      o->physicsDirty_ = true;
      out.emplace_back(o);
    }
    // More bindings in the subtree than on the object itself means that some lie below: 3 against
    // 1 goes on, 1 against 1 stops.
    if (o->subtreeBindings_ > o->physicsBindings_)
      for (auto& c : o->children_)
        if (c->subtreeBindings_ > 0) self(self, c.get());
  };
  for (auto& r : physicsDirty_)
    if (GameObject* o = r.get()) gather(gather, o);
  physicsDirty_.clear();
  // Lowered again at the end, or markPhysicsDirty would ignore the next move of these objects.
  for (auto& r : out)
    if (GameObject* o = r.get()) o->physicsDirty_ = false;
}

void Engine::frame(float realDt) {
  TimeState& t = Time::state();
  inFrame_ = true;
  for (auto& h : hooks_)
    if (h.beforeFrame) h.beforeFrame();
  // replies that arrived since the last frame reach their callbacks before any update
  Http::poll();
  // Long frames are cut before scaling: realDt 0.5 with a maximum of 0.1 and a time scale of 2
  // gives 0.2. The unscaled clock below still takes the full 0.5.
  float dt = std::min(realDt, t.maximumDeltaTime) * t.timeScale;
  ++t.frameCount;
  t.unscaledDeltaTime = realDt;
  t.unscaledTime += realDt;
  double target = t.frameTime + dt;

  runStarts();
  physics_->restoreExactPoses();  // the steps see exact poses, whatever was drawn
  // physics steps at a fixed step of scaled time, none at time scale 0
  while (t.fixedTime + t.fixedDeltaTime <= target + 1e-9 && dt > 0) {
    t.inFixedStep = true;
    t.fixedTime += t.fixedDeltaTime;
    t.time = t.fixedTime;
    t.deltaTime = t.fixedDeltaTime;
    auto& fixed = calls_[0];
    // The count is fixed before the pass, so components that go live during it wait for the next
    // one, and those removed show up as null.
    size_t n = fixed.size();
    for (size_t i = 0; i < n; ++i) {
      Component* c = fixed[i];
      if (c && c->started_ && !c->destroying_ && c->isActiveAndEnabled()) c->fixedUpdate();
    }
    physics_->simulate(t.fixedDeltaTime);
    t.inFixedStep = false;
    // Components made during the step are started now, so they can take part in the next one.
    runStarts();
  }
  // The part of a step left over sets the drawn pose: in the example above (1.05 - 1.04) / 0.02 =
  // 0.5, halfway.
  if (t.fixedDeltaTime > 0) physics_->interpolatePoses(float((target - t.fixedTime) / t.fixedDeltaTime));
  t.frameTime = target;
  t.time = target;
  t.deltaTime = dt;
  t.frameDeltaTime = dt;

  runStarts();
  auto& updates = calls_[1];
  size_t n = updates.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = updates[i];
    if (c && c->started_ && !c->destroying_ && c->isActiveAndEnabled()) c->update();
  }
  runInvokes();
  runSequences();
  auto& lates = calls_[2];
  n = lates.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = lates[i];
    if (c && c->started_ && !c->destroying_ && c->isActiveAndEnabled()) c->lateUpdate();
  }
  // Destroys wait until here, so an object destroyed with destroy during the frame still exists
  // through lateUpdate.
  processDestroys(false);
  if (pendingScene_ >= 0) {
    performSceneLoad(pendingScene_);
    // Carries out destroys asked for by the new scene's first hooks.
    processDestroys(false);
  }
  // The passes are over, so indexes may change now.
  compactLive();
  physics_->flushEvents();
  inFrame_ = false;
  for (auto& h : hooks_)
    if (h.afterFrame) h.afterFrame();
}

void Engine::applicationPause(bool paused) {
  applicationPaused_.emit(paused);
  size_t n = live_.size();
  // Reaches disabled components too, as long as they have had awake.
  for (size_t i = 0; i < n; ++i)
    if (Component* c = live_[i]; c && c->awakened_ && !c->destroying_) c->onApplicationPause(paused);
}

void Engine::quit() {
  if (quitting_) return;
  // quit callbacks come before any destroy callback
  size_t n = live_.size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = live_[i]; c && c->awakened_ && !c->destroying_) c->onApplicationQuit();
  // Disable and destroy callbacks then read exact poses rather than the interpolated ones used for
  // drawing.
  physics_->restoreExactPoses();
  // Set before unloading, so retireCopy refuses and the objects are destroyed rather than kept as
  // spares.
  quitting_ = true;
  unloadScene(*active_);
  unloadScene(*persistent_);
  compactLive();
}

}  // namespace engine
