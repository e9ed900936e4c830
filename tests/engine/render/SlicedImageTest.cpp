// Sliced interface images: the sprite's border keeps its pixel size however large the image is drawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Includes the final inversion, so chunk() stores the result as it is.
uint32_t crc(const std::string& s) {
  uint32_t c = 0xffffffffu;
  for (unsigned char b : s) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return c ^ 0xffffffffu;
}
// Highest byte first, so a colour written as 0xRRGGBBAA lands in the file in the order red, green,
// blue, alpha.
void be32(std::string& s, uint32_t v) {
  for (int i = 3; i >= 0; --i) s.push_back(char((v >> (i * 8)) & 0xff));
}
void chunk(std::string& out, const char* type, const std::string& data) {
  // The type is left out of the length but included in the checksum.
  be32(out, uint32_t(data.size()));
  std::string td = std::string(type, 4) + data;
  out += td;
  be32(out, crc(td));
}
// An RGBA PNG (one stored deflate block, so small images only) with the colour of each pixel from `at`.
template <class F>
void writePng(const fs::path& file, int w, int h, F at) {
  std::string raw;
  for (int y = 0; y < h; ++y) {
    // Filter byte of the row: 0, the pixels are stored unchanged.
    raw.push_back(0);
    for (int x = 0; x < w; ++x) be32(raw, at(x, y));
  }
  std::string z = "\x78\x01";
  // One block, marked as the last. Its length field has 16 bits, so `raw` may hold at most 65535
  // bytes: a 127x127 image takes 127 * 509 = 64643 and fits, 128x128 takes 65664 and does not.
  z.push_back(1);
  // Length and complement, low byte first. A 16x16 image has 16 * 65 = 1040 bytes, 0x0410, written
  // as 10 04 and then ef fb.
  z.push_back(char(raw.size() & 0xff));
  z.push_back(char(raw.size() >> 8));
  z.push_back(char(~raw.size() & 0xff));
  z.push_back(char((~raw.size() >> 8) & 0xff));
  z += raw;
  // Adler-32 over the rows without the block header, as the end of a zlib stream requires.
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  be32(z, (b << 16) | a);
  std::string ihdr;
  be32(ihdr, uint32_t(w));
  be32(ihdr, uint32_t(h));
  // The length is given because the text contains zero bytes.
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);
  std::string out = "\x89PNG\r\n\x1a\n";
  chunk(out, "IHDR", ihdr);
  chunk(out, "IDAT", z);
  chunk(out, "IEND", "");
  std::ofstream(file, std::ios::binary) << out;
}

// Colours as written to the PNG, with alpha in the lowest byte; rgb() returns captured pixels
// without alpha, so the tests compare with 0xff0000 and 0x00ff00.
constexpr uint32_t kRed = 0xff0000ff, kGreen = 0x00ff00ff;

// A 16x16 frame sprite: a red edge 4 pixels wide around green, its border given as those 4 pixels.
struct SlicedFixture : ::testing::Test {
  fs::path dir;
  std::unique_ptr<Engine> engine;
  GameObject* canvas = nullptr;
  // Writes the content before the engine is created and leaves an empty canvas, to which image()
  // adds its boxes. Without a CanvasScaler one canvas unit is one pixel.
  void SetUp() override {
    dir = fs::temp_directory_path() / ("quork-sliced-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "Sprites");
    writePng(dir / "Sprites/Frame.png", 16, 16,
             [](int x, int y) { return x < 4 || y < 4 || x >= 12 || y >= 12 ? kRed : kGreen; });
    std::ofstream(dir / "Sprites/Frame.json")
        << R"({"sprites": {"box": {"rect": [0, 0, 16, 16], "border": [4, 4, 4, 4]}}})";
    EngineConfig cfg;
    cfg.contentDir = dir.string();
    engine = std::make_unique<Engine>(cfg);
    canvas = engine->createObject("Canvas");
    canvas->addComponent<RectTransform>();
    canvas->addComponent<Canvas>();
  }
  void TearDown() override {
    // The engine is released before the directory it was given is deleted.
    engine.reset();
    fs::remove_all(dir);
  }
  Image* image(glm::vec2 size, ImageType type) {
    GameObject* o = engine->createObject("Box", canvas);
    auto* rt = o->addComponent<RectTransform>();
    // With both anchors on the same point the parent's size adds nothing, so sizeDelta is the full
    // size of the box, centred on the canvas.
    rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
    rt->sizeDelta = size;
    auto* img = o->addComponent<Image>();
    img->sprite = std::dynamic_pointer_cast<Sprite>(engine->loadResource("sprite", "Sprites/Frame/box"));
    img->imageType = type;
    return img;
  }
};

uint32_t rgb(const std::vector<uint32_t>& px, int w, int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)] & 0xffffff; }

}  // namespace

