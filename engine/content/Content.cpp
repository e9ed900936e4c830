/*
 * Turns JSON content into engine objects and writes the live state back out as JSON. Object trees
 * for scenes and templates are built by SceneLoader: the object first, then its components, then
 * their fields, recursing for children, vectors and structs. References between objects are noted
 * on the way and filled in by resolve(), which has to run after the whole tree is built and while
 * it is still alive. A mistake throws ContentError with its place in the file; the check functions
 * gather such errors in a list instead and carry on where they can.
 */
#include "engine/content/Content.h"

#include <charconv>
#include <cmath>
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Renderers.h"

namespace engine {

using json = nlohmann::ordered_json;

namespace {

// The map is made on the first call, so a section can be registered even while static objects
// elsewhere are still being set up. Sections are dumped in the order of their names.
std::map<std::string, std::function<std::string()>>& dumpSections() {
  static std::map<std::string, std::function<std::string()>> m;
  return m;
}

// The place an error is reported at. Parts left empty are dropped from the message, as in
// "project.json: gravity: expected an array of 2 numbers".
struct Where {
  std::string file;
  std::string object;
  std::string field;
};

[[noreturn]] void fail(const Where& w, const std::string& message) {
  std::string s = w.file;
  if (!w.object.empty()) s += ": " + w.object;
  if (!w.field.empty()) s += ": field '" + w.field + "'";
  throw ContentError(s + ": " + message);
}

// Opens `path` but names `shown` in its errors, so messages carry the path inside the content
// folder rather than the full one.
json parseFile(const std::string& path, const std::string& shown) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ContentError(shown + ": cannot open the file");
  std::stringstream ss;
  ss << in.rdbuf();
  try {
    return json::parse(ss.str());
  } catch (const json::exception& e) {  // a syntax error or a number beyond a double
    throw ContentError(shown + ": not valid JSON (" + std::string(e.what()) + ")");
  }
}

std::string typeWord(const json& j) {
  return std::string(j.type_name());
}

float number(const json& j, const Where& w) {
  if (!j.is_number()) fail(w, "expected a number, found " + typeWord(j));
  double d = j.get<double>();
  if (!std::isfinite(d)) fail(w, "expected a finite number");
  // Checked before the cast, because converting a double outside the range of float is undefined.
  if (std::fabs(d) > double(std::numeric_limits<float>::max())) fail(w, "the number is too large for a float");
  return float(d);
}

// A whole number within [lo, hi]; a number beyond its field's range is an error, never wrapped.
int64_t wholeNumber(const json& j, const Where& w, int64_t lo, int64_t hi) {
  // 2.0 is refused as well: JSON with a decimal point is parsed as a floating number, not an
  // integer.
  if (!j.is_number_integer()) fail(w, "expected a whole number, found " + typeWord(j));
  // The parser stores non-negative integers as unsigned, so these are compared as uint64_t and a
  // value above INT64_MAX is not misread as negative. They need no test against lo, which is 0 or
  // less in the calls here. For an Int field 3000000000 is above 2147483647 and fails.
  bool fits = j.is_number_unsigned() ? j.get<uint64_t>() <= uint64_t(hi) : j.get<int64_t>() >= lo && j.get<int64_t>() <= hi;
  if (!fits) fail(w, "the number is out of range (" + std::to_string(lo) + " to " + std::to_string(hi) + ")");
  return j.get<int64_t>();
}

// Numbers left out stay 0, so [3, 4] gives (3, 4, 0). maxCount must not exceed 3, the size of the
// result.
glm::vec3 vec(const json& j, const Where& w, int minCount, int maxCount) {
  if (!j.is_array() || int(j.size()) < minCount || int(j.size()) > maxCount)
    fail(w, "expected an array of " + std::to_string(minCount) + (minCount == maxCount ? "" : " to " + std::to_string(maxCount)) +
                " numbers");
  glm::vec3 v(0);
  for (size_t i = 0; i < j.size(); ++i) v[int(i)] = number(j[i], w);
  return v;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Takes "#RRGGBB" or "#RRGGBBAA" and writes `out` only on success. "#FF8000" gives 255/255 = 1,
// 128/255 = about 0.502 and 0, with alpha left at 1.
bool parseHexColor(const std::string& s, Color& out) {
  if (s.size() != 7 && s.size() != 9) return false;
  if (s[0] != '#') return false;
  float c[4] = {1, 1, 1, 1};
  // Both bounds stop after the last full pair: i runs to 2 for 7 characters and to 3 for 9.
  for (size_t i = 0; i + 1 < s.size() / 2 + 1 && 1 + i * 2 + 1 < s.size(); ++i) {
    int hi = hexDigit(s[1 + i * 2]), lo = hexDigit(s[2 + i * 2]);
    if (hi < 0 || lo < 0) return false;
    c[i] = float(hi * 16 + lo) / 255.0f;
  }
  out = {c[0], c[1], c[2], c[3]};
  return true;
}

// Reads content into described objects. References are resolved after the whole file is built.
class SceneLoader {
 public:
  // Limits the recursion of buildObject(): a root has depth 0, so depths 0 to 63 are accepted. A
  // template file is read by its own loader and counts from 0 again.
  static constexpr int kMaxDepth = 64;
  // Hands the finished roots over to the scene, which owns them from here on; `roots` is left
  // holding empty pointers. Call it after resolve(), so that a failed load puts no object into the
  // scene.
  static void place(std::vector<std::unique_ptr<GameObject>>& roots, Scene& scene) {
    for (auto& r : roots) {
      r->scene_ = &scene;
      scene.roots.push_back(std::move(r));
    }
  }
  SceneLoader(Engine& e, std::string file) : engine_(e), file_(std::move(file)) {}
  // Checking: errors are collected and the loader goes on with the next field, component or object.
  void collectErrors(std::vector<std::string>* errors) { errors_ = errors; }
  template <class F>
  void attempt(F&& f) {
    // Without a list the first error leaves the loader as an exception and ends the whole load.
    if (!errors_) {
      f();
      return;
    }
    // Only content errors are collected; any other exception still passes through.
    try {
      f();
    } catch (const ContentError& e) {
      errors_->push_back(e.what());
    }
  }

  // Builds one object with its components and children. The base is a clone of the template or a
  // new object, and the fields of the file are then written over it, so an instance changes just
  // what it names. Errors before the field loop give up the whole object; inside the loop they go
  // through attempt(), so that checking can report several mistakes of one object.
  std::unique_ptr<GameObject> buildObject(const json& j, GameObject* parent, const std::string& parentPath, bool isTemplate,
                                         int depth = 0) {
    Where w{file_, parentPath, ""};
    if (!j.is_object()) fail(w, "expected an object");
    if (depth >= kMaxDepth) fail(w, "objects are nested more than " + std::to_string(kMaxDepth) + " deep");
    std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
    // The path serves error messages, such as "/Enemy/Gun"; an object without a usable name shows
    // as "?" until its template supplies one.
    std::string path = parentPath + "/" + (name.empty() ? "?" : name);
    w.object = path;
    std::unique_ptr<GameObject> o;
    if (j.contains("template")) {
      if (!j["template"].is_string()) fail({file_, path, "template"}, "expected a template path");
      std::string tpath = j["template"].get<std::string>();
      TemplateRef t = engine_.loadTemplate(tpath);
      o = engine_.cloneDetached(t.get());
    } else {
      if (name.empty()) fail(w, "an object needs a \"name\"");
      o = std::make_unique<GameObject>(name);
    }
    o->isTemplate_ = isTemplate;
    o->parent_ = parent;
    // Fields are applied in the order they stand in the file.
    for (auto& item : j.items()) attempt([&] {
      const std::string& key = item.key();
      const json& value = item.value();
      Where fw{file_, path, key};
      if (key == "name") {
        if (!value.is_string()) fail(fw, "expected a string");
        o->name_ = value.get<std::string>();
      } else if (key == "tag") {
        if (!value.is_string()) fail(fw, "expected a string");
        std::string tag = value.get<std::string>();
        auto& tags = engine_.project().tags;
        // These two tags are built in and need no entry in the project's list.
        if (tag != "Untagged" && tag != "MainCamera" && std::find(tags.begin(), tags.end(), tag) == tags.end())
          fail(fw, "unknown tag '" + tag + "' (not in project.json)");
        o->tag_ = tag;
      } else if (key == "layer") {
        if (!value.is_string()) fail(fw, "expected a layer name");
        int l = engine_.layerFromName(value.get<std::string>());
        if (l < 0) fail(fw, "unknown layer '" + value.get<std::string>() + "'");
        o->layer_ = l;
      } else if (key == "active") {
        if (!value.is_boolean()) fail(fw, "expected true or false");
        o->activeSelf_ = value.get<bool>();
        GameObject::hierarchyChanged();  // nothing may keep an answer given before the flag was read
      } else if (key == "position") {
        // Two numbers set z to 0, also on a template instance whose template had another z.
        o->transform_.localPosition_ = vec(value, fw, 2, 3);
      } else if (key == "rotation") {
        // A single number turns about z, the usual case in 2D: 90 means (0, 0, 90).
        glm::vec3 e = value.is_number() ? glm::vec3(0, 0, number(value, fw)) : vec(value, fw, 3, 3);
        o->transform_.localRotation_ = Transform::fromEuler(e);
      } else if (key == "scale") {
        glm::vec3 s = vec(value, fw, 2, 3);
        // vec() leaves the missing z at 0, which would flatten the object, so it becomes 1.
        if (value.size() == 2) s.z = 1;
        o->transform_.localScale_ = s;
      } else if (key == "components") {
        if (!value.is_array()) fail(fw, "expected an array of components");
        for (auto& cj : value) attempt([&] { readComponent(*o, cj, path); });
      } else if (key == "children") {
        if (!value.is_array()) fail(fw, "expected an array of objects");
        // A child that cannot be built is left out when checking, and its siblings are still read.
        // Children are added after those a template clone already has.
        for (auto& ch : value) attempt([&] {
          auto child = buildObject(ch, o.get(), path, isTemplate, depth + 1);
          o->children_.push_back(std::move(child));
        });
      } else if (key == "template" || key == "comment") {
      } else {
        // Unknown keys are errors so that a misspelt field does not pass unnoticed.
        fail(fw, "unknown object field");
      }
    });
    // findPath() searches these raw pointers, so the caller has to keep the returned object alive
    // until resolve() has run.
    if (!parent) roots_.push_back(o.get());
    return o;
  }

  // Finds or creates the component, reads its fields through the type's description and checks the
  // result. The new component is added to the object before its fields are read, so its address,
  // which deferred references rely on, is already settled.
  void readComponent(GameObject& o, const json& cj, const std::string& path) {
    Where w{file_, path, "components"};
    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) fail(w, "each component needs a \"type\"");
    std::string type = cj["type"].get<std::string>();
    const TypeInfo* info = ComponentRegistry::find(type);
    // A type registered without a create function cannot be made from a file and counts as
    // unknown.
    if (!info || !info->create) fail(w, "unknown component type '" + type + "'");
    Component* c = o.getComponentByTypeName(type);  // a template instance overrides its own component
    if (!c) {
      auto made = info->create();
      made->owner_ = &o;
      c = made.get();
      o.components_.push_back(std::move(made));
    }
    for (auto& item : cj.items()) {
      const std::string& key = item.key();
      const json& value = item.value();
      if (key == "type" || key == "comment") continue;
      Where fw{file_, path + " [" + type + "]", key};
      // The enabled flag belongs to the component base and is written directly, not looked up
      // among the type's described fields.
      if (key == "enabled") {
        if (!value.is_boolean()) fail(fw, "expected true or false");
        c->enabled_ = value.get<bool>();
        continue;
      }
      attempt([&] {
        const FieldInfo* f = info->findField(key);
        if (!f) fail(fw, "unknown field of " + type);
        readField(f->address(c), *f->type, value, fw);
      });
    }
    // Runs after the whole field loop, so it also judges defaults and values taken over from a
    // template, not just what this file sets.
    checkComponent(*c, path + " [" + type + "]");
  }

  // Values no engine component can work with: shapes and bodies without size or mass, and renderers
  // on a sorting layer the project does not have.
  void checkComponent(const Component& c, const std::string& shown) {
    auto positive = [&](float v, const char* field) {
      // Written as a negation so that NaN is refused too.
      if (!(v > 0)) fail({file_, shown, field}, "must be above 0");
    };
    if (auto* rb = dynamic_cast<const Rigidbody2D*>(&c)) positive(rb->mass, "mass");
    if (auto* box = dynamic_cast<const BoxCollider2D*>(&c)) {
      positive(box->size.x, "size");
      positive(box->size.y, "size");
    }
    if (auto* circle = dynamic_cast<const CircleCollider2D*>(&c)) positive(circle->radius, "radius");
    if (auto* r = dynamic_cast<const Renderer*>(&c)) {
      // The list is read for the first renderer and kept for the rest of this loader. "Default"
      // goes in first, so an empty list can mean "not read yet".
      if (sortingLayers_.empty()) {
        sortingLayers_.push_back("Default");
        std::string raw = engine_.project().rawSection("sortingLayers");
        // Parsing without exceptions yields a discarded value for bad text; that is not an array,
        // so just "Default" remains.
        json list = raw.empty() ? json::array() : json::parse(raw, nullptr, false);
        if (list.is_array())
          for (auto& n : list)
            if (n.is_string()) sortingLayers_.push_back(n.get<std::string>());
      }
      if (std::find(sortingLayers_.begin(), sortingLayers_.end(), r->sortingLayer) == sortingLayers_.end())
        fail({file_, shown, "sortingLayer"}, "unknown sorting layer '" + r->sortingLayer + "'");
    }
  }

  // Writes a JSON value into the memory at p. The kind in t decides which type p is cast to, so t
  // must describe exactly the field that p points at. Vectors and structs call this again for
  // their parts, and object references are put off until resolve().
  void readField(void* p, const FieldType& t, const json& v, const Where& w) {
    switch (t.kind) {
      case FieldKind::Bool:
        if (!v.is_boolean()) fail(w, "expected true or false");
        *static_cast<bool*>(p) = v.get<bool>();
        break;
      case FieldKind::Int:
        *static_cast<int*>(p) = int(wholeNumber(v, w, INT32_MIN, INT32_MAX));
        break;
      case FieldKind::Int64:
        *static_cast<int64_t*>(p) = wholeNumber(v, w, INT64_MIN, INT64_MAX);
        break;
      case FieldKind::Float: *static_cast<float*>(p) = number(v, w); break;
      case FieldKind::Double: *static_cast<double*>(p) = number(v, w); break;
      case FieldKind::String:
        if (!v.is_string()) fail(w, "expected a string");
        *static_cast<std::string*>(p) = v.get<std::string>();
        break;
      case FieldKind::Vec2: {
        glm::vec3 x = vec(v, w, 2, 2);
        *static_cast<glm::vec2*>(p) = {x.x, x.y};
        break;
      }
      case FieldKind::Vec3: *static_cast<glm::vec3*>(p) = vec(v, w, 2, 3); break;
      case FieldKind::Color: {
        Color c;
        if (v.is_string()) {
          if (!parseHexColor(v.get<std::string>(), c)) fail(w, "expected a colour like \"#RRGGBB\" or \"#RRGGBBAA\"");
        } else {
          if (!v.is_array() || v.size() < 3 || v.size() > 4) fail(w, "expected [r, g, b] or [r, g, b, a] in 0..1");
          // Without a fourth number the colour is opaque.
          c = {number(v[0], w), number(v[1], w), number(v[2], w), v.size() == 4 ? number(v[3], w) : 1.0f};
        }
        *static_cast<Color*>(p) = c;
        break;
      }
      // An enum is given by name or by number, and either must match an entry of the type; a wrong
      // name is answered with the list of valid ones.
      case FieldKind::Enum: {
        if (v.is_string()) {
          std::string s = v.get<std::string>();
          for (size_t i = 0; i < t.enumCount; ++i)
            if (s == t.enumEntries[i].name) {
              t.setEnum(p, t.enumEntries[i].value);
              return;
            }
          std::string names;
          for (size_t i = 0; i < t.enumCount; ++i) names += std::string(i ? ", " : "") + t.enumEntries[i].name;
          fail(w, "unknown value '" + s + "' (one of: " + names + ")");
        }
        if (!v.is_number_integer()) fail(w, "expected the name of a value");
        int n = int(wholeNumber(v, w, INT32_MIN, INT32_MAX));
        for (size_t i = 0; i < t.enumCount; ++i)
          if (t.enumEntries[i].value == n) {
            t.setEnum(p, n);
            return;
          }
        fail(w, "no value is numbered " + std::to_string(n));
      }
      case FieldKind::LayerMask: {
        LayerMask m;
        // A whole number is the mask itself, so 5 picks layers 0 and 2; an array sets one bit for
        // each layer named. The field is written after the last name was found, so an unknown
        // layer leaves it unchanged.
        if (v.is_number_integer()) {
          m.value = uint32_t(wholeNumber(v, w, 0, UINT32_MAX));
        } else if (v.is_array()) {
          for (auto& n : v) {
            if (!n.is_string()) fail(w, "expected layer names");
            int l = engine_.layerFromName(n.get<std::string>());
            if (l < 0) fail(w, "unknown layer '" + n.get<std::string>() + "'");
            m.value |= 1u << l;
          }
        } else {
          fail(w, "expected an array of layer names");
        }
        *static_cast<LayerMask*>(p) = m;
        break;
      }
      case FieldKind::ObjectRef:
      case FieldKind::ComponentRef: {
        // null leaves the field with the value it already has, as it does for templates and
        // resources below.
        if (v.is_null()) break;
        if (!v.is_string()) fail(w, "expected the path of an object in this file");
        // The target may stand further down in the file and not exist yet, so the address of the
        // field and the path are kept for resolve().
        deferred_.push_back({p, &t, v.get<std::string>(), w});
        break;
      }
      case FieldKind::TemplateRef: {
        if (v.is_null()) break;
        if (!v.is_string()) fail(w, "expected a template path");
        try {
          *static_cast<TemplateRef*>(p) = engine_.loadTemplate(v.get<std::string>());
        } catch (const ContentError& e) {
          fail(w, e.what());
        }
        break;
      }
      case FieldKind::Resource: {
        if (v.is_null()) break;
        if (!v.is_string()) fail(w, "expected a resource path");
        try {
          t.setResource(p, engine_.loadResource(t.resourceKind, v.get<std::string>()));
        } catch (const ContentError& e) {
          fail(w, e.what());
        }
        break;
      }
      case FieldKind::Vector: {
        if (!v.is_array()) fail(w, "expected an array");
        // Sized before the first element is read, because references inside the elements are
        // deferred by address and a later resize could move them.
        t.vecResize(p, v.size());
        for (size_t i = 0; i < v.size(); ++i) {
          Where ew = w;
          // The error then names the element, for example field 'points[2]'; struct members are
          // added the same way with a dot.
          ew.field += "[" + std::to_string(i) + "]";
          readField(t.vecAt(p, i), *t.element, v[i], ew);
        }
        break;
      }
      case FieldKind::Struct: {
        if (!v.is_object()) fail(w, "expected an object");
        const TypeInfo* si = t.structInfo();
        // Members the file does not mention keep their values.
        for (auto& [key, value] : v.items()) {
          Where ew = w;
          ew.field += "." + key;
          const FieldInfo* f = si->findField(key);
          if (!f) fail(ew, "unknown field");
          readField(f->address(p), *f->type, value, ew);
        }
        break;
      }
    }
  }

  // Finds an object by its path among the roots of this loader; the leading slash is optional.
  // "/Enemy/Gun" looks for the root "Enemy" and asks it for the child "Gun". The first root of
  // that name decides, even when the child is not under it.
  GameObject* findPath(const std::string& path) {
    std::string p = path[0] == '/' ? path.substr(1) : path;
    size_t slash = p.find('/');
    std::string rootName = p.substr(0, slash);
    for (GameObject* r : roots_)
      if (r->name() == rootName) return slash == std::string::npos ? r : r->findChild(p.substr(slash + 1));
    return nullptr;
  }

  // Fills in the references noted by readField(). It runs once all roots are built, so objects can
  // refer to each other in either direction and across roots. The field addresses point into the
  // built components, so none of these may have been destroyed or moved before.
  void resolve() {
    for (auto& d : deferred_) attempt([&] {
      if (d.path.empty()) fail(d.where, "empty object path");
      GameObject* target = findPath(d.path);
      if (!target) fail(d.where, "no object at '" + d.path + "' in this file");
      if (d.type->kind == FieldKind::ObjectRef) {
        *static_cast<Ref<GameObject>*>(d.field) = Ref<GameObject>(target);
      } else {
        Component* found = nullptr;
        // With several fitting components on the target, the first in its list is taken.
        for (auto& c : target->components())
          if (d.type->accepts(c.get())) {
            found = c.get();
            break;
          }
        if (!found) fail(d.where, "'" + d.path + "' has no " + std::string(d.type->componentType));
        d.type->setComponent(d.field, found);
      }
    });
    deferred_.clear();
  }

 private:
  // One reference waiting for resolve(), with its place kept so that a late error still points at
  // the right field.
  struct Deferred {
    void* field;
    const FieldType* type;
    std::string path;
    Where where;
  };
  Engine& engine_;
  std::string file_;
  std::vector<GameObject*> roots_;
  std::vector<Deferred> deferred_;
  std::vector<std::string> sortingLayers_;
  std::vector<std::string>* errors_ = nullptr;
};

namespace {
// Every pair of layers meets except those listed: {"ignore": [["A", "B"], ...]}.
std::vector<uint32_t> collisionMatrixFrom(const json& v, const Where& w, const std::vector<std::string>& layers) {
  // One row of 32 bits for each layer, where bit b of row a says that a and b meet; it starts with
  // all bits set.
  std::vector<uint32_t> matrix(32, 0xffffffffu);
  if (!v.is_object() || !v.contains("ignore") || !v["ignore"].is_array()) fail(w, "expected {\"ignore\": [[layer, layer], ...]}");
  for (auto& [k, unused] : v.items())
    if (k != "ignore" && k != "comment") fail(w, "unknown field '" + k + "'");
  for (auto& pair : v["ignore"]) {
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
      fail(w, "expected pairs of layer names");
    auto find = [&](const std::string& n) {
      // Unnamed layer slots are skipped, so an empty name is reported as unknown.
      for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i] == n && !n.empty()) return int(i);
      fail(w, "unknown layer '" + n + "'");
    };
    int a = find(pair[0].get<std::string>()), b = find(pair[1].get<std::string>());
    // Both rows are cleared to keep the matrix symmetric: for layers 1 and 3, row 1 loses bit 3
    // and row 3 loses bit 1. The index stays below 32 because loadProjectSettings() refuses longer
    // layer lists.
    matrix[size_t(a)] &= ~(1u << b);
    matrix[size_t(b)] &= ~(1u << a);
  }
  return matrix;
}
}  // namespace

