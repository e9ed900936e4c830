#pragma once
// One description per component type: its designer fields and its named operations. That list serves
// content loading, the dump, delayed calls by name, animation events and interface bindings.
//
//   template <class D> static void describe(D& d) {
//     Base::describe(d);
//     d.field("speed", &Mover::speed);
//     d.op("Jump", &Mover::jump);
//   }
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Ref.h"

namespace engine {

class Component;
class GameObject;

// Colours are linear RGBA in 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
  static Color rgba(float r, float g, float b, float a = 1) { return {r, g, b, a}; }
};

// A bit set of physics layers.
struct LayerMask {
  uint32_t value = 0;
  bool contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
  bool operator==(const LayerMask&) const = default;
};

// A reference to a template (an object tree loaded from content/templates, never itself in a scene).
struct TemplateRef {
  Ref<GameObject> root;
  std::string path;
  GameObject* get() const;
  explicit operator bool() const { return root.alive(); }
};

// Base of loadable resources (sounds, sprites, animation controllers, fonts).
class Resource {
 public:
  virtual ~Resource() = default;
  std::string path;
};

// The argument of a named operation called from content (animation events, buttons, delayed calls).
using OpArg = std::variant<std::monostate, int, float, std::string, Ref<GameObject>, bool>;

struct EnumEntry {
  const char* name;
  int value;
};
// Specialise for designer-visible enums: template <> struct EnumNames<Kind> { static constexpr ... }
template <class E>
struct EnumNames;

enum class FieldKind {
  Bool, Int, Int64, Float, Double, String, Vec2, Vec3, Color, Enum, LayerMask,
  ObjectRef, ComponentRef, TemplateRef, Resource, Vector, Struct
};

struct TypeInfo;

struct FieldType {
  FieldKind kind;
  // Enum
  const EnumEntry* enumEntries = nullptr;
  size_t enumCount = 0;
  int (*getEnum)(const void*) = nullptr;
  void (*setEnum)(void*, int) = nullptr;
  // Vector
  const FieldType* element = nullptr;
  size_t (*vecSize)(const void*) = nullptr;
  void (*vecResize)(void*, size_t) = nullptr;
  void* (*vecAt)(void*, size_t) = nullptr;
  // ComponentRef
  const char* componentType = nullptr;
  bool (*accepts)(Component*) = nullptr;
  void (*setComponent)(void*, Component*) = nullptr;
  Component* (*getComponent)(const void*) = nullptr;
  // Resource
  const char* resourceKind = nullptr;
  void (*setResource)(void*, std::shared_ptr<Resource>) = nullptr;
  const Resource* (*getResource)(const void*) = nullptr;
  // Struct
  const TypeInfo* (*structInfo)() = nullptr;
};

struct FieldInfo {
  std::string name;
  const FieldType* type;
  std::function<void*(void*)> address;  // owner (component or struct) -> field
  std::function<void(void*, const void*)> copy;  // owner <- owner: assigns this field
  std::function<void(void*, void*)> swap;        // owner <-> owner: exchanges this field's values
};

struct OpInfo {
  std::string name;
  std::function<void(Component*, const OpArg&)> call;
};

struct TypeInfo {
  std::string name;
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  std::unique_ptr<Component> (*create)() = nullptr;
  // For copies kept for reuse (null for types that cannot be rebuilt in place): `recycle` turns a
  // destroyed component back into a new one of its type, keeping only the storage of its described
  // fields; `assign` gives it the enabled flag, described fields and configuration of another.
  void (*recycle)(Component*) = nullptr;
  void (*assign)(Component* to, const Component* from) = nullptr;
  // Which per-frame hooks the type has (bits of CallbackBits); the engine calls only those.
  unsigned callbacks = ~0u;
  const FieldInfo* findField(const std::string& n) const {
    for (auto& f : fields)
      if (f.name == n) return &f;
    return nullptr;
  }
  const OpInfo* findOp(const std::string& n) const {
    for (auto& o : ops)
      if (o.name == n) return &o;
    return nullptr;
  }
};

