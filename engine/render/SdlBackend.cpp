/*
 * Draws frames through an SDL renderer, either into an off-screen surface or into a window. A
 * frame starts with begin, which clears the output and ages the text cache; viewport, clip and
 * draw calls follow, then present, capture or savePng. Images, fonts and rendered text are cached
 * in Impl and handed out as pointers into those caches. Images and fonts stay until the back end
 * is destroyed, but text goes when it has not been asked for lately, so its pointers should be
 * fetched again each frame.
 */
#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "engine/core/Log.h"
#include "engine/render/RenderBackend.h"

namespace engine {

namespace {
const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Clamps before scaling, so colours outside 0 to 1 cannot wrap around; 0.5 becomes 128.
Uint8 byte(float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

// Counts UTF-8 characters rather than bytes: 10 characters at pixel size 20 measure 110.
int RenderBackend::measureText(const std::string& utf8, int pixelSize) {
  // Without a font: an average glyph is about 0.55 of the pixel size wide.
  size_t n = 0;
  for (char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return int(std::lround(double(n) * pixelSize * 0.55));
}

struct SdlBackend::Impl {
  std::unordered_map<std::string, RenderTexture> images;
  // Paths that could not be loaded; image() neither retries them nor logs them again.
  std::map<std::string, bool> failed;
  std::map<int, TTF_Font*> fonts;
  struct CachedText {
    RenderTexture tex;
    uint64_t lastUsed = 0;
  };
  // Keyed by text, pixel size, outline flag and outline width. Colour is no part of the key
  // because the text is rendered white and tinted when drawn.
  std::map<std::tuple<std::string, int, bool, int>, CachedText> texts;
  uint64_t frame = 0;
  bool ttf = false;
  bool fontFailed = false;

  TTF_Font* font(int px) {
    // Sizes outside 4 to 512 share the font of the nearest limit.
    px = std::clamp(px, 4, 512);
    auto it = fonts.find(px);
    if (it != fonts.end()) return it->second;
    // Checked after the cache, so sizes already opened keep working after a failure, while new
    // sizes give null without another attempt or log line.
    if (fontFailed) return nullptr;
    if (!ttf) {
      if (TTF_Init() != 0) {
        logError(std::string("text: cannot start SDL_ttf: ") + TTF_GetError());
        fontFailed = true;
        return nullptr;
      }
      ttf = true;
    }
    TTF_Font* f = TTF_OpenFont(kFontFile, px);
    if (!f) {
      logError(std::string("text: cannot open the font ") + kFontFile + ": " + TTF_GetError());
      fontFailed = true;
      return nullptr;
    }
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    fonts[px] = f;
    return f;
  }
};

std::unique_ptr<SdlBackend> SdlBackend::offscreen(int width, int height) {
  std::unique_ptr<SdlBackend> b(new SdlBackend);
  b->impl_ = std::make_unique<Impl>();
  // The software renderer draws straight into this surface, so the surface has to outlive it. If a
  // step below throws, the destructor of b releases what was made.
  b->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!b->surface_) throw std::runtime_error(std::string("cannot make the off-screen surface: ") + SDL_GetError());
  b->renderer_ = SDL_CreateSoftwareRenderer(b->surface_);
  if (!b->renderer_) throw std::runtime_error(std::string("cannot start the software renderer: ") + SDL_GetError());
  b->software_ = true;
  SDL_SetRenderDrawBlendMode(b->renderer_, SDL_BLENDMODE_BLEND);
  return b;
}

std::unique_ptr<SdlBackend> SdlBackend::forWindow(SDL_Window* window, bool vsync) {
  std::unique_ptr<SdlBackend> b(new SdlBackend);
  b->impl_ = std::make_unique<Impl>();
  // The window stays the caller's: the destructor does not destroy it.
  b->window_ = window;
  Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  b->renderer_ = SDL_CreateRenderer(window, -1, flags);
  if (!b->renderer_) {
    logWarning(std::string("no accelerated renderer (") + SDL_GetError() + "): drawing in software");
    b->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    // Makes drawTriangles snap to whole pixels, as it does off screen.
    b->software_ = true;
  }
  if (!b->renderer_) throw std::runtime_error(std::string("cannot start a renderer for the window: ") + SDL_GetError());
  // Covers fillRect and triangles without a texture; textures carry their own blend mode, set when
  // they are made.
  SDL_SetRenderDrawBlendMode(b->renderer_, SDL_BLENDMODE_BLEND);
  return b;
}

SdlBackend::~SdlBackend() {
  if (impl_) {
    // Order matters: textures go before the renderer that owns them, fonts before TTF_Quit, and
    // the surface after the renderer that draws into it.
    for (auto& [k, t] : impl_->images) SDL_DestroyTexture(t.texture);
    for (auto& [k, t] : impl_->texts) SDL_DestroyTexture(t.tex.texture);
    for (auto& [k, f] : impl_->fonts) TTF_CloseFont(f);
    if (impl_->ttf) TTF_Quit();
  }
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

glm::ivec2 SdlBackend::outputSize() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return {w, h};
}

float SdlBackend::dpi() const {
  if (!window_) return 96;
  float d = 0;
  // A display that reports no usable value counts as 96, the same as off screen.
  if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_), &d, nullptr, nullptr) != 0 || !(d > 0)) d = 96;
  // with a high-DPI drawable, pixels are smaller than window points
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  glm::ivec2 px = outputSize();
  // A window 800 points wide with 1600 pixels of output turns 96 into 192.
  return ww > 0 && px.x > ww ? d * float(px.x) / float(ww) : d;
}

