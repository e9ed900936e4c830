#include <filesystem>
#include <fstream>
#include <iterator>

#include "Scenario.h"
#include "engine/audio/AudioSystem.h"
#include "player/ZRInput.h"

namespace {

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size()) ++n;
  return n;
}

// One session of "Desert1" recorded with --record while `play` drives it frame by frame from outside
// (as a player's devices and the window do), then the recording replayed alone, each run as in a
// process of its own. What both runs ended with, and the recording.
struct Replayed {
  std::string recording;
  glm::vec2 start{0, 0}, end{0, 0}, replayEnd{0, 0};
  bool sameDump = false;
};

glm::vec2 playerAt(engine::Engine& e) {
  engine::GameObject* p = e.findWithTag("Player");
  return p ? glm::vec2(p->transform().position().x, p->transform().position().y) : glm::vec2(-999, -999);
}

Replayed recordAndReplay(const std::string& dataDir, int frames, const std::function<void(engine::Session&, int)>& play) {
  const std::string file = dataDir + "-record.txt";
  auto fresh = [&] {
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    ZRInput::resetInstance();
    engine::AudioSystem::instance().clearRecord();
  };
  Replayed r;
  std::string first;
  engine::RunOptions o;
  o.headless = true;
  o.scene = "Desert1";
  o.seed = 7;
  o.seedSet = true;
  o.dataDir = dataDir;
  o.echoLog = false;
  o.recordFile = file;
  fresh();
  {
    engine::Session s(o);
    for (int n = 0; n < frames; ++n) {
      if (n == 30) r.start = playerAt(s.engine());
      play(s, n);
      s.frame();
    }
    r.end = playerAt(s.engine());
    first = s.dump();
    EXPECT_TRUE(s.close());
  }
  std::ifstream in(file);
  r.recording.assign(std::istreambuf_iterator<char>(in), {});

  engine::RunOptions again;
  again.headless = true;
  again.dataDir = dataDir;
  again.echoLog = false;
  again.inputFile = file;
  fresh();
  {
    engine::Session replay(again);
    EXPECT_EQ(replay.scriptFrames(), frames);
    for (int n = 0; n < frames; ++n) replay.frame();
    r.replayEnd = playerAt(replay.engine());
    r.sameDump = replay.dump() == first;
  }
  std::filesystem::remove(file);
  return r;
}

}  // namespace

// A player on a game pad: the left stick pushed right by a little more or less every frame, a jump on
// A and a shot on the right trigger. The recording alone plays the same run.
TEST_F(Scenario, ARecordedSessionOnAGamePadReplaysExactly) {
  open("Desert1");  // only for a fresh data directory of this test
  session.reset();
  Replayed r = recordAndReplay(dataDir, 240, [](engine::Session&, int n) {
    if (n == 20) engine::Input::setPadConnected(0, true);
    if (n >= 40 && n < 160) engine::Input::setPadAxis(0, "LeftX", 0.6f + 0.1f * float(n % 4));
    if (n == 160) engine::Input::setPadAxis(0, "LeftX", 0);
    if (n == 90) engine::Input::setPadButton(0, "A", true);
    if (n == 100) engine::Input::setPadButton(0, "A", false);
    if (n == 120) engine::Input::setPadAxis(0, "RightTrigger", 1);
    if (n == 130) engine::Input::setPadAxis(0, "RightTrigger", 0);
  });
  EXPECT_GT(r.end.x, r.start.x + 3) << "the stick ran the player right";
  EXPECT_NE(r.recording.find(" padaxis 0 LeftX 0.8"), std::string::npos) << r.recording;
  EXPECT_NE(r.recording.find(" pad 0 A down\n"), std::string::npos) << r.recording;
  EXPECT_NE(r.recording.find(" pad 0 A up\n"), std::string::npos) << r.recording;
  EXPECT_NE(r.recording.find(" padaxis 0 RightTrigger 1\n"), std::string::npos) << r.recording;
  EXPECT_EQ(r.replayEnd, r.end);
  EXPECT_TRUE(r.sameDump) << "the dumps differ";
}

// The window loses the keyboard focus while the player runs and regains it half a second later: the
// game opens its pause menu and the player stands, stick held. The replay pauses and resumes at the
// same frames, and the recording has each once.
TEST_F(Scenario, ARecordedFocusLossPausesTheReplayAtTheSameFrame) {
  open("Desert1");
  session.reset();
  glm::vec2 atResume{0, 0};
  Replayed r = recordAndReplay(dataDir, 220, [&](engine::Session& s, int n) {
    if (n == 40) engine::Input::setAxis("Horizontal", 1);
    if (n == 100) s.engine().applicationPause(true);  // as the window does on losing the focus
    if (n == 130) {
      s.engine().applicationPause(false);
      atResume = playerAt(s.engine());
    }
  });
  EXPECT_GT(atResume.x, r.start.x + 2) << "the player ran until the pause";
  EXPECT_LT(std::abs(r.end.x - atResume.x), 0.5f) << "and stands in the pause menu";
  EXPECT_EQ(count(r.recording, " pause\n"), 1u) << r.recording;
  EXPECT_EQ(count(r.recording, " resume\n"), 1u) << r.recording;
  EXPECT_EQ(r.replayEnd, r.end);
  EXPECT_TRUE(r.sameDump) << "the dumps differ";
}

// A key tapped and let go again between two frames (quick fingers, or a slow frame) still counts as a
// press for the frame: here Escape opens the pause menu. The recording has the tap, and the replay
// pauses at the same frame.
TEST_F(Scenario, AKeyTappedWithinOneFrameIsRecordedAndReplayed) {
  open("Desert1");
  session.reset();
  glm::vec2 atTap{0, 0};
  Replayed r = recordAndReplay(dataDir, 200, [&](engine::Session& s, int n) {
    if (n == 40) engine::Input::setAxis("Horizontal", 1);
    if (n == 100) {
      atTap = playerAt(s.engine());
      engine::Input::setKey("Escape", true);
      engine::Input::setKey("Escape", false);
    }
  });
  EXPECT_GT(atTap.x, r.start.x + 2) << "the player ran until the tap";
  EXPECT_LT(std::abs(r.end.x - atTap.x), 0.5f) << "and stands in the pause menu the tap opened";
  EXPECT_EQ(count(r.recording, " key escape down\n"), 1u) << r.recording;
  EXPECT_EQ(count(r.recording, " key escape up\n"), 1u) << r.recording;
  EXPECT_EQ(r.replayEnd, r.end);
  EXPECT_TRUE(r.sameDump) << "the dumps differ";
}