TEST_F(SlicedFixture, TheBorderKeepsItsPixelSizeAtEverySizeWhileASimpleImageStretchesIt) {
  struct Case {
    glm::vec2 size;
    ImageType type;
    int edge;  // pixels of red from each side
  } cases[] = {
      {{160, 80}, ImageType::Sliced, 4},
      {{300, 160}, ImageType::Sliced, 4},
      {{40, 24}, ImageType::Sliced, 4},
      {{160, 80}, ImageType::Simple, 0},  // stretched: the red edge is 40 by 20 pixels
  };
  RenderSystem rs(*engine, SdlBackend::offscreen(320, 180));
  for (const Case& c : cases) {
    Image* img = image(c.size, c.type);
    rs.draw();
    int w = 0, h = 0;
    auto px = rs.backend().capture(w, h);
    ASSERT_EQ(w, 320);
    // The box is centred on the 320x180 target: 160 by 80 covers x from 80 up to but not including
    // 240, and y from 50 up to 130.
    int x0 = 160 - int(c.size.x) / 2, x1 = 160 + int(c.size.x) / 2;
    int y0 = 90 - int(c.size.y) / 2, y1 = 90 + int(c.size.y) / 2;
    SCOPED_TRACE(std::to_string(int(c.size.x)) + "x" + std::to_string(int(c.size.y)) +
                 (c.type == ImageType::Sliced ? " sliced" : " simple"));
    if (c.type == ImageType::Sliced) {
      for (int i = 0; i < c.edge; ++i) {
        EXPECT_EQ(rgb(px, w, x0 + i, 90), 0xff0000u) << "left edge, pixel " << i;
        EXPECT_EQ(rgb(px, w, x1 - 1 - i, 90), 0xff0000u) << "right edge, pixel " << i;
        EXPECT_EQ(rgb(px, w, 160, y0 + i), 0xff0000u) << "top edge, pixel " << i;
        EXPECT_EQ(rgb(px, w, 160, y1 - 1 - i), 0xff0000u) << "bottom edge, pixel " << i;
        EXPECT_EQ(rgb(px, w, x0 + i, y0 + i), 0xff0000u) << "corner, pixel " << i;
      }
      // One pixel next to the border is left unchecked on each side, so the test does not depend
      // on how colours meet exactly there. With an edge of 4, red is expected at offsets 0 to 3
      // and green from offset 5.
      EXPECT_EQ(rgb(px, w, x0 + c.edge + 1, 90), 0x00ff00u) << "the middle starts after the border";
      EXPECT_EQ(rgb(px, w, x1 - c.edge - 2, 90), 0x00ff00u);
      EXPECT_EQ(rgb(px, w, 160, y0 + c.edge + 1), 0x00ff00u);
      EXPECT_EQ(rgb(px, w, 160, y1 - c.edge - 2), 0x00ff00u);
      EXPECT_EQ(rgb(px, w, x0 + c.edge + 1, y0 + c.edge + 1), 0x00ff00u) << "just inside the corner";
    } else {
      // The 16 pixel sprite is stretched 10 times across and 5 times down. Offsets 30 and 15 lie
      // within the red edges of 40 and 20 pixels but far beyond the 4 pixels a sliced border would
      // have.
      EXPECT_EQ(rgb(px, w, x0 + 30, 90), 0xff0000u) << "a stretched edge";
      EXPECT_EQ(rgb(px, w, 160, y0 + 15), 0xff0000u);
      EXPECT_EQ(rgb(px, w, 160, 90), 0x00ff00u);
    }
    // Every case draws at the same centre, so the finished box is hidden before the next one is
    // made.
    img->gameObject()->setActive(false);
  }
}

TEST_F(SlicedFixture, TheBorderFollowsTheCanvasScaleAndShrinksEvenlyInASmallRectangle) {
  auto* scaler = canvas->addComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {400, 300};
  scaler->matchWidthOrHeight = 1;  // 600 pixels high: scale 2
  Image* big = image({100, 50}, ImageType::Sliced);
  auto items = collectUiDrawList(800, 600);
  // The canvas object has no graphic of its own, so the box is the only item.
  ASSERT_EQ(items.size(), 1u);
  // 4 sprite pixels times the scale of 2.
  EXPECT_EQ(items[0].border, glm::vec4(8));
  // 6 units high at scale 2 is 12 pixels: 8 + 8 does not fit, so every side shrinks to 6
  big->gameObject()->getComponent<RectTransform>()->sizeDelta = {100, 6};
  // The list holds the values from the time of the call, so it is collected again after each
  // change. The width of 200 pixels has ample room for 8 + 8, yet the left and right sides shrink
  // too: all four are scaled by 12 / 16.
  items = collectUiDrawList(800, 600);
  EXPECT_EQ(items[0].border, glm::vec4(6));
  big->imageType = ImageType::Simple;
  items = collectUiDrawList(800, 600);
  EXPECT_EQ(items[0].border, glm::vec4(0));
}

TEST_F(SlicedFixture, ABorderWiderThanTheSpriteOrNegativeIsAContentError) {
  // In turn: 10 + 10 is wider than the 16 pixel sprite, a negative side, three numbers instead of
  // four, and a fraction of a pixel.
  const char* bad[] = {R"([10, 0, 10, 0])", R"([0, -1, 0, 0])", R"([1, 2, 3])", R"([0.5, 0, 0, 0])"};
  int n = 0;
  for (const char* b : bad) {
    // Each case gets a sheet name of its own, so no result can come from a sheet loaded before.
    // Image and rectangle are valid, which leaves the border as the only reason to throw.
    std::string sheet = "Bad" + std::to_string(n++);
    writePng(dir / "Sprites" / (sheet + ".png"), 16, 16, [](int, int) { return kRed; });
    std::ofstream(dir / "Sprites" / (sheet + ".json"))
        << R"({"sprites": {"box": {"rect": [0, 0, 16, 16], "border": )" << b << "}}}";
    EXPECT_THROW(engine->loadResource("sprite", "Sprites/" + sheet + "/box"), ContentError) << b;
  }
}
