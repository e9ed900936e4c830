// Feeds arbitrary bytes to the content loader as the text of a scene file, with the game's own project
// settings, templates and sprites behind it. The loader must either build the scene or refuse it with a
// ContentError: a crash, a hang, a huge allocation or any other exception is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {

engine::Engine& world() {
  static std::unique_ptr<engine::Engine> engine = [] {
    engine::Log::setEcho(false);
    engine::EngineConfig cfg;
    cfg.contentDir = QUORK_SOURCE_DIR "/content";
    cfg.dataDir = "/tmp/quork-content-fuzz";
    cfg.headless = true;
    auto e = std::make_unique<engine::Engine>(cfg);
    e->loadProject();
    return e;
  }();
  return *engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Engine& e = world();
  std::string text(reinterpret_cast<const char*>(data), size);
  engine::Scene scene;
  try {
    engine::loadSceneText(e, text, "scenes/Fuzz.json", scene);
  } catch (const engine::ContentError&) {
    // refused: any other exception escapes and counts as a crash
  }
  engine::Log::clear();  // the log would otherwise grow with every input
  return 0;
}
