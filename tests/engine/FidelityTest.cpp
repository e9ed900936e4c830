// Engine behaviours that must match what content and game code expect of them: layers changed at run
// time, copies of live objects, turning by an axis, repeating calls and a scene's own collision matrix.
#include <cmath>
#include <filesystem>
#include <fstream>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "TestWorld.h"
#include "engine/core/Transform.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// Counts calls instead of setting flags, so a contact reported twice fails as well as one not
// reported.
struct CollisionCounter : Component {
  QUORK_COMPONENT(CollisionCounter)
  int enters = 0, exits = 0;
  void onCollisionEnter2D(const Collision2D&) override { ++enters; }
  void onCollisionExit2D(const Collision2D&) override { ++exits; }
};

struct Ticker : Component {
  QUORK_COMPONENT(Ticker)
  int ticks = 0;
  template <class D>
  static void describe(D& d) {
    // Publishes tick under the name that invokeRepeating and cancelInvoke are given as a string.
    d.op("Tick", &Ticker::tick);
  }
  void tick() { ++ticks; }
};

// Compares by distance with an absolute tolerance, because turning through quaternions leaves
// small rounding errors.
bool near(glm::vec3 a, glm::vec3 b) { return glm::length(a - b) < 1e-4f; }

}  // namespace

TEST_F(EngineTest, ABodyMovedToALayerThatDoesNotMeetTheGroundFallsThroughIt) {
  box("Ground", {0, 0}, {10, 1}, false, "StaticCollision");
  GameObject* crate = box("Crate", {0, 1.2f}, {1, 1}, true, "DynamicCollision");
  auto* counter = crate->addComponent<CollisionCounter>();
  frames(180);  // lands and falls asleep
  auto* rb = crate->getComponent<Rigidbody2D>();
  // A precondition of the test: Box2D does not update contacts between bodies that are not awake,
  // so the layer change itself has to wake the crate or drop its contact.
  ASSERT_FALSE(rb->isAwake());
  ASSERT_EQ(counter->enters, 1);
  // Measured rather than assumed; both later height checks are relative to it.
  float rest = crate->transform().position().y;

  crate->setLayer(e().layerFromName("CharacterOnly"));
  frames(30);
  EXPECT_LT(crate->transform().position().y, rest - 0.5f) << "it no longer rests on the ground";
  // The lost contact must also be reported, exactly once, although the crate did not move away by
  // itself.
  EXPECT_EQ(counter->exits, 1);

  // And back: it meets the ground again (here from below it, so it is pushed out or stays under).
  crate->transform().setPosition({0, 3, 0});
  // Clears the speed gained while falling, so the second landing starts from rest.
  rb->setVelocity({0, 0});
  crate->setLayer(e().layerFromName("DynamicCollision"));
  frames(120);
  EXPECT_NEAR(crate->transform().position().y, rest, 0.05f);
}

