#pragma once
// What the camera draws: sprites, meshes, lines, world text and the sky. Every renderer sorts by its
// sorting layer (the order of "sortingLayers" in project.json), then its order within the layer, then
// depth (larger z further back), then the order renderers were enabled.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/common.hpp>
#include <glm/vec3.hpp>

#include "engine/render/TextAnchor.h"
#include "engine/core/Component.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"

namespace engine {

struct RenderBounds {
  glm::vec2 min{0}, max{0};
  bool empty = true;
  void add(glm::vec2 p) {
    if (empty) {
      min = max = p;
      empty = false;
    } else {
      min = glm::min(min, p);
      max = glm::max(max, p);
    }
  }
  bool overlaps(glm::vec2 omin, glm::vec2 omax) const {
    return !empty && min.x <= omax.x && max.x >= omin.x && min.y <= omax.y && max.y >= omin.y;
  }
};

// A triangle list in the object's local space; uv in the texture's space (0..1 over the whole image,
// v from the top). Coordinates outside 0..1 repeat the texture.
struct Mesh {
  std::vector<glm::vec3> vertices;
  std::vector<glm::vec2> uv;
  std::vector<int> triangles;
};

// The sprite as geometry: its rectangle around the pivot in world units, and its part of the image.
std::vector<glm::vec2> spriteVertices(const Sprite& s);  // bottom-left, bottom-right, top-right, top-left
std::vector<glm::vec2> spriteUV(const Sprite& s);        // same corners; needs the image size
std::vector<int> spriteTriangles();
std::shared_ptr<Mesh> meshFromSprite(const Sprite& s);

// A named float of a renderer's material, set per object ("RepeatX", "RepeatY").
struct MaterialParameter {
  std::string name;
  float value = 0;
  template <class D>
  static void describe(D& d) {
    d.field("name", &MaterialParameter::name);
    d.field("value", &MaterialParameter::value);
  }
};

class Renderer : public Component {
  QUORK_ABSTRACT_COMPONENT(Renderer)
 public:
  std::string sortingLayer = "Default";
  int sortingOrder = 0;
  std::vector<MaterialParameter> materialParameters;
  template <class D>
  static void describe(D& d) {
    d.field("sortingLayer", &Renderer::sortingLayer);
    d.field("sortingOrder", &Renderer::sortingOrder);
    d.field("materialParameters", &Renderer::materialParameters);
  }
  // Per-object material floats; get returns fallback when the parameter was never set.
  void setFloat(const std::string& name, float value);
  float getFloat(const std::string& name, float fallback = 0) const;
  bool hasFloat(const std::string& name) const;

  // World-space bounds of what this renderer draws now (empty: nothing to draw).
  virtual RenderBounds bounds() const = 0;
  bool isVisible() const { return visible_; }
  uint64_t enableSerial() const { return serial_; }

  ~Renderer() override;
  void onEnable() override;
  void onDisable() override;
  // Renderers enabled and active now, in enable order.
  static const std::vector<Renderer*>& enabledRenderers();

