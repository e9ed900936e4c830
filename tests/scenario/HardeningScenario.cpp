#include <filesystem>

#include "Scenario.h"
#include "engine/ui/UiDrawList.h"

namespace {

// Every text the interface draws this frame, as one string per item.
std::vector<std::string> drawnTexts() {
  std::vector<std::string> texts;
  for (const engine::UiDrawItem& item : engine::collectUiDrawList(1280, 720)) {
    if (item.kind != engine::UiDrawItem::Kind::Text) continue;
    std::string s;
    for (const engine::UiTextRun& run : item.runs) s += run.text;
    texts.push_back(s);
  }
  return texts;
}

bool drawsText(const std::string& part) {
  for (const std::string& t : drawnTexts())
    if (t.find(part) != std::string::npos) return true;
  return false;
}

const char* NOTICE = "Progress cannot be saved";

}  // namespace

// A save file that cannot be opened (here a folder stands where the file should be): the level plays
// on, and the player reads once, at the top of the screen, that progress is not being kept.
TEST_F(Scenario, AnUnwritableSaveFileIsShownOnceAndTheLevelPlaysOn) {
  open("Desert1");
  session.reset();
  std::filesystem::remove(dataDir + "/save.zr2");
  std::filesystem::create_directories(dataDir + "/save.zr2");
  open("Desert1", 1, "", true);
  frames(2);
  EXPECT_TRUE(drawsText(NOTICE));
  EXPECT_TRUE(logged("The save file could not be opened"));

  engine::GameObject* p = player();
  ASSERT_NE(p, nullptr);
  run(1.0);
  glm::vec2 start = position(p);
  axis("Horizontal", 1);
  run(1.0);
  axis("Horizontal", 0);
  EXPECT_GT(position(p).x, start.x + 2) << "the level goes on";

  run(8.0);
  EXPECT_FALSE(drawsText(NOTICE)) << "the notice goes after a while";
  // Pausing tries to write again; the player is not told a second time.
  eng().applicationPause(true);
  eng().applicationPause(false);
  frames(2);
  EXPECT_FALSE(drawsText(NOTICE));
}

TEST_F(Scenario, AWritableSaveFileShowsNoNotice) {
  open("Desert1");
  run(1.0);
  EXPECT_FALSE(drawsText(NOTICE));
}