TEST_F(EngineTest, ACopyCarriesEveryDescribedField) {
  // Every registered component type: each simple described field is set to a value no new component
  // has, the component is copied the way instantiate copies it, and the copy must hold the same value.
  for (const TypeInfo* info : ComponentRegistry::all()) {
    // A type without a create function cannot be built here, so it is passed over.
    if (!info->create) continue;
    std::unique_ptr<Component> original = info->create();
    std::vector<std::string> changed;
    for (const FieldInfo& f : info->fields) {
      // The address is untyped; the field's kind alone decides which cast below is valid.
      void* p = f.address(original.get());
      switch (f.type->kind) {
        case FieldKind::Bool: *static_cast<bool*>(p) = !*static_cast<bool*>(p); break;
        // Adding to the current value, rather than assigning a fixed one, makes it differ from the
        // default whatever that is. The xor on the layer mask does the same by flipping bits.
        case FieldKind::Int: *static_cast<int*>(p) += 7; break;
        case FieldKind::Int64: *static_cast<int64_t*>(p) += 7; break;
        case FieldKind::Float: *static_cast<float*>(p) += 0.625f; break;
        case FieldKind::Double: *static_cast<double*>(p) += 0.625; break;
        case FieldKind::String: *static_cast<std::string*>(p) += "-changed"; break;
        case FieldKind::Vec2: *static_cast<glm::vec2*>(p) += glm::vec2(0.5f, 1.5f); break;
        case FieldKind::Vec3: *static_cast<glm::vec3*>(p) += glm::vec3(0.5f, 1.5f, 2.5f); break;
        case FieldKind::LayerMask: static_cast<LayerMask*>(p)->value ^= 0x5a5au; break;
        case FieldKind::Enum:
          // With fewer than two entries there is no other value to choose. This continue belongs
          // to the field loop, so the name is not recorded as changed.
          if (f.type->enumCount < 2) continue;
          // Takes entry 1 if the field holds the value of entry 0, otherwise entry 0, so the
          // result differs from the current value as long as entries 0 and 1 do.
          f.type->setEnum(p, f.type->enumEntries[(f.type->getEnum(p) == f.type->enumEntries[0].value) ? 1 : 0].value);
          break;
        // Kinds not handled above stay untouched and unrecorded, so the comparison below says
        // nothing about them.
        default: continue;
      }
      changed.push_back(f.name);
    }
    // Copied after all the changes, so a field the copy leaves out still has its default and shows
    // up as different. Exact comparison of floats is right here, since values are copied and not
    // recomputed.
    std::unique_ptr<Component> copy = original->cloneComponent();
    for (const std::string& name : changed) {
      const FieldInfo* f = info->findField(name);
      const void* a = f->address(original.get());
      const void* b = f->address(copy.get());
      bool same = false;
      switch (f->type->kind) {
        case FieldKind::Bool: same = *static_cast<const bool*>(a) == *static_cast<const bool*>(b); break;
        case FieldKind::Int: same = *static_cast<const int*>(a) == *static_cast<const int*>(b); break;
        case FieldKind::Int64: same = *static_cast<const int64_t*>(a) == *static_cast<const int64_t*>(b); break;
        case FieldKind::Float: same = *static_cast<const float*>(a) == *static_cast<const float*>(b); break;
        case FieldKind::Double: same = *static_cast<const double*>(a) == *static_cast<const double*>(b); break;
        case FieldKind::String: same = *static_cast<const std::string*>(a) == *static_cast<const std::string*>(b); break;
        case FieldKind::Vec2: same = *static_cast<const glm::vec2*>(a) == *static_cast<const glm::vec2*>(b); break;
        case FieldKind::Vec3: same = *static_cast<const glm::vec3*>(a) == *static_cast<const glm::vec3*>(b); break;
        case FieldKind::LayerMask: same = *static_cast<const LayerMask*>(a) == *static_cast<const LayerMask*>(b); break;
        case FieldKind::Enum: same = f->type->getEnum(a) == f->type->getEnum(b); break;
        // Not reached for recorded names, because the first switch records just the kinds compared
        // here. A kind added there needs a case here too, or it would pass unchecked.
        default: same = true;
      }
      // A non-fatal check, so one run names every field that was not copied.
      EXPECT_TRUE(same) << info->name << "." << name << " is not copied";
    }
  }
}

TEST_F(EngineTest, ACopyOfALiveSweptBodyIsSweptAndStartsWithoutTheOriginalsRunTimeState) {
  GameObject* shot = box("Shot", {0, 5}, {0.2f, 0.2f}, true, "BulletPlayer");
  auto* rb = shot->getComponent<Rigidbody2D>();
  rb->gravityScale = 0;
  rb->setSwept(true);
  rb->setVelocity({10, 0});
  // Lets the shot leave its starting place, so the position check below tells a copy of the live
  // object from one put back at the start.
  frames(3);
  ASSERT_TRUE(rb->isSwept());
  GameObject* copy = e().instantiate(shot);
  auto* copied = copy->getComponent<Rigidbody2D>();
  EXPECT_TRUE(copied->isSwept());
  EXPECT_EQ(copied->getComponent<BoxCollider2D>()->fixture(), nullptr) << "a swept body's shape stays out of the world";
  EXPECT_TRUE(near(glm::vec3(copy->transform().position()), glm::vec3(shot->transform().position())));
}

