/*
 * Keeps the tree of game objects: a parent owns its children and a scene owns its roots, so
 * changing parents hands over ownership. Whether an object is active depends on its whole parent
 * chain, and the answer is cached per object against a version. Changes to the tree or to an
 * active flag therefore read the old answer first, call hierarchyChanged, and then hand the old
 * answer to the engine if the object is live. Name, tag and layer changes reach the engine only
 * for objects that are indexed or have physics bindings.
 */
#include "engine/core/GameObject.h"
#include "engine/core/EngineInternal.h"

#include "engine/core/Engine.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() {
  // Children first, then components in reverse order of declaration.
  children_.clear();
  while (!components_.empty()) components_.pop_back();
  if (indexed_)
    if (Engine* e = Engine::current()) detail::EngineInternal::unindexObject(*e, this);
}

void GameObject::setName(std::string n) {
  if (n == name_) return;
  Engine* e = indexed_ ? Engine::current() : nullptr;
  // The index is keyed by name, so the object must leave it under the old name before rejoining
  // under the new one.
  if (e) detail::EngineInternal::unindexObject(*e, this);
  name_ = std::move(n);
  if (e) detail::EngineInternal::indexObject(*e, this);
}

void GameObject::setTag(std::string t) {
  if (t == tag_) return;
  Engine* e = indexed_ ? Engine::current() : nullptr;
  if (e) detail::EngineInternal::unindexObject(*e, this);
  tag_ = std::move(t);
  if (e) detail::EngineInternal::indexObject(*e, this);
}

// physicsBindings_ counts the object's own bindings, subtreeBindings_ also those below it. Adding
// 2 on a child raises both of its counts by 2, but only the second one of its parent.
void GameObject::addPhysicsBinding(int delta) {
  physicsBindings_ += delta;
  for (GameObject* o = this; o; o = o->parent_) o->subtreeBindings_ += delta;
}

void GameObject::setLayer(int layer) {
  if (layer < 0 || layer > 31) return;
  layer_ = layer;
  if (physicsBindings_ > 0)
    if (Engine* e = Engine::current()) detail::EngineInternal::markPhysicsDirty(*e, this);
}

bool GameObject::activeInHierarchy() const {
  // Up to the nearest ancestor whose answer is still known (or an inactive one), then the answer is
  // kept on the way.
  const uint64_t version = hierarchyVersion_;
  bool result = true;
  const GameObject* stop = nullptr;
  for (const GameObject* o = this; o; o = o->parent_) {
    if (o->activeVersion_ == version) {
      result = o->activeCached_;
      stop = o;
      break;
    }
    if (!o->activeSelf_) {
      result = false;
      // The inactive object is stamped false as well, but not its ancestors, about which nothing
      // was learned. With root A, inactive B and its child C, asking C stamps C and B and leaves A
      // alone.
      stop = o->parent_;
      break;
    }
  }
  for (const GameObject* o = this; o != stop; o = o->parent_) {
    o->activeVersion_ = version;
    o->activeCached_ = result;
  }
  return result;
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  bool was = activeInHierarchy();
  activeSelf_ = active;
  hierarchyChanged();
  if (live_)
    if (Engine* e = Engine::current()) detail::EngineInternal::refreshActive(*e, this, was);
}

Scene* GameObject::scene() const {
  const GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return o->scene_;
}

Component* GameObject::getComponentByTypeName(const std::string& typeName) const {
  for (auto& c : components_)
    if (c->typeName() == typeName) return c.get();
  return nullptr;
}

Component* GameObject::attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->owner_ = this;
  components_.push_back(std::move(c));
  if (live_) {
    Engine& e = Engine::instance();
    detail::EngineInternal::registerLive(e, raw);
    if (activeInHierarchy()) {
      raw->awakened_ = true;
      raw->awake();
      // awake() is component code and may have disabled the component or deactivated the object,
      // so the conditions are checked afresh.
      if (raw->owner_ && raw->enabled_ && activeInHierarchy() && !raw->destroying_) {
        raw->enableCalled_ = true;
        detail::EngineInternal::queueStart(e, raw);
        raw->onEnable();
      }
    }
  }
  return raw;
}

GameObject* GameObject::findChild(const std::string& path) const {
  const GameObject* cur = this;
  size_t start = 0;
  // Empty parts are skipped: "/arm//hand" finds the same child as "arm/hand", and an empty path
  // gives this object. Among siblings sharing a name only the first is followed.
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (!part.empty()) {
      const GameObject* next = nullptr;
      for (auto& c : cur->children_)
        if (c->name_ == part) {
          next = c.get();
          break;
        }
      if (!next) return nullptr;
      cur = next;
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<GameObject*>(cur);
}

std::string GameObject::path() const {
  std::string p;
  for (const GameObject* o = this; o; o = o->parent_) p = "/" + o->name_ + p;
  return p;
}

void GameObject::setParent(GameObject* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  for (GameObject* p = newParent; p; p = p->parent_)
    if (p == this) return;  // never under its own descendant
  // The world pose has to be read while the old parent still applies.
  glm::vec3 pos = transform_.position();
  glm::quat rot = transform_.rotation();
  glm::vec3 scale = transform_.lossyScale();
  bool wasActive = activeInHierarchy();
  Engine* e = Engine::current();
  std::unique_ptr<GameObject> self;
  if (parent_) {
    auto& v = parent_->children_;
    for (auto it = v.begin(); it != v.end(); ++it)
      if (it->get() == this) {
        // self owns the object between the two lists; erasing a slot that still held it would
        // delete the object.
        self = std::move(*it);
        v.erase(it);
        break;
      }
  } else if (scene_) {
    auto& v = scene_->roots;
    for (auto it = v.begin(); it != v.end(); ++it)
      if (it->get() == this) {
        self = std::move(*it);
        v.erase(it);
        break;
      }
  }
  if (!self) return;  // a template root or an object outside any scene cannot move
  // Children have a null scene_, so theirs is found through the old parent before parent_ changes.
  Scene* oldScene = scene_ ? scene_ : (parent_ ? parent_->scene() : nullptr);
  // The counts leave the old ancestors here and join the new ones once parent_ has changed.
  if (subtreeBindings_)
    for (GameObject* p = parent_; p; p = p->parent_) p->subtreeBindings_ -= subtreeBindings_;
  parent_ = newParent;
  hierarchyChanged();
  if (subtreeBindings_)
    for (GameObject* p = parent_; p; p = p->parent_) p->subtreeBindings_ += subtreeBindings_;
  if (newParent) {
    scene_ = nullptr;
    newParent->children_.push_back(std::move(self));
  } else {
    scene_ = oldScene ? oldScene : (e ? e->activeScene() : nullptr);
    if (scene_) scene_->roots.push_back(std::move(self));
  }
  if (worldPositionStays) {
    transform_.setPosition(pos);
    transform_.setRotation(rot);
    glm::vec3 ps = newParent ? newParent->transform_.lossyScale() : glm::vec3(1);
    // World scale 2 under a parent of scale 4 gives local 0.5. Where the parent's scale is 0, the
    // world value is used undivided.
    transform_.setLocalScale(glm::vec3(ps.x ? scale.x / ps.x : scale.x, ps.y ? scale.y / ps.y : scale.y,
                                       ps.z ? scale.z / ps.z : scale.z));
  } else {
    transform_.changed();
  }
  if (live_ && e) detail::EngineInternal::refreshActive(*e, this, wasActive);
}

}  // namespace engine
