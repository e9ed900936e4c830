// Sprites from content/Sprites: "Sprites/<file>" is a lone PNG (pivot at its centre, 64 pixels per
// unit), "Sprites/<Sheet>/<name>" a rectangle of <Sheet>.png described by <Sheet>.json:
//   {"pixelsPerUnit": 64, "sprites": {"name": {"rect": [x, y, w, h], "pivot": [px, py], "border": [l, b, r, t]}}}
// with rect y from the top of the image and the pivot normalised, y from the bottom. The border (optional)
// is the width in pixels of the edges a sliced image keeps unstretched. Only the PNG
// header is read here; the pixels are loaded by a back end that draws.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/render/Sprite.h"

namespace engine {

namespace {
namespace fs = std::filesystem;

// Reads only the first 24 bytes: the 8-byte signature, a 4-byte chunk length, the chunk name IHDR
// at offset 12, then width at 16 and height at 20. A shorter file fails the read, and a zero size
// is refused by the last test.
bool pngSize(const std::string& file, int& w, int& h) {
  std::ifstream in(file, std::ios::binary);
  unsigned char b[24];
  if (!in.read(reinterpret_cast<char*>(b), 24)) return false;
  static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!std::equal(sig, sig + 8, b) || std::string(reinterpret_cast<char*>(b + 12), 4) != "IHDR") return false;
  // PNG stores numbers with the high byte first, so the bytes 0, 0, 5, 0 give 5 * 256 = 1280. The
  // casts come before the shifts because a byte above 127 shifted by 24 would overflow a signed
  // int.
  auto be = [&](int o) { return int(uint32_t(b[o]) << 24 | uint32_t(b[o + 1]) << 16 | uint32_t(b[o + 2]) << 8 | b[o + 3]); };
  w = be(16);
  h = be(20);
  return w > 0 && h > 0;
}

// Leaves x, y, pivot and pixelsPerUnit at the defaults of Sprite, so the rectangle is the whole
// image: a 256x128 PNG measures 4 by 2 units.
std::shared_ptr<Sprite> lonePng(const std::string& file, const std::string& path) {
  auto s = std::make_shared<Sprite>();
  if (!pngSize(file, s->imageWidth, s->imageHeight))
    throw ContentError("sprite '" + path + "': '" + file + "' is not a readable PNG");
  s->imagePath = file;
  s->w = s->imageWidth;
  s->h = s->imageHeight;
  return s;
}

// The part of a description shared by its sprites. The entries stay raw JSON and are checked one
// at a time in fromSheet, so a bad entry does not stop its neighbours from loading.
struct Sheet {
  float pixelsPerUnit = 64;
  nlohmann::json sprites;
  int w = 0, h = 0;
};

std::shared_ptr<Sprite> fromSheet(Engine& engine, const std::string& sheetBase, const std::string& name,
                                  const std::string& path) {
  static std::map<std::string, Sheet> cache;  // by the sheet's path and the time its description changed
  std::string json = sheetBase + ".json", png = sheetBase + ".png";
  std::error_code ec;
  // With an error code a missing file does not throw here; it is reported with the sprite's path
  // when the stream below fails to open.
  std::string key = sheetBase + "@" + std::to_string(fs::last_write_time(json, ec).time_since_epoch().count());
  auto it = cache.find(key);
  if (it == cache.end()) {
    std::ifstream in(json);
    if (!in) throw ContentError("sprite '" + path + "': missing sheet description '" + json + "'");
    Sheet sh;
    try {
      nlohmann::json j = nlohmann::json::parse(in);
      sh.pixelsPerUnit = j.value("pixelsPerUnit", 64.0f);
      sh.sprites = j.at("sprites");
      if (!sh.sprites.is_object() || !(sh.pixelsPerUnit > 0)) throw std::runtime_error("bad sprites or pixelsPerUnit");
    } catch (const std::exception& e) {
      throw ContentError("sprite sheet '" + json + "': " + e.what());
    }
    if (!fs::exists(png)) throw ContentError("sprite '" + path + "': missing sheet image '" + png + "'");
    if (!pngSize(png, sh.w, sh.h)) throw ContentError("sprite '" + path + "': '" + png + "' is not a readable PNG");
    // Stored only after both files have passed their checks, so a sheet that failed is read again
    // at the next request.
    it = cache.emplace(key, std::move(sh)).first;
  }
  const Sheet& sh = it->second;
  auto e = sh.sprites.find(name);
  if (e == sh.sprites.end()) throw ContentError("sprite '" + path + "': no sprite '" + name + "' in '" + json + "'");
  auto s = std::make_shared<Sprite>();
  int64_t rect[4] = {0, 0, 0, 0};
  try {
    auto r = e->at("rect");
    if (!r.is_array() || r.size() != 4) throw std::runtime_error("\"rect\" must be [x, y, w, h]");
    for (size_t i = 0; i < 4; ++i) {
      if (!r.at(i).is_number_integer()) throw std::runtime_error("\"rect\" must hold whole numbers");
      // read wide, so that a number near the integer limit cannot wrap into the image
      if (r.at(i).is_number_unsigned() && r.at(i).get<uint64_t>() > uint64_t(INT32_MAX)) rect[i] = int64_t(INT32_MAX) + 1;
      else rect[i] = r.at(i).get<int64_t>();
    }
    // Only finiteness is required: a pivot outside 0 to 1 is accepted and lies outside the
    // rectangle.
    if (e->contains("pivot")) {
      s->pivot = {e->at("pivot").at(0).get<float>(), e->at("pivot").at(1).get<float>()};
      if (!std::isfinite(s->pivot.x) || !std::isfinite(s->pivot.y)) throw std::runtime_error("the pivot must be finite");
    }
    if (e->contains("border")) {
      auto b = e->at("border");
      if (!b.is_array() || b.size() != 4) throw std::runtime_error("\"border\" must be [left, bottom, right, top]");
      for (int i = 0; i < 4; ++i) {
        // A number too large for int64_t turns negative in the conversion and is caught by the
        // test against zero.
        if (!b.at(i).is_number_integer() || b.at(i).get<int64_t>() < 0 || b.at(i).get<int64_t>() > INT32_MAX)
          throw std::runtime_error("\"border\" must hold whole numbers of pixels, none negative");
        s->border[i] = float(b.at(i).get<int64_t>());
      }
    }
  } catch (const std::exception& ex) {
    throw ContentError("sprite '" + path + "' in '" + json + "': " + ex.what());
  }
  // The sign tests come first, so the sums add two values of at most 2^31 and cannot overflow. On
  // a sheet 256 wide, x 200 with w 56 reaches 256 and passes; w 57 is refused.
  if (rect[2] <= 0 || rect[3] <= 0 || rect[0] < 0 || rect[1] < 0 || rect[0] + rect[2] > sh.w || rect[1] + rect[3] > sh.h)
    throw ContentError("sprite '" + path + "': rectangle lies outside the " + std::to_string(sh.w) + "x" +
                       std::to_string(sh.h) + " image '" + png + "'");
  // Left and right share the width, bottom and top the height. Borders that meet exactly are
  // allowed, such as 16 and 16 on a sprite 32 wide.
  if (s->border.x + s->border.z > float(rect[2]) || s->border.y + s->border.w > float(rect[3]))
    throw ContentError("sprite '" + path + "': the border is wider than the " + std::to_string(rect[2]) + "x" +
                       std::to_string(rect[3]) + " sprite");
  s->x = int(rect[0]);
  s->y = int(rect[1]);
  s->w = int(rect[2]);
  s->h = int(rect[3]);
  s->imagePath = png;
  s->imageWidth = sh.w;
  s->imageHeight = sh.h;
  s->pixelsPerUnit = sh.pixelsPerUnit;
  return s;
}
}  // namespace