// Reads project.json into a local copy and moves it to `out` at the very end, so a faulty file
// leaves the settings passed in untouched.
void loadProjectSettings(Engine& engine, ProjectSettings& out) {
  std::string shown = "project.json";
  json j = parseFile(engine.config().contentDir + "/project.json", shown);
  if (!j.is_object()) throw ContentError(shown + ": expected an object");
  ProjectSettings s;
  // Points into j, which lives until the function returns.
  const json* matrix = nullptr;
  for (auto& [key, v] : j.items()) {
    Where w{shown, key, ""};
    if (key == "layers") {
      // Layers are bits of a 32-bit mask, hence the limit.
      if (!v.is_array() || v.size() > 32) fail(w, "expected up to 32 layer names");
      for (auto& n : v) {
        if (!n.is_string()) fail(w, "expected layer names");
        s.layers.push_back(n.get<std::string>());
      }
    } else if (key == "tags") {
      if (!v.is_array()) fail(w, "expected an array of tag names");
      for (auto& n : v) {
        if (!n.is_string()) fail(w, "expected tag names");
        s.tags.push_back(n.get<std::string>());
      }
    } else if (key == "scenes") {
      if (!v.is_array()) fail(w, "expected an array of {name, file}");
      for (auto& e : v) {
        if (!e.is_object() || !e.contains("name") || !e.contains("file") || !e["name"].is_string() || !e["file"].is_string())
          fail(w, "each scene needs a \"name\" and a \"file\"");
        s.scenes.push_back({e["name"].get<std::string>(), e["file"].get<std::string>()});
      }
    } else if (key == "fixedTimestep") {
      s.fixedTimestep = number(v, w);
      // a smaller step would take the physics many thousands of steps a frame
      if (!(s.fixedTimestep >= 0.001f && s.fixedTimestep <= 1)) fail(w, "must be from 0.001 to 1 seconds");
    } else if (key == "gravity") {
      glm::vec3 g = vec(v, w, 2, 2);
      s.gravityX = g.x;
      s.gravityY = g.y;
    } else if (key == "collisionMatrix") {
      matrix = &v;  // read once the layers are known, wherever they stand in the file
    } else if (key == "physicsMaterials") {
      if (!v.is_object()) fail(w, "expected {name: {friction, bounciness}}");
      for (auto& [name, m] : v.items()) {
        Where mw{shown, key + "." + name, ""};
        if (!m.is_object()) fail(mw, "expected {friction, bounciness}");
        // A material that leaves out friction or bounciness keeps the default of the struct.
        PhysicsMaterialInfo info{name};
        for (auto& [mk, mv] : m.items()) {
          if (mk == "friction") info.friction = number(mv, {shown, key + "." + name, mk});
          else if (mk == "bounciness") info.bounciness = number(mv, {shown, key + "." + name, mk});
          else fail({shown, key + "." + name, mk}, "unknown field");
        }
        s.materials[name] = info;
      }
    } else if (key == "input") {
      s.rawInput = v.dump();
    } else {
      // Unlike in scenes, an unknown key is no error here: its JSON is kept as text for whoever
      // asks for it by name, as checkComponent() does for "sortingLayers".
      s.rawSections[key] = v.dump();
    }
  }
  // Has to come before the matrix is read, so that "Default" can be named there even when the
  // project lists no layers.
  if (s.layers.empty()) s.layers.push_back("Default");
  if (matrix) s.collisionMatrix = collisionMatrixFrom(*matrix, {shown, "collisionMatrix", ""}, s.layers);
  if (s.scenes.empty()) throw ContentError(shown + ": scenes: the scene list is empty");
  out = std::move(s);
}

