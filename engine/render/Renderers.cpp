/*
 * Keeps the shared list of enabled renderers and works out the world-space boxes of sprites,
 * meshes, lines and text. onEnable appends to the list, while onDisable and the destructor only
 * blank a slot; enabledRenderers closes the blanks when the list is next read. Sprite geometry
 * comes from one set of corner helpers, which meshFromSprite joins into a Mesh. The sky stays out
 * of the list: it adds a draw step to the main camera instead.
 */
#include "engine/render/Renderers.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {
// Enabled renderers in enable order; one that leaves is a hole until the list is next read.
std::vector<Renderer*>& registry() {
  static std::vector<Renderer*> v;
  return v;
}
size_t registryHoles = 0;
uint64_t nextSerial = 0;

glm::vec2 toWorld(const Transform& t, glm::vec2 local) {
  glm::vec3 p = t.transformPoint({local.x, local.y, 0});
  return {p.x, p.y};
}
}  // namespace

std::vector<glm::vec2> spriteVertices(const Sprite& s) {
  glm::vec2 size = s.sizeInUnits();
  glm::vec2 lo = -s.pivot * size, hi = lo + size;
  return {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
}

// v runs down from the top of the image, so the two bottom corners come first with the larger v. A
// 16x16 sprite at (16, 0) in a 64x32 image gets u 0.25 to 0.5 and v 0 to 0.5. An image size of 0
// counts as 1, which avoids dividing by zero.
std::vector<glm::vec2> spriteUV(const Sprite& s) {
  float iw = float(std::max(1, s.imageWidth)), ih = float(std::max(1, s.imageHeight));
  float u0 = float(s.x) / iw, u1 = float(s.x + s.w) / iw;
  float vTop = float(s.y) / ih, vBottom = float(s.y + s.h) / ih;
  return {{u0, vBottom}, {u1, vBottom}, {u1, vTop}, {u0, vTop}};
}

std::vector<int> spriteTriangles() { return {0, 1, 2, 0, 2, 3}; }

std::shared_ptr<Mesh> meshFromSprite(const Sprite& s) {
  auto m = std::make_shared<Mesh>();
  for (auto v : spriteVertices(s)) m->vertices.push_back({v.x, v.y, 0});
  m->uv = spriteUV(s);
  m->triangles = spriteTriangles();
  return m;
}

// ---- Renderer ----
void Renderer::setFloat(const std::string& name, float value) {
  for (auto& p : materialParameters)
    if (p.name == name) {
      p.value = value;
      return;
    }
  materialParameters.push_back({name, value});
}
float Renderer::getFloat(const std::string& name, float fallback) const {
  for (auto& p : materialParameters)
    if (p.name == name) return p.value;
  return fallback;
}
bool Renderer::hasFloat(const std::string& name) const {
  return std::any_of(materialParameters.begin(), materialParameters.end(), [&](auto& p) { return p.name == name; });
}

void Renderer::onEnable() {
  serial_ = ++nextSerial;
  // Gives up a slot still held, so enabling twice in a row cannot list the renderer twice.
  leaveRegistry();
  registryIndex_ = registry().size();
  registry().push_back(this);
}
void Renderer::leaveRegistry() {
  auto& v = registry();
  // After leaving, the index is SIZE_MAX and this test fails, so disabling and then destroying
  // counts one hole, not two.
  if (registryIndex_ < v.size() && v[registryIndex_] == this) {
    v[registryIndex_] = nullptr;
    ++registryHoles;
  }
  registryIndex_ = SIZE_MAX;
}
void Renderer::onDisable() { leaveRegistry(); }
// An engine torn down without disabling its objects must not leave its renderers in the list.
Renderer::~Renderer() { leaveRegistry(); }
const std::vector<Renderer*>& Renderer::enabledRenderers() {
  auto& v = registry();
  if (registryHoles) {
    size_t j = 0;
    for (Renderer* r : v)
      if (r) {
        r->registryIndex_ = j;
        v[j++] = r;
      }
    v.resize(j);
    registryHoles = 0;
  }
  // This is the live list: a renderer disabled while a caller walks it becomes a null entry, and
  // one enabled meanwhile can reallocate the storage.
  return v;
}

// ---- SpriteRenderer ----
void SpriteRenderer::localQuad(glm::vec2& min, glm::vec2& max, glm::vec2& repeat) const {
  repeat = {getFloat("RepeatX", 1), getFloat("RepeatY", 1)};
  if (!sprite) {
    min = max = {0, 0};
    return;
  }
  glm::vec2 unit = sprite->sizeInUnits();
  if (drawMode == SpriteDrawMode::Tiled) {
    min = -sprite->pivot * size;
    max = min + size;
    // An area of 4x2 with a 1x1 sprite and RepeatX 2 repeats 8 by 2 times. A sprite without extent
    // keeps the plain repeats.
    if (unit.x > 0 && unit.y > 0) repeat *= size / unit;
  } else {
    glm::vec2 size = sprite->sizeInUnits();  // the corners spriteVertices gives, without a list
    min = -sprite->pivot * size;
    max = min + size;
  }
}

RenderBounds SpriteRenderer::bounds() const {
  RenderBounds b;
  if (!sprite) return b;
  glm::vec2 lo, hi, rep;
  localQuad(lo, hi, rep);
  // All four corners are needed once the object is rotated: a unit square turned 45 degrees puts
  // lo and hi on one vertical line, so those two alone would give a box without width.
  for (glm::vec2 c : {lo, glm::vec2{hi.x, lo.y}, hi, glm::vec2{lo.x, hi.y}}) b.add(toWorld(transform(), c));
  return b;
}

// ---- meshes ----
void MeshFilter::awake() {
  // A mesh that is already set wins over the sprite. The quad is built once here, so a later
  // change of sprite does not reach it.
  if (!mesh && sprite) mesh = meshFromSprite(*sprite);
}

void MeshRenderer::setTexture(const std::string& name, std::shared_ptr<Sprite> texture) {
  if (name == "_MainTex") mainTexture = std::move(texture);
  else logWarning("MeshRenderer: unknown texture '" + name + "'");
}
std::shared_ptr<Sprite> MeshRenderer::getTexture(const std::string& name) const {
  return name == "_MainTex" ? mainTexture : nullptr;
}

RenderBounds MeshRenderer::bounds() const {
  RenderBounds b;
  auto* f = getComponent<MeshFilter>();
  if (!f || !f->mesh) return b;
  for (auto& v : f->mesh->vertices) b.add(toWorld(transform(), {v.x, v.y}));
  return b;
}

// ---- LineRenderer ----
glm::vec3 LineRenderer::worldPosition(int index) const {
  // The index is not checked: it must lie in 0 to positionCount() - 1.
  glm::vec3 p = positions[size_t(index)];
  return useWorldSpace ? p : transform().transformPoint(p);
}

RenderBounds LineRenderer::bounds() const {
  RenderBounds b;
  float h = width * 0.5f;
  for (int i = 0; i < positionCount(); ++i) {
    glm::vec3 p = worldPosition(i);
    b.add({p.x - h, p.y - h});
    b.add({p.x + h, p.y + h});
  }
  return b;
}

// ---- TextMesh ----
RenderBounds TextMesh::bounds() const {
  RenderBounds b;
  if (text.empty()) return b;
  size_t lines = 1, longest = 0, cur = 0;
  for (char c : text) {
    if (c == '\n') {
      ++lines;
      cur = 0;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      // UTF-8 continuation bytes (10xxxxxx) are skipped, so an accented letter stored in two bytes
      // counts once. "ab\ncde" gives 2 lines and a longest of 3.
      longest = std::max(longest, ++cur);
    }
  }
  glm::vec3 s = transform().lossyScale();
  float w = float(longest) * characterSize * 0.6f * std::abs(s.x), h = float(lines) * characterSize * std::abs(s.y);
  int a = int(anchor);
  // Reads the anchor as rows of three: 0 gives fx 0 and fy 1, a box to the right of and below the
  // position; 4 gives 0.5 and 0.5, centred on it.
  float fx = (a % 3) * 0.5f, fy = 1.0f - (a / 3) * 0.5f;  // where the anchor sits in the box
  glm::vec3 p = transform().position();
  b.add({p.x - fx * w, p.y - fy * h});
  b.add({p.x + (1 - fx) * w, p.y + (1 - fy) * h});
  return b;
}

// ---- SkyRenderer ----
void SkyRenderer::onEnable() {
  Camera* cam = Engine::instance().mainCamera();
  if (!cam) {
    logWarning("SkyRenderer on '" + name() + "': no main camera to draw the sky with");
    return;
  }
  // Remembers the camera that got the step, so onDisable takes it from that one even if another
  // has become the main camera.
  camera_ = Ref<Camera>(cam);
  step_ = cam->addDrawStep(texture, color);
}

void SkyRenderer::onDisable() {
  if (Camera* cam = camera_.get(); cam && step_ >= 0) cam->removeDrawStep(step_);
  camera_ = {};
  step_ = -1;
}

}  // namespace engine
