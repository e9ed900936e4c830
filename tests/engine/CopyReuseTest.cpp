// Copies of templates are kept when destroyed and handed out again by the next copy: what such a copy
// must look like to whoever holds references to the old one, and to whoever receives it.
#include <filesystem>
#include <fstream>

#include "TestWorld.h"

using namespace engine;

namespace {

struct ReuseProbe : Component {
  QUORK_COMPONENT(ReuseProbe)
  int start = 0;
  std::string label;
  Ref<GameObject> part;
  int hits = 0;  // run-time state, not described
  int awakes = 0;
  template <class D>
  static void describe(D& d) {
    d.field("start", &ReuseProbe::start);
    d.field("label", &ReuseProbe::label);
    d.field("part", &ReuseProbe::part);
  }
  void awake() override { ++awakes; }
};
QUORK_REGISTER_COMPONENT(ReuseProbe);

struct Extra : Component {
  QUORK_COMPONENT(Extra)
};
QUORK_REGISTER_COMPONENT(Extra);

class CopyReuse : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setEcho(false);
    // tests run side by side: each has a folder of its own
    dir_ = std::filesystem::path(::testing::TempDir()) /
           ("quork-copy-reuse-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "templates");
    std::filesystem::create_directories(dir_ / "scenes");
    std::ofstream(dir_ / "scenes/Menu.json") << R"({"objects": []})";
    std::filesystem::copy_file(std::filesystem::path(QUORK_SOURCE_DIR) / "content/project.json", dir_ / "project.json");
    std::ofstream(dir_ / "templates/Probe.json")
        << R"({"name": "Probe", "components": [{"type": "ReuseProbe", "start": 3, "label": "a label long enough to need the heap"}],
              "children": [{"name": "Part"}]})";
    EngineConfig cfg;
    cfg.contentDir = dir_.string();
    cfg.dataDir = (dir_ / "data").string();
    engine_ = std::make_unique<Engine>(cfg);
    engine_->loadProject();
    tmpl_ = engine_->loadTemplate("Probe").get();
    // a reference inside the template's own tree, which each copy must point at its own part
    tmpl_->getComponent<ReuseProbe>()->part = Ref<GameObject>(tmpl_->child(0));
  }
  void TearDown() override {
    engine_.reset();
    std::filesystem::remove_all(dir_);
  }
  GameObject* copy() { return engine_->instantiate(tmpl_, {1, 2, 0}, glm::quat(1, 0, 0, 0)); }
  void destroyNow(GameObject* o) {
    engine_->destroy(o);
    engine_->frame(1.0f / 60);
  }
  std::filesystem::path dir_;
  std::unique_ptr<Engine> engine_;
  GameObject* tmpl_ = nullptr;
};

TEST_F(CopyReuse, ReferencesToADestroyedCopyStayEmptyWhenItsStorageIsHandedOutAgain) {
  GameObject* first = copy();
  Ref<GameObject> object(first);
  Ref<ReuseProbe> probe(first->getComponent<ReuseProbe>());
  Ref<GameObject> part(first->child(0));
  destroyNow(first);
  EXPECT_FALSE(object);
  EXPECT_FALSE(probe);
  EXPECT_FALSE(part);

  GameObject* second = copy();
  ASSERT_EQ(second, first) << "the destroyed copy is the one handed out";
  EXPECT_FALSE(object) << "a reference to the destroyed copy does not reach the new one";
  EXPECT_FALSE(probe);
  EXPECT_FALSE(part);
  EXPECT_NE(Ref<GameObject>(second), object);
}

TEST_F(CopyReuse, AHandedOutCopyHasTheTemplatesValuesAndANewComponentsRunTimeState) {
  GameObject* first = copy();
  auto* p = first->getComponent<ReuseProbe>();
  p->start = 99;
  p->label = "changed";
  p->hits = 5;
  first->setName("Renamed");
  first->setTag("Player");
  first->child(0)->setActive(false);
  destroyNow(first);

  tmpl_->getComponent<ReuseProbe>()->start = 4;  // a template changed at run time: copies take the new value
  GameObject* second = copy();
  ASSERT_EQ(second, first);
  auto* q = second->getComponent<ReuseProbe>();
  EXPECT_EQ(q->start, 4);
  EXPECT_EQ(q->label, "a label long enough to need the heap");
  EXPECT_EQ(q->hits, 0);
  EXPECT_EQ(q->awakes, 1) << "created once, in this life";
  EXPECT_EQ(second->name(), "Probe(Clone)");
  EXPECT_EQ(second->tag(), "Untagged");
  EXPECT_TRUE(second->child(0)->activeInHierarchy());
  EXPECT_EQ(q->part.get(), second->child(0)) << "a reference inside the copy points at the copy's own part";
  EXPECT_EQ(second->transform().position(), glm::vec3(1, 2, 0));
  EXPECT_EQ(engine_->find("Probe(Clone)"), second);
  EXPECT_EQ(engine_->find("Renamed"), nullptr);
}

TEST_F(CopyReuse, ACopyWhoseComponentsChangedWhileItLivedIsNotHandedOutAgain) {
  GameObject* first = copy();
  first->addComponent<Extra>();
  destroyNow(first);
  GameObject* second = copy();
  EXPECT_EQ(second->getComponent<Extra>(), nullptr);
  EXPECT_EQ(second->components().size(), 1u);
}

TEST_F(CopyReuse, CopiesAliveWhenTheSceneUnloadsAreHandedOutInTheNext) {
  GameObject* first = copy();
  Ref<GameObject> ref(first);
  engine_->loadSceneNow("Menu");
  EXPECT_FALSE(ref);
  EXPECT_EQ(copy(), first);
}

// A template built by code (the speakers of sounds of the moment): made once by the first ask, its
// copies named as it is, a destroyed one handed out again with the template's values.
TEST_F(CopyReuse, ACodeTemplateIsMadeOnceAndItsCopiesCarryItsNameAndAreHandedOutAgain) {
  int builds = 0;
  auto build = [&builds](GameObject& o) {
    ++builds;
    o.addComponent<ReuseProbe>()->start = 7;
  };
  GameObject* t = engine_->codeTemplate("Speaker", build);
  EXPECT_EQ(engine_->codeTemplate("Speaker", build), t);
  EXPECT_EQ(builds, 1);
  EXPECT_TRUE(t->isTemplate());
  EXPECT_EQ(engine_->find("Speaker"), nullptr) << "the template itself is in no scene";

  GameObject* first = engine_->instantiate(t, {1, 0, 0}, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(first->name(), "Speaker");
  EXPECT_EQ(engine_->find("Speaker"), first);
  first->getComponent<ReuseProbe>()->start = 1;
  destroyNow(first);
  EXPECT_EQ(engine_->find("Speaker"), nullptr);
  GameObject* second = engine_->instantiate(t, {2, 0, 0}, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(second, first);
  EXPECT_EQ(second->name(), "Speaker");
  EXPECT_EQ(second->getComponent<ReuseProbe>()->start, 7);
  EXPECT_EQ(engine_->find("Speaker"), second);
}

}  // namespace