// Builds a template from its file and gives the caller ownership of the root. Building can load
// further templates, so calls may nest; `loading` holds the paths still in progress. If A uses B
// and B uses A, the request for A while it is still listed ends in an error.
std::unique_ptr<GameObject> loadTemplateFile(Engine& engine, const std::string& path) {
  static std::vector<std::string> loading;  // templates that instance themselves would never end
  if (std::find(loading.begin(), loading.end(), path) != loading.end())
    throw ContentError("templates/" + path + ".json: the template includes itself");
  std::string shown = "templates/" + path + ".json";
  json j = parseFile(engine.config().contentDir + "/" + shown, shown);
  // Added after parsing, so a missing or broken file leaves nothing behind in the list.
  loading.push_back(path);
  try {
    SceneLoader loader(engine, shown);
    auto root = loader.buildObject(j, nullptr, "", true);
    // References in a template are looked up in its own file, as this loader knows no other roots.
    loader.resolve();
    loading.pop_back();
    return root;
  } catch (...) {
    // The path has to go on failure too, or the next attempt to load this template would be
    // refused as including itself.
    loading.pop_back();
    throw;
  }
}

// Declared ahead for the two loaders below. The default argument stands here because it may be
// given only once.
void loadSceneJson(Engine& engine, const json& j, const std::string& file, Scene& scene,
                   std::vector<std::string>* errors = nullptr);