template <class M, class = void>
struct FieldTypeOf;
template <class T>
class Describe;

namespace detail {
template <FieldKind K>
const FieldType& simpleField() {
  static const FieldType t{K};
  return t;
}
template <class T, class = void>
struct HasDescribe : std::false_type {};
}  // namespace detail

template <> struct FieldTypeOf<bool> { static const FieldType& get() { return detail::simpleField<FieldKind::Bool>(); } };
template <> struct FieldTypeOf<int> { static const FieldType& get() { return detail::simpleField<FieldKind::Int>(); } };
template <> struct FieldTypeOf<int64_t> { static const FieldType& get() { return detail::simpleField<FieldKind::Int64>(); } };
template <> struct FieldTypeOf<float> { static const FieldType& get() { return detail::simpleField<FieldKind::Float>(); } };
template <> struct FieldTypeOf<double> { static const FieldType& get() { return detail::simpleField<FieldKind::Double>(); } };
template <> struct FieldTypeOf<std::string> { static const FieldType& get() { return detail::simpleField<FieldKind::String>(); } };
template <> struct FieldTypeOf<glm::vec2> { static const FieldType& get() { return detail::simpleField<FieldKind::Vec2>(); } };
template <> struct FieldTypeOf<glm::vec3> { static const FieldType& get() { return detail::simpleField<FieldKind::Vec3>(); } };
template <> struct FieldTypeOf<Color> { static const FieldType& get() { return detail::simpleField<FieldKind::Color>(); } };
template <> struct FieldTypeOf<LayerMask> { static const FieldType& get() { return detail::simpleField<FieldKind::LayerMask>(); } };
template <> struct FieldTypeOf<Ref<GameObject>> { static const FieldType& get() { return detail::simpleField<FieldKind::ObjectRef>(); } };
template <> struct FieldTypeOf<TemplateRef> { static const FieldType& get() { return detail::simpleField<FieldKind::TemplateRef>(); } };

template <class E>
struct FieldTypeOf<E, std::enable_if_t<std::is_enum_v<E>>> {
  static const FieldType& get() {
    static const FieldType t = [] {
      FieldType f{FieldKind::Enum};
      f.enumEntries = EnumNames<E>::entries;
      f.enumCount = std::size(EnumNames<E>::entries);
      f.getEnum = [](const void* p) { return int(*static_cast<const E*>(p)); };
      f.setEnum = [](void* p, int v) { *static_cast<E*>(p) = E(v); };
      return f;
    }();
    return t;
  }
};

template <class T>
struct FieldTypeOf<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static const FieldType& get() {
    static const FieldType t = [] {
      FieldType f{FieldKind::ComponentRef};
      f.componentType = T::staticTypeName;
      f.accepts = [](Component* c) { return dynamic_cast<T*>(c) != nullptr; };
      f.setComponent = [](void* p, Component* c) { *static_cast<Ref<T>*>(p) = Ref<T>(dynamic_cast<T*>(c)); };
      f.getComponent = [](const void* p) -> Component* { return static_cast<const Ref<T>*>(p)->get(); };
      return f;
    }();
    return t;
  }
};

template <class R>
struct FieldTypeOf<std::shared_ptr<R>, std::enable_if_t<std::is_base_of_v<Resource, R>>> {
  static const FieldType& get() {
    static const FieldType t = [] {
      FieldType f{FieldKind::Resource};
      f.resourceKind = R::resourceKind;
      f.setResource = [](void* p, std::shared_ptr<Resource> r) {
        *static_cast<std::shared_ptr<R>*>(p) = std::dynamic_pointer_cast<R>(r);
      };
      f.getResource = [](const void* p) -> const Resource* { return static_cast<const std::shared_ptr<R>*>(p)->get(); };
      return f;
    }();
    return t;
  }
};

