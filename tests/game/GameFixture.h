#pragma once
// Runs the real content through the engine: the menu scene with its long-lived objects, a fresh save
// directory per test, and helpers to seed the save store before the handler's first frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/ZRGameHandler.h"
#include "persistence/ZRSaveData.h"
#include "player/ZRInput.h"
#include "services/PluginSocial.h"
#include "services/ZRPluginManager.h"

class GameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::setEcho(false);
    engine::Log::clear();
    ZRInput::enabled = true;
    engine::AudioSystem::instance().setBackend(std::make_unique<engine::NullAudioBackend>());
    engine::AudioListener::setVolume(1);
    std::string tmpl = (std::filesystem::temp_directory_path() / "quork-game-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    ASSERT_NE(mkdtemp(buf.data()), nullptr);
    dataDir = buf.data();
    engine::EngineConfig cfg;
    cfg.dataDir = dataDir;
    cfg.legacyDataDir = dataDir + "/persistent";
    cfg.seed = 7;
    eng = std::make_unique<engine::Engine>(cfg);
    eng->loadProject();
  }

  void TearDown() override {
    eng.reset();
    engine::AudioSystem::instance().setBackend(nullptr);
    engine::AudioListener::setVolume(1);
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }

  // Loads the menu as the first scene; the handler's first frame has not run yet.
  void openMenu() { eng->loadSceneNow("Menu"); }
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) eng->frame(1.0f / 60.0f);
  }
  // The menu as the first scene, then one frame: the long-lived objects are set up.
  void startGame() {
    openMenu();
    frames();
  }
  // Requests a scene the way the menu commands do: the load first, the level type right after.
  void enter(const std::string& scene, ZRGameHandler::LEVELTYPE type) {
    eng->loadScene(scene);
    handler()->levelType = type;
    frames();
  }

  ZRGameHandler* handler() const { return ZRGameHandler::instance; }
  ZRSaveData* store() const { return ZRSaveData::instance; }
  PluginAdmob* admob() const { return ZRPluginManager::instance->pluginAdmob.get(); }
  bool logged(const std::string& line) const {
    for (auto& l : engine::Log::lines())
      if (l.text == line) return true;
    return false;
  }
  int countLogged(const std::string& line) const {
    int n = 0;
    for (auto& l : engine::Log::lines()) n += l.text == line;
    return n;
  }

  // The voice of the engine's audio that plays `clip` from the object at `source` now, if any.
  static std::optional<engine::Voice> sounding(const std::string& clip, const std::string& source = "/GameHandler") {
    for (auto& v : engine::AudioSystem::instance().voices())
      if (v.clip && v.clip->path == clip && v.source == source) return v;
    return std::nullopt;
  }
  // What the engine's audio started, louder than silence.
  static std::vector<engine::AudioEvent> heard() {
    std::vector<engine::AudioEvent> out;
    for (auto& e : engine::AudioSystem::instance().record())
      if ((e.kind == engine::AudioEvent::Kind::Start || e.kind == engine::AudioEvent::Kind::Volume) && e.volume > 0)
        out.push_back(e);
    return out;
  }

  std::string dataDir;
  std::unique_ptr<engine::Engine> eng;
};