void SdlBackend::begin(Color c) {
  // The frame number is the clock of the text cache: text last used in frame 10 survives through
  // frame 40 and is dropped in frame 41.
  ++impl_->frame;
  // text not drawn for a while is dropped
  for (auto it = impl_->texts.begin(); it != impl_->texts.end();)
    if (impl_->frame - it->second.lastUsed > 30) {
      SDL_DestroyTexture(it->second.tex.texture);
      it = impl_->texts.erase(it);
    } else {
      ++it;
    }
  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, byte(c.r), byte(c.g), byte(c.b), 255);  // frames are opaque
  SDL_RenderClear(renderer_);
}

void SdlBackend::setViewport(int x, int y, int w, int h) {
  // SDL measures later drawing and clip rectangles from the viewport's corner: with y = 60, a
  // rectangle filled at 0 starts at output row 60.
  SDL_Rect r{x, y, w, h};
  SDL_RenderSetViewport(renderer_, &r);
}

void SdlBackend::setClip(bool on, int x, int y, int w, int h) {
  SDL_Rect r{x, y, std::max(w, 0), std::max(h, 0)};
  // Null turns clipping off, so the rectangle counts only when on is true.
  SDL_RenderSetClipRect(renderer_, on ? &r : nullptr);
}

void SdlBackend::fillRect(int x, int y, int w, int h, Color c) {
  SDL_SetRenderDrawColor(renderer_, byte(c.r), byte(c.g), byte(c.b), byte(c.a));
  SDL_Rect r{x, y, w, h};
  SDL_RenderFillRect(renderer_, &r);
}

void SdlBackend::drawTriangles(const RenderTexture* texture, const std::vector<RenderVertex>& vertices,
                               const std::vector<int>& indices) {
  if (vertices.empty() || indices.empty()) return;
  std::vector<SDL_Vertex> v(vertices.size());
  for (size_t i = 0; i < vertices.size(); ++i) {
    const RenderVertex& s = vertices[i];
    // The software renderer gets whole-pixel corners: 10.4 becomes 10 and 10.6 becomes 11. Quads
    // that share a corner position round it alike and still meet.
    v[i].position = software_ ? SDL_FPoint{std::round(s.position.x), std::round(s.position.y)}
                              : SDL_FPoint{s.position.x, s.position.y};
    v[i].color = {byte(s.color.r), byte(s.color.g), byte(s.color.b), byte(s.color.a)};
    v[i].tex_coord = {s.uv.x, s.uv.y};
  }
  SDL_RenderGeometry(renderer_, texture ? texture->texture : nullptr, v.data(), int(v.size()), indices.data(),
                     int(indices.size()));
}