template <class X>
struct FieldTypeOf<std::vector<X>> {
  static const FieldType& get() {
    static const FieldType t = [] {
      FieldType f{FieldKind::Vector};
      f.element = &FieldTypeOf<X>::get();
      f.vecSize = [](const void* p) { return static_cast<const std::vector<X>*>(p)->size(); };
      f.vecResize = [](void* p, size_t n) { static_cast<std::vector<X>*>(p)->resize(n); };
      f.vecAt = [](void* p, size_t i) -> void* { return &(*static_cast<std::vector<X>*>(p))[i]; };
      return f;
    }();
    return t;
  }
};

// Plain records with their own describe(d) become nested objects in content.
template <class S>
const TypeInfo& structInfoOf();

template <class S>
struct FieldTypeOf<S, std::enable_if_t<std::is_class_v<S> && !std::is_base_of_v<Component, S> &&
                                       requires(Describe<S>& d) { S::describe(d); }>> {
  static const FieldType& get() {
    static const FieldType t = [] {
      FieldType f{FieldKind::Struct};
      f.structInfo = []() -> const TypeInfo* { return &structInfoOf<S>(); };
      return f;
    }();
    return t;
  }
};

// Collects fields and operations for type T.
template <class T>
class Describe {
 public:
  explicit Describe(TypeInfo& info) : info_(info) {}

  template <class M, class C>
  Describe& field(const char* name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    for (auto& f : info_.fields)  // a derived type may redeclare a base field's designer value
      if (f.name == name) return *this;
    info_.fields.push_back({name, &FieldTypeOf<M>::get(),
                            [member](void* owner) -> void* { return &(static_cast<T*>(owner)->*member); },
                            [member](void* to, const void* from) {
                              static_cast<T*>(to)->*member = static_cast<const T*>(from)->*member;
                            },
                            [member](void* a, void* b) {
                              using std::swap;
                              swap(static_cast<T*>(a)->*member, static_cast<T*>(b)->*member);
                            }});
    return *this;
  }

  template <class C>
  Describe& op(const char* name, void (C::*fn)()) {
    info_.ops.push_back({name, [fn](Component* c, const OpArg&) { (dynamic_cast<T*>(c)->*fn)(); }});
    return *this;
  }
  template <class C, class A>
  Describe& op(const char* name, void (C::*fn)(A)) {
    using Arg = std::remove_cvref_t<A>;
    info_.ops.push_back({name, [fn](Component* c, const OpArg& arg) {
                           T* self = dynamic_cast<T*>(c);
                           if constexpr (std::is_same_v<Arg, GameObject*>) {
                             auto* r = std::get_if<Ref<GameObject>>(&arg);
                             (self->*fn)(r ? r->get() : nullptr);
                           } else if constexpr (std::is_same_v<Arg, float>) {
                             if (auto* i = std::get_if<int>(&arg)) (self->*fn)(float(*i));
                             else if (auto* f = std::get_if<float>(&arg)) (self->*fn)(*f);
                             else (self->*fn)(0.0f);
                           } else if constexpr (std::is_same_v<Arg, int>) {
                             if (auto* f = std::get_if<float>(&arg)) (self->*fn)(int(*f));
                             else if (auto* i = std::get_if<int>(&arg)) (self->*fn)(*i);
                             else (self->*fn)(0);
                           } else {
                             auto* v = std::get_if<Arg>(&arg);
                             (self->*fn)(v ? *v : Arg{});
                           }
                         }});
    return *this;
  }

 private:
  TypeInfo& info_;
};

template <class S>
const TypeInfo& structInfoOf() {
  static const TypeInfo info = [] {
    TypeInfo i;
    i.name = typeid(S).name();
    Describe<S> d(i);
    S::describe(d);
    return i;
  }();
  return info;
}

// The registry of component types by name, for content and the dump.
class ComponentRegistry {
 public:
  static void add(const TypeInfo* info);
  static const TypeInfo* find(const std::string& name);
  static std::vector<const TypeInfo*> all();
};

}  // namespace engine
