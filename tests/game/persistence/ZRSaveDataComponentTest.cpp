/*
 * Runs the save store as a component inside a real engine, with a small content directory written
 * for the test. The main test follows one store from the first menu load through repeated loads, a
 * pause and resume, and the engine's shutdown. It checks the global instance, the object that
 * carries it and the file on disk at each stage. A second test clones a store without an engine,
 * which is the step that must not duplicate player data.
 */
#include <gtest/gtest.h>

#include "SaveTestSupport.h"
#include "engine/core/Engine.h"
#include "persistence/ZRSaveData.h"

using savetest::readFile;
using savetest::record;
using savetest::writeFile;

namespace {

// A content directory whose menu scene holds the save store, as the real menu does.
struct MenuWithStore {
  savetest::TempDir content;
  savetest::TempDir data;
  MenuWithStore() {
    std::filesystem::create_directories(content / "scenes");
    std::filesystem::copy_file(std::string(QUORK_SOURCE_DIR) + "/content/project.json", content / "project.json");
    std::ofstream(content / "scenes/Menu.json")
        << R"({"objects": [{"name": "SaveData", "components": [{"type": "ZRSaveData"}]}, {"name": "Other"}]})";
    std::ofstream(content / "scenes/Sandbox.json") << R"({"objects": []})";
  }
  engine::EngineConfig config() const {
    engine::EngineConfig c;
    c.contentDir = content.path;
    // The current and the old data folder are siblings in one temporary directory, so a test can
    // place a file in the old one and watch it move.
    c.dataDir = data / "files";
    c.legacyDataDir = data / "persistent";
    return c;
  }
};

// Counts objects that carry a store and are not already marked for destruction, because a rejected
// copy may stay in the object list for a while.
int liveStores(engine::Engine& e) {
  int n = 0;
  for (engine::GameObject* o : e.allObjects())
    if (o->getComponent<ZRSaveData>() && !o->isBeingDestroyed()) ++n;
  return n;
}

}  // namespace

TEST(ZRSaveDataComponent, TheMenusStoreLoadsFirstSurvivesSceneLoadsAndItsLaterCopiesGo) {
  savetest::LogCapture logs;
  MenuWithStore setup;
  std::filesystem::create_directories(setup.data / "persistent");
  writeFile(setup.data / "persistent/save.zr2", record(0, "playerCash", int32_t{100}));  // an older version's file

  engine::Engine eng(setup.config());
  eng.loadProject();
  eng.loadSceneNow("Menu");
  ZRSaveData* store = ZRSaveData::instance;
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->getValue<int>("playerCash"), 100);  // moved from the old location and read
  EXPECT_EQ(readFile(setup.data / "files/save.zr2"), record(0, "playerCash", int32_t{100}));
  // Objects in the persistent scene are kept when another scene loads, and this is what lets the
  // store outlive the menu.
  EXPECT_EQ(store->gameObject()->scene(), eng.persistentScene());

  // The reference turns false once its object is destroyed; the raw store pointer could not show
  // that.
  engine::Ref<engine::GameObject> storeObject(store->gameObject());
  // Each load of the menu brings another SaveData object. The first store must stay the instance
  // and the newcomer must go, and the second round shows that this holds repeatedly.
  for (int load = 0; load < 2; ++load) {
    eng.loadScene("Menu");
    eng.frame(1.0f / 60);
    eng.frame(1.0f / 60);
    EXPECT_TRUE(storeObject);
    EXPECT_EQ(ZRSaveData::instance, store);
    EXPECT_EQ(liveStores(eng), 1);
    EXPECT_NE(eng.find("Other"), nullptr);
  }

  store->saveValue("playerCash", 250);
  // Nothing was written explicitly, so the 250 found in the file comes from the pause, which saves
  // and then closes the store. Resuming opens it again.
  eng.applicationPause(true);
  EXPECT_FALSE(store->isOpen());
  EXPECT_EQ(readFile(setup.data / "files/save.zr2"), record(0, "playerCash", int32_t{250}));
  eng.applicationPause(false);
  EXPECT_TRUE(store->isOpen());

  eng.quit();
  EXPECT_EQ(ZRSaveData::instance, nullptr);
}

TEST(ZRSaveDataComponent, ACopyTakesTheConfigurationButNotTheData) {
  savetest::TempDir dir;
  ZRSaveData original(dir.path, "");
  original.open();
  // The value exists in memory alone at this point; a clone that copied the members wholesale
  // would carry it along.
  original.saveValue("a", 1);
  auto copy = original.cloneComponent();
  auto* store = dynamic_cast<ZRSaveData*>(copy.get());
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->getSaveFilePath(), dir.path);
  EXPECT_FALSE(store->hasKey("a"));
  EXPECT_FALSE(store->isOpen());
}
