#pragma once
// Where frames go. The SDL back end draws with an SDL_Renderer, either into a window (accelerated or
// software) or into an off-screen surface (the headless screenshot: always the software rasteriser,
// so a run gives the same picture every time). The null back end draws nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Reflect.h"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

struct RenderVertex {
  glm::vec2 position;  // pixels, origin top-left of the output
  Color color;
  glm::vec2 uv;        // 0..1 over the texture
};

struct RenderTexture {
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;
};

struct TextStyle {
  int pixelSize = 24;
  bool outline = false;
  int outlinePixels = 2;
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual const char* name() const = 0;
  virtual bool drawsPixels() const = 0;
  virtual glm::ivec2 outputSize() const = 0;  // pixels
  virtual float dpi() const { return 96; }
  virtual void begin(Color clear) = 0;
  virtual void setViewport(int x, int y, int w, int h) {}
  // Later drawing only inside this rectangle of the viewport (pixels from its top left), or again
  // everywhere when `on` is false.
  virtual void setClip(bool on, int x, int y, int w, int h) {}
  virtual void fillRect(int x, int y, int w, int h, Color c) {}
  // Triangles (three indices each); texture may be null for plain colour.
  virtual void drawTriangles(const RenderTexture* texture, const std::vector<RenderVertex>& vertices,
                             const std::vector<int>& indices) {}
  // The image at an absolute path, loaded once; null when it cannot be read.
  virtual const RenderTexture* image(const std::string& path) { return nullptr; }
  // White text (colour comes from the vertices), cached for a few frames.
  virtual const RenderTexture* text(const std::string& utf8, const TextStyle& style) { return nullptr; }
  // The width in pixels text would take.
  virtual int measureText(const std::string& utf8, int pixelSize);
  virtual void setLinearFilter(const RenderTexture* texture, bool linear) {}
  virtual void present() {}
  // Writes the last frame as a PNG; false with a logged error when it cannot.
  virtual bool savePng(const std::string& file) { return false; }
  // The last frame as 0xAARRGGBB pixels, row by row from the top (empty when nothing is drawn).
  virtual std::vector<uint32_t> capture(int& width, int& height) {
    width = height = 0;
    return {};
  }
};

class NullBackend : public RenderBackend {
 public:
  NullBackend(int width = 1280, int height = 720) : size_(width, height) {}
  const char* name() const override { return "null"; }
  bool drawsPixels() const override { return false; }
  glm::ivec2 outputSize() const override { return size_; }
  void begin(Color) override {}

 private:
  glm::ivec2 size_;
};

class SdlBackend : public RenderBackend {
 public:
  // Off-screen, software rasterised.
  static std::unique_ptr<SdlBackend> offscreen(int width, int height);
  // Into a window; accelerated when it can, software otherwise.
  static std::unique_ptr<SdlBackend> forWindow(SDL_Window* window, bool vsync);
  ~SdlBackend() override;
  const char* name() const override { return window_ ? "sdl-window" : "sdl-software"; }
  bool drawsPixels() const override { return true; }
  glm::ivec2 outputSize() const override;
  float dpi() const override;
  void begin(Color clear) override;
  void setViewport(int x, int y, int w, int h) override;
  void setClip(bool on, int x, int y, int w, int h) override;
  void fillRect(int x, int y, int w, int h, Color c) override;
  void drawTriangles(const RenderTexture* texture, const std::vector<RenderVertex>& vertices,
                     const std::vector<int>& indices) override;
  const RenderTexture* image(const std::string& path) override;
  const RenderTexture* text(const std::string& utf8, const TextStyle& style) override;
  int measureText(const std::string& utf8, int pixelSize) override;
  void setLinearFilter(const RenderTexture* texture, bool linear) override;
  void present() override;
  bool savePng(const std::string& file) override;
  std::vector<uint32_t> capture(int& width, int& height) override;
  SDL_Renderer* sdlRenderer() const { return renderer_; }

 private:
  SdlBackend() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  // SDL's software rasteriser draws an axis-aligned quad as a scaled blit whose edges it rounds on its
  // own, so two quads meeting at a fractional pixel can leave a one-pixel gap between them; vertices are
  // put on whole pixels there, so neighbours (the tiles of a tiled sprite) share their edges exactly.
  bool software_ = false;
  SDL_Renderer* renderer_ = nullptr;
};

}  // namespace engine
