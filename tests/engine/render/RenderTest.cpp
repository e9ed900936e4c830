/*
 * Checks sprite loading, drawing, visibility callbacks, particles and the headless runner against
 * small worlds built in code. Apart from the runner test, each test owns a Fixture, which writes
 * single-colour PNGs and a sprite sheet to a temporary directory and starts an Engine on it. The
 * pixel tests add a camera and renderers, draw through an offscreen RenderSystem and compare the
 * captured colours. The visibility tests use the null back end and look only at flags and
 * callbacks. A RenderSystem works on the fixture's engine, so it is declared after the Fixture and
 * destroyed before it.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderers.h"
#include "engine/runner/Runner.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// A minimal PNG writer (stored deflate blocks) for fixtures of a single colour.
uint32_t crc(const unsigned char* p, size_t n, uint32_t c = 0xffffffffu) {
  // Takes the bits lowest first and returns the running value without the final inversion, which
  // chunk() applies. `0u - (c & 1u)` is all ones when the low bit is set and zero otherwise, so
  // the polynomial is mixed in without a branch.
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return c;
}
// Highest byte first, the order PNG uses for its numbers. A colour such as 0xff0000ff comes out as
// the bytes ff 00 00 ff: red, green, blue, alpha.
void be32(std::string& s, uint32_t v) {
  for (int i = 3; i >= 0; --i) s.push_back(char((v >> (i * 8)) & 0xff));
}
void chunk(std::string& out, const char* type, const std::string& data) {
  // The length counts the data alone, while the checksum below also covers the four letters of the
  // type.
  be32(out, uint32_t(data.size()));
  std::string td = std::string(type, 4) + data;
  out += td;
  be32(out, crc(reinterpret_cast<const unsigned char*>(td.data()), td.size()) ^ 0xffffffffu);
}
void writePng(const fs::path& file, int w, int h, uint32_t rgba) {
  std::string raw;
  for (int y = 0; y < h; ++y) {
    // Each row starts with its filter byte; 0 means the pixels follow unchanged.
    raw.push_back(0);
    for (int x = 0; x < w; ++x) be32(raw, rgba);
  }
  std::string z = "\x78\x01";
  // A stored block holds at most 65535 bytes, so longer data is split and only the last block
  // carries the final flag. `off == 0` lets empty data through once, which gives a single empty
  // block. A 64x64 image needs 64 * (1 + 256) = 16448 bytes and fits in one block.
  for (size_t off = 0; off < raw.size() || off == 0;) {
    size_t n = std::min<size_t>(65535, raw.size() - off);
    bool last = off + n >= raw.size();
    z.push_back(last ? 1 : 0);
    // The block length and then its complement, both low byte first, unlike the numbers written by
    // be32().
    z.push_back(char(n & 0xff));
    z.push_back(char(n >> 8));
    z.push_back(char(~n & 0xff));
    z.push_back(char((~n >> 8) & 0xff));
    z += raw.substr(off, n);
    off += n;
    if (last) break;
  }
  // The Adler-32 checksum that closes the zlib stream is taken over the uncompressed rows, not
  // over the blocks.
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  be32(z, (b << 16) | a);
  std::string ihdr;
  be32(ihdr, uint32_t(w));
  be32(ihdr, uint32_t(h));
  // The explicit length of 5 keeps the zero bytes, at which a plain literal would end. The bytes
  // stand for 8 bits a channel, RGBA, and no interlacing.
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);
  std::string out = "\x89PNG\r\n\x1a\n";
  chunk(out, "IHDR", ihdr);
  chunk(out, "IDAT", z);
  chunk(out, "IEND", "");
  // The temporary stream closes at the end of this statement, so the file is complete before a
  // loader opens it.
  std::ofstream(file, std::ios::binary) << out;
}

// Owns one content directory and the engine that reads it. The files are written before the engine
// is created, and the engine goes away before they are deleted.
struct Fixture {
  fs::path dir;
  std::unique_ptr<Engine> engine;
  explicit Fixture(const std::string& name) {
    // The process id keeps test processes running side by side out of each other's files; the test
    // name separates fixtures within one process.
    dir = fs::temp_directory_path() / ("quork-render-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "Sprites");
    writePng(dir / "Sprites/Red.png", 64, 64, 0xff0000ff);
    writePng(dir / "Sprites/Green.png", 64, 64, 0x00ff00ff);
    writePng(dir / "Sprites/Sky.png", 8, 8, 0x0000ffff);
    writePng(dir / "Sprites/Sheet.png", 128, 64, 0xffffffff);
    std::ofstream(dir / "Sprites/Sheet.json")
        << R"({"pixelsPerUnit": 32, "sprites": {"a": {"rect": [64, 16, 32, 48], "pivot": [0.5, 0]}}})";
    EngineConfig cfg;
    cfg.contentDir = dir.string();
    engine = std::make_unique<Engine>(cfg);
  }
  ~Fixture() {
    engine.reset();
    fs::remove_all(dir);
  }
  // Null when the resource is not a Sprite; a path that cannot be loaded throws ContentError
  // instead.
  std::shared_ptr<Sprite> sprite(const std::string& path) {
    return std::dynamic_pointer_cast<Sprite>(engine->loadResource("sprite", path));
  }
  // `size` is half the height of the view in units: 5 shows 10 units, which is 18 pixels a unit on
  // a 180 pixel high target.
  Camera* camera(float size = 5) {
    GameObject* o = engine->createObject("Main Camera");
    o->setTag("MainCamera");
    o->transform().setPosition({0, 0, -10});
    Camera* c = o->addComponent<Camera>();
    c->orthographicSize = size;
    return c;
  }
  SpriteRenderer* spriteAt(const std::string& name, const std::string& sprite, glm::vec3 pos) {
    GameObject* o = engine->createObject(name);
    o->transform().setPosition(pos);
    auto* r = o->addComponent<SpriteRenderer>();
    // `this->` is needed because the parameter `sprite` hides the method of that name.
    r->sprite = this->sprite(sprite);
    return r;
  }
};

// Rows are stored one after another from the top. The mask drops the highest byte, so colours
// compare as 0xRRGGBB.
uint32_t pixel(const std::vector<uint32_t>& px, int w, int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)] & 0xffffff; }

// Keeps the callbacks of its own object in order, so that a repeated or missing one shows up.
struct VisibilityRecorder : Component {
  QUORK_COMPONENT(VisibilityRecorder)
  std::vector<std::string> events;
  void onBecameVisible() override { events.push_back("visible"); }
  void onBecameInvisible() override { events.push_back("invisible"); }
};

}  // namespace

TEST(SpriteLoader, ReadsSheetsAndLonePngsAndNamesMissingFiles) {
  Fixture f("loader");
  // The last part of the path names a sprite inside Sheet.json. At 32 pixels a unit its 32x48
  // rectangle measures 1 by 1.5 units, while imageWidth stays that of the whole 128 pixel sheet.
  auto a = f.sprite("Sprites/Sheet/a");
  EXPECT_EQ(a->x, 64);
  EXPECT_EQ(a->y, 16);
  EXPECT_EQ(a->w, 32);
  EXPECT_EQ(a->h, 48);
  EXPECT_EQ(a->pivot, glm::vec2(0.5f, 0));
  EXPECT_EQ(a->pixelsPerUnit, 32);
  EXPECT_EQ(a->sizeInUnits(), glm::vec2(1, 1.5f));
  EXPECT_EQ(a->imageWidth, 128);
  // Red.png has no JSON beside it, so the whole image is the sprite, with its pivot in the centre.
  auto red = f.sprite("Sprites/Red");
  EXPECT_EQ(red->pivot, glm::vec2(0.5f, 0.5f));
  EXPECT_EQ(red->pixelsPerUnit, 64);
  EXPECT_EQ(red->w, 64);

  // In turn: no such image, no such sprite in an existing sheet, no such sheet, and a path that
  // leaves the content directory. The error has to quote the path as it was asked for.
  for (std::string missing : {"Sprites/Nothing", "Sprites/Sheet/nope", "Sprites/NoSheet/x", "../outside"}) {
    try {
      f.sprite(missing);
      ADD_FAILURE() << missing << " loaded";
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
    }
  }
}

TEST(Render, ScreenshotShowsSkySpritesInSortingOrderAndTint) {
  Fixture f("shot");
  // Later names in this list are drawn in front of earlier ones, before sortingOrder is
  // considered.
  f.engine->project().rawSections["sortingLayers"] = R"(["Back", "Default", "Front"])";
  Camera* cam = f.camera(5);
  GameObject* sky = f.engine->createObject("Sky");
  sky->setActive(false);
  sky->addComponent<SkyRenderer>()->texture = f.sprite("Sprites/Sky");
  EXPECT_TRUE(cam->drawSteps().empty());
  sky->setActive(true);  // the step takes the picture the sky has when enabled
  ASSERT_EQ(cam->drawSteps().size(), 1u);

  // a red sprite in front of a green one by order; a green one on the "Front" layer beats order
  auto* green = f.spriteAt("Green", "Sprites/Green", {0, 0, 0});
  auto* red = f.spriteAt("Red", "Sprites/Red", {0, 0, 0});
  red->sortingOrder = 5;
  green->sortingOrder = 0;
  auto* back = f.spriteAt("Back", "Sprites/Red", {3, 0, 0});
  back->sortingLayer = "Front";
  auto* over = f.spriteAt("Over", "Sprites/Green", {3, 0, 0});
  over->sortingOrder = 100;  // Default layer: below "Front" whatever its order
  auto* tinted = f.spriteAt("Tinted", "Sprites/Red", {-3, 0, 0});
  tinted->color = Color::rgba(1, 1, 1, 0.5f);

  RenderSystem rs(*f.engine, SdlBackend::offscreen(320, 180));
  rs.install(false);
  f.engine->frame(1 / 60.f);
  rs.draw();
  int w = 0, h = 0;
  auto px = rs.backend().capture(w, h);
  ASSERT_EQ(w, 320);
  ASSERT_EQ(h, 180);
  // 180 pixels for 10 units: 18 per unit; the view is centred on the camera
  EXPECT_EQ(pixel(px, w, 2, 2), 0x0000ffu) << "sky in the corner";
  EXPECT_EQ(pixel(px, w, 160, 90), 0xff0000u) << "higher order in front";
  EXPECT_EQ(pixel(px, w, 160 + 54, 90), 0xff0000u) << "later sorting layer in front";
  // Half-transparent red over the blue sky: 255 * 0.5 gives about 128 of red and leaves about 127
  // of blue. The tolerance of 3 allows for rounding.
  uint32_t mix = pixel(px, w, 160 - 54, 90);
  EXPECT_NEAR(int(mix >> 16), 128, 3);
  EXPECT_NEAR(int(mix & 0xff), 127, 3);

  // Green now has order 5 and red 0, so the centre changes colour without any object being created
  // or moved.
  std::swap(red->sortingOrder, green->sortingOrder);
  green->flipX = true;  // mirrored about its pivot: still covers the centre
  rs.draw();
  px = rs.backend().capture(w, h);
  EXPECT_EQ(pixel(px, w, 160, 90), 0x00ff00u);

  // the PNG is written at the output size
  fs::path shot = f.dir / "shot.png";
  ASSERT_TRUE(rs.saveScreenshot(shot.string()));
  std::ifstream in(shot, std::ios::binary);
  unsigned char hdr[24];
  in.read(reinterpret_cast<char*>(hdr), 24);
  // The width follows 8 bytes of signature, 4 of chunk length and 4 of chunk type, so it starts at
  // byte 16. For 320 the bytes are 0, 0, 1, 64, and 1 * 256 + 64 = 320.
  EXPECT_EQ((hdr[16] << 24 | hdr[17] << 16 | hdr[18] << 8 | hdr[19]), 320);

  // disabling the sky removes its step
  sky->setActive(false);
  EXPECT_TRUE(cam->drawSteps().empty());
}

TEST(Render, TiledAndRepeatedSpritesRepeatInsteadOfStretching) {
  Fixture f("tile");
  f.camera(5);
  auto* s = f.spriteAt("Tiled", "Sprites/Red", {0, 0, 0});
  s->setFloat("RepeatX", 3);
  EXPECT_EQ(s->getFloat("RepeatX"), 3);
  // The second argument is the answer for a property that was never set.
  EXPECT_EQ(s->getFloat("RepeatY", 1), 1);
  glm::vec2 lo, hi, rep;
  s->localQuad(lo, hi, rep);
  EXPECT_EQ(rep, glm::vec2(3, 1));
  s->drawMode = SpriteDrawMode::Tiled;
  s->size = {4, 2};
  // The sprite is 64 pixels at 64 a unit, so a tile is 1 unit: 4 by 2 units hold 4 by 2 tiles, and
  // RepeatX 3 makes that 12 by 2.
  s->localQuad(lo, hi, rep);
  EXPECT_EQ(hi - lo, glm::vec2(4, 2));
  EXPECT_EQ(rep, glm::vec2(12, 2));  // RepeatX multiplies the tiling
  // a mesh from the sprite, drawn wrapped, still covers its area
  auto mesh = meshFromSprite(*f.sprite("Sprites/Sheet/a"));
  ASSERT_EQ(mesh->vertices.size(), 4u);
  // The first vertex is the lower left corner relative to the pivot: 0.5 of the 1 unit width to
  // the left, and no height below it.
  EXPECT_EQ(mesh->vertices[0], glm::vec3(-0.5f, 0, 0));
  // The rectangle starts at x 64 of 128, hence 0.5. Its lower edge is at 16 + 48 = 64 of 64 rows,
  // hence 1: v grows downwards like the image rows.
  EXPECT_EQ(mesh->uv[0], glm::vec2(0.5f, 1));
  EXPECT_EQ(mesh->triangles.size(), 6u);
  GameObject* m = f.engine->createObject("Mesh");
  m->addComponent<MeshFilter>()->mesh = meshFromSprite(*f.sprite("Sprites/Green"));
  auto* mr = m->addComponent<MeshRenderer>();
  mr->setTexture("_MainTex", f.sprite("Sprites/Green"));
  mr->setFloat("RepeatX", 2.5f);
  s->enabled();
  // The red sprite covers the same place, so it has to be out of the way for the mesh to be seen.
  s->setEnabled(false);
  RenderSystem rs(*f.engine, SdlBackend::offscreen(320, 180));
  rs.draw();
  int w, h;
  auto px = rs.backend().capture(w, h);
  EXPECT_EQ(pixel(px, w, 160, 90), 0x00ff00u);
  // The mesh is 18 pixels wide around (160, 90), reaching from 151 to 169 across and 81 to 99
  // down, so (152, 98) tests it close to its lower left corner.
  EXPECT_EQ(pixel(px, w, 160 - 8, 90 + 8), 0x00ff00u);
}

TEST(Render, TheTilesOfATiledSpriteMeetWithoutASeamAtAnyOffset) {
  Fixture f("tile-seams");
  f.camera(5);  // 18 pixels a unit: tile edges fall between pixels
  auto* s = f.spriteAt("Ground", "Sprites/Red", {0, 0, 0});
  s->drawMode = SpriteDrawMode::Tiled;
  s->size = {14, 8};
  RenderSystem rs(*f.engine, SdlBackend::offscreen(320, 180));
  // At 18 pixels a unit, 0.5 moves the tiles by 9 whole pixels, while 0.013, 0.37 and 0.91 leave
  // their edges at fractions of a pixel.
  for (float dx : {0.0f, 0.013f, 0.37f, 0.5f, 0.91f}) {
    SCOPED_TRACE(dx);
    s->transform().setPosition({dx, 0.21f, 0});
    rs.draw();
    int w, h;
    auto px = rs.backend().capture(w, h);
    // a seam is a line of background through the tiles: count the holes of each column and row
    // (the rasteriser may still drop a lone pixel on the diagonal inside a tile)
    std::vector<int> cols(320), rows(180);
    // This window stays inside the sprite at every offset. The sprite is 252 by 144 pixels, and
    // the largest shift of about 16 pixels moves its left edge only from 34 to 50.
    for (int y = 30; y < 150; ++y)
      for (int x = 60; x < 260; ++x)
        if (pixel(px, w, x, y) != 0xff0000u) ++cols[size_t(x)], ++rows[size_t(y)];
    // A real seam would leave up to 120 holes in one column, or 200 in one row, so a limit of 2
    // still catches it.
    EXPECT_LE(*std::max_element(cols.begin(), cols.end()), 2) << "a vertical seam";
    EXPECT_LE(*std::max_element(rows.begin(), rows.end()), 2) << "a horizontal seam";
  }
}

namespace {
// Shared by all VisibleByName components, so it shows the order across objects, including a clone
// that the test did not set up itself. It outlives a test and must be cleared before use.
std::vector<std::string> becameVisible;
struct VisibleByName : Component {
  QUORK_COMPONENT(VisibleByName)
  void onBecameVisible() override { becameVisible.push_back(gameObject()->name()); }
};
}  // namespace

TEST(SpriteLoader, ARectangleNearTheIntegerLimitIsOutsideTheImageNotWrappedIntoIt) {
  Fixture f("bigrect");
  std::ofstream(f.dir / "Sprites/Sheet.json") << R"({"pixelsPerUnit": 32, "sprites": {
      "wide": {"rect": [64, 16, 2147483647, 48]},
      "far": {"rect": [2147483600, 0, 100, 10]},
      "huge": {"rect": [0, 0, 99999999999, 10]},
      "negative": {"rect": [-4294967295, 0, 10, 10]}}})";
  // In 32 bits 64 + 2147483647 and 2147483600 + 100 overflow, 99999999999 does not fit, and
  // -4294967295 cut to 32 bits becomes 1, which would pass as a valid position. All four must be
  // refused for their position, not for some other error.
  for (const char* name : {"wide", "far", "huge", "negative"}) {
    try {
      f.sprite(std::string("Sprites/Sheet/") + name);
      ADD_FAILURE() << name << " loaded";
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find("rectangle lies outside"), std::string::npos) << name << ": " << e.what();
    }
  }
}

TEST(Render, TheCopyOfAVisibleObjectBecomesVisibleItself) {
  Fixture f("copyvis");
  f.camera(5);
  auto* r = f.spriteAt("Thing", "Sprites/Red", {0, 0, 0});
  r->gameObject()->addComponent<VisibleByName>();
  RenderSystem rs(*f.engine, std::make_unique<NullBackend>());
  rs.install(false);
  becameVisible.clear();
  f.engine->frame(1 / 60.f);
  ASSERT_TRUE(r->isVisible());
  // The original is visible at this point, but that state must not be copied: the clone would then
  // miss its own callback.
  GameObject* copy = f.engine->instantiate(r->gameObject());
  auto* copied = copy->getComponent<SpriteRenderer>();
  EXPECT_FALSE(copied->isVisible()) << "not yet drawn";
  f.engine->frame(1 / 60.f);
  EXPECT_TRUE(copied->isVisible());
  // "Thing" appears once although it was in view for both frames.
  EXPECT_EQ(becameVisible, (std::vector<std::string>{"Thing", "Thing(Clone)"}));
}

TEST(Render, VisibilityCallbacksFollowTheCameraViewWithTheNullBackEnd) {
  Fixture f("vis");
  f.camera(5);  // sees x in [-8.9, 8.9], y in [-5, 5]
  auto* r = f.spriteAt("Thing", "Sprites/Red", {0, 0, 0});
  auto* rec = r->gameObject()->addComponent<VisibilityRecorder>();
  RenderSystem rs(*f.engine, std::make_unique<NullBackend>());
  rs.install(false);
  // The test never calls draw(), so the change of visibility has to come from frame() after
  // install().
  f.engine->frame(1 / 60.f);
  EXPECT_EQ(rec->events, std::vector<std::string>{"visible"});
  EXPECT_TRUE(r->isVisible());
  // half a unit wide: still seen with its edge inside the view
  r->transform().setPosition({9.3f, 0, 0});
  // The left edge is at 9.3 - 0.5 = 8.8, just inside the limit of 8.9.
  f.engine->frame(1 / 60.f);
  EXPECT_EQ(rec->events.size(), 1u);
  r->transform().setPosition({20, 0, 0});
  f.engine->frame(1 / 60.f);
  // A second frame out of view must not report "invisible" again.
  f.engine->frame(1 / 60.f);
  EXPECT_EQ(rec->events, (std::vector<std::string>{"visible", "invisible"}));
  r->transform().setPosition({0, 0, 0});
  f.engine->frame(1 / 60.f);
  r->setEnabled(false);  // a disabled renderer leaves the view
  f.engine->frame(1 / 60.f);
  EXPECT_EQ(rec->events, (std::vector<std::string>{"visible", "invisible", "visible", "invisible"}));
}

TEST(Particles, BurstCountsIncludeTheMaximum) {
  Fixture f("burst");
  std::set<int> seen;
  ParticleBurst b{0, 2, 4};
  // With only three possible results, 400 draws make it practically certain that each turns up,
  // the maximum included.
  for (int i = 0; i < 400; ++i) seen.insert(b.drawCount());
  EXPECT_EQ(seen, (std::set<int>{2, 3, 4}));
  ParticleBurst fixed{0, 25, 25};
  EXPECT_EQ(fixed.drawCount(), 25);

  GameObject* o = f.engine->createObject("Fx");
  auto* ps = o->addComponent<ParticleSystem>();
  // With no steady rate, the burst of 1 or 2 at time 0 is the only automatic source of particles.
  ps->rateOverTime = 0;
  ps->looping = false;
  ps->duration = 1;
  ps->startLifetime = 0.5f;
  ps->bursts = {{0, 1, 2}};
  f.engine->frame(1 / 60.f);  // first frame: plays on awake and bursts
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_GE(ps->particleCount(), 1);
  EXPECT_LE(ps->particleCount(), 2);
  ps->emit(25, 1.5f);
  EXPECT_EQ(ps->particles().back().rotation, 1.5f);
  int before = ps->particleCount();
  ps->stopEmitting();
  f.engine->frame(1 / 60.f);
  EXPECT_EQ(ps->particleCount(), before) << "stop emitting keeps the live particles";
  // 40 frames are about 0.67 seconds, longer than the 0.5 second lifetime. The system then counts
  // as dead although its duration of 1 second has not passed, because emission was stopped.
  for (int i = 0; i < 40; ++i) f.engine->frame(1 / 60.f);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isAlive());
  ps->play();
  f.engine->frame(1 / 60.f);
  EXPECT_GT(ps->particleCount(), 0);
  // Unlike stopEmitting(), this removes the live particles at once.
  ps->stop();
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST(Particles, FullLifetimeLossKillsAtTheFirstCollision) {
  for (float loss : {1.0f, 0.0f}) {
    Fixture f("collide");
    GameObject* floor = f.engine->createObject("Floor");
    floor->transform().setPosition({0, -2, 0});
    floor->addComponent<BoxCollider2D>()->size = {20, 1};
    GameObject* o = f.engine->createObject("Fx");
    o->transform().setEulerAngles({0, 0, 180});  // emits straight down
    auto* ps = o->addComponent<ParticleSystem>();
    // Only the 10 particles emitted by hand may exist, otherwise the counts below would not be
    // exact.
    ps->playOnAwake = false;
    ps->shapeAngle = 0;
    ps->startSpeed = 10;
    ps->startLifetime = 5;
    ps->collision.enabled = true;
    ps->collision.lifetimeLoss = loss;
    f.engine->frame(1 / 60.f);
    ps->emit(10);
    // The top of the floor is at -2 + 0.5 = -1.5, which a speed of 10 reaches in about 0.15
    // seconds. The lifetime of 5 seconds is far from over, so a missing particle was killed by the
    // collision.
    for (int i = 0; i < 30; ++i) f.engine->frame(1 / 60.f);  // half a second: all reach the floor
    if (loss == 1.0f) {
      EXPECT_EQ(ps->particleCount(), 0);
    } else {
      ASSERT_EQ(ps->particleCount(), 10);
      // The limit lies 0.1 below the top of the floor, leaving a little room for contact.
      for (auto& p : ps->particles()) EXPECT_GT(p.position.y, -1.6f) << "bounced off, never through";
    }
  }
}

TEST(Runner, HeadlessRunsWithTheNullBackEndAndWritesAScreenshotWhenAsked) {
  fs::path out = fs::temp_directory_path() / ("quork-render-run-" + std::to_string(::getpid()) + ".png");
  // A file left by an earlier run would make the check that nothing was written fail.
  fs::remove(out);
  RunOptions o;
  o.headless = true;
  o.scene = "Sandbox";
  o.frames = 30;
  o.echoLog = false;
  o.dataDir = (fs::temp_directory_path() / "quork-render-data").string();
  EXPECT_EQ(runGame(o), 0);
  EXPECT_FALSE(fs::exists(out));
  o.screenshotFile = out.string();
  EXPECT_EQ(runGame(o), 0);
  ASSERT_TRUE(fs::exists(out));
  EXPECT_GT(fs::file_size(out), 1000u);
  // another size: the PNG has it
  o.width = 1440;
  o.height = 900;
  EXPECT_EQ(runGame(o), 0);
  std::ifstream in(out, std::ios::binary);
  // Zeroed so that a short read gives a wrong size instead of stray values.
  unsigned char hdr[24] = {};
  in.read(reinterpret_cast<char*>(hdr), 24);
  // Width at bytes 16 to 19 and height at 20 to 23, both highest byte first: 1440 is 5 * 256 +
  // 160.
  EXPECT_EQ((hdr[16] << 24 | hdr[17] << 16 | hdr[18] << 8 | hdr[19]), 1440);
  EXPECT_EQ((hdr[20] << 24 | hdr[21] << 16 | hdr[22] << 8 | hdr[23]), 900);
  fs::remove(out);
}
