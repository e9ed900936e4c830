#include <string>
#include <vector>

#include "Scenario.h"
#include "combat/Weapon.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "game/LevelHud.h"
#include "game/LevelInfo.h"
#include "game/Objective.h"
#include "game/ZRGameHandler.h"
#include "persistence/SaveKeys.h"
#include "persistence/ZRSaveData.h"
#include "player/ZRCharacterMovement.h"
#include "player/ZRPlayerController.h"

// The level's heads-up display and overlay, played through the on-screen buttons, clicks and keys:
// what the hearts and counters show, the pause menu, the death screen and the options switches.
namespace {

constexpr const char* HUD = "/GUIIngame(Clone)";
constexpr const char* OVERLAY = "/IngameAndPauseGUI(Clone)";

std::string path(const char* root, const std::string& rest) { return std::string(root) + "/" + rest; }

class HudScenario : public Scenario {
 protected:
  void SetUp() override { engine::UiInput::setScreenSize(1280, 720); }

  bool shown(const std::string& p) {
    engine::GameObject* o = find(p);
    return o && o->activeInHierarchy();
  }
  std::string text(const std::string& p) {
    auto* t = get<engine::Text>(find(p));
    return t ? t->text : "<none>";
  }
  std::vector<int> hearts() {
    std::vector<int> out;
    engine::GameObject* bar = find(path(HUD, "Info/Hearts"));
    if (!bar) return out;
    for (int i = 0; i < bar->childCount(); ++i)
      if (auto* h = bar->child(i)->getComponent<HealthBarHeart>()) out.push_back(h->state);
    return out;
  }
  bool heard(const std::string& clip, engine::AudioEvent::Kind kind, float minVolume = 0.01f) {
    for (auto& e : engine::AudioSystem::instance().record())
      if (e.clip == clip && e.kind == kind && (kind != engine::AudioEvent::Kind::Start || e.volume >= minVolume))
        return true;
    return false;
  }
  bool playing(const std::string& clip) {
    for (auto& v : engine::AudioSystem::instance().voices())
      if (v.clip && v.clip->path == clip) return true;
    return false;
  }
  void openPauseByClick() {
    ASSERT_TRUE(click(path(HUD, "buttonPause")));
    frames(2);
  }
};

TEST_F(HudScenario, HeartsAndAmmunitionShowThePlayerAndChangeWhenItFiresAndIsHit) {
  open("Desert1", 2, "desert1_stand_still.txt");
  run(0.5);
  EXPECT_EQ(hearts(), std::vector<int>(6, 2)) << "six full hearts for six hitpoints";
  EXPECT_EQ(text(path(HUD, "Info/Ammo/PrimaryText")), "200");
  auto* icon = get<engine::Image>(find(path(HUD, "Info/Ammo/PrimaryIcon")));
  ASSERT_NE(icon, nullptr);
  EXPECT_NE(icon->sprite, nullptr) << "the rifle is shown";

  engine::GameObject* p = player();
  ASSERT_TRUE(runUntil(40, [&] { return hitpoints(p) < 6 && hitpoints(p) > 0; })) << "the rifleman hits the player";
  frames(1);
  float hp = hitpoints(p);
  std::vector<int> want;
  for (int i = 0; i < 6; ++i) want.push_back(HealthBarHandler::heartState(i, hp));
  EXPECT_EQ(hearts(), want) << "at " << hp << " hitpoints";

  hold("buttonShoot");
  run(0.6);
  release("buttonShoot");
  run(0.1);
  int left = std::stoi(text(path(HUD, "Info/Ammo/PrimaryText")));
  EXPECT_LT(left, 200);
  EXPECT_GT(left, 150);
  EXPECT_LT(hearts().back(), 2);
}

// The player left standing in front of the first rifleman dies: the display goes, the lose sound plays,
// and after a moment the death screen comes up with Retry focused; Retry starts the level again with
// full hearts.
TEST_F(HudScenario, ThePlayersDeathShowsTheDeathScreenAndRetryStartsOver) {
  open("Desert1", 2, "desert1_stand_still.txt");
  frames(1);
  engine::Ref<engine::GameObject> p = player();  // the dead player is removed: a raw pointer would dangle
  ASSERT_TRUE(p);
  engine::AudioSystem::instance().clearRecord();
  ASSERT_TRUE(runUntil(60, [&] { return !p || hitpoints(p.get()) <= 0; })) << "the player dies within a minute";
  frames(2);
  EXPECT_TRUE(heard("Sounds/Player/lose", engine::AudioEvent::Kind::Start));
  EXPECT_EQ(find(HUD), nullptr) << "the heads-up display goes at the death";
  EXPECT_FALSE(shown(path(OVERLAY, "DeathCanvas/DeathScreen"))) << "the death is seen first";
  run(1.5);
  ASSERT_TRUE(shown(path(OVERLAY, "DeathCanvas/DeathScreen")));
  // Retry takes the focus once the screen has come in, so a jump pressed at the death does not retry
  EXPECT_TRUE(runUntil(2, [&] { return focused() == find(path(OVERLAY, "DeathCanvas/DeathScreen/ButtonRetry")); }));
  EXPECT_TRUE(shown(path(OVERLAY, "DeathCanvas/DeathScreen/ButtonQuit")));

  ASSERT_TRUE(click(path(OVERLAY, "DeathCanvas/DeathScreen/ButtonRetry")));
  run(0.5);
  engine::GameObject* again = player();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(hitpoints(again), 6);
  EXPECT_EQ(hearts(), std::vector<int>(6, 2));
  EXPECT_FALSE(shown(path(OVERLAY, "DeathCanvas/DeathScreen")));
}

TEST_F(HudScenario, PauseStopsTheLevelAndResumeGoesOn) {
  open("Desert1");
  run(1.0);
  hold("buttonRight");
  run(0.3);
  release("buttonRight");
  openPauseByClick();
  EXPECT_EQ(engine::Time::timeScale(), 0);
  EXPECT_TRUE(shown(path(OVERLAY, "PauseCanvas/PauseMenu")));
  EXPECT_FALSE(shown(HUD)) << "the display hides behind the pause menu";
  EXPECT_EQ(focused(), find(path(OVERLAY, "PauseCanvas/PauseMenu/PauseBox/Panel/ButtonResume")));
  glm::vec2 at = position(player());
  frames(60);
  EXPECT_EQ(position(player()), at) << "nothing moves while paused";

  ASSERT_TRUE(click(path(OVERLAY, "PauseCanvas/PauseMenu/PauseBox/Panel/ButtonResume")));
  frames(2);
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_FALSE(shown(path(OVERLAY, "PauseCanvas/PauseMenu")));
  EXPECT_TRUE(shown(HUD));
  hold("buttonRight");
  run(0.5);
  EXPECT_GT(position(player()).x, at.x + 0.5f) << "the play buttons work again";
  release("buttonRight");
}

// Escape opens the pause menu (its own release does not close it again), the arrows move the focus,
// Enter presses the focused button, and Escape closes the menu again.
TEST_F(HudScenario, KeysAloneOpenThePauseMenuMoveTheFocusAndResume) {
  open("Desert1");
  run(1.0);
  const std::string panel = path(OVERLAY, "PauseCanvas/PauseMenu/PauseBox/Panel/");
  press("Escape");
  EXPECT_EQ(engine::Time::timeScale(), 0);
  ASSERT_TRUE(shown(path(OVERLAY, "PauseCanvas/PauseMenu")));
  EXPECT_EQ(focused(), find(panel + "ButtonResume"));
  press("Down");
  EXPECT_EQ(focused(), find(panel + "ButtonRestart"));
  press("Down");
  EXPECT_EQ(focused(), find(panel + "ButtonOptions"));
  press("Up");
  press("Up");
  EXPECT_EQ(focused(), find(panel + "ButtonResume"));
  press("Return");
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_FALSE(shown(path(OVERLAY, "PauseCanvas/PauseMenu")));

  // the pad: Start pauses, B (the back key) resumes
  engine::Input::setPadConnected(0, true);
  engine::Input::setPadButton(0, "Start", true);
  frames(2);
  engine::Input::setPadButton(0, "Start", false);
  frames(2);
  ASSERT_TRUE(shown(path(OVERLAY, "PauseCanvas/PauseMenu")));
  engine::Input::setPadButton(0, "B", true);
  frames(2);
  engine::Input::setPadButton(0, "B", false);
  frames(2);
  EXPECT_FALSE(shown(path(OVERLAY, "PauseCanvas/PauseMenu")));
  EXPECT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(HudScenario, TheOptionsSwitchesChangeTheSavedOptionsAndWhatIsHeard) {
  open("Desert1");
  run(0.5);
  openPauseByClick();
  ASSERT_TRUE(click(path(OVERLAY, "PauseCanvas/PauseMenu/PauseBox/Panel/ButtonOptions")));
  frames(2);
  const std::string box = path(OVERLAY, "OptionsCanvas/OptionsWindow/Box/");
  ASSERT_TRUE(shown(path(OVERLAY, "OptionsCanvas/OptionsWindow")));
  EXPECT_EQ(focused(), find(box + "ButtonSound"));
  EXPECT_EQ(text(box + "ButtonSound/Label"), "Sound: On");

  engine::AudioSystem::instance().clearRecord();
  ASSERT_TRUE(click(box + "ButtonSound"));
  frames(1);
  EXPECT_TRUE(SaveKeys::getOptionsSound()) << "stored as muted";
  EXPECT_EQ(text(box + "ButtonSound/Label"), "Sound: Off");
  EXPECT_EQ(engine::AudioListener::volume(), 0);
  engine::AudioSystem::instance().clearRecord();
  ASSERT_TRUE(click(box + "ButtonPowersave"));
  EXPECT_FALSE(heard("Sounds/Menu/click", engine::AudioEvent::Kind::Start)) << "a muted click is not heard";
  EXPECT_TRUE(SaveKeys::getOptionsPowersave());
  EXPECT_TRUE(ZRGameHandler::instance->powersaveMode);
  EXPECT_EQ(text(box + "ButtonPowersave/Label"), "Powersave mode: On");
  ASSERT_TRUE(click(box + "ButtonSound"));
  EXPECT_FALSE(SaveKeys::getOptionsSound());
  EXPECT_EQ(engine::AudioListener::volume(), 1);

  engine::AudioSystem::instance().clearRecord();
  ASSERT_TRUE(click(box + "ButtonMusic"));
  EXPECT_TRUE(SaveKeys::getOptionsMusic()) << "stored as off";
  EXPECT_TRUE(heard("Sounds/Music/track1", engine::AudioEvent::Kind::Stop));
  EXPECT_FALSE(playing("Sounds/Music/track1"));
  EXPECT_EQ(text(box + "ButtonMusic/Label"), "Music: Off");
  engine::AudioSystem::instance().clearRecord();
  ASSERT_TRUE(click(box + "ButtonMusic"));
  EXPECT_FALSE(SaveKeys::getOptionsMusic());
  EXPECT_TRUE(heard("Sounds/Music/track1", engine::AudioEvent::Kind::Start));
  EXPECT_TRUE(playing("Sounds/Music/track1"));

  // the saved options are those of the next start
  ASSERT_TRUE(ZRSaveData::instance->writeDataToDisk());
  open("Desert1", 1, "", true);
  frames(1);
  EXPECT_TRUE(SaveKeys::getOptionsPowersave());
  EXPECT_TRUE(ZRGameHandler::instance->powersaveMode);
  EXPECT_FALSE(SaveKeys::getOptionsMusic());
}

// The control-size slider scales both control panels from their corners, and only within 0.5 to 2.
TEST_F(HudScenario, TheControlSizeSliderScalesTheButtonPanels) {
  open("Desert1");
  run(0.5);
  engine::UiRect before = get<engine::RectTransform>(find(path(HUD, "RightPanel/buttonJump")))->screenRect();
  openPauseByClick();
  ASSERT_TRUE(click(path(OVERLAY, "PauseCanvas/PauseMenu/PauseBox/Panel/ButtonOptions")));
  frames(2);
  auto* slider = get<engine::Slider>(find(path(OVERLAY, "OptionsCanvas/OptionsWindow/Box/ControlSize/Slider")));
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->value, 1);
  // the focus goes down to the slider, and the right arrow moves it up a tenth of its range
  for (int i = 0; i < 3; ++i) press("Down");
  EXPECT_EQ(focused(), slider->gameObject());
  press("Right");
  EXPECT_FLOAT_EQ(slider->value, 1.075f);
  EXPECT_FLOAT_EQ(ZRSaveData::instance->getValue<float>("GUIScale", 1), 1.075f);
  ASSERT_TRUE(click(path(OVERLAY, "OptionsCanvas/OptionsWindow/Box/ButtonBack")));
  ASSERT_TRUE(click(path(OVERLAY, "PauseCanvas/PauseMenu/PauseBox/Panel/ButtonResume")));
  frames(2);
  engine::UiRect after = get<engine::RectTransform>(find(path(HUD, "RightPanel/buttonJump")))->screenRect();
  EXPECT_NEAR(after.width, before.width * 1.075f, 0.5f);
  EXPECT_NEAR(after.x + after.width, 1280 - (1280 - before.x - before.width) * 1.075f, 1.0f)
      << "scaled from the lower right corner";

  auto* changer = get<GUIIngameScaleChanger>(find(path(HUD, "Info")));
  ASSERT_NE(changer, nullptr);
  for (float bad : {0.4f, 2.1f}) {
    changer->OnScaleChange(bad);
    EXPECT_FLOAT_EQ(ZRSaveData::instance->getValue<float>("GUIScale", 1), 1.075f) << bad;
  }
}

// The breath bar comes up when the player goes into the water and runs down while its head is under.
TEST_F(HudScenario, TheBreathBarShowsInTheWaterAndRunsDown) {
  open("Playground", 1, "walk.txt");
  const std::string frame = path(HUD, "Info/Breath");
  run(0.5);
  EXPECT_FALSE(shown(frame));
  ASSERT_TRUE(runUntil(8, [&] { return shown(frame); })) << "the walk ends in the pool";
  auto* movement = get<ZRCharacterMovement>(player());
  ASSERT_NE(movement, nullptr);
  auto* fill = get<engine::RectTransform>(find(frame + "/Holder/Fill"));
  ASSERT_NE(fill, nullptr);
  float full = fill->sizeDelta.x;
  ASSERT_TRUE(runUntil(8, [&] { return movement->timeUnderWater > 1; })) << "the head goes under";
  frames(1);
  EXPECT_LT(fill->sizeDelta.x, full);
  EXPECT_GT(fill->sizeDelta.x, 0);
}

// A hit on the player flashes the red vignette, which fades out again.
TEST_F(HudScenario, AHitFlashesTheVignette) {
  open("Desert1", 2, "desert1_stand_still.txt");
  frames(1);
  engine::GameObject* p = player();
  const std::string vignette = path(OVERLAY, "VignetteCanvas/Vignette");
  EXPECT_FALSE(shown(vignette));
  ASSERT_TRUE(runUntil(40, [&] { return hitpoints(p) < 6; }));
  frames(1);
  ASSERT_TRUE(shown(vignette));
  auto* img = get<engine::Image>(find(vignette));
  EXPECT_GT(img->color.a, 0.5f);
  run(1.5);
  EXPECT_FALSE(shown(vignette));
}

// Started from the title screen and the map, Desert1's display lists its objectives, each with an
// unlit star, and the pause menu names them in full.
TEST_F(HudScenario, ALevelFromTheMapListsItsObjectivesInTheDisplayAndThePauseMenu) {
  open("Menu");
  run(0.2);
  ASSERT_TRUE(click("/TitleScreen/ButtonPlay"));
  run(0.2);
  ASSERT_TRUE(click("/LevelSelect/Worldmap/Content/Levels/Level1"));
  run(0.2);
  ASSERT_TRUE(click("/LevelSelect/LevelInfoWindow/ButtonPlay"));
  run(1.5);
  ASSERT_EQ(eng().activeScene()->name, "Desert1");
  LevelInfo* level = ZRGameHandler::instance->currentLevel.get();
  ASSERT_NE(level, nullptr);
  ASSERT_NE(level->mainObjective, nullptr);
  ASSERT_NE(level->sideObjective1, nullptr);
  ASSERT_NE(level->sideObjective2, nullptr);
  const std::string list = path(HUD, "Info/Objectives/");
  ASSERT_TRUE(shown(path(HUD, "Info/Objectives")));
  EXPECT_EQ(text(list + "TextMain"), level->mainObjective->getShortenedName());
  EXPECT_EQ(text(list + "TextSide1"), level->sideObjective1->getShortenedName());
  EXPECT_EQ(text(list + "TextSide2"), level->sideObjective2->getShortenedName());
  EXPECT_NE(text(list + "TextMain"), "");
  auto* star = get<engine::Image>(find(list + "StarMain"));
  ASSERT_NE(star, nullptr);
  ASSERT_NE(star->sprite, nullptr);
  EXPECT_EQ(star->sprite->path, "Sprites/UI/star_empty");
  EXPECT_EQ(hearts().size(), 6u);

  openPauseByClick();
  const std::string block = path(OVERLAY, "PauseCanvas/PauseMenu/PauseBox/Panel/Objectives/");
  EXPECT_TRUE(shown(block + "Main"));
  EXPECT_EQ(text(block + "Main"), level->mainObjective->getDisplayName());
  EXPECT_EQ(text(block + "Side1"), level->sideObjective1->getDisplayName());
  EXPECT_EQ(text(block + "Side2"), level->sideObjective2->getDisplayName());
}

// Dying in a level started from the map: Quit on the death screen goes back to the map.
TEST_F(HudScenario, QuitOnTheDeathScreenReturnsToTheMap) {
  open("Menu", 2);
  run(0.2);
  ASSERT_TRUE(click("/TitleScreen/ButtonPlay"));
  run(0.2);
  ASSERT_TRUE(click("/LevelSelect/Worldmap/Content/Levels/Level1"));
  run(0.2);
  ASSERT_TRUE(click("/LevelSelect/LevelInfoWindow/ButtonPlay"));
  run(0.2);
  ASSERT_EQ(eng().activeScene()->name, "Desert1");
  hold("buttonRight");
  run(1.7);
  release("buttonRight");
  engine::Ref<engine::GameObject> p(player());
  ASSERT_TRUE(runUntil(60, [&] { return !p || hitpoints(p.get()) <= 0; })) << "the player dies within a minute";
  const std::string screen = path(OVERLAY, "DeathCanvas/DeathScreen");
  ASSERT_TRUE(runUntil(3, [&] { return shown(screen); }));
  ASSERT_TRUE(click(screen + "/ButtonQuit"));
  run(0.3);
  EXPECT_EQ(eng().activeScene()->name, "Menu");
  EXPECT_TRUE(shown("/LevelSelect/Worldmap/Content/Levels"));
  EXPECT_EQ(engine::Time::timeScale(), 1);
}

// From the title screen into Desert1 with keys alone: Enter presses the focused button, the arrows move
// the focus.
TEST_F(HudScenario, KeysAloneLeadFromTheTitleScreenIntoTheLevel) {
  open("Menu");
  run(0.3);
  EXPECT_EQ(focused(), find("/TitleScreen/ButtonPlay"));
  press("Return");
  run(0.3);
  ASSERT_TRUE(shown("/LevelSelect/Worldmap/Content/Levels"));
  EXPECT_EQ(focused(), find("/LevelSelect/Worldmap/Content/Levels/Level1"));
  press("Return");
  run(0.3);
  ASSERT_TRUE(shown("/LevelSelect/LevelInfoWindow"));
  engine::GameObject* play = find("/LevelSelect/LevelInfoWindow/ButtonPlay");
  for (const char* k : {"Down", "Right", "Down", "Right"})
    if (focused() != play) press(k);
  ASSERT_EQ(focused(), play);
  press("Return");
  run(0.5);
  EXPECT_EQ(eng().activeScene()->name, "Desert1");
  EXPECT_EQ(hearts().size(), 6u);
}

// The hearts, the counters and the objective list cover no enemy ahead of the player and no hostage,
// seen from anywhere on the ground (the camera keeping its offset from the player).
TEST_F(HudScenario, TheDisplayAtTheTopCoversNoEnemyAheadAndNoHostage) {
  open("Desert1");
  run(1.0);
  engine::GameObject* p = player();
  ASSERT_NE(p, nullptr);
  auto* cam = get<engine::Camera>(eng().findWithTag("MainCamera"));
  ASSERT_NE(cam, nullptr);
  std::vector<std::pair<std::string, engine::UiRect>> panels;
  engine::GameObject* info = find(path(HUD, "Info"));
  ASSERT_NE(info, nullptr);
  for (int i = 0; i < info->childCount(); ++i) {
    engine::GameObject* c = info->child(i);
    if (c->name() == "SwitchingText") continue;  // shown for a moment after a switch
    engine::UiRect r = c->getComponent<engine::RectTransform>()->screenRect();
    if (c->name() == "Hearts") r.width = float(hearts().size()) * 48;  // the row the hearts fill
    panels.emplace_back(c->name(), r);
  }
  ASSERT_EQ(panels.size(), 4u) << "ammunition, hearts, breath, objectives";
  glm::vec2 offset = cam->position() - position(p);
  glm::vec2 half = (cam->viewMax() - cam->viewMin()) * 0.5f;
  auto project = [&](const engine::RenderBounds& b, glm::vec2 v0, glm::vec2 v1) {
    auto sx = [&](float x) { return (x - v0.x) / (v1.x - v0.x) * 1280.0f; };
    auto sy = [&](float y) { return (v1.y - y) / (v1.y - v0.y) * 720.0f; };
    return engine::UiRect{sx(b.min.x), sy(b.max.y), sx(b.max.x) - sx(b.min.x), sy(b.min.y) - sy(b.max.y)};
  };
  auto overlap = [](const engine::UiRect& a, const engine::UiRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
  };
  int checked = 0;
  for (const char* tag : {"Enemy", "Hostage"}) {
    bool ahead = std::string(tag) == "Enemy";
    for (engine::GameObject* o : eng().findGameObjectsWithTag(tag)) {
      engine::RenderBounds b;
      for (auto* sr : o->getComponentsInChildren<engine::SpriteRenderer>()) {
        engine::RenderBounds sb = sr->bounds();
        if (sb.empty) continue;
        b.add(sb.min);
        b.add(sb.max);
      }
      if (b.empty) continue;
      for (float py : {position(p).y, b.min.y})
        for (float px = b.min.x - 2 * half.x; px <= b.max.x + 2 * half.x; px += 0.25f) {
          if (ahead && px > b.min.x) continue;
          glm::vec2 c = glm::vec2(px, py) + offset;
          engine::UiRect r = project(b, c - half, c + half);
          if (r.x < 0 || r.y < 0 || r.x + r.width > 1280 || r.y + r.height > 720) continue;
          ++checked;
          for (auto& [name, pr] : panels)
            ASSERT_FALSE(overlap(r, pr)) << name << " covers " << o->name() << " seen from (" << px << ", " << py << ")";
        }
    }
  }
  EXPECT_GT(checked, 1000);
}

// Restart in the pause menu starts the level over: the player back at the start with full hearts, the
// game running.
TEST_F(HudScenario, RestartInThePauseMenuStartsTheLevelOver) {
  open("Desert1", 2, "desert1_stand_still.txt");
  frames(1);
  glm::vec2 start = position(player());
  engine::Ref<engine::GameObject> p(player());
  ASSERT_TRUE(runUntil(40, [&] { return hitpoints(p.get()) < 6 && hitpoints(p.get()) > 0; }));
  EXPECT_GT(position(p.get()).x, start.x + 2);
  openPauseByClick();
  ASSERT_TRUE(click(path(OVERLAY, "PauseCanvas/PauseMenu/PauseBox/Panel/ButtonRestart")));
  run(0.3);
  engine::GameObject* again = player();
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(p) << "the level's objects were made anew";
  EXPECT_EQ(hitpoints(again), 6);
  EXPECT_NEAR(position(again).x, start.x, 0.5f);
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_FALSE(shown(path(OVERLAY, "PauseCanvas/PauseMenu")));
  EXPECT_TRUE(shown(HUD));
  EXPECT_EQ(hearts(), std::vector<int>(6, 2));
}

// Switching weapons, with the on-screen button or the key, changes the weapon in hand and flashes the
// switching notice, which fades out again.
TEST_F(HudScenario, ASwitchChangesTheWeaponAndFlashesTheNotice) {
  open("Desert1");
  run(1.0);
  auto* c = get<ZRPlayerController>(player());
  ASSERT_NE(c, nullptr);
  ASSERT_NE(c->getSecondaryWeapon(), nullptr) << "the loadout brings a pistol";
  const std::string notice = path(HUD, "Info/SwitchingText");
  EXPECT_FALSE(shown(notice));
  ASSERT_TRUE(click(path(HUD, "RightPanel/buttonSwitch")));
  frames(2);
  EXPECT_TRUE(shown(notice));
  run(1.5);
  EXPECT_FALSE(shown(notice));
  EXPECT_EQ(c->CurrentWeapon(), c->getSecondaryWeapon());
  EXPECT_EQ(text(path(HUD, "Info/Ammo/SecondaryText")), "inf");

  press("Q");
  frames(2);
  EXPECT_TRUE(shown(notice));
  run(1.5);
  EXPECT_EQ(c->CurrentWeapon(), c->getPrimaryWeapon());
}

// Every level has its display and its overlay, opened on its own or started from the map.
TEST_F(HudScenario, EveryLevelHasTheDisplayAndTheOverlay) {
  for (const char* level : {"Desert1", "Desert2", "Desert3", "Playground"}) {
    SCOPED_TRACE(level);
    open(level);
    run(0.5);
    EXPECT_TRUE(shown(HUD));
    EXPECT_TRUE(shown(OVERLAY));
    EXPECT_EQ(eng().findGameObjectsWithTag("Player").size(), 1u);
    EXPECT_EQ(hearts().size(), size_t(hitpoints(player())));
    int huds = 0;
    for (engine::GameObject* o : eng().allObjects(true)) huds += o->name() == "GUIIngame(Clone)";
    EXPECT_EQ(huds, 1) << "one display";
    openPauseByClick();
    EXPECT_TRUE(shown(path(OVERLAY, "PauseCanvas/PauseMenu")));
  }
}

// A power-up walked into shows its name and description on a banner for a few seconds.
TEST_F(HudScenario, APowerUpTakenShowsItsBanner) {
  open("Desert1");
  run(0.5);
  glm::vec2 at = position(player());
  ASSERT_NE(spawn("Pickups/Haste", at + glm::vec2(2.0f, 0.8f)), nullptr);
  hold("buttonRight");
  const std::string banner = path(OVERLAY, "BannerCanvas/PickupBanner");
  ASSERT_TRUE(runUntil(3, [&] { return shown(banner); })) << "the player runs into the power-up";
  release("buttonRight");
  EXPECT_EQ(text(banner + "/Title"), "Haste");
  EXPECT_NE(text(banner + "/Description"), "");
  run(3.5);
  EXPECT_FALSE(shown(banner));
}

// Coming back to the game while a level runs opens the pause menu; coming back while paused changes
// nothing.
TEST_F(HudScenario, ReturningToARunningLevelOpensThePauseMenu) {
  open("Desert1");
  run(0.5);
  eng().applicationPause(true);
  eng().applicationPause(false);
  frames(2);
  EXPECT_TRUE(shown(path(OVERLAY, "PauseCanvas/PauseMenu")));
  EXPECT_EQ(engine::Time::timeScale(), 0);
  EXPECT_FALSE(shown(HUD));
  eng().applicationPause(true);
  eng().applicationPause(false);
  frames(2);
  EXPECT_TRUE(shown(path(OVERLAY, "PauseCanvas/PauseMenu")));
  ASSERT_TRUE(click(path(OVERLAY, "PauseCanvas/PauseMenu/PauseBox/Panel/ButtonResume")));
  frames(2);
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_TRUE(shown(HUD));
}

// At the largest control size the on-screen buttons still stand apart, inside the screen, and clear of
// the hearts, counters and objective list at the top.
TEST_F(HudScenario, AtTheLargestControlSizeTheButtonsStayApartAndOnScreen) {
  open("Desert1");
  run(0.5);
  openPauseByClick();
  ASSERT_TRUE(click(path(OVERLAY, "PauseCanvas/PauseMenu/PauseBox/Panel/ButtonOptions")));
  frames(2);
  auto* slider = get<engine::Slider>(find(path(OVERLAY, "OptionsCanvas/OptionsWindow/Box/ControlSize/Slider")));
  ASSERT_NE(slider, nullptr);
  slider->setValue(slider->maxValue);
  ASSERT_TRUE(click(path(OVERLAY, "OptionsCanvas/OptionsWindow/Box/ButtonBack")));
  ASSERT_TRUE(click(path(OVERLAY, "PauseCanvas/PauseMenu/PauseBox/Panel/ButtonResume")));
  frames(2);
  std::vector<std::pair<std::string, engine::UiRect>> rects;
  for (engine::Button* b : find(HUD)->getComponentsInChildren<engine::Button>())
    rects.emplace_back(b->gameObject()->name(), b->gameObject()->getComponent<engine::RectTransform>()->screenRect());
  // the breath bar shows only in the water, where it stands in the same place
  for (const char* info : {"Info/Hearts", "Info/Ammo", "Info/Breath"}) {
    engine::GameObject* o = find(path(HUD, "Info"));
    for (int i = 0; o && i < o->childCount(); ++i)
      if (path(HUD, info) == o->child(i)->path())
        rects.emplace_back(info, o->child(i)->getComponent<engine::RectTransform>()->screenRect());
  }
  ASSERT_EQ(rects.size(), 10u);
  auto overlap = [](const engine::UiRect& a, const engine::UiRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
  };
  for (size_t i = 0; i < rects.size(); ++i) {
    const engine::UiRect& r = rects[i].second;
    EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= 1280 && r.y + r.height <= 720) << rects[i].first;
    for (size_t j = i + 1; j < rects.size(); ++j)
      EXPECT_FALSE(overlap(r, rects[j].second)) << rects[i].first << " and " << rects[j].first;
  }
}

}  // namespace