// A lone PNG wins over a sheet: "Sprites/Hero/idle" tries Sprites/Hero/idle.png first and then the
// entry "idle" of Sprites/Hero.json.
std::shared_ptr<Sprite> loadSprite(Engine& engine, const std::string& path) {
  // The test for empty must stay first, as front() needs a character. Two dots are refused
  // anywhere in the path, even inside a name.
  if (path.empty() || path.find("..") != std::string::npos || path.front() == '/')
    throw ContentError("sprite '" + path + "': not a path inside the content directory");
  std::string rel = path;
  if (rel.size() > 4 && rel.ends_with(".png")) rel.resize(rel.size() - 4);
  fs::path base = fs::path(engine.config().contentDir) / rel;
  std::string lone = base.string() + ".png";
  if (fs::exists(lone)) return lonePng(lone, path);
  fs::path parent = base.parent_path();
  // Either half of a sheet is enough to go on, so that fromSheet can name the half that is
  // missing.
  if (fs::exists(parent.string() + ".json") || fs::exists(parent.string() + ".png"))
    return fromSheet(engine, parent.string(), base.filename().string(), path);
  throw ContentError("sprite '" + path + "': missing image '" + lone + "' (and no sheet '" + parent.string() +
                     ".json')");
}

void registerSpriteLoader() {
  Engine::registerResourceLoader(Sprite::resourceKind, [](Engine& e, const std::string& path) -> std::shared_ptr<Resource> {
    return loadSprite(e, path);
  });
}

}  // namespace engine