void loadSceneFile(Engine& engine, const std::string& file, Scene& scene) {
  loadSceneJson(engine, parseFile(engine.config().contentDir + "/" + file, file), file, scene);
}

// Loads a scene from text already in memory; `file` just names it in error messages.
void loadSceneText(Engine& engine, const std::string& text, const std::string& file, Scene& scene) {
  json j;
  try {
    j = json::parse(text);
  } catch (const json::exception& e) {  // a syntax error or a number beyond a double
    throw ContentError(file + ": not valid JSON (" + std::string(e.what()) + ")");
  }
  loadSceneJson(engine, j, file, scene);
}

// Checks the keys of the scene, builds all its objects, resolves their references and only then
// hands them to the scene. With no error list a mistake throws before that last step, so the scene
// receives no objects.
void loadSceneJson(Engine& engine, const json& j, const std::string& file, Scene& scene,
                   std::vector<std::string>* errors) {
  if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array())
    throw ContentError(file + ": expected {\"objects\": [...]}");
  for (auto& [key, v] : j.items()) {
    if (key == "collisionMatrix") {
      // the scene's own matrix replaces the project's while the scene is loaded
      scene.collisionMatrix = collisionMatrixFrom(v, {file, "", key}, engine.project().layers);
    } else if (key != "objects" && key != "comment") {
      fail({file, "", key}, "unknown scene field");
    }
  }
  SceneLoader loader(engine, file);
  loader.collectErrors(errors);
  std::vector<std::unique_ptr<GameObject>> roots;
  // All roots share one loader, which lets a reference lead from one root to another.
  for (auto& o : j["objects"]) loader.attempt([&] { roots.push_back(loader.buildObject(o, nullptr, "", false)); });
  loader.resolve();
  SceneLoader::place(roots, scene);
}

