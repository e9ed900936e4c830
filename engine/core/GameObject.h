#pragma once
// A scene object: name, tag, layer, active flag, a transform, its components and its children.
// Objects are made by scenes, templates and copies through the Engine; a parent owns its children.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;
class Engine;

class GameObject : public Object {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject() override;
  GameObject(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string n);
  const std::string& tag() const { return tag_; }
  void setTag(std::string t);
  bool compareTag(const std::string& t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void setLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void setActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  GameObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  Scene* scene() const;
  bool isTemplate() const { return isTemplate_; }
  // True from the moment destroy was asked until the object is gone.
  bool isBeingDestroyed() const { return destroyRequested_; }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Calls f for each component of type T, in order, without making a list.
  template <class T, class F>
  void forEachComponent(F&& f) const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) f(t);
  }
  // Depth-first from this object; inactive objects are skipped unless asked for.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (auto& child : children_)
      if (auto* t = child->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    collectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (auto* t = o->getComponent<T>()) return t;
    return nullptr;
  }
  Component* getComponentByTypeName(const std::string& typeName) const;
  // Bodies and colliders count themselves here so moving the object reaches physics.
  void addPhysicsBinding(int delta);
  int physicsBindings() const { return physicsBindings_; }

  // Adds a component; created and enabled run before this returns when the object is active.
  template <class T, class... A>
  T* addComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    attach(std::move(c));
    return raw;
  }
  Component* addComponent(std::unique_ptr<Component> component) { return attach(std::move(component)); }

  // Hierarchy
  GameObject* child(int index) const {
    return index >= 0 && size_t(index) < children_.size() ? children_[size_t(index)].get() : nullptr;
  }
  int childCount() const { return int(children_.size()); }
  GameObject* findChild(const std::string& path) const;
  std::string path() const;  // "/Root/Child"
  void setParent(GameObject* parent, bool worldPositionStays = true);

 private:
  friend class Engine;
  friend class Transform;
  friend class Component;
  friend class SceneLoader;
  friend void loadSceneFile(Engine&, const std::string&, Scene&);
  Component* attach(std::unique_ptr<Component> c);
  // Any change of an active flag or of a parent makes every cached active-in-hierarchy stale.
  static void hierarchyChanged() { ++hierarchyVersion_; }
  static inline uint64_t hierarchyVersion_ = 1;
  template <class T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& child : children_) child->collectInChildren<T>(out, includeInactive);
  }

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool isTemplate_ = false;
  bool copiesKeepName_ = false;  // on a template built by code: its copies are named as it is
  bool live_ = false;  // part of a running scene: lifecycle hooks are called
  bool destroyRequested_ = false;
  bool physicsDirty_ = false;
  int physicsBindings_ = 0;  // bodies and colliders on this object
  int subtreeBindings_ = 0;  // bodies and colliders on this object and below it
  bool indexed_ = false;     // in the engine's indexes by tag and by name
  size_t tagSlot_ = 0, nameSlot_ = 0;
  mutable bool activeCached_ = false;
  mutable uint64_t activeVersion_ = 0;
  Transform transform_;
  Ref<GameObject> copiedFrom_;  // on a root copy of a template: that template
  // On a template root: destroyed copies of it, kept to be handed out again by the next copy.
  std::vector<std::unique_ptr<GameObject>> spareCopies_;
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;  // for roots
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

inline GameObject* TemplateRef::get() const { return root.get(); }

template <class T>
T* Component::getComponent() const {
  return owner_ ? owner_->getComponent<T>() : nullptr;
}
template <class T>
T* Component::getComponentInChildren(bool includeInactive) const {
  return owner_ ? owner_->getComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::getComponentInParent() const {
  return owner_ ? owner_->getComponentInParent<T>() : nullptr;
}

}  // namespace engine
