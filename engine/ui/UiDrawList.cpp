#include "engine/ui/UiDrawList.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiTree.h"

namespace engine {

namespace {
Canvas* enabledCanvas(const GameObject* o) {
  for (auto& comp : o->components())
    if (auto* c = dynamic_cast<Canvas*>(comp.get()); c && c->enabled()) return c;
  return nullptr;
}

void collectBelow(GameObject* o, Canvas* root, Canvas* nearest, const GameObject* mask, std::vector<UiGraphicEntry>& out) {
  if (!o->activeSelf()) return;
  if (Canvas* c = enabledCanvas(o)) nearest = c;
  if (auto* m = o->getComponent<RectMask2D>(); m && m->enabled()) mask = o;
  for (auto& comp : o->components())
    if (auto* g = dynamic_cast<Graphic*>(comp.get()); g && g->enabled()) out.push_back({g, root, nearest, mask});
  for (auto& child : o->children()) collectBelow(child.get(), root, nearest, mask, out);
}

UiDrawItem::Align alignOf(TextAnchor a) { return UiDrawItem::Align(int(a)); }

Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The focused widget whose looks go to this graphic, when it shows a focus frame.
const Selectable* focusedOwner(const Graphic* g, GameObject* selected) {
  if (!selected) return nullptr;
  for (const Selectable* s : selected->getComponents<Selectable>())
    if (s->graphic() == g && s->focusColor.a > 0 && s->focusWidth > 0 && s->navigable && s->isActiveAndEnabled() &&
        s->isInteractable())
      return s;
  return nullptr;
}
}  // namespace

void collectUiGraphics(std::vector<UiGraphicEntry>& out) {
  out.clear();
  Engine* e = Engine::current();
  if (!e) return;
  // the root canvases come from the list of enabled canvases, in sorting order, scene order among equals
  static std::vector<Canvas*> roots;
  roots.clear();
  for (Canvas* c : Canvas::enabledCanvases())
    if (c && c->gameObject() && c->gameObject()->activeInHierarchy() && enabledCanvas(c->gameObject()) == c &&
        c->isRootCanvas())
      roots.push_back(c);
  std::sort(roots.begin(), roots.end(), [e](Canvas* a, Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return e->sceneOrderBefore(a->gameObject(), b->gameObject());
  });
  for (Canvas* c : roots) collectBelow(c->gameObject(), c, c, nullptr, out);
}

const std::vector<UiDrawItem>& collectUiDrawList(int w, int h) {
  if (w > 0 && h > 0) UiInput::setScreenSize(w, h);
  // Both lists keep their storage from frame to frame: an item's texts are assigned over the last
  // frame's, so a steady interface draws without allocating.
  static std::vector<UiGraphicEntry> graphics;
  static std::vector<UiDrawItem> items;
  collectUiGraphics(graphics);
  EventSystem* es = EventSystem::current();
  GameObject* selected = es ? es->currentSelectedGameObject() : nullptr;
  size_t count = 0;
  for (const UiGraphicEntry& en : graphics) {
    GameObject* o = en.graphic->gameObject();
    UiRect r;
    if (!screenRectOf(o, w, h, r)) continue;
    UiRect clip;
    bool clipped = en.mask && screenRectOf(en.mask, w, h, clip);
    // wholly outside its mask: not drawn at all
    if (clipped && (r.x >= clip.x + clip.width || r.x + r.width <= clip.x || r.y >= clip.y + clip.height ||
                    r.y + r.height <= clip.y))
      continue;
    float scale = en.root->scaleFactor(w, h);
    float alpha = groupStateOf(o).alpha;
    if (count == items.size()) items.emplace_back();
    UiDrawItem& item = items[count];
    item.sprite.reset();
    item.border = glm::vec4(0);
    item.fontSize = 24;
    item.align = UiDrawItem::Align::MiddleCenter;
    item.outline = false;
    item.outlineColor = Color{0, 0, 0, 1};
    item.wrap = true;
    item.clipped = clipped;
    item.clipMin = clipped ? glm::vec2(clip.x, clip.y) : glm::vec2(0);
    item.clipMax = clipped ? glm::vec2(clip.x + clip.width, clip.y + clip.height) : glm::vec2(0);
    item.min = {r.x, r.y};
    item.max = {r.x + r.width, r.y + r.height};
    if (auto* img = dynamic_cast<Image*>(en.graphic)) {
      item.kind = UiDrawItem::Kind::Image;
      item.runs.clear();
      item.color = times(img->color, img->tint);
      item.color.a *= alpha;
      item.sprite = img->sprite;
      if (img->preserveAspect && img->sprite && img->sprite->w > 0 && img->sprite->h > 0 && r.width > 0 && r.height > 0) {
        // the largest rectangle of the sprite's shape, centred in the image's rectangle
        float aspect = float(img->sprite->w) / float(img->sprite->h);
        glm::vec2 size = r.width / r.height > aspect ? glm::vec2(r.height * aspect, r.height) : glm::vec2(r.width, r.width / aspect);
        glm::vec2 c = r.center();
        item.min = c - size / 2.0f;
        item.max = c + size / 2.0f;
      } else if (img->imageType == ImageType::Sliced && img->sprite && r.width > 0 && r.height > 0) {
        UiFrame f;
        uiFrameOf(o, w, h, f);
        glm::vec2 s = scale * glm::abs(f.scale);
        glm::vec4 b = img->sprite->border * glm::vec4(s.x, s.y, s.x, s.y);
        // a rectangle narrower or lower than its borders shrinks them alike, keeping their shape
        float fit = 1;
        if (b.x + b.z > r.width) fit = std::min(fit, r.width / (b.x + b.z));
        if (b.y + b.w > r.height) fit = std::min(fit, r.height / (b.y + b.w));
        item.border = b * fit;
      }
    } else if (auto* txt = dynamic_cast<Text*>(en.graphic)) {
      const std::vector<UiTextRun>& runs = txt->runs();
      if (runs.empty()) continue;
      item.kind = UiDrawItem::Kind::Text;
      item.runs = runs;
      item.color = txt->tint;  // the runs carry the text's own colours
      item.color.a *= alpha;
      UiFrame f;
      uiFrameOf(o, w, h, f);
      item.fontSize = float(txt->fontSize) * scale * std::abs(f.scale.y);
      item.align = alignOf(txt->alignment);
      item.wrap = txt->wrap;
      if (auto* outline = o->getComponent<Outline>(); outline && outline->enabled()) {
        item.outline = true;
        item.outlineColor = outline->effectColor;
        item.outlineColor.a *= alpha;
      }
    } else {
      continue;
    }
    ++count;
    if (const Selectable* s = focusedOwner(en.graphic, selected)) {
      // four bars around the graphic, a little way out from it, on a dark rim so that they stand out
      // from light backgrounds as well as dark ones
      glm::vec2 lo = items[count - 1].min, hi = items[count - 1].max;
      float gap = 2 * scale, t = s->focusWidth * scale, rim = std::max(1.0f, scale);
      Color c = s->focusColor;
      c.a *= alpha;
      Color dark{0.1f, 0.08f, 0.12f, c.a};
      // a frame in a scroll view's viewport may reach out of it by its own width, no further
      const bool frameClip = items[count - 1].clipped;
      const glm::vec2 reach(gap + t + rim);
      const glm::vec2 frameClipMin = items[count - 1].clipMin - reach, frameClipMax = items[count - 1].clipMax + reach;
      auto frame = [&](float in, float out, Color col) {
        const glm::vec2 bars[4][2] = {{{lo.x - out, lo.y - out}, {hi.x + out, lo.y - in}},
                                      {{lo.x - out, hi.y + in}, {hi.x + out, hi.y + out}},
                                      {{lo.x - out, lo.y - in}, {lo.x - in, hi.y + in}},
                                      {{hi.x + in, lo.y - in}, {hi.x + out, hi.y + in}}};
        for (const auto& bar : bars) {
          if (count == items.size()) items.emplace_back();
          UiDrawItem& f = items[count++];
          f.kind = UiDrawItem::Kind::Image;
          f.runs.clear();
          f.sprite.reset();
          f.border = glm::vec4(0);
          f.color = col;
          f.clipped = frameClip;
          f.clipMin = frameClipMin;
          f.clipMax = frameClipMax;
          f.min = bar[0];
          f.max = bar[1];
        }
      };
      frame(std::max(0.0f, gap - rim), gap + t + rim, dark);
      frame(gap, gap + t, c);
    }
  }
  items.resize(count);
  return items;
}

}  // namespace engine