// Loads the scene into a throwaway Scene and returns the errors found, none for a good file.
// Templates and resources it names are really loaded through the engine, so missing ones are
// reported as well.
std::vector<std::string> checkSceneFile(Engine& engine, const std::string& file) {
  std::vector<std::string> errors;
  try {
    Scene scene;
    json j = parseFile(engine.config().contentDir + "/" + file, file);
    loadSceneJson(engine, j, file, scene, &errors);
  } catch (const ContentError& e) {
    errors.push_back(e.what());
  }
  return errors;
}

std::vector<std::string> checkTemplateFile(Engine& engine, const std::string& path) {
  std::vector<std::string> errors;
  std::string shown = "templates/" + path + ".json";
  try {
    json j = parseFile(engine.config().contentDir + "/" + shown, shown);
    SceneLoader loader(engine, shown);
    loader.collectErrors(&errors);
    // root is destroyed at the end of this block, so the references are resolved inside it.
    loader.attempt([&] {
      auto root = loader.buildObject(j, nullptr, "", true);
      loader.resolve();
    });
  } catch (const ContentError& e) {
    errors.push_back(e.what());
  }
  return errors;
}

// Opens the path as given; the content folder is not put in front.
std::string readContentFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ContentError(path + ": cannot open the file");
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// ---- dump ----
namespace {

// The counterpart of readField(): turns the field at p into JSON, with t telling its type.
// References are written as paths, and empty ones as null.
json writeField(const void* p, const FieldType& t, Engine& e) {
  switch (t.kind) {
    case FieldKind::Bool: return *static_cast<const bool*>(p);
    case FieldKind::Int: return *static_cast<const int*>(p);
    case FieldKind::Int64: return *static_cast<const int64_t*>(p);
    case FieldKind::Float: {
      float f = *static_cast<const float*>(p);
      // JSON has no form for infinity or NaN, so these become null.
      return std::isfinite(f) ? json(double(f)) : json(nullptr);
    }
    case FieldKind::Double: return *static_cast<const double*>(p);
    case FieldKind::String: return *static_cast<const std::string*>(p);
    case FieldKind::Vec2: {
      auto v = *static_cast<const glm::vec2*>(p);
      return json::array({v.x, v.y});
    }
    case FieldKind::Vec3: {
      auto v = *static_cast<const glm::vec3*>(p);
      return json::array({v.x, v.y, v.z});
    }
    case FieldKind::Color: {
      auto c = *static_cast<const Color*>(p);
      return json::array({c.r, c.g, c.b, c.a});
    }
    case FieldKind::Enum: {
      int v = t.getEnum(p);
      for (size_t i = 0; i < t.enumCount; ++i)
        if (t.enumEntries[i].value == v) return t.enumEntries[i].name;
      // A value without a name is written as its number.
      return v;
    }
    case FieldKind::LayerMask: {
      json a = json::array();
      uint32_t m = static_cast<const LayerMask*>(p)->value;
      // Writes the names of the set bits, so a mask of 5 lists layers 0 and 2; a layer without a
      // name appears as its number in text.
      for (int i = 0; i < 32; ++i)
        if (m >> i & 1u) a.push_back(e.layerToName(i).empty() ? std::to_string(i) : e.layerToName(i));
      return a;
    }
    case FieldKind::ObjectRef: {
      GameObject* o = static_cast<const Ref<GameObject>*>(p)->get();
      return o ? json(o->path()) : json(nullptr);
    }
    case FieldKind::ComponentRef: {
      Component* c = t.getComponent(p);
      // Gives the path of the object that holds the component, the same form readField() takes for
      // a component reference.
      return c && c->gameObject() ? json(c->gameObject()->path()) : json(nullptr);
    }
    case FieldKind::TemplateRef: {
      auto& r = *static_cast<const TemplateRef*>(p);
      return r.path.empty() ? json(nullptr) : json(r.path);
    }
    case FieldKind::Resource: {
      const Resource* r = t.getResource(p);
      return r ? json(r->path) : json(nullptr);
    }
    case FieldKind::Vector: {
      json a = json::array();
      size_t n = t.vecSize(p);
      // vecAt() takes a non-const pointer, hence the cast; the element is just read.
      for (size_t i = 0; i < n; ++i) a.push_back(writeField(t.vecAt(const_cast<void*>(p), i), *t.element, e));
      return a;
    }
    case FieldKind::Struct: {
      json o = json::object();
      for (auto& f : t.structInfo()->fields) o[f.name] = writeField(f.address(const_cast<void*>(p)), *f.type, e);
      return o;
    }
  }
  return nullptr;
}

}  // namespace

