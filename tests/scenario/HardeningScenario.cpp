#include <filesystem>
#include <fstream>
#include <iterator>

#include "Scenario.h"
#include "engine/audio/AudioSystem.h"
#include "game/persistence/SaveTestSupport.h"
#include "persistence/ZRSaveData.h"
#include "player/ZRInput.h"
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

// A session recorded with --record, in frames of changing length as a window gives them, the player
// running right on the on-screen button and jumping with the space key, replays from the recording
// alone to the same dump.
TEST_F(Scenario, ARecordedSessionWithFingersAndKeysReplaysExactly) {
  open("Desert1");  // only for a fresh data directory of this test
  session.reset();
  const std::string recording = dataDir + "-record.txt";
  // Each run as in a process of its own: a fresh data directory, and the game's input singleton and
  // the audio record (which outlive an engine within one process) made anew.
  auto fresh = [&] {
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    ZRInput::resetInstance();
    engine::AudioSystem::instance().clearRecord();
  };
  engine::RunOptions o;
  o.headless = true;
  o.scene = "Desert1";
  o.seed = 5;
  o.seedSet = true;
  o.dataDir = dataDir;
  o.echoLog = false;
  o.recordFile = recording;
  std::string first;
  glm::vec2 end;
  fresh();
  {
    engine::Session s(o);
    int n = 0;
    auto frames = [&](int count) {  // a window's frames: 12 to 32 ms
      for (int i = 0; i < count; ++i, ++n) s.engine().frame(0.012f + 0.01f * float(n % 3));
    };
    frames(60);
    engine::UiInput::hold("buttonRight", true);  // a finger on the on-screen button
    frames(90);
    engine::Input::setKey("Space", true);
    frames(10);
    engine::Input::setKey("Space", false);
    engine::UiInput::hold("buttonRight", false);
    frames(40);
    engine::GameObject* p = s.engine().findWithTag("Player");
    ASSERT_NE(p, nullptr);
    end = {p->transform().position().x, p->transform().position().y};
    first = s.dump();
    ASSERT_TRUE(s.close());
  }
  std::ifstream in(recording);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find(" touch "), std::string::npos) << text;
  EXPECT_NE(text.find(" key space down"), std::string::npos) << text;
  EXPECT_NE(text.find("\nframes 200\n"), std::string::npos) << text;
  size_t lengths = 0;
  for (size_t at = 0; (at = text.find(" dt ", at)) != std::string::npos; ++at) ++lengths;
  EXPECT_EQ(lengths, 200u) << "every frame's length, as each differs from the one before";

  engine::RunOptions r;
  r.headless = true;
  r.dataDir = dataDir;
  r.echoLog = false;
  r.inputFile = recording;
  fresh();
  engine::Session replay(r);
  ASSERT_EQ(replay.scriptFrames(), 200);
  for (int i = 0; i < 200; ++i) replay.frame();
  engine::GameObject* p = replay.engine().findWithTag("Player");
  ASSERT_NE(p, nullptr);
  EXPECT_GT(end.x, 5) << "the finger ran the player right";
  EXPECT_EQ(glm::vec2(p->transform().position().x, p->transform().position().y), end);
  EXPECT_TRUE(replay.dump() == first) << "the dumps differ";
  std::filesystem::remove(recording);
}

// A crate of the Playground comes to rest on the ground; moved at run time to a layer that does not
// meet the ground, it falls through it at once instead of staying where it slept.
TEST_F(Scenario, PlaygroundCrateMovedToCharacterOnlyFallsThroughTheGround) {
  open("Playground");
  run(1.0);
  engine::GameObject* p = player();
  ASSERT_NE(p, nullptr);
  glm::vec2 at = position(p) + glm::vec2(3, 1.5f);
  engine::GameObject* crate = spawn("Crate", at);
  ASSERT_NE(crate, nullptr);
  run(3.0);
  float rest = position(crate).y;
  EXPECT_LT(rest, at.y) << "it fell onto the ground";
  EXPECT_GT(rest, at.y - 3) << "and rests on it";
  crate->setLayer(eng().layerFromName("CharacterOnly"));
  run(1.0);
  EXPECT_LT(position(crate).y, rest - 2) << "through the ground";
}

// A save file with one damaged record in the middle: the game starts with every key behind it, says
// in the log what was lost, and the next write keeps the damaged original beside the repaired file.
TEST_F(Scenario, ADamagedSaveRecordLosesOnlyItselfWhenTheGameStarts) {
  open("Desert1");
  session.reset();
  savetest::Bytes file = savetest::records({{"playerCash", int32_t{500}},
                                            {"quorkCoins", int32_t{7}},
                                            {"lvl1-1_stars", int32_t{3}},
                                            {"loadoutPrimary", std::string("fullAutoRifle")}});
  file[89 + 25 + 10 + 30] = 'X';  // quorkCoins' value names an unknown class
  savetest::writeFile(dataDir + "/save.zr2", file);
  open("Desert1", 1, "", true);
  run(0.5);
  ASSERT_NE(ZRSaveData::instance, nullptr);
  EXPECT_EQ(ZRSaveData::instance->getValue<int>("playerCash"), 500);
  EXPECT_EQ(ZRSaveData::instance->getValue<int>("lvl1-1_stars"), 3);
  EXPECT_EQ(ZRSaveData::instance->getValue<std::string>("loadoutPrimary"), "fullAutoRifle");
  EXPECT_FALSE(ZRSaveData::instance->hasKey("quorkCoins"));
  EXPECT_TRUE(logged("Lost: the record of \"quorkCoins\""));
  ZRSaveData::instance->saveValue("playerCash", 600);
  session.reset();  // leaving the game writes the save file
  EXPECT_EQ(savetest::readFile(dataDir + "/save.zr2.corrupt"), file);
  ZRSaveData check(dataDir, "");
  check.open();
  EXPECT_TRUE(check.readStatus().complete());
  EXPECT_EQ(check.getValue<int>("playerCash"), 600);
  EXPECT_EQ(check.getValue<int>("lvl1-1_stars"), 3);
  check.onDestroyed();
}
