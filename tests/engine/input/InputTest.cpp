/*
 * Checks how keys, pad sticks and buttons, script lines and pointers become the named buttons and
 * axes that a game reads. The bindings come from a project loaded out of an empty temporary
 * directory, so the expected names are those such a project yields. Held state and axes follow a
 * change at once, while presses, releases and the pointer list only change when beginFrame runs;
 * hence the order of setting input, calling beginFrame and then looking. Input is static state
 * shared by the whole process, so it is reset before and after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

using engine::Input;

namespace {

// Holds an engine over a data directory that carries the running test's name, so tests of this
// fixture do not read one another's saved settings.
class InputBindings : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::setEcho(false);
    dir = std::filesystem::temp_directory_path() /
          ("quork-input-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that was cut short may have left its directory behind, and an old input.json in it
    // would override the project's bindings.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Input::reset();
    engine::EngineConfig cfg;
    cfg.dataDir = dir.string();
    eng = std::make_unique<engine::Engine>(cfg);
    eng->loadProject();
    // The raw input comes out of the loaded project, so loadProject has to run first. The
    // directory is where the player's own settings are looked up and saved.
    Input::configure(eng->project().rawInput, dir.string());
  }
  void TearDown() override {
    // The engine is destroyed while its data directory still exists.
    eng.reset();
    Input::reset();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  std::unique_ptr<engine::Engine> eng;
};

// Each row presses its keys together, compares the names with what should be held, then lets go
// and checks that nothing stays down, so a row cannot leak into the next.
TEST_F(InputBindings, KeysOfTheProjectDriveTheNamedButtonsAndAxes) {
  struct Case {
    std::vector<std::string> keys;
    std::vector<std::string> held;  // names held while the keys are down
    float horizontal;
  };
  // Left and Right together give -1 + 1 = 0 on the axis, yet Horizontal still counts as held: a
  // zero axis does not mean that no key is down.
  const std::vector<Case> cases = {
      {{"Space"}, {"Jump"}, 0},           {{"W"}, {"Jump"}, 0},
      {{"Up"}, {"Jump"}, 0},              {{"LeftCtrl"}, {"Fire1"}, 0},
      {{"J"}, {"Fire1"}, 0},              {{"G"}, {"Fire2"}, 0},
      {{"K"}, {"Fire2"}, 0},              {{"Q"}, {"SwitchWeapon"}, 0},
      {{"L"}, {"SwitchWeapon"}, 0},       {{"Escape"}, {"Pause", "Cancel"}, 0},
      {{"P"}, {"Pause"}, 0},              {{"Left"}, {"Horizontal"}, -1},
      {{"a"}, {"Horizontal"}, -1},        {{"Right"}, {"Horizontal"}, 1},
      {{"D"}, {"Horizontal"}, 1},         {{"Left", "Right"}, {"Horizontal"}, 0},
  };
  const std::vector<std::string> all = {"Jump", "Fire1", "Fire2", "SwitchWeapon", "Pause", "Cancel", "Horizontal"};
  for (auto& c : cases) {
    std::string shown = ::testing::PrintToString(c.keys);
    for (auto& k : c.keys) Input::setKey(k, true);
    for (auto& n : all) {
      // A name the row does not list has to be up, which catches a key bound to one name too many.
      bool want = std::find(c.held.begin(), c.held.end(), n) != c.held.end();
      EXPECT_EQ(Input::getButton(n), want) << shown << " " << n;
    }
    EXPECT_EQ(Input::getAxisRaw("Horizontal"), c.horizontal) << shown;
    for (auto& n : {"Jump", "Fire1", "Fire2"}) {
      bool want = std::find(c.held.begin(), c.held.end(), n) != c.held.end();
      EXPECT_EQ(Input::getAxisRaw(n), want ? 1.0f : 0.0f) << shown << " " << n;  // exactly 1 while held
    }
    for (auto& k : c.keys) Input::setKey(k, false);
    for (auto& n : all) EXPECT_FALSE(Input::getButton(n)) << shown << " " << n;
  }
}

// Two keys feed Jump here. The name is pressed with the first key and released with the last, so
// its edges belong to the name and not to the single key.
TEST_F(InputBindings, PressedAndReleasedShowInTheFrameAfterTheChange) {
  Input::setKey("Space", true);
  EXPECT_TRUE(Input::getButton("Jump"));
  // Held shows at once, but the press is only reported after beginFrame.
  EXPECT_FALSE(Input::getButtonDown("Jump"));
  Input::beginFrame();
  EXPECT_TRUE(Input::getButtonDown("Jump"));
  EXPECT_TRUE(Input::getKeyDown("space"));  // key names are case-insensitive
  // a second key of the same name neither presses nor releases it again
  Input::setKey("W", true);
  Input::beginFrame();
  EXPECT_FALSE(Input::getButtonDown("Jump"));
  Input::setKey("Space", false);
  Input::beginFrame();
  // W still holds Jump, so letting go of Space gives no release.
  EXPECT_TRUE(Input::getButton("Jump"));
  EXPECT_FALSE(Input::getButtonUp("Jump"));
  Input::setKey("W", false);
  Input::beginFrame();
  EXPECT_TRUE(Input::getButtonUp("Jump"));
  // A release lasts one frame; the next beginFrame clears it.
  Input::beginFrame();
  EXPECT_FALSE(Input::getButtonUp("Jump"));

  // a tap inside one frame is both pressed and released in the next
  Input::setKey("Q", true);
  Input::setKey("Q", false);
  // The key is up again when beginFrame runs, so comparing held states alone would miss the tap;
  // the press itself has to be remembered.
  Input::beginFrame();
  EXPECT_TRUE(Input::getButtonDown("SwitchWeapon"));
  EXPECT_TRUE(Input::getButtonUp("SwitchWeapon"));
  EXPECT_FALSE(Input::getButton("SwitchWeapon"));

  // Escape is the back key
  Input::setKey("Escape", true);
  Input::beginFrame();
  EXPECT_TRUE(Input::getButtonDown("Cancel"));
  // The back key acts on release, so the frame of the press reports nothing.
  EXPECT_FALSE(Input::getBackKeyUp());
  Input::setKey("Escape", false);
  Input::beginFrame();
  EXPECT_TRUE(Input::getBackKeyUp());
  EXPECT_TRUE(Input::getKeyUp("Escape"));
}

TEST_F(InputBindings, PadSticksHaveADeadZoneAndPadButtonsFollowTheBindings) {
  ASSERT_FLOAT_EQ(Input::padDeadZone(), 0.2f);
  // Pad 3 is the only one connected, and the count is 1: ids need not start at 0 or be contiguous.
  Input::setPadConnected(3, true);
  EXPECT_EQ(Input::padCount(), 1);
  struct Case {
    float stick, horizontal;
  };
  // The travel beyond the dead zone is stretched over the full range: (0.6 - 0.2) / (1 - 0.2) =
  // 0.5, and a full stick still gives 1. A stick at exactly 0.2 counts as inside.
  for (Case c : {Case{0.15f, 0}, Case{-0.2f, 0}, Case{0.6f, 0.5f}, Case{-0.6f, -0.5f}, Case{1, 1}, Case{-1, -1}}) {
    Input::setPadAxis(3, "LeftX", c.stick);
    EXPECT_NEAR(Input::getAxisRaw("Horizontal"), c.horizontal, 1e-5) << c.stick;
  }
  // The stick is centred so that the -1 below comes from DpadLeft alone.
  Input::setPadAxis(3, "LeftX", 0);
  Input::setPadButton(3, "DpadLeft", true);
  EXPECT_EQ(Input::getAxisRaw("Horizontal"), -1);
  Input::setPadButton(3, "DpadLeft", false);

  Input::setPadAxis(3, "RightTrigger", 0.3f);
  EXPECT_FALSE(Input::getButton("Fire1"));
  // The trigger starts to count as a button somewhere between 0.3 and 0.8, and the axis then reads
  // 1 rather than the trigger's own 0.8.
  Input::setPadAxis(3, "RightTrigger", 0.8f);
  EXPECT_TRUE(Input::getButton("Fire1"));
  EXPECT_EQ(Input::getAxisRaw("Fire1"), 1.0f);
  Input::setPadAxis(3, "RightTrigger", 0);

  struct Button {
    const char* pad;
    std::vector<std::string> names;
  };
  for (auto& b : {Button{"A", {"Jump"}}, Button{"X", {"Fire1"}}, Button{"B", {"Fire2", "Cancel"}},
                  Button{"Y", {"SwitchWeapon"}}, Button{"Start", {"Pause"}}}) {
    Input::setPadButton(3, b.pad, true);
    for (auto& n : b.names) EXPECT_TRUE(Input::getButton(n)) << b.pad << " " << n;
    Input::setPadButton(3, b.pad, false);
    for (auto& n : b.names) EXPECT_FALSE(Input::getButton(n)) << b.pad << " " << n;
  }

  // pulling the pad out releases what it held
  Input::setPadButton(3, "A", true);
  // This frame uses up the press, so the release seen later can only come from pulling the pad
  // out.
  Input::beginFrame();
  Input::setPadConnected(3, false);
  Input::beginFrame();
  EXPECT_FALSE(Input::getButton("Jump"));
  EXPECT_TRUE(Input::getButtonUp("Jump"));
  EXPECT_EQ(Input::padCount(), 0);
}

TEST_F(InputBindings, RebindingIsSavedAndSurvivesARestartUntilReset) {
  std::string file = (dir / "input.json").string();
  EXPECT_EQ(Input::settingsPath(), file);
  // The new binding replaces Jump's old keys instead of adding to them, which is why Space does
  // nothing after the restart.
  ASSERT_TRUE(Input::rebind("Jump", engine::InputBinding{{"U"}, {}, {"Y"}, {}, {}}));
  EXPECT_FALSE(Input::rebind("Fly", engine::InputBinding{{"F"}}));
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));

  // a later run reads the player's bindings over the project's
  Input::reset();
  Input::configure(eng->project().rawInput, dir.string());
  Input::setKey("Space", true);
  EXPECT_FALSE(Input::getButton("Jump"));
  Input::setKey("U", true);
  EXPECT_TRUE(Input::getButton("Jump"));
  // A name the player did not rebind keeps the project's binding.
  EXPECT_EQ(Input::bindings().at("Fire1"), Input::defaultBindings().at("Fire1"));
  // With U up, only Space can hold Jump after the reset.
  Input::setKey("U", false);

  // The reset also deletes the file, and it applies to keys that are already down.
  EXPECT_TRUE(Input::resetBindings());
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_TRUE(Input::getButton("Jump"));  // Space is still down and jumps again
  Input::setKey("Space", false);

  // a broken settings file is reported and the project's bindings stay
  std::ofstream(file) << "{\"bindings\": {\"Jump\": {\"positive\": 7}}}";
  // Cleared here so that a message found below was logged by the configure that follows.
  engine::Log::clear();
  Input::reset();
  Input::configure(eng->project().rawInput, dir.string());
  EXPECT_EQ(Input::bindings(), Input::defaultBindings());
  bool reported = false;
  for (auto& l : engine::Log::lines()) reported = reported || l.text.find("input settings") != std::string::npos;
  EXPECT_TRUE(reported);
}

TEST_F(InputBindings, TheScriptPressesKeysThroughTheBindings) {
  engine::InputScript script(Input::parseScript(
      "0 key Space down\n"
      "0.1 key Space up\n"
      "0.1 press Fire2\n"
      "0.2 axis Horizontal -0.5\n"
      "0.3 release Fire2\n"));
  // The script is applied before beginFrame, so what is due at t already shows as pressed or
  // released in that same frame.
  auto frame = [&](double t) {
    script.apply(*eng, t);
    Input::beginFrame();
  };
  frame(0);
  EXPECT_TRUE(Input::getButtonDown("Jump"));
  EXPECT_EQ(Input::getAxisRaw("Jump"), 1.0f);
  EXPECT_TRUE(Input::getKey("Space"));
  // Both lines due at 0.1 play in this one frame: Space goes up and Fire2 goes down.
  frame(0.1);
  EXPECT_TRUE(Input::getButtonUp("Jump"));
  EXPECT_TRUE(Input::getButtonDown("Fire2"));
  EXPECT_EQ(Input::getAxisRaw("Fire2"), 1.0f);
  frame(0.2);
  EXPECT_FLOAT_EQ(Input::getAxisRaw("Horizontal"), -0.5f);
  Input::setKey("Right", true);  // a key held over the script's axis wins by size
  // The larger size wins, 1 over 0.5; adding the two would give 0.5.
  EXPECT_FLOAT_EQ(Input::getAxisRaw("Horizontal"), 1.0f);
  Input::setKey("Right", false);
  frame(0.3);
  EXPECT_TRUE(Input::getButtonUp("Fire2"));
  EXPECT_TRUE(script.finished());
}

// The script's pad lines play as a pad does: through the pad bindings and the dead zone.
TEST_F(InputBindings, TheScriptPlaysAPadThroughItsBindings) {
  engine::InputScript script(Input::parseScript(
      "0 padaxis 1 LeftX 0.6\n"
      "0 pad 1 A down\n"
      "0.1 padaxis 1 leftx 0.1\n"
      "0.1 padaxis 1 RightTrigger 0.8\n"
      "0.2 pad 1 A up\n"));
  auto frame = [&](double t) {
    script.apply(*eng, t);
    Input::beginFrame();
  };
  // Nothing connects pad 1 beforehand; the script's own lines are enough for its input to count.
  frame(0);
  EXPECT_FLOAT_EQ(Input::getAxisRaw("Horizontal"), 0.5f) << "past the dead zone of 0.2";
  EXPECT_TRUE(Input::getButtonDown("Jump"));
  EXPECT_TRUE(Input::getButtonDown("Submit"));
  EXPECT_TRUE(Input::directButtons().empty()) << "no name is held directly";
  // The script writes leftx this time and still moves the same axis, as 0.1 falls inside the dead
  // zone and Horizontal drops to 0.
  frame(0.1);
  EXPECT_EQ(Input::getAxisRaw("Horizontal"), 0.0f) << "inside the dead zone";
  EXPECT_TRUE(Input::getButtonDown("Fire1"));
  frame(0.2);
  EXPECT_TRUE(Input::getButtonUp("Jump"));
  EXPECT_TRUE(script.finished());
}

// Pointer 0 also drives mouse button 0 and follows mouseMoved, while pointer 100 is a touch, so
// the two can be told apart in one list.
TEST(InputPointers, APointerIsDownThenHeldThenUpThenGone) {
  Input::reset();
  Input::pointerDown(0, {10, 20});
  EXPECT_TRUE(Input::pointers().empty());  // shows from the next frame
  EXPECT_TRUE(Input::getMouseButton(0));
  Input::beginFrame();
  ASSERT_EQ(Input::pointers().size(), 1u);
  const engine::Pointer* p = Input::pointer(0);
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->down && p->held && !p->up && !p->touch);
  EXPECT_EQ(p->position, glm::vec2(10, 20));
  Input::mouseMoved({15, 25});
  Input::pointerDown(100, {300, 40}, true);
  Input::beginFrame();
  // Looked up again after each beginFrame, because that is where the pointer list changes.
  p = Input::pointer(0);
  ASSERT_TRUE(p);
  EXPECT_TRUE(!p->down && p->held);
  EXPECT_EQ(p->position, glm::vec2(15, 25));
  ASSERT_TRUE(Input::pointer(100));
  EXPECT_TRUE(Input::pointer(100)->touch && Input::pointer(100)->down);
  Input::pointerUp(0, {16, 26});
  Input::pointerMove(100, {310, 45});
  Input::beginFrame();
  p = Input::pointer(0);
  ASSERT_TRUE(p);
  // A lifted pointer stays listed for one frame, so its release can be seen, and is gone in the
  // next.
  EXPECT_TRUE(p->up && !p->held && !p->down);
  EXPECT_FALSE(Input::getMouseButton(0));
  EXPECT_EQ(Input::pointer(100)->position, glm::vec2(310, 45));
  Input::beginFrame();
  EXPECT_EQ(Input::pointer(0), nullptr);
  EXPECT_EQ(Input::pointers().size(), 1u);
  // a quick tap inside one frame is seen as down and up together
  Input::pointerUp(100, {310, 45});
  Input::pointerDown(1, {1, 1});
  Input::pointerUp(1, {1, 1});
  Input::beginFrame();
  ASSERT_TRUE(Input::pointer(1));
  EXPECT_TRUE(Input::pointer(1)->down && Input::pointer(1)->up && !Input::pointer(1)->held);
  Input::reset();
}

}  // namespace