// A second registration under the same name replaces the first. The function is called at each
// dump, so what it captures has to live until the section is unregistered.
void registerDumpSection(const std::string& name, std::function<std::string()> section) {
  dumpSections()[name] = std::move(section);
}
void unregisterDumpSection(const std::string& name) { dumpSections().erase(name); }

// Describes the running engine as indented JSON: time, scene, objects with the described fields of
// their components, registered sections and the log. The json type here keeps keys in the order
// they are set, so dumps come out in a steady layout.
std::string dumpJson(Engine& engine) {
  json d = json::object();
  const TimeState& t = Time::state();
  d["frame"] = t.frameCount;
  d["time"] = t.time;
  d["scene"] = engine.activeScene() ? engine.activeScene()->name : "";
  json objects = json::array();
  for (GameObject* o : engine.allObjects(true)) {
    json jo = json::object();
    jo["path"] = o->path();
    jo["name"] = o->name();
    jo["tag"] = o->tag();
    jo["layer"] = engine.layerToName(o->layer());
    jo["active"] = o->activeInHierarchy();
    glm::vec3 p = o->transform().position();
    jo["position"] = json::array({p.x, p.y, p.z});
    glm::vec3 r = o->transform().eulerAngles();
    jo["rotation"] = json::array({r.x, r.y, r.z});
    json comps = json::array();
    for (auto& c : o->components()) {
      json jc = json::object();
      jc["type"] = c->typeName();
      jc["enabled"] = c->enabled();
      for (auto& f : c->typeInfo().fields) jc[f.name] = writeField(f.address(c.get()), *f.type, engine);
      comps.push_back(std::move(jc));
    }
    jo["components"] = std::move(comps);
    objects.push_back(std::move(jo));
  }
  d["objects"] = std::move(objects);
  for (auto& [name, fn] : dumpSections()) {
    // A section that throws or returns invalid JSON is replaced by a short text with the reason,
    // and the rest of the dump still goes through.
    try {
      d[name] = json::parse(fn());
    } catch (const std::exception& ex) {
      d[name] = std::string("unavailable: ") + ex.what();
    }
  }
  json log = json::array();
  // Errors and warnings get a prefix, other lines stay as they are.
  for (auto& l : Log::lines())
    log.push_back((l.level == LogLevel::Error ? "error: " : l.level == LogLevel::Warning ? "warning: " : "") + l.text);
  d["log"] = std::move(log);
  return d.dump(2);
}

}  // namespace engine
