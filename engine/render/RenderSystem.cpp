/*
 * Decides which renderers the main camera sees and draws the frame through a RenderBackend. The
 * hook added by install updates visibility first, then draws and presents if asked to. Drawing
 * fits the view into the output, fills the background, runs the camera's own steps, draws the
 * sorted renderers and puts the UI on top. World points pass through a Projection into viewport
 * pixels with y down, and most textured triangles are gathered in a Batch, which cuts repeating
 * textures into single copies. The projection is set in draw before drawRenderer reads it.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderers.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

namespace {
RenderSystem* currentSystem = nullptr;

Color mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Maps world points of the camera's view onto the viewport's pixels.
struct Projection {
  glm::vec2 vmin, vmax;
  float w, h;
  glm::vec2 operator()(glm::vec2 p) const {
    // The y axis flips here: the top of the view, vmax.y, lands on pixel row 0. The centre of the
    // view lands on (640, 360) in a 1280 by 720 viewport.
    return {(p.x - vmin.x) / (vmax.x - vmin.x) * w, (vmax.y - p.y) / (vmax.y - vmin.y) * h};
  }
  float pixelsPerUnit() const { return h / (vmax.y - vmin.y); }
};

struct WrapVertex {
  glm::vec2 pos;  // pixels
  glm::vec2 uv;   // repeating space: every whole number starts the texture again
  Color color;
};

WrapVertex lerp(const WrapVertex& a, const WrapVertex& b, float t) {
  return {a.pos + (b.pos - a.pos) * t, a.uv + (b.uv - a.uv) * t,
          {a.color.r + (b.color.r - a.color.r) * t, a.color.g + (b.color.g - a.color.g) * t,
           a.color.b + (b.color.b - a.color.b) * t, a.color.a + (b.color.a - a.color.a) * t}};
}

// Collects triangles for one texture; uv in the repeating space go through `map` (an affine map of
// the unit square onto the texture's part).
struct Batch {
  std::vector<RenderVertex> v;
  std::vector<int> idx;
  glm::vec2 offset{0}, scale{1};
  void push(const WrapVertex& w, glm::vec2 shift) {
    // Taking away the whole-number cell brings uv back to 0..1 before it is mapped onto the
    // sprite's part of the image.
    v.push_back({w.pos, w.color, offset + (w.uv - shift) * scale});
  }
  // A triangle whose uv may leave 0..1: cut along whole-number uv lines so each piece samples one copy.
  void triangle(const WrapVertex& a, const WrapVertex& b, const WrapVertex& c) {
    constexpr float eps = 1e-4f;
    glm::vec2 lo = glm::min(a.uv, glm::min(b.uv, c.uv)), hi = glm::max(a.uv, glm::max(b.uv, c.uv));
    // Finds the range of texture copies the triangle touches: u from 0 to 2.5 gives i0 = 0 and i1
    // = 3, so three columns. The small eps stops a rounding error such as 1.00001 from opening
    // another column, and the max keeps one cell when all three uv are equal.
    int i0 = int(std::floor(lo.x + eps)), i1 = std::max(i0 + 1, int(std::ceil(hi.x - eps)));
    int j0 = int(std::floor(lo.y + eps)), j1 = std::max(j0 + 1, int(std::ceil(hi.y - eps)));
    // The common case: the whole triangle lies within one copy and needs no cutting.
    if (i1 - i0 == 1 && j1 - j0 == 1) {
      int base = int(v.size());
      glm::vec2 shift(i0, j0);
      push(a, shift);
      push(b, shift);
      push(c, shift);
      idx.insert(idx.end(), {base, base + 1, base + 2});
      return;
    }
    // The product is taken in 64 bits so that two large counts do not overflow before the
    // comparison.
    if (int64_t(i1 - i0) * (j1 - j0) > 4096) return;  // absurd repeat counts draw nothing
    for (int i = i0; i < i1; ++i)
      for (int j = j0; j < j1; ++j) {
        // Each cell starts again from the whole triangle and is cut against its four sides. Fewer
        // than three points left means the triangle misses the cell.
        std::vector<WrapVertex> poly{a, b, c};
        // Keeps the points on the wanted side of one uv line and adds a point where an edge
        // crosses it. With dp = 0.25 and dq = -0.75 the crossing is a quarter of the way from p to
        // q. The two signs differ there, so the divisor is not zero.
        auto clip = [&](int axis, float bound, bool keepAbove) {
          std::vector<WrapVertex> out;
          for (size_t k = 0; k < poly.size(); ++k) {
            const WrapVertex& p = poly[k];
            const WrapVertex& q = poly[(k + 1) % poly.size()];
            float dp = (p.uv[axis] - bound) * (keepAbove ? 1.f : -1.f);
            float dq = (q.uv[axis] - bound) * (keepAbove ? 1.f : -1.f);
            if (dp >= 0) out.push_back(p);
            if ((dp >= 0) != (dq >= 0)) out.push_back(lerp(p, q, dp / (dp - dq)));
          }
          poly = std::move(out);
        };
        clip(0, float(i), true);
        if (poly.size() >= 3) clip(0, float(i + 1), false);
        if (poly.size() >= 3) clip(1, float(j), true);
        if (poly.size() >= 3) clip(1, float(j + 1), false);
        if (poly.size() < 3) continue;
        int base = int(v.size());
        for (auto& p : poly) push(p, glm::vec2(i, j));
        // A triangle cut by straight lines stays convex, so a fan from its first point fills it:
        // five points give three triangles.
        for (size_t k = 1; k + 1 < poly.size(); ++k) idx.insert(idx.end(), {base, base + int(k), base + int(k) + 1});
      }
  }
};

// The part of its image a sprite covers, as an affine map of the unit square (v up) onto texture uv.
void spriteMap(const Sprite& s, const RenderTexture& t, glm::vec2& offset, glm::vec2& scale) {
  // half a texel in from the rectangle's edges, so neighbours on the sheet never bleed in
  float iw = float(t.width), ih = float(t.height);
  float ix = s.w > 1 ? 0.5f : 0.0f, iy = s.h > 1 ? 0.5f : 0.0f;
  // For a sprite at x 32 and 16 wide on an image 64 wide, u runs from 32.5/64 to 47.5/64. The v
  // scale is negative because image rows count downwards while sprite v goes up. A side of one
  // texel gets no inset, which would shrink it to nothing.
  offset = {(float(s.x) + ix) / iw, (float(s.y + s.h) - iy) / ih};
  scale = {(float(s.w) - 2 * ix) / iw, -(float(s.h) - 2 * iy) / ih};
}
}  // namespace

struct RenderSystem::Impl {
  // The renderers found in view by the latest visibility pass. The next pass goes through them to
  // find those disabled since.
  std::vector<Ref<Renderer>> visible;
  // kept from frame to frame so a steady frame reuses their storage
  std::vector<Ref<Renderer>> now, entered, left;
  std::vector<Ref<Component>> told;
  struct Key {
    int layer, order;
    float z;
    uint64_t serial;
  };
  // Plain pointers, which are filled and used within a single draw.
  std::vector<std::pair<Key, Renderer*>> sorted;
  Projection proj;
  Color tint;
};

RenderSystem::RenderSystem(Engine& engine, std::unique_ptr<RenderBackend> backend)
    : engine_(engine), backend_(std::move(backend)), token_(std::make_shared<RenderSystem*>(this)),
      impl_(std::make_unique<Impl>()) {
  // the lists of a frame's visibility, made once at a size that holds a large scene's view
  impl_->now.reserve(1024);
  impl_->visible.reserve(1024);
  impl_->entered.reserve(256);
  impl_->left.reserve(256);
  std::string raw = engine.project().rawSection("sortingLayers");
  if (!raw.empty()) {
    try {
      auto j = nlohmann::json::parse(raw);
      for (auto& n : j) sortingLayers_.push_back(n.get<std::string>());
    } catch (const std::exception& e) {
      throw ContentError(std::string("project.json: \"sortingLayers\" must be a list of names: ") + e.what());
    }
  }
  // sortingLayerIndex falls back on this name by calling itself, so it must be in the list or the
  // call would not end. A project that does not list it gets it as the first layer, drawn behind
  // the others.
  if (std::find(sortingLayers_.begin(), sortingLayers_.end(), "Default") == sortingLayers_.end())
    sortingLayers_.insert(sortingLayers_.begin(), "Default");
  currentSystem = this;
  glm::ivec2 out = backend_->outputSize();
  Viewport vp = viewport();
  (void)out;
  Screen::set(vp.w, vp.h, backend_->dpi());
}

RenderSystem::~RenderSystem() {
  *token_ = nullptr;
  // A system made later may have taken this place, and it must stay current.
  if (currentSystem == this) currentSystem = nullptr;
}

RenderSystem* RenderSystem::current() { return currentSystem; }

void RenderSystem::install(bool drawEveryFrame) {
  // The hook can outlive this object, so it holds the shared token instead of this. The destructor
  // puts null in the token, and the hook then does nothing.
  std::shared_ptr<RenderSystem*> token = token_;
  engine_.frameHooks().push_back({{}, [token, drawEveryFrame] {
                                    RenderSystem* self = *token;
                                    if (!self) return;
                                    self->updateVisibility();
                                    if (drawEveryFrame) {
                                      self->draw();
                                      self->present();
                                    }
                                  }});
}

int RenderSystem::sortingLayerIndex(const std::string& name) const {
  for (size_t i = 0; i < sortingLayers_.size(); ++i)
    if (sortingLayers_[i] == name) return int(i);
  return sortingLayerIndex("Default");
}

RenderSystem::Viewport RenderSystem::viewport() const {
  glm::ivec2 out = backend_->outputSize();
  Viewport vp{0, 0, out.x, out.y};
  // An empty output is returned as it is, before the ratio below would divide by zero.
  if (out.x <= 0 || out.y <= 0) return vp;
  // A wider output gets bars left and right, the others get them above and below. At 16:9, an
  // output of 1920 by 1200 gives a view 1080 high that starts at y 60.
  if (float(out.x) / float(out.y) > kAspect) {
    vp.w = std::max(1, int(std::lround(out.y * kAspect)));
    vp.x = (out.x - vp.w) / 2;
  } else {
    vp.h = std::max(1, int(std::lround(out.x / kAspect)));
    vp.y = (out.y - vp.h) / 2;
  }
  return vp;
}

void RenderSystem::updateVisibility() {
  Camera* cam = engine_.mainCamera();
  if (cam) cam->aspect = kAspect;
  auto& now = impl_->now;
  auto& entered = impl_->entered;
  auto& left = impl_->left;
  now.clear();
  entered.clear();
  left.clear();
  // room for every enabled renderer, so the list never grows while it is filled
  now.reserve(Renderer::enabledRenderers().size());
  for (Renderer* r : Renderer::enabledRenderers()) {
    if (!r) continue;
    // Without a main camera nothing counts as visible, so what was in view leaves it.
    bool vis = cam && r->bounds().overlaps(cam->viewMin(), cam->viewMax());
    if (vis) now.emplace_back(r);
    // Changes are only collected here and told after the walk, because a callback may enable,
    // disable or destroy renderers while the list is being read.
    if (vis != r->visible_) (vis ? entered : left).emplace_back(r);
  }
  // renderers that were visible and have since been disabled leave the view too
  for (auto& ref : impl_->visible)
    if (Renderer* r = ref.get(); r && r->visible_ && !r->isActiveAndEnabled()) left.push_back(ref);
  // The swap leaves the previous list in now, where its storage serves the next frame.
  impl_->visible.swap(now);
  auto tell = [this](std::vector<Ref<Renderer>>& list, bool vis) {
    for (auto& ref : list) {
      Renderer* r = ref.get();
      // An earlier callback may have destroyed this renderer, so the reference is looked up again
      // just before use. One that already has the wanted state is not told again.
      if (!r || r->visible_ == vis) continue;
      r->visible_ = vis;
      GameObject* o = r->gameObject();
      if (!o || o->isBeingDestroyed()) continue;
      // The components are copied as references first, since a callback may add or remove
      // components of the same object.
      auto& comps = impl_->told;
      comps.clear();
      for (auto& c : o->components()) comps.emplace_back(c.get());
      for (auto& c : comps)
        if (Component* comp = c.get(); comp && !comp->isDestroying()) vis ? comp->onBecameVisible() : comp->onBecameInvisible();
    }
  };
  // Those leaving are told before those entering.
  tell(left, false);
  tell(entered, true);
}

void RenderSystem::draw() {
  Viewport vp = viewport();
  // Done before the test below, so the screen size is also kept current with a back end that draws
  // no pixels.
  Screen::set(vp.w, vp.h, backend_->dpi());
  if (!backend_->drawsPixels()) return;
  backend_->begin({0, 0, 0, 1});  // the letterbox bars
  backend_->setViewport(vp.x, vp.y, vp.w, vp.h);
  Camera* cam = engine_.mainCamera();
  if (cam) {
    cam->aspect = kAspect;
    Color bg = cam->backgroundColor;
    // The background is made opaque, whatever alpha the camera's colour has.
    bg.a = 1;
    backend_->fillRect(0, 0, vp.w, vp.h, bg);
    impl_->proj = {cam->viewMin(), cam->viewMax(), float(vp.w), float(vp.h)};
    // full-view steps: the sky
    for (const CameraDrawStep& step : cam->drawSteps()) {
      const RenderTexture* t = step.texture ? backend_->image(step.texture->imagePath) : nullptr;
      // A step whose image cannot be loaded is skipped, while a step with no texture fills the
      // view with its colour.
      if (step.texture && !t) continue;
      Batch b;
      if (t) spriteMap(*step.texture, *t, b.offset, b.scale);
      float w = float(vp.w), h = float(vp.h);
      // The corners run from the bottom left: pixel row h is the bottom of the view and v 0 the
      // bottom of the sprite.
      WrapVertex c0{{0, h}, {0, 0}, step.color}, c1{{w, h}, {1, 0}, step.color}, c2{{w, 0}, {1, 1}, step.color},
          c3{{0, 0}, {0, 1}, step.color};
      b.triangle(c0, c1, c2);
      b.triangle(c0, c2, c3);
      backend_->drawTriangles(t, b.v, b.idx);
    }
    auto& sorted = impl_->sorted;
    sorted.clear();
    for (Renderer* r : Renderer::enabledRenderers())
      if (r) sorted.push_back({{sortingLayerIndex(r->sortingLayer), r->sortingOrder, r->transform().position().z, r->enableSerial()}, r});
    // Later entries cover earlier ones. The layer outweighs the order and the order outweighs z,
    // so layer 1 with order 0 covers layer 0 with order 9. The serial settles full ties, since
    // std::sort does not keep equal entries in place and they could swap between frames.
    std::sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) {
      if (a.first.layer != b.first.layer) return a.first.layer < b.first.layer;
      if (a.first.order != b.first.order) return a.first.order < b.first.order;
      if (a.first.z != b.first.z) return a.first.z > b.first.z;  // further back first
      return a.first.serial < b.first.serial;
    });
    for (auto& [k, r] : sorted) {
      RenderBounds bb = r->bounds();
      // Bounds are tested afresh here, so drawing does not rely on the flags set by
      // updateVisibility.
      if (!bb.overlaps(cam->viewMin(), cam->viewMax())) continue;
      drawRenderer(r, *cam, vp);
    }
  } else {
    backend_->fillRect(0, 0, vp.w, vp.h, {0, 0, 0, 1});
  }
  // The UI is drawn even when there is no camera.
  drawUi(vp);
}

// Picks the drawing by the renderer's actual type, and a type not handled here draws nothing. It
// needs the projection that draw has set for this frame.
void RenderSystem::drawRenderer(Renderer* r, const Camera& cam, const Viewport& vp) {
  const Projection& P = impl_->proj;
  const Transform& tr = r->transform();
  auto world = [&](glm::vec2 local) {
    glm::vec3 p = tr.transformPoint({local.x, local.y, 0});
    return P({p.x, p.y});
  };
  if (auto* s = dynamic_cast<SpriteRenderer*>(r)) {
    if (!s->sprite) return;
    const RenderTexture* t = backend_->image(s->sprite->imagePath);
    if (!t) return;
    glm::vec2 lo, hi, rep;
    s->localQuad(lo, hi, rep);
    // Flipping mirrors the corners about the object's origin and leaves uv alone, so a quad that
    // is off centre also moves to the other side.
    float fx = s->flipX ? -1.f : 1.f, fy = s->flipY ? -1.f : 1.f;
    auto at = [&](glm::vec2 p) { return world({p.x * fx, p.y * fy}); };
    Batch b;
    spriteMap(*s->sprite, *t, b.offset, b.scale);
    Color c = s->color;
    // The repeat count is the uv of the far corner: a rep of (3, 1) lays three copies side by
    // side, which Batch cuts apart.
    WrapVertex c0{at(lo), {0, 0}, c}, c1{at({hi.x, lo.y}), {rep.x, 0}, c}, c2{at(hi), rep, c},
        c3{at({lo.x, hi.y}), {0, rep.y}, c};
    b.triangle(c0, c1, c2);
    b.triangle(c0, c2, c3);
    backend_->drawTriangles(t, b.v, b.idx);
  } else if (auto* m = dynamic_cast<MeshRenderer*>(r)) {
    auto* f = m->getComponent<MeshFilter>();
    if (!f || !f->mesh) return;
    const Mesh& mesh = *f->mesh;
    const RenderTexture* t = m->mainTexture ? backend_->image(m->mainTexture->imagePath) : nullptr;
    if (m->mainTexture && !t) return;
    glm::vec2 rep{m->getFloat("RepeatX", 1), m->getFloat("RepeatY", 1)};
    Batch b;
    for (size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
      WrapVertex w[3];
      bool ok = true;
      for (int k = 0; k < 3; ++k) {
        int vi = mesh.triangles[i + size_t(k)];
        // A triangle with an index outside the vertex list is dropped, and the rest of the mesh is
        // still drawn.
        if (vi < 0 || size_t(vi) >= mesh.vertices.size()) {
          ok = false;
          break;
        }
        // A vertex without uv of its own uses (0, 0).
        glm::vec2 uv = size_t(vi) < mesh.uv.size() ? mesh.uv[size_t(vi)] * rep : glm::vec2(0);
        w[k] = {world({mesh.vertices[size_t(vi)].x, mesh.vertices[size_t(vi)].y}), uv, m->color};
      }
      if (ok) b.triangle(w[0], w[1], w[2]);
    }
    backend_->drawTriangles(t, b.v, b.idx);
  } else if (auto* l = dynamic_cast<LineRenderer*>(r)) {
    Batch b;
    for (int i = 0; i + 1 < l->positionCount(); ++i) {
      glm::vec3 a3 = l->worldPosition(i), b3 = l->worldPosition(i + 1);
      glm::vec2 a{a3.x, a3.y}, e{b3.x, b3.y}, d = e - a;
      float len = std::sqrt(d.x * d.x + d.y * d.y);
      // A segment without length has no direction, and the next line would divide by zero.
      if (len <= 0) continue;
      // Half the width at right angles to the segment: from (0, 0) to (4, 0) with width 0.5, n is
      // (0, 0.25). Each segment is a quad of its own, with no joint at the bends.
      glm::vec2 n = glm::vec2(-d.y, d.x) / len * (l->width * 0.5f);
      int base = int(b.v.size());
      for (glm::vec2 p : {a - n, e - n, e + n, a + n}) b.v.push_back({P(p), l->color, {0, 0}});
      b.idx.insert(b.idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    backend_->drawTriangles(nullptr, b.v, b.idx);
  } else if (auto* ps = dynamic_cast<ParticleSystem*>(r)) {
    // Unlike a sprite, a particle whose image cannot be loaded is still drawn, as a plain square.
    const RenderTexture* t = ps->sprite ? backend_->image(ps->sprite->imagePath) : nullptr;
    Batch b;
    if (t) spriteMap(*ps->sprite, *t, b.offset, b.scale);
    for (const Particle& p : ps->particles()) {
      Color c = p.color;
      // With 1 of 4 seconds left, a particle has a quarter of its alpha.
      if (ps->fadeOut) c.a *= std::clamp(p.lifetime / p.startLifetime, 0.0f, 1.0f);
      float h = p.size * 0.5f, cs = std::cos(p.rotation), sn = std::sin(p.rotation);
      auto corner = [&](float x, float y) { return P(p.position + glm::vec2(x * cs - y * sn, x * sn + y * cs)); };
      int base = int(b.v.size());
      // These uv stay within one copy, so the quad goes straight into the batch without the
      // cutting in triangle.
      b.v.push_back({corner(-h, -h), c, b.offset + glm::vec2(0, 0) * b.scale});
      b.v.push_back({corner(h, -h), c, b.offset + glm::vec2(1, 0) * b.scale});
      b.v.push_back({corner(h, h), c, b.offset + glm::vec2(1, 1) * b.scale});
      b.v.push_back({corner(-h, h), c, b.offset + glm::vec2(0, 1) * b.scale});
      b.idx.insert(b.idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    backend_->drawTriangles(t, b.v, b.idx);
  } else if (auto* tm = dynamic_cast<TextMesh*>(r)) {
    if (tm->text.empty()) return;
    glm::vec3 s = tr.lossyScale();
    // The height of a line in pixels: size 0.5 at scale 2 with 72 pixels per unit gives 72. Text
    // under 2 pixels is not drawn.
    float linePx = tm->characterSize * std::abs(s.y) * P.pixelsPerUnit();
    if (linePx < 2) return;
    std::vector<std::string> lines;
    size_t start = 0;
    // The index runs one past the end so that the last line is closed too. A trailing newline adds
    // an empty line, which counts in the total height.
    for (size_t i = 0; i <= tm->text.size(); ++i)
      if (i == tm->text.size() || tm->text[i] == '\n') {
        lines.push_back(tm->text.substr(start, i - start));
        start = i + 1;
      }
    int px = std::max(4, int(std::lround(linePx / 1.17f)));
    int a = int(tm->anchor);
    // Anchors count row by row from the top left: 5 gives fx 1 and fy 0.5, the middle of the right
    // edge.
    float fx = (a % 3) * 0.5f, fy = (a / 3) * 0.5f;  // anchor within the text box, y down
    glm::vec3 wp = tr.position();
    glm::vec2 origin = P({wp.x, wp.y});
    float totalH = linePx * float(lines.size());
    for (size_t li = 0; li < lines.size(); ++li) {
      const RenderTexture* t = backend_->text(lines[li], {px});
      if (!t) continue;
      backend_->setLinearFilter(t, !tm->pointFilter);
      float w = float(t->width), h = float(t->height);
      float x = origin.x - fx * w;  // each line aligned on its own
      float y = origin.y - fy * totalH + linePx * float(li) + (linePx - h) * 0.5f;
      std::vector<RenderVertex> v{{{x, y}, tm->color, {0, 0}}, {{x + w, y}, tm->color, {1, 0}},
                                  {{x + w, y + h}, tm->color, {1, 1}}, {{x, y + h}, tm->color, {0, 1}}};
      backend_->drawTriangles(t, v, {0, 1, 2, 0, 2, 3});
    }
  }
}

// Draws the items in list order, so later ones cover earlier ones. Their coordinates are pixels of
// the viewport, with y down.
void RenderSystem::drawUi(const Viewport& vp) {
  const std::vector<UiDrawItem>& items = collectUiDrawList(vp.w, vp.h);
  bool clipping = false;
  glm::ivec4 clip(0);
  for (const UiDrawItem& it : items) {
    if (it.clipped) {
      // The rectangle is rounded outwards so that partly covered edge pixels stay in. The clip
      // holds two corners, with z and w as the far one, and is sent to the back end only when it
      // changes.
      glm::ivec4 c(int(std::floor(it.clipMin.x)), int(std::floor(it.clipMin.y)), int(std::ceil(it.clipMax.x)),
                   int(std::ceil(it.clipMax.y)));
      if (!clipping || c != clip) backend_->setClip(true, c.x, c.y, c.z - c.x, c.w - c.y);
      clipping = true;
      clip = c;
    } else if (clipping) {
      backend_->setClip(false, 0, 0, 0, 0);
      clipping = false;
    }
    if (it.kind == UiDrawItem::Kind::Image) {
      const RenderTexture* t = it.sprite ? backend_->image(it.sprite->imagePath) : nullptr;
      if (it.sprite && !t) continue;
      Batch b;
      if (t) spriteMap(*it.sprite, *t, b.offset, b.scale);
      // Columns and rows of the nine slices (one cell when the image is not sliced): screen x and y
      // (y down, so the bottom row comes first) with the sprite's uv (y up) at each line.
      float xs[4] = {it.min.x, it.min.x, it.max.x, it.max.x}, ys[4] = {it.max.y, it.max.y, it.min.y, it.min.y};
      float us[4] = {0, 0, 1, 1}, vs[4] = {0, 0, 1, 1};
      int lines = 2;
      if (t && it.border != glm::vec4(0) && it.sprite->w > 0 && it.sprite->h > 0) {
        const Sprite& s = *it.sprite;
        // The item's border is in screen pixels and the sprite's in texels, both in the order
        // left, bottom, right, top. The corners therefore keep their size while the middle
        // stretches.
        xs[1] = it.min.x + it.border.x;
        xs[2] = it.max.x - it.border.z;
        ys[1] = it.max.y - it.border.y;
        ys[2] = it.min.y + it.border.w;
        // the lines fall on texel edges: the sprite's uv spans its texels' centres (see spriteMap)
        float ix = s.w > 1 ? 0.5f : 0.0f, iy = s.h > 1 ? 0.5f : 0.0f;
        float uw = std::max(float(s.w) - 2 * ix, 1.0f), vh = std::max(float(s.h) - 2 * iy, 1.0f);
        // A sprite 16 wide with a border of 4 on both sides spans 15 between its outer texel
        // centres, so the lines fall at 3.5/15 and 11.5/15.
        us[1] = std::clamp((s.border.x - ix) / uw, 0.0f, 1.0f);
        us[2] = std::clamp((float(s.w) - s.border.z - ix) / uw, 0.0f, 1.0f);
        vs[1] = std::clamp((s.border.y - iy) / vh, 0.0f, 1.0f);
        vs[2] = std::clamp((float(s.h) - s.border.w - iy) / vh, 0.0f, 1.0f);
        lines = 4;
      }
      // An image that is not sliced uses only the outer lines, 0 and 3.
      auto at = [&](int i) { return lines == 4 ? i : i * 3; };  // line index into the tables
      for (int j = 0; j + 1 < lines; ++j)
        for (int i = 0; i + 1 < lines; ++i) {
          int x0 = at(i), x1 = at(i + 1), y0 = at(j), y1 = at(j + 1);
          // Borders wider than the rectangle make the middle slice negative, and it is left out.
          if (xs[x1] - xs[x0] <= 0 || ys[y0] - ys[y1] <= 0) continue;  // an empty slice
          WrapVertex c0{{xs[x0], ys[y0]}, {us[x0], vs[y0]}, it.color}, c1{{xs[x1], ys[y0]}, {us[x1], vs[y0]}, it.color},
              c2{{xs[x1], ys[y1]}, {us[x1], vs[y1]}, it.color}, c3{{xs[x0], ys[y1]}, {us[x0], vs[y1]}, it.color};
          b.triangle(c0, c1, c2);
          b.triangle(c0, c2, c3);
        }
      backend_->drawTriangles(t, b.v, b.idx);
      continue;
    }
    // Text: words laid out into lines (wrapping at the rectangle's width when asked), then aligned.
    int px = std::max(4, int(std::lround(it.fontSize / 1.17f)));
    float lineH = it.fontSize;
    float maxW = it.max.x - it.min.x;
    // One word with its left edge measured from the start of its line. Alignment is added later,
    // when the line's width is known.
    struct Piece {
      std::string text;
      Color color;
      float x = 0, w = 0;
    };
    std::vector<std::vector<Piece>> lines(1);
    float x = 0;
    float space = float(backend_->measureText(" ", px));
    for (const UiTextRun& run : it.runs) {
      Color c = mul(run.color, it.color);
      size_t i = 0;
      // x carries on from one run to the next, so a change of colour does not break the line or
      // add a gap. Repeated spaces give empty words, which only move x on.
      while (i <= run.text.size()) {
        size_t j = run.text.find_first_of(" \n", i);
        if (j == std::string::npos) j = run.text.size();
        std::string word = run.text.substr(i, j - i);
        float w = float(backend_->measureText(word, px));
        // With 100 pixels of room, a word 40 wide at x 70 would end at 110 and goes to a new line.
        // A word at x 0 stays there even when it is too wide, since a new line would not help.
        if (it.wrap && x > 0 && x + w > maxW && !word.empty()) {
          lines.emplace_back();
          x = 0;
        }
        if (!word.empty()) {
          lines.back().push_back({word, c, x, w});
          x += w;
        }
        if (j < run.text.size()) {
          if (run.text[j] == '\n') {
            lines.emplace_back();
            x = 0;
          } else {
            x += space;
          }
        }
        i = j + 1;
      }
    }
    int a = int(it.align);
    float fx = (a % 3) * 0.5f, fy = (a / 3) * 0.5f;
    float totalH = lineH * float(lines.size());
    // Two lines of 20 in a box 100 high, centred, start 30 below its top.
    float top = it.min.y + (it.max.y - it.min.y - totalH) * fy;
    for (size_t li = 0; li < lines.size(); ++li) {
      auto& line = lines[li];
      if (line.empty()) continue;
      // The width ends at the last word, so trailing spaces do not push a centred or right-aligned
      // line aside.
      float width = line.back().x + line.back().w;
      float left = it.min.x + (maxW - width) * fx;
      float y0 = top + lineH * float(li);
      // Pass 0 draws the outlines of the whole line and pass 1 the words, so one word's outline
      // does not cover its neighbour.
      for (int pass = it.outline ? 0 : 1; pass < 2; ++pass) {
        int o = std::max(1, px / 16);
        for (const Piece& p : line) {
          const RenderTexture* t = backend_->text(p.text, {px, pass == 0, o});
          if (!t) continue;
          float w = float(t->width), h = float(t->height);
          // The outline starts o pixels further left to surround the word. It needs no such shift
          // in y, because centring by the texture's own height takes up the difference. Rounding
          // puts the text on whole pixels.
          float xx = std::round(left + p.x - (pass == 0 ? float(o) : 0.f));
          float yy = std::round(y0 + (lineH - h) * 0.5f);
          // The outline takes on the word's alpha, so both fade together.
          Color c = pass == 0 ? mul(it.outlineColor, Color{1, 1, 1, p.color.a}) : p.color;
          std::vector<RenderVertex> v{{{xx, yy}, c, {0, 0}}, {{xx + w, yy}, c, {1, 0}}, {{xx + w, yy + h}, c, {1, 1}},
                                      {{xx, yy + h}, c, {0, 1}}};
          backend_->drawTriangles(t, v, {0, 1, 2, 0, 2, 3});
        }
      }
    }
  }
  // A clip left on by the last item would also cut whatever is drawn next.
  if (clipping) backend_->setClip(false, 0, 0, 0, 0);
}

bool RenderSystem::saveScreenshot(const std::string& file) {
  if (!backend_->drawsPixels()) {
    logError("screenshot: the " + std::string(backend_->name()) + " back end draws nothing");
    return false;
  }
  return backend_->savePng(file);
}

}  // namespace engine