const RenderTexture* SdlBackend::image(const std::string& path) {
  auto it = impl_->images.find(path);
  if (it != impl_->images.end()) return &it->second;
  if (impl_->failed.count(path)) return nullptr;
  SDL_Surface* s = IMG_Load(path.c_str());
  if (!s) {
    logError("cannot read the image '" + path + "': " + IMG_GetError());
    impl_->failed[path] = true;
    return nullptr;
  }
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
  RenderTexture rt{t, s->w, s->h};
  SDL_FreeSurface(s);
  if (!t) {
    logError("cannot upload the image '" + path + "': " + SDL_GetError());
    impl_->failed[path] = true;
    return nullptr;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
  // The pointer stays good while the back end lives: entries are not erased before the destructor,
  // and an unordered_map keeps its elements in place when it grows.
  return &(impl_->images[path] = rt);
}

const RenderTexture* SdlBackend::text(const std::string& utf8, const TextStyle& style) {
  if (utf8.empty()) return nullptr;
  auto key = std::make_tuple(utf8, style.pixelSize, style.outline, style.outlinePixels);
  auto it = impl_->texts.find(key);
  if (it != impl_->texts.end()) {
    it->second.lastUsed = impl_->frame;
    return &it->second.tex;
  }
  TTF_Font* f = impl_->font(style.pixelSize);
  if (!f) return nullptr;
  // The outline is a setting of the cached font, shared by all text of this size. It is put back
  // to 0 after rendering so that plain text and measureText are not affected.
  TTF_SetFontOutline(f, style.outline ? std::max(1, style.outlinePixels) : 0);
  SDL_Surface* s = TTF_RenderUTF8_Blended(f, utf8.c_str(), SDL_Color{255, 255, 255, 255});
  TTF_SetFontOutline(f, 0);
  if (!s) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
  RenderTexture rt{t, s->w, s->h};
  SDL_FreeSurface(s);
  if (!t) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  // The entry is made only once the texture exists, so a failed rendering leaves nothing cached
  // and is tried again on the next call.
  auto& e = impl_->texts[key];
  e.tex = rt;
  e.lastUsed = impl_->frame;
  return &e.tex;
}

int SdlBackend::measureText(const std::string& utf8, int pixelSize) {
  TTF_Font* f = impl_->font(pixelSize);
  int w = 0, h = 0;
  // Falls back to the average-glyph estimate when there is no font or SDL_ttf cannot measure the
  // text.
  if (!f || TTF_SizeUTF8(f, utf8.c_str(), &w, &h) != 0) return RenderBackend::measureText(utf8, pixelSize);
  return w;
}

void SdlBackend::setLinearFilter(const RenderTexture* texture, bool linear) {
  // The mode is kept on the cached texture, so it holds for every later draw with it until it is
  // set again.
  if (texture && texture->texture)
    SDL_SetTextureScaleMode(texture->texture, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

void SdlBackend::present() {
  if (window_) SDL_RenderPresent(renderer_);
}

std::vector<uint32_t> SdlBackend::capture(int& width, int& height) {
  // A viewport left by setViewport could limit the read to its own area. For a window, capture
  // before present, since SDL does not keep the back buffer's content after it.
  SDL_RenderSetViewport(renderer_, nullptr);
  glm::ivec2 size = outputSize();
  std::vector<uint32_t> px(size_t(size.x) * size_t(size.y));
  // Rows are packed without padding, 4 bytes a pixel, so pixel (x, y) is at y * width + x. An
  // empty output or a failed read gives size 0 by 0 and no pixels.
  if (px.empty() || SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), size.x * 4) != 0) {
    width = height = 0;
    return {};
  }
  width = size.x;
  height = size.y;
  return px;
}

bool SdlBackend::savePng(const std::string& file) {
  SDL_RenderSetViewport(renderer_, nullptr);
  glm::ivec2 size = outputSize();
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!shot) return false;
  // Uses the surface's own pitch, as its rows may be padded.
  bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0;
  if (!ok) logError(std::string("screenshot: cannot read the frame: ") + SDL_GetError());
  if (ok && IMG_SavePNG(shot, file.c_str()) != 0) {
    logError("screenshot: cannot write '" + file + "': " + IMG_GetError());
    ok = false;
  }
  SDL_FreeSurface(shot);
  return ok;
}

}  // namespace engine