TEST_F(EngineTest, SettingTheRightOrUpAxisToItsOppositeIsAHalfTurnAboutZ) {
  GameObject* o = e().createObject("Turned");
  // Opposite vectors have no single shortest turn: any axis at right angles to them works. Up and
  // forward are checked too because right alone cannot tell a turn about z from one about y.
  o->transform().setRight({-1, 0, 0});
  EXPECT_TRUE(near(o->transform().right(), {-1, 0, 0}));
  EXPECT_TRUE(near(o->transform().up(), {0, -1, 0}));
  EXPECT_TRUE(near(o->transform().forward(), {0, 0, 1})) << "a turn about y would point it into the screen";
  o->transform().setUp({0, -1, 0});
  EXPECT_TRUE(near(o->transform().up(), {0, -1, 0}));
  EXPECT_TRUE(near(o->transform().forward(), {0, 0, 1}));
  // Other directions keep the shortest turn.
  o->transform().setRight({0, 1, 0});
  EXPECT_TRUE(near(o->transform().right(), {0, 1, 0}));
  EXPECT_TRUE(near(o->transform().forward(), {0, 0, 1}));
}

TEST_F(EngineTest, ARepeatingCallFasterThanTheFrameRunsAsOftenAsItsRateAsks) {
  auto* t = e().createObject("Clock")->addComponent<Ticker>();
  frames(1);
  // This asks for about 4.17 calls a frame, so the time left over must carry into the next frame.
  // Exactly four a frame would give 240 after 60 frames, outside the tolerance of 2.
  t->invokeRepeating("Tick", 0, 0.004f);  // 250 a second
  frames(60);                            // one second of 60 frames
  EXPECT_NEAR(t->ticks, 250, 2);
  t->cancelInvoke("Tick");
  int before = t->ticks;
  frames(10);
  EXPECT_EQ(t->ticks, before);
}

TEST(SceneCollisionMatrix, ASceneMayReplaceTheProjectsMatrixWhileItIsLoaded) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("quork-matrix-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "scenes");
  nlohmann::json project = nlohmann::json::parse(std::ifstream(std::string(QUORK_SOURCE_DIR) + "/content/project.json"));
  // Only the scene list is replaced; layer names and the default collision matrix remain those of
  // the real project file.
  project["scenes"] = {{{"name", "Plain"}, {"file", "scenes/Plain.json"}}, {{"name", "Own"}, {"file", "scenes/Own.json"}}};
  std::ofstream(dir / "project.json") << project.dump();
  std::ofstream(dir / "scenes/Plain.json") << R"({"objects": []})";
  std::ofstream(dir / "scenes/Own.json")
      << R"({"collisionMatrix": {"ignore": [["Player", "Enemy"]]}, "objects": []})";
  {
    Log::setEcho(false);
    EngineConfig cfg;
    cfg.contentDir = dir.string();
    cfg.dataDir = (dir / "data").string();
    // Lives in the inner block, so it is destroyed before remove_all deletes its folder.
    Engine eng(cfg);
    eng.loadProject();
    int player = eng.layerFromName("Player"), enemy = eng.layerFromName("Enemy");
    int charOnly = eng.layerFromName("CharacterOnly"), stat = eng.layerFromName("StaticCollision");
    eng.loadSceneNow("Plain");
    EXPECT_TRUE(eng.layersCollide(player, enemy));
    EXPECT_FALSE(eng.layersCollide(charOnly, stat));
    eng.loadSceneNow("Own");
    EXPECT_FALSE(eng.layersCollide(player, enemy));
    // The scene lists the pair once, as Player and Enemy, and it must hold in both directions.
    EXPECT_FALSE(eng.layersCollide(enemy, player));
    EXPECT_TRUE(eng.layersCollide(charOnly, stat)) << "the scene's matrix replaces the project's whole";
    // Plain has no matrix of its own, so loading it must bring the project's back rather than keep
    // the last scene's.
    eng.loadSceneNow("Plain");
    EXPECT_TRUE(eng.layersCollide(player, enemy));
    EXPECT_FALSE(eng.layersCollide(charOnly, stat));
    eng.quit();
  }
  fs::remove_all(dir);
}