 private:
  friend class RenderSystem;
  bool visible_ = false;
  uint64_t serial_ = 0;
  size_t registryIndex_ = SIZE_MAX;  // place in the list of enabled renderers
  void leaveRegistry();
};

enum class SpriteDrawMode { Simple, Tiled };
template <>
struct EnumNames<SpriteDrawMode> {
  static constexpr EnumEntry entries[] = {{"Simple", 0}, {"Tiled", 1}};
};

class SpriteRenderer : public Renderer {
  QUORK_COMPONENT(SpriteRenderer)
 public:
  std::shared_ptr<Sprite> sprite;
  Color color;
  bool flipX = false, flipY = false;
  SpriteDrawMode drawMode = SpriteDrawMode::Simple;
  glm::vec2 size{1, 1};  // tiled: the area in world units, around the sprite's pivot
  template <class D>
  static void describe(D& d) {
    Renderer::describe(d);
    d.field("sprite", &SpriteRenderer::sprite);
    d.field("color", &SpriteRenderer::color);
    d.field("flipX", &SpriteRenderer::flipX);
    d.field("flipY", &SpriteRenderer::flipY);
    d.field("drawMode", &SpriteRenderer::drawMode);
    d.field("size", &SpriteRenderer::size);
  }
  RenderBounds bounds() const override;
  // The drawn rectangle in local units and the texture repeats ("RepeatX"/"RepeatY" and tiling).
  void localQuad(glm::vec2& min, glm::vec2& max, glm::vec2& repeat) const;
};

// Holds the mesh a MeshRenderer draws; with a sprite set it starts with the sprite's quad.
class MeshFilter : public Component {
  QUORK_COMPONENT(MeshFilter)
 public:
  std::shared_ptr<Sprite> sprite;
  std::shared_ptr<Mesh> mesh;
  template <class D>
  static void describe(D& d) {
    d.field("sprite", &MeshFilter::sprite);
  }
  void awake() override;
};

class MeshRenderer : public Renderer {
  QUORK_COMPONENT(MeshRenderer)
 public:
  std::shared_ptr<Sprite> mainTexture;  // the image is used whole; uv picks the part
  Color color;
  template <class D>
  static void describe(D& d) {
    Renderer::describe(d);
    d.field("texture", &MeshRenderer::mainTexture);
    d.field("color", &MeshRenderer::color);
  }
  // Only "_MainTex" is known.
  void setTexture(const std::string& name, std::shared_ptr<Sprite> texture);
  std::shared_ptr<Sprite> getTexture(const std::string& name) const;
  RenderBounds bounds() const override;
};

class LineRenderer : public Renderer {
  QUORK_COMPONENT(LineRenderer)
 public:
  std::vector<glm::vec3> positions{{0, 0, 0}, {1, 0, 0}};
  float width = 0.1f;
  Color color;
  bool useWorldSpace = true;
  template <class D>
  static void describe(D& d) {
    Renderer::describe(d);
    d.field("positions", &LineRenderer::positions);
    d.field("width", &LineRenderer::width);
    d.field("color", &LineRenderer::color);
    d.field("useWorldSpace", &LineRenderer::useWorldSpace);
  }
  int positionCount() const { return int(positions.size()); }
  void setPositionCount(int n) { positions.resize(size_t(std::max(0, n))); }
  void setPosition(int index, glm::vec3 p) {
    if (index >= 0 && size_t(index) < positions.size()) positions[size_t(index)] = p;
  }
  glm::vec3 worldPosition(int index) const;
  RenderBounds bounds() const override;
};

// Text in the world: one line per '\n', each line `characterSize` world units high, placed by `anchor`
// around the object's position. Rasterised at the size it has on screen, so it stays sharp.
class TextMesh : public Renderer {
  QUORK_COMPONENT(TextMesh)
 public:
  std::string text;
  Color color;
  float characterSize = 0.5f;
  TextAnchor anchor = TextAnchor::MiddleCenter;
  bool pointFilter = false;  // nearest-pixel sampling
  template <class D>
  static void describe(D& d) {
    Renderer::describe(d);
    d.field("text", &TextMesh::text);
    d.field("color", &TextMesh::color);
    d.field("characterSize", &TextMesh::characterSize);
    d.field("anchor", &TextMesh::anchor);
    d.field("pointFilter", &TextMesh::pointFilter);
  }
  // An estimate from the character count (the same with every back end).
  RenderBounds bounds() const override;
};

// Adds a full-view drawing step with its texture to the main camera while enabled: the sky behind
// every sprite.
class SkyRenderer : public Component {
  QUORK_COMPONENT(SkyRenderer)
 public:
  std::shared_ptr<Sprite> texture;
  Color color;
  template <class D>
  static void describe(D& d) {
    d.field("texture", &SkyRenderer::texture);
    d.field("color", &SkyRenderer::color);
  }
  void onEnable() override;
  void onDisable() override;

 private:
  Ref<Camera> camera_;
  int step_ = -1;
};

}  // namespace engine
